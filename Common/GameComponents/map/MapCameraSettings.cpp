/*
 * Plain setters that store their arguments unchecked; a camera adopts the values when they reach
 * it through MapCamera::SetSettings.
 */
#include "GameComponents/map/MapCameraSettings.h"

namespace map {

void MapCameraSettings::SetProjection(float fovY, float minZ, float maxZ) {
    FovY = fovY;
    MinZ = minZ;
    MaxZ = maxZ;
}

void MapCameraSettings::SetSpeeds(float move, float rotate, float zoom) {
    MoveSpeed = move;
    RotateSpeed = rotate;
    ZoomSpeed = zoom;
}

}  // namespace map
