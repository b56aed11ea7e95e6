#include "GameComponents/map/MapCamera.h"

namespace map {

void MapCamera::ClearMovementInput() {
    Moving = false;
    Accelerating = false;
}

}  // namespace map
