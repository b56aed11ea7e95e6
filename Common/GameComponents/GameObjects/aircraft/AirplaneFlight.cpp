// The airplane's part of the unit movement driver: straight legs between the points of its path,
// the heading with its climb and bank, the speed, and the moving states' handlers. It reads the
// current state and writes the next one, and draws nothing from the synchronised generator.
//
// The desc's turning coefficients play these roles here: TuningValue1 (2.5) ends a turn on the
// spot, TuningValue2 (0.25) is the fast flight's share of the turning speed, TuningValue3 (3.0)
// lets a turn run out, TuningValue4 (1.5) is the heading error worth a full turn, TuningValue5
// (5.0) the distance, in accelerations, from which the airplane takes its full speed.

#include <algorithm>
#include <cmath>

#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Ray.h"
#include "GameComponents/GameObjects/aircraft/Airplane.h"
#include "GameComponents/map/GameMap.h"

namespace objects {
namespace {

constexpr float kAngleDeadZone = 0.5f;
// The steering point moves sideways only while the airplane is farther than this from it.
constexpr float kSteeringMinDistance = 40.0f;
// Bank angle per turning speed, and its change per epoch.
constexpr float kRollPerTurnRate = -8.0f;
constexpr float kRollStep = 0.02f;
// A climb accelerates at this share of the desc's vertical acceleration.
constexpr float kClimbAccelerationShare = 0.3f;
// While turning hard the airplane slows to this share of its target speed.
constexpr float kTurningSpeedShare = 0.75f;
// The rate per epoch at which a shot-down airplane gathers speed.
constexpr float kFallAcceleration = 0.05f;
// An airplane rolling on the runway first turns on the spot when it points further off its
// goal than this cosine; it turns then at a third of its turning speed.
constexpr float kLinedUpCosine = 0.75f;
constexpr float kGroundTurnShare = 1.0f / 3.0f;
constexpr float kGroundTurnAccelerationShare = 0.1f;
// The approach point moves with its base at most this often.
constexpr std::int32_t kApproachPeriod = 10;
// The pull-out's estimate stops after this many epochs, and watches the ground this many epochs
// of flight beyond its end.
constexpr std::int32_t kMaxPullOutEpochs = 200;
constexpr std::int32_t kPullOutLookAhead = 20;
const math::vec3 kUp(0.0f, 1.0f, 0.0f);

math::vec3 ForwardAxis(const Transformation& placement) {
    const math::mat4x4& m = placement.Matrix;
    return math::vec3(m.m[0][0], m.m[0][1], m.m[0][2]);
}

// The forward axis in the XZ plane, unit length (zero for a vertical one).
math::vec3 HorizontalForward(const Transformation& placement) {
    const math::vec3 f = ForwardAxis(placement);
    const math::vec3 flat(f.x, 0.0f, f.z);
    return flat.Length() <= math::Epsilon ? math::vec3() : math::Normalize(flat);
}

math::vec3 RotateAbout(const math::vec3& v, const math::vec3& axis, float angle) {
    math::mat4x4 rotation;
    rotation.SetRotationAxis(axis, angle);
    return math::TransformNormal(v, rotation);
}

float WrapHeading(float h) {
    while (h > math::Pi) {
        h -= math::TwoPi;
    }
    while (h < -math::Pi) {
        h += math::TwoPi;
    }
    return h;
}

// `current` moved towards `target` by `step`, onto it when nearer than the step.
float StepTowards(float current, float target, float step) {
    if (std::fabs(target - current) + math::Epsilon < step) {
        return target;
    }
    return target > current ? current + step : current - step;
}

}  // namespace

bool Airplane::IsClimbing(std::int32_t flightState) const {
    return flightState == ClimbOut || flightState == FinalApproach || flightState == AttackRun;
}

void Airplane::StartFlight() {
    const AirplaneDesc& desc = GetDesc();
    AirplaneState& s = NextState();
    s.SetWaypoint(Path->Front());
    UpdateLegDirection(s);
    const std::int32_t terrain = HasBase() ? 2 : 1;  // AirStrip, Air
    UpdateTraces(terrain);
    MovingFlags = (MovingFlags | MoveHeadingControl) & ~MoveTurnHeld;
    std::int32_t moving = UMS_Moving;
    if (s.FlightState == TakeOffRun || s.FlightState == TaxiToParking) {
        // The runway's points are in the base's model space, as is the placement on it; the
        // state's placement is in the world once the epoch's movement put it back on the base.
        const math::mat4x4& placement = HasBase() ? BaseRelativeMatrix : s.Transformation.Matrix;
        const math::vec3 forward = math::TransformNormal(math::vec3(1.0f, 0.0f, 0.0f), placement);
        const math::vec3 to = s.Waypoint - math::vec3(placement.m[3][0], placement.m[3][1], placement.m[3][2]);
        const float c = to.Length() <= math::Epsilon ? 1.0f : math::Dot(forward, math::Normalize(to));
        if (c < kLinedUpCosine) {
            s.MaxTurnRate = desc.MaxTurnSpeed * kGroundTurnShare;
            s.TurnAccel = desc.TurnAcceleration * kGroundTurnAccelerationShare;
            s.Acceleration = GetTerrainAcceleration(terrain) * desc.TuningValue5;
            MovingFlags = (MovingFlags & ~MoveDriving) | MoveSpeedHeld;
            s.TargetSpeed = 0.0f;
            moving = UMS_Turning;
        } else {
            moving = s.FlightState == TakeOffRun ? UMS_Accelerating : UMS_Slowdown;
        }
    } else {
        s.MaxTurnRate = desc.MaxTurnSpeed;
        s.TurnAccel = desc.TurnAcceleration;
        s.MaxSpeed = GetTerrainSpeed(terrain);
        s.Acceleration = s.FlightState == LandingRun ? GetLandingDeceleration(s) : GetTerrainAcceleration(terrain);
        MovingFlags = (MovingFlags | MoveDriving) & ~MoveSpeedHeld;
    }
    if (!HasBase()) {
        StartEngine();
    }
    if (s.FlightState == TaxiToRunway || s.FlightState == ClimbOut) {
        moving = UMS_Accelerating;
    } else if (s.FlightState == LandingRun) {
        moving = UMS_Slowdown;
    }
    SetMovingState(s, moving);
}

void Airplane::UpdateLegDirection(AirplaneState& state) const {
    state.LegDirection = math::vec3();
    if (Path && Path->GetPointCount() >= 2) {
        const math::vec3 leg = Path->GetPoint(1).Position - Path->GetPoint(0).Position;
        const math::vec3 flat(leg.x, 0.0f, leg.z);
        if (flat.Length() > math::Epsilon) {
            state.LegDirection = math::Normalize(flat);
        }
    }
}

math::vec3 Airplane::GetSteeringPoint(const AirplaneState& state) const {
    const math::vec3& g = state.Waypoint;
    const math::vec3& leg = state.LegDirection;
    if (math::Dot(leg, leg) <= math::Epsilon) {
        return g;
    }
    const math::vec3 f = HorizontalForward(state.Transformation);
    const float a = math::AngleBetween2D(math::vec2(f.x, f.z), math::vec2(leg.x, leg.z));
    const float b = state.AngleTo(g, kAngleDeadZone);
    const math::vec3 position = state.Transformation.GetPosition();
    const float quarter = math::Pi / 4.0f;
    if (std::fabs(a) > quarter || std::fabs(b) > quarter || math::Distance(position, g) <= kSteeringMinDistance) {
        return g;
    }
    const math::vec3 side = math::Cross(leg, kUp);
    const math::ray line(g, leg, math::AsGiven);
    const float e = std::sqrt(line.DistanceSq(math::vec3(position.x, g.y, position.z)));
    return g + side * (4.0f * std::sin(a) * e);
}

float Airplane::GetTurnRateLimit(const AirplaneState& state) const {
    const AirplaneDesc& desc = GetDesc();
    float limit = state.MaxTurnRate;
    if (std::fabs(state.Speed) > desc.TuningValue2 * state.MaxSpeed) {
        limit *= desc.TuningValue2;
    }
    return limit;
}

bool Airplane::HasOverflownPoint(const AirplaneState& state, const math::vec3& point) const {
    const math::vec3 position = state.Transformation.GetPosition();
    const math::vec3 to(point.x - position.x, 0.0f, point.z - position.z);
    if (math::Dot(HorizontalForward(state.Transformation), to) > 0.0f) {
        return false;
    }
    // Behind the airplane and within its turning circle's diameter: flying back to it would
    // bring it round the circle to the point's side again, and in a dive into the ground.
    const float rate = GetTurnRateLimit(state);
    const float radius = rate > math::Epsilon ? std::fabs(state.Speed) / rate : 0.0f;
    return to.Length() <= std::max(2.0f * radius, 2.0f * GetUnitDesc().DistanceToDestination);
}

float Airplane::GetPullOutHeight(const AirplaneState& state) const {
    const AirplaneDesc& desc = GetDesc();
    const float speed = std::fabs(state.Speed);
    const float rate = desc.HeightAcceleration;
    // The height a pull-out at the full pitch rate loses from the present dive, and the epochs it
    // takes (one more for the epoch whose pitch has already been applied).
    float loss = 0.0f;
    std::int32_t epochs = 1;
    if (rate > math::Epsilon) {
        for (float pitch = state.VerticalSpeed; pitch < 0.0f && epochs < kMaxPullOutEpochs; pitch += rate) {
            loss -= speed * std::sin(pitch);
            ++epochs;
        }
    }
    // The highest ground under the pull-out and a while beyond it (water at its surface).
    const math::vec3 position = state.Transformation.GetPosition();
    const math::vec3 forward = HorizontalForward(state.Transformation);
    map::GameMap& gameMap = map::GameMap::Instance();
    float floor = 0.0f;
    const float step = std::max(speed, 1.0f);
    for (std::int32_t i = 0; i <= epochs + kPullOutLookAhead; ++i) {
        float cell = 0.0f;
        if (gameMap.GetCellHeight(position + forward * (step * static_cast<float>(i)), cell)) {
            floor = std::max(floor, cell);
        }
    }
    return floor + desc.AssaultMinHeight + loss;
}

// ---- The driver's calls ---------------------------------------------------------------------

void Airplane::UpdateApproach() {
    if (!InteractionTarget) {
        return;
    }
    AirplaneState& s = NextState();
    if (s.Epoch < InteractionCheckEpoch + kApproachPeriod) {
        return;
    }
    InteractionCheckEpoch = s.Epoch;
    GameObject& target = *InteractionTarget;
    if ((target.Flags & (Dead | Dying)) != 0) {
        InteractionTarget.reset();
        SetMovingState(s, UMS_Moving);
        return;
    }
    const GameObjectDesc& base = *target.Desc;
    if (base.AirfieldSpawnLocator < 0 || base.AirfieldStartLocator < 0 || base.AirfieldEndLocator < 0) {
        // A target of an attack run: the run is planned again when the target moved away.
        const math::vec3 there = target.CurrentState().Transformation.GetPosition();
        if (HorizontalDistance(AttackPoint, there) > GetUnitDesc().DistanceToDestination) {
            AttackPoint = there;
            PlanAttackRun();
        }
        return;
    }
    math::vec3 point;
    if (!GetApproachPoint(target, InteractionDistance, point)) {
        return;
    }
    if (math::Distance(point, s.Goal) > GetUnitDesc().DistanceToDestination) {
        s.Goal = point;
        SetMovingState(s, UMS_Pathfinding);
    }
}

bool Airplane::GetApproachPoint(const GameObject& base, float distance, math::vec3& point) const {
    const GameObjectDesc& desc = *base.Desc;
    const models::ModelInstance& model = base.Model;
    if (!model.IsValidLocator(desc.LandingStartLocator) || !model.IsValidLocator(desc.LandingEndLocator)) {
        return false;
    }
    // On the runway's line, the distance before its start.
    const math::vec3 b = model.GetLocatorPosition(desc.LandingStartLocator);
    const math::vec3 e = model.GetLocatorPosition(desc.LandingEndLocator);
    const math::vec3 run = b - e;
    const math::vec3 away = run.Length() <= math::Epsilon ? math::vec3() : math::Normalize(run);
    point = math::TransformCoord(b + away * distance, base.CurrentState().Transformation.Matrix);
    point.y = GetDesc().FlyingHeight;
    return true;
}

float Airplane::UpdateTurning(UnitState& state) {
    AirplaneState& s = static_cast<AirplaneState&>(state);
    const AirplaneDesc& desc = GetDesc();
    const bool alive = !IsDeadOrDying();
    const float h = alive ? s.AngleTo(GetSteeringPoint(s), kAngleDeadZone) : 0.0f;
    const float turnRate = s.TurnRate;
    float heading = s.Transformation.Angle;
    float target = s.TargetTurnRate;
    if (std::fabs(turnRate) > math::Epsilon && (MovingFlags & MoveHeadingControl) != 0) {
        if ((turnRate + h) * h <= 0.0f) {
            heading += h * 0.5f;
            target = 0.0f;
        } else {
            heading += turnRate;
        }
        MovingFlags |= TurnedThisEpoch;
    }

    math::vec3 up = kUp;
    if (!HasBase()) {
        const float k = desc.HeightSpeed * 10.0f;
        const math::vec3 position = s.Transformation.GetPosition();
        const float dy = (alive ? s.Waypoint.y : 0.0f) - position.y;
        float v = 0.0f;
        if (!alive) {
            v = -2.0f * k;
        } else if (IsClimbing(s.FlightState)) {
            const float dh = HorizontalDistance(position, s.Waypoint);
            const float slope = dh > math::Epsilon ? dy / dh : (dy > 0.0f ? 1.0f : (dy < 0.0f ? -1.0f : 0.0f));
            v = 2.0f * k * std::clamp(slope, -1.0f, 1.0f);
        }
        float a = kClimbAccelerationShare * desc.HeightAcceleration;
        if (v < 0.0f) {
            const float cruise = GetTerrainSpeed(1);
            if (alive && cruise > math::Epsilon) {
                // Near the goal's height the descent eases off.
                const float closeness = std::fabs(dy / cruise * 0.75f);
                if (closeness < 1.0f) {
                    v *= closeness;
                }
            }
            a = desc.HeightAcceleration;
        }
        if (alive && s.FlightState == AttackRun && s.Transformation.GetPosition().y <= GetPullOutHeight(s)) {
            // At or under the height from which a pull-out at the full pitch rate just clears the
            // ground ahead by AssaultMinHeight: nose up at once (the eased dive above and the
            // climb's reduced acceleration would fly it into the slope).
            v = k;
            a = desc.HeightAcceleration;
        }
        const float old = s.VerticalSpeed;
        float climb = std::fabs(old - v) < a ? v : (old > v ? old - a : old + a);
        climb = std::clamp(climb, -k, k);
        s.VerticalSpeed = climb;
        const math::vec3 forward = HorizontalForward(s.Transformation);
        up = RotateAbout(up, math::Cross(forward, kUp), climb);
        const float bank = turnRate * kRollPerTurnRate;
        const float roll = std::fabs(s.Roll - bank) < kRollStep ? bank : (s.Roll > bank ? s.Roll - kRollStep : s.Roll + kRollStep);
        s.Roll = roll;
        if (std::fabs(roll) > math::Epsilon) {
            up = RotateAbout(up, forward, roll);
        }
    }
    s.Transformation.Normal = up;
    s.Transformation.Angle = WrapHeading(heading);
    s.Transformation.Rebuild();

    // The desc's TurnAcceleration, not the state's: the ground turn's smaller one shapes only
    // the speed at which the airplane starts to turn on the spot.
    const float limit = GetTurnRateLimit(s);
    if ((MovingFlags & MoveTurnHeld) == 0) {
        if (std::fabs(turnRate) * desc.TuningValue3 > std::fabs(h)) {
            target = 0.0f;
        } else if (std::fabs(h) > desc.TuningValue4 * desc.TurnAcceleration) {
            target = h < 0.0f ? -limit : limit;
        }
    }
    s.TargetTurnRate = target;
    s.TurnRate = StepTowards(turnRate, target, desc.TurnAcceleration);
    return h;
}

float Airplane::UpdateSpeed(UnitState& state) {
    AirplaneState& s = static_cast<AirplaneState&>(state);
    const AirplaneDesc& desc = GetDesc();
    const float v = s.Speed;
    const math::vec3 forward = ForwardAxis(s.Transformation);
    if ((Flags & Dead) != 0) {
        return 0.0f;
    }
    if ((Flags & Dying) != 0) {
        // Shot down: along the nose, faster every epoch.
        s.Transformation.SetPosition(s.Transformation.GetPosition() + forward * v);
        MovingFlags |= MovedThisEpoch;
        s.Speed = v + kFallAcceleration;
        return 0.0f;
    }
    const math::vec3 p = HasBase() ? math::vec3(BaseRelativeMatrix.m[3][0], BaseRelativeMatrix.m[3][1],
                                                BaseRelativeMatrix.m[3][2])
                                   : s.Transformation.GetPosition();
    float d = math::Distance(s.Waypoint, p);
    if (d <= math::Epsilon) {
        d = 0.0f;
    } else {
        if (std::fabs(v) > math::Epsilon) {
            math::vec3 step = forward * v;
            // The altitude changes only where the airplane climbs or dives.
            if (!IsClimbing(s.FlightState)) {
                step.y = 0.0f;
            }
            s.Transformation.SetPosition(s.Transformation.GetPosition() + step);
            MovingFlags |= MovedThisEpoch;
        }
        float target = s.TargetSpeed;
        const float a = s.Acceleration;
        if ((MovingFlags & MoveSpeedHeld) == 0) {
            if (d > desc.TuningValue5 * a) {
                target = s.MaxSpeed;
            }
            if (std::fabs(s.TurnRate) > desc.TuningValue4 * desc.TurnAcceleration) {
                target *= kTurningSpeedShare;
            }
            s.TargetSpeed = target;
        }
        s.Speed = StepTowards(v, target, a);
    }
    const std::int32_t flight = CurrentState().FlightState;
    if (HasBase() && flight != Parked && flight != FinalApproach) {
        PlaceOnBase(s);
    }
    return d;
}

// ---- The moving states' handlers ------------------------------------------------------------

void Airplane::OnPathfinding(float /*angle*/, float /*distance*/) {
    if ((MovingFlags & MoveSuspended) != 0) {
        return;
    }
    AirplaneState& s = NextState();
    const map::PathPtr path(new map::Path);
    path->PushBack(s.Goal, map::GameMap::Instance().Paths.GetCell(s.Goal));
    SetPath(path);
    StartFlight();
}

bool Airplane::IsPastRunPoint(const AirplaneState& state) const {
    return state.FlightState == AttackRun && Path && !Path->IsEmpty() && HasOverflownPoint(state, state.Waypoint);
}

void Airplane::UpdateMovement(float /*angle*/, float distance) {
    AirplaneState& s = NextState();
    if (std::fabs(distance) <= 2.0f * GetUnitDesc().DistanceToDestination || IsPastRunPoint(s)) {
        SetMovingState(s, UMS_ReachedGoal);
    }
}

void Airplane::OnReachedGoal(float /*angle*/, float distance) {
    const float reach = GetUnitDesc().DistanceToDestination;
    // Passed: within reach, or out of twice the reach again after coming within it.
    AirplaneState& s = NextState();
    const bool passed = std::fabs(distance) > 2.0f * reach || std::fabs(distance) <= reach || IsPastRunPoint(s);
    if (!passed || !Path) {
        return;
    }
    if (Path->GetPointCount() > 1) {
        Path->PopFront();
        s.SetWaypoint(Path->Front());
        UpdateLegDirection(s);
    } else {
        SetPath(map::PathPtr());
        ResetInteractionTarget();
        if (s.FlightState == AttackRun) {
            SetFlightState(s, Free);
        }
    }
    SetMovingState(s, UMS_Moving);
}

void Airplane::OnTurning(float angle, float /*distance*/) {
    const AirplaneDesc& desc = GetDesc();
    if (std::fabs(angle) > desc.TuningValue1 * desc.TurnAcceleration) {
        return;
    }
    AirplaneState& s = NextState();
    MovingFlags = (MovingFlags | MoveDriving) & ~MoveSpeedHeld;
    SetMovingState(s, s.FlightState == TakeOffRun ? UMS_Accelerating : UMS_Slowdown);
    s.Acceleration = GetTerrainAcceleration(2);
    s.MaxSpeed = GetTerrainSpeed(2);
}

}  // namespace objects
