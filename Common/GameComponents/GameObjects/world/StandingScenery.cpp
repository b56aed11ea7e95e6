/*
 * Fits an object's next state to the map in one pass: the chosen height query supplies the height,
 * the tolerances decide whether it counts as a move, and the flags report the result. FitToGround
 * is the same pass with fixed settings, after a test for dying objects.
 */
#include "GameComponents/GameObjects/world/StandingScenery.h"

#include <cmath>

#include "GameComponents/map/GameMap.h"

namespace objects {
namespace {

// Stored ground, spline meshes and the sea level.
constexpr std::int32_t SurfaceSources = 7;

bool QueryHeight(PlacementHeight source, const math::vec3& at, float& height) {
    map::GameMap& gameMap = map::GameMap::Instance();
    switch (source) {
        case PlacementHeight::Cell:
            return gameMap.GetCellHeight(at, height);
        case PlacementHeight::Ground:
            return gameMap.GetGroundHeight(at, height);
        case PlacementHeight::Surface:
            return gameMap.GetHeight(at, height, SurfaceSources);
    }
    return false;
}

}  // namespace

void FitPlacement(GameObject& object, const PlacementFit& fit) {
    using T = GameObjectTypes;
    // Only an object that is pending and not yet Placed is fitted here; the rest is left to
    // UpdatePendingPlacement.
    if ((object.Flags & T::PlacementPending) == 0 || (object.Flags & T::Placed) != 0) {
        object.UpdatePendingPlacement();
        return;
    }
    Transformation& next = object.NextState().Transformation;
    const math::vec3 at = next.GetPosition();
    float height = at.y;
    if (QueryHeight(fit.Height, at, height)) {
        object.Flags &= ~T::PlacementPending;
    } else if (fit.Height != PlacementHeight::Ground) {
        // The ground query answers the grid's height when it has no stored ground, and the
        // object stands on it meanwhile; the others answer nothing.
        height = at.y;
    }
    bool changed = fit.AlwaysChanged;
    // With the tolerance of 0.03, an object at 10 stays put for a height of 10.02 and moves for
    // 10.05.
    if (std::fabs(height - at.y) > PlacementHeightTolerance) {
        next.SetPosition(math::vec3(at.x, height, at.z));
        changed = true;
    }
    // For a unit normal the dot product is the cosine of the tilt, so tilts under about 0.8
    // degrees are left as they are.
    if (fit.Upright && std::fabs(1.0f - math::Dot(next.Normal, math::AxisY)) > PlacementNormalTolerance) {
        next.SetNormal(math::AxisY);
        changed = true;
    }
    if (changed) {
        object.Flags |= T::PlacementChanged | T::NextStateChanged;
    }
}

void FitToGround(GameObject& object) {
    if ((object.Flags & GameObjectTypes::Dying) != 0) {
        object.Flags &= ~GameObjectTypes::PlacementPending;
        return;
    }
    FitPlacement(object, {PlacementHeight::Ground, true, false});
}

}  // namespace objects
