// How an airplane leaves its base and comes back to it: the take-off from the spawn locator over
// the runway, the Board order's approach and landing, the taxi to the parking place and the
// parking itself. On its base the airplane's goal points are in the base's model space; in the
// air they are in the world.

#include <algorithm>
#include <cmath>

#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Constants.h"
#include "Engine/sound/SoundManager.h"
#include "GameComponents/GameObjects/aircraft/Airplane.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/map/GameMap.h"

namespace objects {
namespace {

using Command = GameObjectCommand;

// The Board order's two approach points lie this far before the landing start.
constexpr float kFirstApproach = 600.0f;
constexpr float kSecondApproach = 400.0f;
// Where the climb-out leads, in the airplane's own space at the runway's end.
const math::vec3 kClimbOutPoint(400.0f, 0.0f, 50.0f);
// The engine's loop takes over this long before the acceleration sound ends.
constexpr float kSoundOverlapSeconds = 1.0f;
// Landing run and taxi run at least at this share of the runway speed.
constexpr float kRunwaySpeedShare = 0.5f;
// The taxi to the parking place ends within this share of DistanceToDestination.
constexpr float kParkingReach = 0.25f;

// The locator's position in the base's model space; false for a locator the model lacks.
bool BaseLocatorPosition(const GameObject& base, std::int32_t locator, math::vec3& position) {
    if (locator < 0 || !base.Model.Model || !base.Model.IsValidLocator(locator)) {
        return false;
    }
    position = base.Model.GetLocatorPosition(locator);
    return true;
}

math::vec3 BaseLocatorPositionOr(const GameObject& base, std::int32_t locator, const math::vec3& fallback) {
    math::vec3 position = fallback;
    BaseLocatorPosition(base, locator, position);
    return position;
}

math::vec3 PositionOf(const math::mat4x4& m) { return math::vec3(m.m[3][0], m.m[3][1], m.m[3][2]); }

// The base's landing start where it lies now, in the world.
math::vec3 LandingStartInWorld(const Unit& base) {
    return math::TransformCoord(BaseLocatorPositionOr(base, base.Desc->LandingStartLocator, math::vec3()),
                                base.CurrentState().Transformation.Matrix);
}

}  // namespace

// ---- Take-off -----------------------------------------------------------------------------------

void Airplane::UnloadFrom(const math::mat4x4& placement, const GameObjectPtr& carrier) {
    math::mat4x4 at = placement;
    const math::mat4x4& baseMatrix = carrier->CurrentState().Transformation.Matrix;
    // Still in the base's own placement, or parked at one of its places: out at the spawn
    // locator. (The base's ejection puts a member out behind it, facing away, which would leave
    // an airplane off the runway, or beside a carrier's deck.)
    if (CurrentState().Transformation.Matrix.Equals(baseMatrix) || CurrentState().FlightState == Parked) {
        math::mat4x4 spawn;
        const std::int32_t locator = carrier->Desc->AirfieldSpawnLocator;
        if (locator >= 0 && carrier->Model.Model && carrier->Model.IsValidLocator(locator)) {
            carrier->Model.GetLocatorTransform(locator, spawn);
        }
        at = spawn * baseMatrix;
    }
    Unit::UnloadFrom(at, carrier);
    SetBase(carrier);
    BeginTakeOff();
}

void Airplane::BeginTakeOff() {
    MovingFlags &= ~(MoveSpeedHeld | MoveTurnHeld);
    const Transformation& base = Base->CurrentState().Transformation;
    // The placement the base has just put the airplane out at (the next state; the current one
    // is the parked placement until the copy below).
    BaseRelativeMatrix = NextState().Transformation.Matrix * base.Inverse;
    AirplaneState& next = NextState();
    next.Transformation.SetMatrix(BaseRelativeMatrix * base.Matrix);
    const GameObjectDesc& field = *Base->Desc;
    next.Goal = BaseLocatorPositionOr(*Base, field.AirfieldStartLocator, PositionOf(BaseRelativeMatrix));
    SetFlightState(next, TaxiToRunway);
    Lock();
    SetCurrentState(next);
    Unlock();
    SetMovingState(next, UMS_Pathfinding);
    PlaySound(GetDesc().AccelerationSound, false);
}

// ---- The runway handlers ------------------------------------------------------------------------

void Airplane::OnAccelerating(float /*angle*/, float distance) {
    if (GetUnitDesc().DistanceToDestination < std::fabs(distance)) {
        return;
    }
    AirplaneState& next = NextState();
    if (!HasBase()) {
        SetFlightState(next, Free);
        SetMovingState(next, UMS_ReachedGoal);
        return;
    }
    if (next.FlightState == TaxiToRunway) {
        next.Goal = BaseLocatorPositionOr(*Base, Base->Desc->AirfieldEndLocator, next.Goal);
        SetFlightState(next, TakeOffRun);
        SetMovingState(next, UMS_Pathfinding);
        return;
    }
    // The runway's end: airborne.
    const math::vec3 q = math::TransformCoord(kClimbOutPoint, CurrentState().Transformation.Matrix);
    next.Goal = math::vec3(q.x, GetDesc().FlyingHeight, q.z);
    SetFlightState(next, ClimbOut);
    SetBase(managers::GetNullGameObject());
    PlaySound(GetUnitDesc().UnitSound.Moving, false);
    SetMovingState(next, UMS_Pathfinding);
    map::GameMap::Instance().Visibility.SetObjectViewLevel(*this, ViewLevelFlying);
}

void Airplane::OnSlowdown(float /*angle*/, float /*distance*/) {
    if (!HasBase()) {
        return;
    }
    AirplaneState& next = NextState();
    const float c = math::Distance(next.Goal, PositionOf(BaseRelativeMatrix));
    const float runway = GetTerrainSpeed(2);
    if (next.FlightState == LandingRun) {
        const float slowdown = GetDesc().SlowdownDistance;
        if (c < slowdown) {
            next.MaxSpeed = std::max(c / slowdown, kRunwaySpeedShare) * runway;
        }
        return;
    }
    if (next.FlightState != TaxiToParking) {
        return;
    }
    next.MaxSpeed = kRunwaySpeedShare * runway;
    if (c <= kParkingReach * GetUnitDesc().DistanceToDestination) {
        StopMoving();
        next.Speed = 0.0f;
        GameObjectCommandPtr(new LoadCommand(GameObjectPtr(this), Command::OriginMicroAI))
            ->Add(*Base, Command::ModeFront);
    }
}

void Airplane::UpdateRunwaySound() {
    const AirplaneDesc& desc = GetDesc();
    if (sound::SoundManager::Instance().IsSchemeEnding(this, desc.AccelerationSound, kSoundOverlapSeconds)) {
        PlaySound(desc.UnitSound.Moving, false);
    }
}

// ---- Landing ------------------------------------------------------------------------------------

bool Airplane::TakeOrder(GameObjectCommand& command) const {
    const std::int32_t flight = NextState().FlightState;
    if (flight > Free) {
        command.Status = Command::StatusFailed;
    } else if (flight == Free) {
        command.Status = Command::StatusStarted;
    }
    return flight == Free;
}

bool Airplane::IsInteractionTargetInRange() const {
    if (!InteractionTarget) {
        return true;
    }
    const AirplaneState& next = NextState();
    const float reach = GetUnitDesc().DistanceToDestination;
    if (math::Distance(next.Goal, next.Transformation.GetPosition()) <= reach) {
        return true;
    }
    // An approach point inside the turning circle would be circled for ever: flown past, it is
    // reached. Only the approach point itself, not a goal left over from before.
    math::vec3 approach;
    return (next.FlightState == Free || next.FlightState == Approach) &&
           GetApproachPoint(*InteractionTarget, InteractionDistance, approach) &&
           math::Distance(approach, next.Goal) <= reach && HasOverflownPoint(next, next.Goal);
}

void Airplane::Board(GameObjectCommand& command, GameObjectPtr target) {
    AirplaneState& next = NextState();
    if (command.Status == Command::StatusNew) {
        if (!TakeOrder(command)) {
            return;
        }
        SetInteractionTarget(target, kFirstApproach);
        OrderState = UOS_Boarding;
        return;
    }
    if (command.Status == Command::StatusCancelRequested || !CanMove() || IsDeadOrDying()) {
        StopMoving();
        command.Status = Command::StatusFailed;
        return;
    }
    auto* base = dynamic_cast<Unit*>(target.get());
    if (base == nullptr || !IsInteractionTargetInRange()) {
        return;
    }
    const GameObjectDesc& field = *base->Desc;
    const UnitDesc& desc = GetUnitDesc();
    if (!HasBase()) {
        switch (next.FlightState) {
            case Free:
                SetFlightState(next, Approach);
                SetInteractionTarget(target, kSecondApproach);
                return;
            case Approach:
                SetFlightState(next, FinalApproach);
                ResetInteractionTarget();
                next.Goal = GetLandingAim(*base, next);
                SetMovingState(next, UMS_Pathfinding);
                return;
            case FinalApproach: {
                FollowLandingAim(next, *base);
                const float reach = (desc.DistanceToDestination + Radius) * 0.5f;
                const math::vec3 position = CurrentState().Transformation.GetPosition();
                const math::vec3 start = LandingStartInWorld(*base);
                if (math::Distance(position, start) > reach || !IsOverBase(*base, position)) {
                    // Flown past the landing start without touching down: the landing start
                    // would be circled for ever.
                    if (HasOverflownPoint(next, start) && HorizontalDistance(position, start) > reach) {
                        GoAround(next, target);
                    }
                    return;
                }
                MovingFlags |= MoveUnderWay;
                SetFlightState(next, LandingRun);
                SetBase(target);
                map::GameMap::Instance().Visibility.SetObjectViewLevel(*this, ViewLevelAtBase);
                next.Goal = BaseLocatorPositionOr(*base, field.LandingEndLocator, math::vec3());
                next.VerticalSpeed = 0.0f;
                next.Roll = 0.0f;
                SetMovingState(next, UMS_Pathfinding);
                PlaceOnRunway(next, *base);
                StopSound(desc.UnitSound.Moving);
                PlaySound(GetDesc().SlowdownSound, false);
                return;
            }
            default:
                return;
        }
    }
    if (next.FlightState != LandingRun ||
        math::Distance(next.Goal, PositionOf(BaseRelativeMatrix)) > desc.DistanceToDestination) {
        return;
    }
    MovingFlags |= MoveUnderWay;
    SetFlightState(next, TaxiToParking);
    // The slot the base fills next; past its places (the base checks no capacity here) or at a
    // negative locator the airplane parks at the spawn locator.
    const std::size_t slot = static_cast<std::size_t>(base->Passengers.GetCount());
    const std::vector<CargoDescription>& places = base->GetUnitDesc().PassengersDescriptors;
    const std::int32_t parking = slot < places.size() ? places[slot].Locator : -1;
    const math::vec3 spawn = BaseLocatorPositionOr(*base, field.AirfieldSpawnLocator, next.Goal);
    next.Goal = parking >= 0 ? BaseLocatorPositionOr(*base, parking, spawn) : spawn;
    SetMovingState(next, UMS_Pathfinding);
}

math::vec3 Airplane::GetLandingAim(const Unit& base, const AirplaneState& state) const {
    const Transformation& placement = base.CurrentState().Transformation;
    const math::vec3 start = LandingStartInWorld(base);
    const float baseSpeed = base.CurrentUnitState().Speed;
    const float speed = std::fabs(state.Speed);
    if (baseSpeed == 0.0f || speed <= math::Epsilon) {
        return start;
    }
    // The base moves along its forward axis. The time to go t meets |start + velocity t -
    // position| = speed t (horizontally); a base as fast as the airplane is met nowhere, and
    // the aim leads by the time to the landing start where it is.
    const math::vec3 forward = math::TransformNormal(math::AxisX, placement.Matrix);
    const math::vec3 velocity = math::vec3(forward.x, 0.0f, forward.z) * baseSpeed;
    const math::vec3 position = state.Transformation.GetPosition();
    const math::vec3 d(start.x - position.x, 0.0f, start.z - position.z);
    const float a = math::Dot(velocity, velocity) - speed * speed;
    const float dv = math::Dot(d, velocity);
    const float discriminant = dv * dv - a * math::Dot(d, d);
    const float t = a < 0.0f && discriminant >= 0.0f ? -(dv + std::sqrt(discriminant)) / a : d.Length() / speed;
    return start + velocity * t;
}

void Airplane::FollowLandingAim(AirplaneState& next, const Unit& base) {
    const math::vec3 aim = GetLandingAim(base, next);
    if (aim == next.Goal) {
        return;
    }
    next.Goal = aim;
    if (Path && Path->GetPointCount() == 1) {
        Path->ReplacePoint(0, aim, map::GameMap::Instance().Paths.GetCell(aim));
        next.SetWaypoint(Path->Front());
    } else {
        SetMovingState(next, UMS_Pathfinding);
    }
}

bool Airplane::IsOverBase(const Unit& base, const math::vec3& position) const {
    // Beside a runway on land lies ground; beside a ship's deck, the sea.
    if ((base.Flags & Water) == 0) {
        return true;
    }
    const math::vec3 q = math::TransformCoord(position, base.CurrentState().Transformation.Inverse);
    return base.GetLocalBounds().ContainsPointXZ(math::vec2(q.x, q.z));
}

float Airplane::GetLandingDeceleration(const AirplaneState& state) const {
    const float runway = GetTerrainAcceleration(2);
    const float speed = std::fabs(state.Speed);
    // The run left before the taxi takes over, less the epoch of rolling before the braking
    // begins.
    const float run =
        HorizontalDistance(PositionOf(BaseRelativeMatrix), state.Waypoint) - GetUnitDesc().DistanceToDestination - speed;
    const float taxi = kRunwaySpeedShare * GetTerrainSpeed(2);
    if (run <= math::Epsilon || speed <= taxi) {
        return runway;
    }
    return std::max(runway, (speed * speed - taxi * taxi) / (2.0f * run));
}

void Airplane::GoAround(AirplaneState& next, const GameObjectPtr& base) {
    SetFlightState(next, Free);
    SetInteractionTarget(base, kFirstApproach);
    math::vec3 point;
    if (GetApproachPoint(*base, kFirstApproach, point)) {
        next.Goal = point;
    }
    SetMovingState(next, UMS_Pathfinding);
}

void Airplane::PlaceOnRunway(AirplaneState& next, const Unit& base) {
    const Transformation& placement = base.CurrentState().Transformation;
    const math::vec3 q = math::TransformCoord(CurrentState().Transformation.GetPosition(), placement.Inverse);
    const GameObjectDesc& field = *base.Desc;
    const math::vec3 e = BaseLocatorPositionOr(base, field.LandingEndLocator, math::vec3());
    const math::vec3 b = BaseLocatorPositionOr(base, field.LandingStartLocator, math::vec3());
    // The runway's height under the airplane, along the line from the landing end to its start.
    const float length = HorizontalDistance(b, e);
    const float y = length <= math::Epsilon ? e.y : e.y + HorizontalDistance(q, e) * (b.y - e.y) / length;
    const math::vec3 world = math::TransformNormal(math::AxisX, CurrentState().Transformation.Matrix);
    math::vec3 forward = math::TransformNormal(world, placement.Inverse);
    // A ship's deck leaves no room to roll off its line: the airplane is caught along it.
    if ((base.Flags & Water) != 0 && HorizontalDistance(b, e) > math::Epsilon) {
        forward = e - b;
    }
    next.Transformation.SetPosition(math::vec3(q.x, y, q.z));
    next.Transformation.SetNormalAndAngle(math::AxisY, -math::AngleBetween2D(math::vec2(forward.x, forward.z),
                                                                             math::vec2(1.0f, 0.0f)));
    BaseRelativeMatrix = next.Transformation.Matrix;
    next.Transformation.SetMatrix(BaseRelativeMatrix * placement.Matrix);
}

// ---- Parking ------------------------------------------------------------------------------------

void Airplane::LoadInto(const math::mat4x4& placement, const GameObjectPtr& carrier) {
    Unit::LoadInto(placement, carrier);
    AirplaneState& next = NextState();
    SetMovingState(next, UMS_Stopped);
    SetFlightState(next, Parked);
    UpdateFrameGroups(false);
    next.TargetSpeed = 0.0f;
    MovingFlags |= MoveSpeedHeld;
    next.TargetTurnRate = 0.0f;
    MovingFlags |= MoveTurnHeld;
    StopTraces();
}

}  // namespace objects
