#pragma once
// What the scenery families share. Their placement fixes fit the next state's height to one of
// the map's height queries and, for the families that always stand upright, set the normal to
// the vertical; a query the map cannot answer leaves the placement pending, so that the fix runs
// again the next time.

#include <string>

#include "GameComponents/GameObjects/core/GameObject.h"

namespace objects {

// Which of the map's heights a family stands on.
enum class PlacementHeight {
    // The path-grid cell's mean height (stands and houses).
    Cell,
    // The stored ground, else the grid, else the sea level (trees and mines).
    Ground,
    // The highest of the stored ground, the spline meshes and the sea level (bridges).
    Surface,
};

struct PlacementFit {
    PlacementHeight Height;
    // The normal is set to the vertical.
    bool Upright;
    // The placement counts as changed even when nothing moved.
    bool AlwaysChanged;
};

// Height and normal tolerances of the fit.
inline constexpr float PlacementHeightTolerance = 0.03f;
inline constexpr float PlacementNormalTolerance = 0.0001f;

// Completes a pending placement of a placed object, as the base does; fits the pending
// placement of any other.
void FitPlacement(GameObject& object, const PlacementFit& fit);
// The fix of trees and mines: on the ground, upright; a dying object only drops its pending
// placement.
void FitToGround(GameObject& object);

}  // namespace objects
