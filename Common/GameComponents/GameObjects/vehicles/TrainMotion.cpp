// The rail car's movement: one epoch's advance along the rail's polyline and its turn and pitch
// along it, the moving states' handlers that replace the grid path, the look at the rail ahead
// and the contacts, coupling on contact included. A wagon takes its locomotive's speed and
// direction; only a car that drives itself controls its speed. Everything reads the current
// states and writes the next ones.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/Compare.h"
#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/vehicles/Train.h"
#include "GameComponents/map/GameMap.h"

namespace objects {
namespace {

// Units on the rail ahead are looked for at this many points at most, and the rail's end
// blocks when it comes within the first three of them.
constexpr std::int32_t kPointsAhead = 5;
constexpr std::int32_t kEndBlocksWithin = 3;
// Cars this many segments apart or more are never in each other's way, and more than
// kContactSegments apart never touch.
constexpr std::int32_t kAheadSegments = 6;
constexpr std::int32_t kContactSegments = 3;
// The desc's fixed slow-down factor: the maximum speed is kept farther than this many
// accelerations from the goal.
constexpr float kSlowDownFactor = 5.0f;

bool Small(float value) { return math::IsZero(value, math::Epsilon); }

Train* AsTrain(const map::MapObjectPtr& object) { return TrainOrNull(static_cast<GameObject*>(object.get())); }
Train* AsTrain(const UnitPtr& unit) { return TrainOrNull(unit.get()); }

}  // namespace

// ---- The move step -----------------------------------------------------------------------------

void Train::UpdateMotion() {
    if ((Flags & (Dead | Dying)) != 0) {
        return;
    }
    CachePosition();
    TrainState& next = NextStateRecord;
    // The advance moves the placement's position alone and the turn rebuilds the whole, so the
    // inverse is worked out once for both.
    const float d = RunAlong(next);
    const float a = UpdateTurning(next);
    SettlePlacement(next);
    // A car that ran off the rail's end has died in the advance.
    if ((Flags & Dead) != 0) {
        return;
    }
    if (!Small(next.Speed)) {
        CheckCollisions();
        UpdateUnloadZone();
    }
    UpdateSuspension();
    RunHandler(next.MovingState, a, d);
    if ((MovingFlags & (MovedThisEpoch | TurnedThisEpoch)) != 0) {
        ForceFixPlacement();
    }
}

void Train::RunHandler(std::int32_t state, float angle, float distance) {
    switch (state) {
        case UMS_Pathfinding: OnPathfinding(angle, distance); break;
        case UMS_PathfindingFailed: OnPathfindingFailed(angle, distance); break;
        case UMS_PathBlocked: OnPathBlocked(angle, distance); break;
        case UMS_ReachedGoal: OnReachedGoal(angle, distance); break;
        case UMS_Braking: CheckStopped(angle, distance); break;
        case UMS_Turning: OnTurning(angle, distance); break;
        case UMS_TurningOnPlace: OnTurningOnPlace(angle, distance); break;
        case UMS_Moving: UpdateMovement(angle, distance); break;
        // The unit's handlers of the other states do nothing.
        default: break;
    }
}

float Train::UpdateSpeed(UnitState& state) {
    TrainState& next = static_cast<TrainState&>(state);
    const float distance = RunAlong(next);
    SettlePlacement(next);
    return distance;
}

void Train::SettlePlacement(TrainState& next) {
    if (InverseDue) {
        next.Transformation.SetPosition(next.Transformation.GetPosition());
        InverseDue = false;
    }
}

float Train::RunAlong(TrainState& next) {
    if (Rail->Points.empty()) {
        return 0.0f;
    }
    Train* locomotive = FindLocomotive();
    const bool drives = locomotive == nullptr || locomotive == this;
    float s = 0.0f;
    if (!drives) {
        next.Backward = locomotive->CurrentStateRecord.Backward;
        next.AimAtNextPoint();
        if ((MovingFlags & MoveCouplingPending) != 0) {
            s = CouplingGap(*locomotive);
            MovingFlags &= ~MoveCouplingPending;
            CouplingPartner.reset();
        } else {
            s = locomotive->CurrentStateRecord.Speed;
        }
    } else if (locomotive == nullptr && Parent) {
        s = Parent->NextUnitState().Speed;
    } else {
        s = next.Speed;
    }
    const float r = Advance(next, s);
    if (!drives) {
        next.Speed = s;
        return r;
    }
    const std::int32_t k = std::max(1, std::abs(next.NextPoint - next.TargetPoint));
    const float distance = static_cast<float>(k) * math::Distance(next.Goal, next.Transformation.GetPosition());
    float target = next.TargetSpeed;
    const float acceleration = next.Acceleration;
    if ((MovingFlags & MoveSpeedHeld) == 0 && distance > kSlowDownFactor * acceleration) {
        target = next.MaxSpeed;
    }
    next.TargetSpeed = target;
    if (acceleration > std::fabs(target - s) + math::Epsilon) {
        s = target;
    } else {
        s = target < s ? s - acceleration : s + acceleration;
    }
    next.Speed = s;
    return distance;
}

float Train::Advance(TrainState& next, float s) {
    const std::vector<math::vec3>& points = Rail->Points;
    const math::vec3 current = CurrentStateRecord.Transformation.GetPosition();
    math::vec3 p = current;
    float r = math::Distance(points[next.NextPoint], p);
    if (Small(s)) {
        return r;
    }
    const std::int32_t last = GetPointCount() - 1;
    float c = s;
    while (r < c) {
        c -= r;
        p = points[next.NextPoint];
        if (next.Backward == 0 ? next.SegmentStart + 1 >= last : next.SegmentStart < 1) {
            // Off the rail's end.
            c = 0.0f;
            Die(true);
        } else {
            next.SegmentStart += next.Backward == 0 ? 1 : -1;
        }
        next.AimAtNextPoint();
        r = math::Distance(points[next.NextPoint], p);
    }
    const math::vec3 toward = points[next.NextPoint] - p;
    const math::vec3 step = toward.LengthSq() > 0.0f ? math::Normalize(toward) * c : math::vec3();
    const math::vec3 position = next.Transformation.GetPosition() + (p - current) + step;
    math::mat4x4& matrix = next.Transformation.Matrix;
    matrix.m[3][0] = position.x;
    matrix.m[3][1] = position.y;
    matrix.m[3][2] = position.z;
    InverseDue = true;
    MovingFlags |= MovedThisEpoch;
    return r;
}

float Train::CouplingGap(const Train& locomotive) {
    if (!CouplingPartner) {
        return locomotive.CurrentStateRecord.Speed;
    }
    const std::int32_t behind = LiesBehind(locomotive.CurrentStateRecord) ? 1 : 0;
    const Train& partner = *CouplingPartner;
    const math::vec3 mine = math::TransformCoord(GetEndConnectorPoint(Reversed == behind),
                                                 CurrentStateRecord.Transformation.Matrix);
    const math::vec3 other = math::TransformCoord(partner.GetEndConnectorPoint(partner.Reversed == 1 - behind),
                                                  partner.NextStateRecord.Transformation.Matrix);
    return math::Distance(mine, other);
}

// ---- Orientation along the rail -----------------------------------------------------------------

namespace {

// The rail's heading in x-z at the point (central difference inside), and its 3-D direction.
float RailHeading(const std::vector<math::vec3>& points, std::int32_t i) {
    const std::int32_t last = static_cast<std::int32_t>(points.size()) - 1;
    const math::vec3& p = points[0];
    if (i <= 0) {
        return std::atan2(points[1].z - p.z, points[1].x - p.x);
    }
    if (i >= last) {
        return std::atan2(points[last].z - points[last - 1].z, points[last].x - points[last - 1].x);
    }
    return std::atan2(points[i + 1].z - points[i - 1].z, points[i + 1].x - points[i - 1].x);
}

math::vec3 PointDirection(const std::vector<math::vec3>& points, std::int32_t i) {
    const std::int32_t last = static_cast<std::int32_t>(points.size()) - 1;
    return i < last ? points[i + 1] - points[i] : points[i] - points[i - 1];
}

// Bit for bit: points equal as numbers but not as bits (a zero and a negative zero) can give
// other headings (atan2 of -0 and of 0 toward -x are -pi and pi), so they make a shape of their own.
bool SamePoints(const std::vector<math::vec3>& a, const std::vector<math::vec3>& b) {
    static_assert(sizeof(math::vec3) == 3 * sizeof(float), "points are compared as bytes");
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(math::vec3)) == 0);
}

}  // namespace

const std::shared_ptr<const Train::RailShape>& Train::NoRail() {
    static const std::shared_ptr<const RailShape> none = std::make_shared<const RailShape>();
    return none;
}

std::shared_ptr<const Train::RailShape> Train::ShareRail(const std::vector<math::vec3>& points) {
    // The shapes made so far, while a car holds them.
    static std::mutex lock;
    static std::vector<std::weak_ptr<const RailShape>> made;
    const std::lock_guard<std::mutex> hold(lock);
    std::erase_if(made, [](const std::weak_ptr<const RailShape>& shape) { return shape.expired(); });
    for (const std::weak_ptr<const RailShape>& held : made) {
        std::shared_ptr<const RailShape> shape = held.lock();
        if (shape && SamePoints(shape->Points, points)) {
            return shape;
        }
    }
    auto shape = std::make_shared<RailShape>();
    shape->Points = points;
    const std::int32_t count = static_cast<std::int32_t>(points.size());
    shape->Table.assign(points.size(), RailPoint());
    for (std::int32_t i = 0; i < count; ++i) {
        RailPoint& point = shape->Table[static_cast<std::size_t>(i)];
        point.Heading = RailHeading(points, i);
        point.Direction = PointDirection(points, i);
        point.LengthToNext = i + 1 < count ? HorizontalDistance(points[i], points[i + 1]) : 0.0f;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        RailPoint& point = shape->Table[static_cast<std::size_t>(i)];
        const float before = shape->Table[static_cast<std::size_t>(std::max(i - 1, 0))].Heading;
        const float after = shape->Table[static_cast<std::size_t>(std::min(i + 1, count - 1))].Heading;
        point.HeadingBefore = math::WrapAngleNear(point.Heading, before, math::Pi);
        point.HeadingAfter = math::WrapAngleNear(point.Heading, after, math::Pi);
    }
    made.push_back(shape);
    return shape;
}

float Train::UpdateTurning(UnitState& state) {
    TrainState& next = static_cast<TrainState&>(state);
    if (Rail->Points.empty() || Small(next.Speed)) {
        return 0.0f;
    }
    // The segment from the point the car runs toward (n) back to the one it came from (m).
    const RailShape& rail = *Rail;
    const std::int32_t n = next.NextPoint;
    const bool forward = n > next.SegmentStart;
    const std::int32_t m = forward ? n - 1 : n + 1;
    const RailPoint& at = rail.Table[static_cast<std::size_t>(n)];
    const RailPoint& from = rail.Table[static_cast<std::size_t>(m)];
    const math::vec3 position = CurrentStateRecord.Transformation.GetPosition();
    const float length = forward ? from.LengthToNext : at.LengthToNext;
    const float t = length > math::Epsilon ? HorizontalDistance(rail.Points[n], position) / length : 0.0f;
    const float a = at.Heading;
    const float b = forward ? at.HeadingBefore : at.HeadingAfter;
    // The car keeps facing whichever way along the rail it faced.
    const float yaw = math::WrapAngleNear(next.Transformation.Angle, math::Pi - (a + (b - a) * t), math::HalfPi);
    const math::vec3 dn = at.Direction;
    const math::vec3 along = dn + (from.Direction - dn) * t;
    const math::vec3 side(-std::sin(yaw), 0.0f, -std::cos(yaw));
    math::vec3 up = math::Normalize(math::Cross(along, side));
    if (up.y < 0.0f) {
        up = up * -1.0f;
    }
    next.Transformation.Normal = up;
    next.Transformation.SetAngle(yaw);
    InverseDue = false;
    MovingFlags |= TurnedThisEpoch;
    return 0.0f;
}

// ---- Goals and the moving states ----------------------------------------------------------------

void Train::SetMoveGoal(const math::vec3& goal, float radius, ResultCallback callback) {
    Unit::SetMoveGoal(goal, radius, callback);
    if (Rail->Points.empty()) {
        return;
    }
    TrainState& next = NextStateRecord;
    const std::int32_t t = std::min(std::max(FindNearestPoint(goal), 1), GetPointCount() - 2);
    next.Goal = Rail->Points[std::max(t, 0)];
    if (next.SegmentStart == t) {
        FinishMoveCallback(MoveReached);
        FollowCallback = nullptr;
        StopMoving();
    }
    // A goal against the way the car runs: it comes to rest and reverses first.
    SetMovingState(next, next.Backward == (next.SegmentStart > t ? 1 : 0) ? UMS_Pathfinding : UMS_PathfindingFailed);
}

void Train::OnPathfinding(float /*angle*/, float /*distance*/) {
    if ((MovingFlags & MoveSuspended) != 0) {
        return;
    }
    TrainState& next = NextStateRecord;
    const std::int32_t t = FindNearestPoint(next.Goal);
    if (t < 0 || next.SegmentStart == t) {
        StopMoving();
        // A goal reached when it was set has left nothing under way to stop.
        if (next.MovingState == UMS_Pathfinding) {
            SetMovingState(next, UMS_Braking);
        }
        return;
    }
    next.TargetPoint = t;
    next.Backward = next.SegmentStart > t ? 1 : 0;
    next.AimAtNextPoint();
    if (CheckPathBlocked(true)) {
        StopMoving();
    } else {
        StartRailMove();
    }
}

void Train::StartRailMove() {
    UpdateTraces(TerrainRail);
    StartEngine();
    const UnitDesc& desc = GetUnitDesc();
    TrainState& next = NextStateRecord;
    next.MaxTurnRate = desc.MaxTurnSpeed;
    next.TurnAccel = desc.TurnAcceleration;
    next.MaxSpeed = GetRailSpeed();
    next.Acceleration = GetRailAcceleration();
    MovingFlags = (MovingFlags | MoveHeadingControl | MoveDriving) & ~(MoveTurnHeld | MoveSpeedHeld);
    SetMovingState(next, UMS_Moving);
    ForceNeighbourRefresh();
}

void Train::OnPathfindingFailed(float /*angle*/, float /*distance*/) {
    if (Small(NextStateRecord.Speed)) {
        SetMovingState(NextStateRecord, UMS_Pathfinding);
    }
}

void Train::UpdateMovement(float /*angle*/, float distance) {
    const TrainState& next = NextStateRecord;
    if (std::fabs(distance) <= GetUnitDesc().DistanceToDestination && next.NextPoint - next.TargetPoint < 3) {
        StopMoving();
        return;
    }
    if (CheckPathBlocked(false)) {
        MovingFlags &= ~(MoveDriving | MoveEngineRunning);
        HoldSpeed();
        StopTraces();
        SetMovingState(NextStateRecord, UMS_PathBlocked);
    }
}

void Train::OnPathBlocked(float /*angle*/, float /*distance*/) {
    // A standing car collects no contacts: the units near it are collected here, so that one
    // gone from the map no longer blocks it.
    RefreshRailNeighbours();
    if (!CheckPathBlocked(false)) {
        StartRailMove();
    }
}

void Train::CheckStopped(float /*angle*/, float /*distance*/) {
    const TrainState& next = NextStateRecord;
    if (Small(next.Speed) && Small(next.TurnRate)) {
        SetMovingState(NextStateRecord, UMS_Stopped);
        StopEngine();
        NearbyUnits.Clear();
    }
}

bool Train::IsCellPassable(const map::Cell& /*cell*/) const { return true; }

// ---- The rail ahead ----------------------------------------------------------------------------

bool Train::CheckPathBlocked(bool /*forced*/) {
    const std::int32_t direction = NextStateRecord.Backward;
    Train& front = GetEndCar(direction);
    if (&front != this) {
        front.NextStateRecord.Backward = direction;
        front.NextStateRecord.AimAtNextPoint();
    }
    return front.IsRailAheadBlocked();
}

bool Train::IsRailAheadBlocked() {
    if (Rail->Points.empty()) {
        return true;
    }
    const TrainState& next = NextStateRecord;
    const math::vec3 position = CurrentStateRecord.Transformation.GetPosition();
    Train* locomotive = FindLocomotive();
    std::int32_t j = next.NextPoint;
    const std::int32_t n = std::abs(next.NextPoint - next.TargetPoint) + 1;
    const std::int32_t step = next.Backward == 0 ? 1 : -1;
    const float reach = 3.0f * GetLocalBounds().Size.z;
    // The neighbours that may stand in the way, in their order: neither carried nor cars of this
    // train or of one far along the rail. Stepping aside changes none of that, so they are
    // picked once for all the points ahead.
    static thread_local std::vector<Unit*> candidates;
    candidates.clear();
    for (const map::MapObjectPtr& object : NearbyUnits) {
        Unit& other = static_cast<Unit&>(static_cast<GameObject&>(*object));
        if ((other.Flags & (Drawable | Cargo)) != 0) {
            continue;
        }
        if (Train* car = AsTrain(object)) {
            if (std::abs(car->CurrentStateRecord.SegmentStart - CurrentStateRecord.SegmentStart) >= kAheadSegments) {
                continue;
            }
            const Train* theirs = car->FindLocomotive();
            if (theirs == nullptr || theirs == locomotive) {
                continue;
            }
        }
        candidates.push_back(&other);
    }
    for (std::int32_t k = 0; k < kPointsAhead && k < n; ++k) {
        const math::vec3& point = Rail->Points[j];
        for (Unit* candidate : candidates) {
            Unit& other = *candidate;
            const float r = other.GetRadius() + reach;
            if (math::DistanceSq(other.GetCachedPosition(), point) > r * r + math::Epsilon) {
                continue;
            }
            if ((other.Flags & Soldier) == 0) {
                return true;
            }
            // A soldier steps off the track, away from the line the car runs along.
            const math::vec3 at = other.GetCachedPosition();
            const math::vec3 line = point - position;
            const float lengthSq = line.LengthSq();
            const float u = lengthSq > 0.0f ? math::Dot(at - position, line) / lengthSq : 0.0f;
            math::vec3 v = position + line * u - at;
            if (v.LengthSq() <= math::Epsilon) {
                v = math::Cross(position - point, math::AxisY);
            }
            other.GiveWay(at - math::Normalize(v) * (0.25f * reach + other.GetRadius()));
        }
        j += step;
        if (j < 0 || j > GetPointCount() - 1) {
            return k < kEndBlocksWithin;
        }
    }
    return false;
}

// ---- Contacts ----------------------------------------------------------------------------------

bool Train::RefreshRailNeighbours() {
    Train* locomotive = FindLocomotive();
    if (locomotive == nullptr) {
        return RefreshNearbyUnits();
    }
    if (!StartNeighbourRefresh()) {
        return false;
    }
    map::GameMap& gameMap = map::GameMap::Instance();
    const float radius = GetNeighbourRadius();
    static thread_local std::vector<std::pair<std::int32_t, map::MapObject*>> found;
    if (!gameMap.CollectGatheredUnits(locomotive->Neighbourhood, CachedPosition, radius, found)) {
        locomotive->GatherAroundTrain();
        // A gathering that answers for no sphere (two units of one id) leaves the car its walk.
        if (!gameMap.CollectGatheredUnits(locomotive->Neighbourhood, CachedPosition, radius, found)) {
            CollectNearbyUnits(radius);
            return true;
        }
    }
    TakeNearbyUnits(found);
    return true;
}

// Around every car where it stands, a car's length farther on every side, so that the cars
// still find theirs there in the epochs after, while no unit changes its sectors.
void Train::GatherAroundTrain() {
    Train* head = this;
    while (Train* parent = AsTrain(head->Parent)) {
        head = parent;
    }
    math::vec3 low = head->NextStateRecord.Transformation.GetPosition();
    math::vec3 high = low;
    float radius = 0.0f;
    float length = 0.0f;
    for (Train* car = head; car != nullptr; car = AsTrain(car->Child)) {
        for (const math::vec3& p : {car->NextStateRecord.Transformation.GetPosition(), car->CachedPosition}) {
            low = math::vec3(std::min(low.x, p.x), 0.0f, std::min(low.z, p.z));
            high = math::vec3(std::max(high.x, p.x), 0.0f, std::max(high.z, p.z));
        }
        radius = std::max(radius, car->GetNeighbourRadius());
        length = std::max(length, 2.0f * car->GetRadius());
    }
    map::GameMap::Instance().GatherUnits(low.x - length, low.z - length, high.x + length, high.z + length, radius,
                                         Neighbourhood);
}

void Train::CheckCollisions() {
    if (!RefreshRailNeighbours()) {
        return;
    }
    Train* locomotive = FindLocomotive();
    const math::box bounds = GetLocalBounds();
    const math::mat4x4& placement = CurrentStateRecord.Transformation.Matrix;
    // A collision or a coupling may change what the car has around it: before the first of them
    // the walk goes over to a copy, which holds what the set held when the walk began.
    const map::ObjectSet* units = &NearbyUnits;
    map::ObjectSet copy;
    const auto keep = [&] {
        if (units != &copy) {
            copy = NearbyUnits;
            units = &copy;
        }
    };
    for (std::size_t i = 0; i < units->Size(); ++i) {
        const map::MapObjectPtr& object = (*units)[i];
        Unit& other = static_cast<Unit&>(static_cast<GameObject&>(*object));
        if ((other.Flags & (Drawable | Cargo | Soldier)) != 0) {
            continue;
        }
        if (Train* car = AsTrain(object)) {
            if (car->RailId != RailId ||
                std::abs(car->NextStateRecord.SegmentStart - NextStateRecord.SegmentStart) > kContactSegments) {
                continue;
            }
            Train* theirs = car->FindLocomotive();
            if ((locomotive != nullptr && theirs == locomotive) || car == CouplingPartner.get() ||
                car->CouplingPartner.get() == this) {
                continue;
            }
            if (locomotive != nullptr && theirs == nullptr) {
                const std::int32_t h = LiesBehind(car->NextStateRecord) ? 1 : 0;
                // Only a wagon ahead in the direction of travel.
                if (NextStateRecord.Backward == h && car->GetWorldBounds().IntersectsOrientedBox(bounds, placement)) {
                    locomotive->NextStateRecord.Speed = 0.0f;
                    keep();
                    LinkWagon(*car, h, true);
                }
                continue;
            }
        }
        const math::box theirs = math::box::Transform(other.GetLocalBounds(), other.CurrentState().Transformation.Matrix);
        if (theirs.IntersectsOrientedBox(bounds, placement)) {
            if (locomotive != this) {
                Flags |= Dying;
            }
            keep();
            other.OnCollision(*this);
        }
    }
}

void Train::LinkWagon(Train& wagon, std::int32_t direction, bool copyRender) {
    wagon.NextStateRecord.Backward = NextStateRecord.Backward;
    wagon.NextStateRecord.AimAtNextPoint();
    wagon.MovingFlags |= MoveCouplingPending;
    Train& end = GetEndCar(direction);
    wagon.CouplingPartner = TrainPtr(&end);
    const UnitPtr self(&wagon);
    // The side of the train the wagon comes to: its back, or its front.
    if (Reversed != direction) {
        end.SetChild(self);
        if (wagon.Parent) {
            wagon.ReverseLinks();
        }
        wagon.SetParent(UnitPtr(&end));
    } else {
        end.SetParent(self);
        if (wagon.Child) {
            wagon.ReverseLinks();
        }
        wagon.SetChild(UnitPtr(&end));
    }
    if (wagon.Reversed != Reversed) {
        wagon.CurrentStateRecord.Transformation.AddAngle(math::Pi);
        wagon.NextStateRecord.Transformation.AddAngle(math::Pi);
        wagon.Reversed = Reversed;
        if (copyRender) {
            wagon.SyncRenderPlacement();
            wagon.CurrentStateRecord.RenderTransform = wagon.CurrentStateRecord.Transformation;
        }
    }
    wagon.MovingFlags |= MovedThisEpoch | TurnedThisEpoch;
}

}  // namespace objects
