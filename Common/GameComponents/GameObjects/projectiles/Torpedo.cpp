/*
 * Settles a pending placement on the map's sea level, changing the height of the next state alone.
 */
#include "GameComponents/GameObjects/projectiles/Torpedo.h"

#include <cmath>

#include "GameComponents/map/MapInfo.h"

namespace objects {

void Torpedo::FixPlacement() {
    if ((Flags & Dying) != 0) {
        Flags &= ~PlacementPending;
        return;
    }
    if ((Flags & PlacementPending) == 0) {
        return;
    }
    // A placed torpedo keeps where it was put.
    if ((Flags & Placed) != 0) {
        GameObject::FixPlacement();
        return;
    }
    Transformation& next = NextState().Transformation;
    const math::vec3 at = next.GetPosition();
    const float seaLevel = map::MapInfo::Instance().SeaLevel;
    // With the sea at 10, a height of 10.02 stays as it is and 10.05 becomes 10.
    if (std::fabs(at.y - seaLevel) > SeaLevelTolerance) {
        next.SetPosition(math::vec3(at.x, seaLevel, at.z));
    }
    // Raised even when the height needed no correction.
    Flags = (Flags & ~PlacementPending) | PlacementChanged | NextStateChanged;
}

}  // namespace objects
