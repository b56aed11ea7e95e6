// How a ship moves: the water it may enter, what the path search's steps cost it, how much of
// a found path it follows, and the brake before shallow water. A hull turns slowly and cannot
// turn on the spot, so its costs make the first step go where the bow points and keep the
// route off the cells beside the ship.

#include <algorithm>
#include <cmath>
#include <limits>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/ships/Ship.h"
#include "GameComponents/map/GameMap.h"

namespace objects {
namespace {

constexpr std::int32_t kImpossible = std::numeric_limits<std::int32_t>::max();
constexpr float kStraightStep = 1.0f;
constexpr float kDiagonalStep = 1.415f;
// A first step that asks the hull to turn away from where it can go.
constexpr float kTurnPenalty = 100.0f;
constexpr float kAbeamPenalty = 200.0f;
constexpr float kVesselPenalty = 500.0f;
constexpr float kFriendlyPathPenalty = 5.0f;
// The estimate's factors for a goal abeam of the ship, ahead of and behind its beam.
constexpr float kAbeamAheadFactor = 100.0f;
constexpr float kAbeamAsternFactor = 200.0f;
// Cells within this many radii of the ship count as beside it.
constexpr float kAbeamRadii = 10.0f;
// Water at most this deep (metres), or a hull that backs this slowly, and the first step
// should go astern.
constexpr float kShallowStart = 0.5f;
constexpr float kSlowAstern = -0.7f;
constexpr float kAsternBearing = 0.8f;
// The probe point lies this far beyond the bow on every axis.
constexpr float kProbeOffset = 3.0f;

float Depth(const map::Cell& cell) { return static_cast<float>(cell.WaterDepth) * 0.01f; }

std::int32_t Truncate(float cost) {
    return cost >= static_cast<float>(kImpossible) ? kImpossible : static_cast<std::int32_t>(cost);
}

}  // namespace

bool Ship::IsCellPassable(const map::Cell& cell) const { return GetDesc().WaterDepth < Depth(cell); }

bool Ship::CanStep(const map::CellPtr& from, const map::CellPtr& to, map::GameMap* /*gameMap*/,
                   map::GridMap& grid) {
    if (!from || !to) {
        return false;
    }
    if (grid.IsSearchStart(*from)) {
        const float d = Depth(*from);
        return !(GetDesc().WaterDepth > d && d > Depth(*to));
    }
    return IsCellPassable(*to);
}

math::vec2 Ship::ForwardAxis() const {
    const math::mat4x4& m = NextStateRecord.Transformation.Matrix;
    return math::vec2(m.m[0][0], m.m[0][2]);
}

bool Ship::IsAbeam(const math::vec2& point, const math::vec2& forward, float& bearing) const {
    const float dx = point.x - CachedPosition.x;
    const float dz = point.y - CachedPosition.z;
    const float v = std::sqrt(dx * dx + dz * dz);
    // A point on the ship has no bearing from it.
    if (v <= math::Epsilon) {
        return false;
    }
    const float reach = GetDesc().BoundingRadius * kAbeamRadii;
    const float q = v / reach;
    const float w = q * q * q * q;
    bearing = (dx * forward.x + dz * forward.y) / v;
    return w < 1.0f && std::fabs(bearing) < std::min(1.0f - w, 0.9f);
}

std::int32_t Ship::GetStepCost(const map::CellPtr& from, const map::CellPtr& to, map::GridMap& grid) {
    if (!from || !to) {
        return kImpossible;
    }
    const std::int32_t dx = to->X - from->X;
    const std::int32_t dy = to->Y - from->Y;
    float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    const math::vec2 point(static_cast<float>(to->X - grid.HalfSize), static_cast<float>(to->Y - grid.HalfSize));
    float bearing = 0.0f;
    if (IsAbeam(point, ForwardAxis(), bearing)) {
        d *= bearing < 0.0f ? kAbeamAsternFactor : kAbeamAheadFactor;
    }
    return Truncate(d * 10.0f + 0.5f);
}

std::int32_t Ship::GetDetourStepCost(const map::CellPtr& from, const map::CellPtr& to, map::GridMap& grid) {
    if (!from || !to) {
        return kImpossible;
    }
    const ShipDesc& desc = GetDesc();
    const float R = desc.BoundingRadius;
    float c = from->X == to->X || from->Y == to->Y ? kStraightStep : kDiagonalStep;
    const math::vec2 point(static_cast<float>(to->X - grid.HalfSize), static_cast<float>(to->Y - grid.HalfSize));
    const math::vec2 forward = ForwardAxis();
    const bool start = grid.IsSearchStart(*from);
    if (start) {
        const math::vec3 position = NextStateRecord.Transformation.GetPosition();
        const math::vec2 bow(position.x + forward.x * R * 0.5f, position.z + forward.y * R * 0.5f);
        const math::vec2 n = math::Normalize2D(math::vec2(bow.x - point.x, bow.y - point.y));
        const float a = n.x * forward.x + n.y * forward.y;
        // From shallow water, or for a hull that barely backs, only a step astern is free.
        if (Depth(*from) <= kShallowStart || desc.BackMovingSpeedCoef <= kSlowAstern) {
            if (a < kAsternBearing) {
                c += kTurnPenalty;
            }
        } else if (a > 0.0f) {
            c += kTurnPenalty;
        }
    }
    const float r = start ? R : std::min(R + 5.0f, R * 1.25f);
    float bearing = 0.0f;
    if (IsAbeam(point, forward, bearing)) {
        c += kAbeamPenalty;
    }
    const std::int32_t cellSize = grid.MapSize > 0 ? grid.Grid.CellSize : 0;
    for (const map::MapObjectPtr& object : NearbyUnits) {
        const Unit& other = static_cast<const Unit&>(static_cast<const GameObject&>(*object));
        if ((other.Flags & Soldier) != 0 || ((other.Flags & Water) == 0 && !other.GetUnitDesc().IsAmphibian)) {
            continue;
        }
        const math::vec3 local = math::TransformCoord(math::vec3(point.x, 0.0f, point.y),
                                                      other.CurrentState().Transformation.Inverse);
        if (other.GetLocalBounds().IntersectsSphere(math::vec4(local, r))) {
            c += kVesselPenalty;
        }
        const map::PathPtr& path = other.GetPath();
        if (path && other.PlayerId == PlayerId && path->PassesNear(*to, 2 * cellSize)) {
            c += kFriendlyPathPenalty;
        }
    }
    return Truncate(c * 10.0f);
}

void Ship::SetPath(const map::PathPtr& path) {
    if (!path || path->GetPointCount() < 2 || PathStep < 2) {
        Unit::SetPath(path);
        return;
    }
    const map::PathPtr thinned(new map::Path);
    const std::size_t step = static_cast<std::size_t>(PathStep);
    for (std::size_t i = 0; i < path->GetPointCount(); i += step) {
        const map::PathPoint& point = path->GetPoint(i);
        thinned->PushBack(point.Position, point.Cell);
    }
    const map::PathPoint& last = path->GetPoint(path->GetPointCount() - 1);
    thinned->ReplacePoint(thinned->GetPointCount() - 1, last.Position, last.Cell);
    thinned->EndExact = path->EndExact;
    Unit::SetPath(thinned);
}

void Ship::OnPathfinding(float /*angle*/, float /*distance*/) {
    if ((MovingFlags & (MoveSuspended | MoveSuspending)) != 0) {
        return;
    }
    UnitState& next = NextUnitState();
    if (HorizontalDistance(next.Transformation.GetPosition(), next.Goal) < GetDesc().BoundingRadius) {
        StopMoving();
        return;
    }
    const map::PathPtr path = FindPathTo(next.Transformation.GetPosition(), next.Goal);
    if (path && !path->IsEmpty()) {
        // The ramp goes up before the ship sails.
        SetRampLowered(false);
        SetPath(path);
        StartMove(next, *Path);
    } else if (CountPathfindFailure()) {
        FailMoving();
    } else {
        StopEngine();
        RetryPathfindingIn(GetDesc().PathfindDelay + RandomInt(4));
    }
}

bool Ship::IsShallowAhead() const {
    const float s = (MovingFlags & MoveBackwards) != 0 ? -1.0f : 1.0f;
    const math::mat4x4& m = NextStateRecord.Transformation.Matrix;
    const math::vec3 forward = math::vec3(m.m[0][0], m.m[0][1], m.m[0][2]) * s;
    // The radius of the hull's bounds: half their diagonal.
    const float r = GetLocalBounds().Size.Length();
    const math::vec3 probe = NextStateRecord.Transformation.GetPosition() + forward * r +
                             math::vec3(kProbeOffset, kProbeOffset, kProbeOffset);
    const map::CellPtr cell = map::GameMap::Instance().Paths.GetCell(probe);
    return cell && GetDesc().WaterDepth * 0.5f > Depth(*cell);
}

void Ship::CheckStopped(float angle, float distance) {
    Unit::CheckStopped(angle, distance);
    if (IsShallowAhead()) {
        NextStateRecord.Speed *= 0.5f;
        NextStateRecord.TurnRate *= 0.5f;
        Flags |= NextStateChanged;
    }
}

void Ship::UpdateMovement(float angle, float distance) {
    Unit::UpdateMovement(angle, distance);
    const std::int32_t harbor = NextStateRecord.ShipHarborState;
    if ((harbor == 0 || harbor == HarborApproaching) && IsShallowAhead()) {
        NextStateRecord.Speed *= 0.5f;
        NextStateRecord.TurnRate *= 0.5f;
        Flags |= NextStateChanged;
        StopMoving();
    }
}

}  // namespace objects
