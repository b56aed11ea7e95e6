// The airplane's attack: the planned run over the target with its gun cones and bomb release,
// the attack and move orders, the guns' aim along their fixed locators and the automatic search
// for enemy aircraft. The planning draws from the synchronised generator only for a target
// straight below.

#include <algorithm>
#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/aircraft/Airplane.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/map/GameMap.h"

namespace objects {
namespace {

using Command = GameObjectCommand;

// The run-in leg's gun cone: a gun starts inside the first cosine and stops outside the second.
constexpr float kGunStartCosine = 0.98f;
// Cosines fall as the angle grows: 0.98 is about 11 degrees off the line to the target, 0.9 about
// 26. A firing gun at 0.95 goes on and a silent one stays silent, so small swings of the nose
// don't switch it on and off.
constexpr float kGunStopCosine = 0.9f;
// The bombs fall while the airplane flies this share of the burst's reload time.
constexpr float kDiveBombShare = 0.5f;
constexpr float kLevelBombShare = 0.25f;
constexpr float kMinLevelRunIn = 250.0f;
// The start point moves from 2 to 4 run-ins before the target when the airplane is within this
// many DistanceToDestination of it.
constexpr float kStartPointReach = 10.0f;
constexpr float kNearStart = 2.0f;
constexpr float kFarStart = 4.0f;
constexpr float kDiveExit = 3.0f;
constexpr float kLevelExit = 1.0f;
// The bombs aim this far below the bomb bay.
constexpr float kBombDrop = 1000.0f;
// The search looks this many alarm ranges far, at guns facing within the cosine, and keeps the
// previous target by the factor.
constexpr float kSearchRangeFactor = 3.0f;
constexpr float kSearchCosine = 0.8f;
constexpr float kKeepTarget = 1.5f;
// The points left in the run's path on its legs.
constexpr std::int32_t kExitLeg = 1;
constexpr std::int32_t kRunInLeg = 2;
constexpr std::int32_t kApproachLeg = 3;

// Marks of an earlier burst; StartRunGun clears them before it engages the gun again.
constexpr std::uint32_t kStartClears = Armament::GF_BurstDone | Armament::GF_ShellMode | Armament::GF_Returned;

// Matrices here hold the axes in rows 0 to 2 and the position in row 3, so a local matrix is
// multiplied on the left of the world one.
math::vec3 XAxis(const math::mat4x4& m) { return math::vec3(m.m[0][0], m.m[0][1], m.m[0][2]); }
math::vec3 YAxis(const math::mat4x4& m) { return math::vec3(m.m[1][0], m.m[1][1], m.m[1][2]); }
math::vec3 PositionOf(const math::mat4x4& m) { return math::vec3(m.m[3][0], m.m[3][1], m.m[3][2]); }

}  // namespace

// ---- Planning -----------------------------------------------------------------------------------

bool Airplane::HasBombs() const {
    const std::int32_t bomb = GetDesc().BombGunIndex;
    // IsGun comes first because the descriptor may be looked up only for an index that is a gun.
    return Armament.IsGun(bomb) && Armament.AmmunitionOf(Armament.GunDesc(bomb).UseAmmo) != 0;
}

// Lays a path of four points through the target: start, run-in, pull-out and exit. The caller sets
// AttackPoint first. False means neither a dive nor bombs are possible, and then the path and the
// flight state are as they were.
bool Airplane::PlanAttackRun() {
    const AirplaneDesc& desc = GetDesc();
    const float height = desc.FlyingHeight;
    const float minHeight = desc.AssaultMinHeight;
    const float sine = std::sin(desc.AssaultAngle);
    const bool bombs = HasBombs();
    // An angle of 0 leaves no dive line at all: a level run.
    const bool dives = std::max(height - minHeight, 0.0f) > math::Epsilon && std::fabs(sine) > math::Epsilon;
    math::vec3 t = AttackPoint;
    float cell = 0.0f;
    // Where the map gives no height the point keeps its own; the next step lifts either one to at
    // least 0.
    if (map::GameMap::Instance().GetCellHeight(t, cell)) {
        t.y = cell;
    }
    t.y = std::max(t.y, 0.0f);

    float runIn = 0.0f;
    if (dives) {
        // The ground distance a dive at AssaultAngle needs from flying height down to 0: height
        // 100 at 45 degrees gives a run-in of 100.
        runIn = height * std::cos(desc.AssaultAngle) / sine;
    }
    if (bombs) {
        const std::int32_t bomb = desc.BombGunIndex;
        const ArmamentDesc::GunDescriptor& gun = Armament.GunDesc(bomb);
        // A burst can't be longer than the ammunition left, so a nearly empty bay also shortens
        // the bomb run.
        const std::int32_t n = std::min(gun.BurstShots, Armament.AmmunitionOf(gun.UseAmmo));
        // Reload time by shots by share by air speed: 20 * 4 * 0.5 * 2 makes 80 in a dive, and 40
        // in a level run. IsInBombRange compares the distance to the target with this length.
        BombRunLength = static_cast<float>(gun.ReloadTime) * static_cast<float>(n) *
                        (dives ? kDiveBombShare : kLevelBombShare) * GetTerrainSpeed(1);
        if (!dives) {
            runIn = std::max(BombRunLength, kMinLevelRunIn);
        }
    } else if (!dives) {
        // Leaves before the path or the next state is touched, so the caller can simply fail the
        // order.
        return false;
    }

    const math::vec3 p = CurrentState().Transformation.GetPosition();
    const math::vec3 d(t.x - p.x, 0.0f, t.z - p.z);
    math::vec3 u;
    if (d.Length() > runIn) {
        // Far enough out, the run goes straight on along the present line to the target.
        u = d;
    } else if (d.Length() <= math::Epsilon) {
        // Straight above the target: every peer draws the same direction.
        const float r1 = Random(1.0f);
        // Two named draws fix their order; as arguments of one call they could be evaluated in
        // either order and differ between peers.
        const float r2 = Random(1.0f);
        u = math::vec3(r2, 0.0f, r1);
    } else {
        // Too close for a run-in, the airplane flies over the target and attacks on the way back.
        // At x 0 with the target at 100 and a run-in of 250, v points to -x, the start lies at 600
        // and the run-in point at 350.
        u = -d;
    }
    const math::vec3 v = math::Normalize(u) * runIn;

    const float reach = kStartPointReach * GetUnitDesc().DistanceToDestination;
    math::vec3 start(t.x - kNearStart * v.x, height, t.z - kNearStart * v.z);
    // With a run-in of 250 and the target 500 ahead, the start would be where the airplane already
    // is; four run-ins put it 500 behind instead and leave room to turn in.
    if (HorizontalDistance(p, start) <= reach) {
        start = math::vec3(t.x - kFarStart * v.x, height, t.z - kFarStart * v.z);
    }
    // AttackObject tells the legs apart by the number of points left, so the order and the count
    // of these four must agree with the leg constants.
    const map::PathPtr path(new map::Path);
    path->PushBack(start, map::CellPtr());
    const math::vec3 runInPoint(t.x - v.x, height, t.z - v.z);
    path->PushBack(runInPoint, map::CellPtr());
    AirplaneState& next = NextState();
    next.Goal = runInPoint;
    // A level run has its third point right above the target, at flying height.
    math::vec3 pullOut(t.x, height, t.z);
    if (dives) {
        const math::vec3 w = math::Normalize(math::vec3(v.x, t.y - height, v.z));
        // Back up the dive line from the target. With height 100, minHeight 20, 45 degrees and the
        // target at 0, that is 28.3 along the line: 20 before the target and 20 above it.
        pullOut = t - w * (minHeight / sine);
    }
    path->PushBack(pullOut, map::CellPtr());
    const float exit = dives ? kDiveExit : kLevelExit;
    path->PushBack(math::vec3(t.x + exit * v.x, height, t.z + exit * v.z), map::CellPtr());
    // The flight state and the path have to be in place before StartFlight, which takes its first
    // waypoint, speeds and moving state from them.
    SetFlightState(next, AttackRun);
    SetPath(path);
    StartFlight();
    return true;
}

bool Airplane::IsInBombRange() const {
    // Height is left out, as BombRunLength is a distance along the ground.
    return HorizontalDistance(CurrentState().Transformation.GetPosition(), AttackPoint) <= BombRunLength;
}

// ---- Guns on the run ----------------------------------------------------------------------------

math::mat4x4 Airplane::GetGunLocatorMatrix(std::int32_t gun) const {
    const std::vector<std::int32_t>& locators = Armament.GunDesc(gun).FireLocators;
    // Without a usable locator the airplane's own placement stands in, so the gun points along the
    // nose.
    if (locators.empty() || !Model.Model || !Model.IsValidLocator(locators.front())) {
        return CurrentState().Transformation.Matrix;
    }
    math::mat4x4 local;
    Model.GetLocatorTransform(locators.front(), local);
    return local * CurrentState().Transformation.Matrix;
}

// The gun counts as aimed at once, since on a run the airplane's heading does the aiming. The old
// flags go first, then the new burst is marked as engaged.
void Airplane::StartRunGun(Armament::Gun& gun, std::int32_t shots) {
    Armament.NextMotion(gun).State = Armament::GS_Aimed;
    gun.Flags &= ~kStartClears;
    gun.ShotsLeft = gun.BurstSize = shots;
    gun.Flags |= Armament::GF_Engaged | Armament::GF_BurstSound;
}

// With `returned` the gun is disengaged at once; without it the gun stays engaged with a single
// shot left.
void Airplane::StopRunGun(Armament::Gun& gun, bool returned) {
    gun.ShotsLeft = gun.BurstSize = 1;
    gun.Flags &= ~(returned ? (Armament::GF_Engaged | Armament::GF_Returned) : Armament::GF_Returned);
}

// Takes in the bomb gun too, unlike the loops over the legs in AttackObject.
void Airplane::StopAllRunGuns() {
    for (Armament::Gun& gun : Armament.Guns) {
        if (gun.Has(Armament::GF_Engaged)) {
            StopRunGun(gun, true);
        }
    }
}

void Airplane::DropBombs() {
    const std::int32_t bomb = GetDesc().BombGunIndex;
    if (!Armament.IsGun(bomb)) {
        return;
    }
    Armament::Gun& gun = Armament.Guns[static_cast<std::size_t>(bomb)];
    const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(bomb);
    // BombRunFlag allows one burst a run: it is set here and cleared when AttackObject finishes
    // the order.
    if ((MovingFlags & BombRunFlag) == 0 && (Armament.Changes & Armament::AttackRunning) == 0 &&
        !gun.Has(Armament::GF_Engaged) && Armament.AmmunitionOf(d.UseAmmo) != 0 && IsInBombRange()) {
        MovingFlags |= BombRunFlag;
        Armament.Changes |= Armament::AttackRunning;
        StartRunGun(gun, d.BurstShots);
    }
    if (gun.Has(Armament::GF_Engaged)) {
        const math::mat4x4 bay = GetGunLocatorMatrix(bomb);
        // Taken anew on each call, because the bay moves and tilts with the airplane while the
        // bombs fall. The point lies below the bay along its own axis, not along the world's
        // vertical.
        gun.TargetPoint = PositionOf(bay) - YAxis(bay) * kBombDrop;
    }
}

// ---- Orders -------------------------------------------------------------------------------------

void Airplane::AttackObject(GameObjectCommand& command, GameObjectPtr target, const math::vec3& point) {
    const std::int32_t flight = NextState().FlightState;
    // A new order waits, fails or plans its run; a started one is then driven, call after call, by
    // the points left in the path.
    if (command.Status == Command::StatusNew) {
        // These comparisons rest on the order of the flight states: those after Free refuse the
        // order, those before it leave it new to be tried again.
        if (flight > Free) {
            command.Status = Command::StatusFailed;
            return;
        }
        // On the ground, climbing out, in a run, or with a path still to fly: the order waits.
        if (flight < Free || (Path && !Path->IsEmpty())) {
            return;
        }
        const bool object = target && target->Id != 0;
        if (object) {
            // The kept target lets UpdateApproach plan the run again when it moves away from
            // AttackPoint.
            SetInteractionTarget(target, 0.0f);
            AttackPoint = target->CurrentState().Transformation.GetPosition();
        } else {
            AttackPoint = point;
        }
        command.Status = PlanAttackRun() ? Command::StatusStarted : Command::StatusFailed;
        return;
    }
    // A missing path counts as no points, which ends the run below.
    const std::int32_t left = Path ? static_cast<std::int32_t>(Path->GetPointCount()) : 0;
    const auto finish = [&] {
        // The next run can drop bombs again only once this flag is gone. The guns aren't stopped
        // here; a caller that needs it does so first.
        MovingFlags &= ~BombRunFlag;
        ResetInteractionTarget();
        CompleteCommand(command);
    };
    if (command.Status == Command::StatusCancelRequested || IsDeadOrDying() || left == 0) {
        StopAllRunGuns();
        finish();
        return;
    }
    const std::int32_t bomb = GetDesc().BombGunIndex;
    if (left == kExitLeg) {
        for (Armament::Gun& gun : Armament.Guns) {
            // The bomb gun is spared, as its burst may still be going on while the airplane flies
            // out.
            if (gun.Index != bomb && gun.Has(Armament::GF_Engaged)) {
                StopRunGun(gun, false);
            }
        }
        const bool bombing =
            Armament.IsGun(bomb) && Armament.Guns[static_cast<std::size_t>(bomb)].Has(Armament::GF_Engaged);
        // Once the bombs have been started and their burst is over, the order ends before the exit
        // point. If they were not started, DropBombs goes on trying until the path is empty.
        if (Armament.Guns.empty() || ((MovingFlags & BombRunFlag) != 0 && !bombing)) {
            finish();
            return;
        }
        DropBombs();
        return;
    }
    if (left == kRunInLeg) {
        const math::vec3 d = math::Normalize(AttackPoint - NextState().Transformation.GetPosition());
        for (Armament::Gun& gun : Armament.Guns) {
            if (gun.Index == bomb) {
                continue;
            }
            const float c = math::Dot(XAxis(GetGunLocatorMatrix(gun.Index)), d);
            if (!gun.Has(Armament::GF_Engaged) && c > kGunStartCosine) {
                // The burst is all the ammunition the gun has, so leaving the cone, not the
                // burst's length, normally ends the fire.
                StartRunGun(gun, Armament.AmmunitionOf(Armament.GunDesc(gun.Index).UseAmmo));
            }
            if (gun.Has(Armament::GF_Engaged)) {
                if (c < kGunStopCosine) {
                    StopRunGun(gun, true);
                }
                gun.TargetPoint = AttackPoint;
            }
        }
        // The bomb range may begin before the pull-out point, so the release is tried on this leg
        // as well.
        DropBombs();
        return;
    }
    if (left == kApproachLeg) {
        // From the run-in on the run no longer follows a moving target.
        ResetInteractionTarget();
    }
}

void Airplane::AttackPlace(GameObjectCommand& command, const math::vec3& point) {
    // The empty target makes AttackObject take the point itself.
    AttackObject(command, GameObjectPtr(), point);
}

void Airplane::ChangeDislocation(GameObjectCommand& command, const math::vec3& goal, float /*radius*/) {
    AirplaneState& next = NextState();
    if (command.Status == Command::StatusNew) {
        if (!TakeOrder(command)) {
            return;
        }
        // In the air the goal is lifted to flying height; in the other flight states it is taken
        // as given.
        next.Goal = next.FlightState == Free || next.FlightState == Approach
                        ? math::vec3(goal.x, GetDesc().FlyingHeight, goal.z)
                        : goal;
        // OnPathfinding makes a path of one point from Goal, so Goal has to be set before this.
        SetMovingState(next, UMS_Pathfinding);
        MovingFlags |= MoveUnderWay;
        return;
    }
    if (command.Status == Command::StatusCancelRequested || !CanMove()) {
        StopMoving();
        command.Status = Command::StatusFailed;
    }
}

// ---- Aiming and the automatic search ------------------------------------------------------------

void Airplane::AimGunAt(const GameObjectPtr& target, const math::vec3& point, std::int32_t gun,
                        AimResultCallback /*callback*/) {
    if (!Armament.IsGun(gun)) {
        return;
    }
    Armament::Gun& g = Armament.Guns[static_cast<std::size_t>(gun)];
    Armament.NextMotion(g);
    g.SetTargetObject(target, point);
    g.Set(Armament::GF_ObjectTarget, true);
    ResetGunTimer(g);
}

bool Airplane::CanSearchTargets() const {
    // Holds the search back only in free flight with more than two points to go; a path of three
    // stops it, one of two doesn't.
    return NextState().FlightState != Free || !Path || Path->GetPointCount() <= 2;
}

void Airplane::SelectAutoTarget() {
    // Leaving here keeps the present AutoTarget; it is replaced or dropped only by a completed
    // search.
    if (MicroAITimer != 0 || (Flags & (Drawable | Cargo)) != 0 || (MovingFlags & BombRunFlag) != 0 ||
        !CanSearchTargets() || !Player) {
        return;
    }
    const std::vector<float>& weights = GetUnitDesc().ArmamentDesc.TargetPriorities;
    const std::int32_t bomb = GetDesc().BombGunIndex;
    const math::vec3 own = CurrentState().Transformation.GetPosition();
    const float range = kSearchRangeFactor * GetUnitDesc().AlarmRange;
    const GameObject* previous = AutoTarget.get();
    GameObjectPtr choice;
    std::int32_t chosenGun = -1;
    float best = 0.0f;
    for (const GameObjectPtr& object : Player->VisibleAircraft) {
        if (!object || (object->Flags & (Dead | Dying | Drawable | Cargo)) != 0 || !object->IsHostileTo(*Player)) {
            continue;
        }
        const math::vec3 there = object->CurrentState().Transformation.GetPosition();
        const float q = (there - own).LengthSq();
        // Both sides are squared: an alarm range of 100 reaches 300, so q may be up to 90000. The
        // lower bound keeps the division by q sound.
        if (q > range * range || q <= math::Epsilon) {
            continue;
        }
        const math::vec3 g = math::Normalize(math::vec3(there.x - own.x, 0.0f, there.z - own.z));
        const std::int32_t type = object->Desc->TargetType;
        // A type outside the table weighs 0, and a score of 0 can't beat the initial best.
        const float weight = type >= 0 && static_cast<std::size_t>(type) < weights.size()
                                 ? weights[static_cast<std::size_t>(type)]
                                 : 0.0f;
        const float w = static_cast<float>(object->Desc->TargetCost) * weight;
        // Twice the worth makes up for twice the distance: 10 at 100 and 20 at 200 both score
        // 0.01. As the previous target, the first would count 0.015.
        float score = w * w / q;
        if (object.get() == previous) {
            score *= kKeepTarget;
        }
        // Tested before the guns to spare their locator matrices; on a tie the earlier aircraft
        // stays.
        if (score <= best) {
            continue;
        }
        for (const Armament::Gun& gun : Armament.Guns) {
            if (gun.Index == bomb) {
                continue;
            }
            const math::vec3 x = XAxis(GetGunLocatorMatrix(gun.Index));
            // The flattened axis isn't brought back to unit length, so a steep nose narrows the
            // cone: at 45 degrees it is 0.71 long and even an aircraft dead ahead fails.
            if (math::Dot(math::vec3(x.x, 0.0f, x.z), g) >= kSearchCosine) {
                // The best score rises only when a gun bears, so a target out of every cone can't
                // shut out a weaker one.
                best = score;
                choice = object;
                chosenGun = gun.Index;
                break;
            }
        }
    }
    if (choice) {
        AutoTarget = choice;
        AimGunAt(choice, choice->GetLocalBoundsOrigin(), chosenGun, nullptr);
    } else {
        AutoTarget.reset();
    }
}

}  // namespace objects
