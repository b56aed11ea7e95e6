// The soldier's fire, grenades, damage, death and the give-way run.

#include <algorithm>
#include <cmath>

#include "BaseComponents/Log.h"
#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/core/DamageModels.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/map/GameMap.h"

namespace objects {
namespace {

constexpr std::int32_t kSoldierDamageModel = 2;
// The slope a soldier still climbs: the cell normal's height.
constexpr float kSoldierSlopeLimit = 0.5f;
// The give-way run is faster than a plain run.
constexpr float kGiveWaySpeedScale = 1.5f;
// The grenade's spread is flatter in height than across.
constexpr float kGrenadeHeightSpread = 0.2f;

}  // namespace

// ---- Fire and grenades ------------------------------------------------------------------------

void Soldier::Fire(Armament::Gun& gun, const std::wstring& shellDesc, const std::wstring& detonationDesc,
                   const math::mat4x4& /*world*/) {
    // The matrix passed in is ignored: the shot leaves from the stance's fire matrix combined with
    // the soldier's current placement. That is why OnGrenadeEvent can pass a default one.
    Unit::Fire(gun, shellDesc, detonationDesc,
               StanceFireMatrices[MovementState] * CurrentState().Transformation.Matrix);
}

std::int32_t Soldier::GetGunFireLocator(std::int32_t gun) const {
    if (!Armament.IsGun(gun)) {
        return -1;
    }
    const std::vector<std::int32_t>& locators = Armament.GunDesc(gun).FireLocators;
    // Stances up to Running share entry 0, and a higher stance n reads entry n - 1. A desc with
    // too few locators yields -1, the same as an invalid gun.
    const std::size_t entry = MovementState <= Running ? 0 : static_cast<std::size_t>(MovementState - 1);
    return entry < locators.size() ? locators[entry] : -1;
}

void Soldier::AimGunAt(const GameObjectPtr& target, const math::vec3& point, std::int32_t gun,
                       AimResultCallback callback) {
    // Gun 1 is thrown as a grenade if the armament says so; other guns take the unit's normal
    // aiming.
    if (gun != 1 || !Armament.IsGun(gun) || !Armament.Desc->GrenadeSecondaryFire) {
        Unit::AimGunAt(target, point, gun, callback);
        return;
    }
    // The callback is stored first, because ThrowGrenade already reports AimHold through it. The
    // point is relative to the target, so the target must be set here and its matrix turns the
    // point into a world position.
    AimCallback = callback;
    ThrowGrenade(gun, math::TransformCoord(point, target->CurrentState().Transformation.Matrix),
                 &Soldier::OnGrenadeEvent);
}

void Soldier::ThrowGrenade(std::int32_t gun, const math::vec3& point, SecondaryFireHandler callback) {
    Armament::Gun& record = Armament.Guns[gun];
    const float distance = (point - CurrentState().Transformation.GetPosition()).Length();
    // Experience moves the factor from 1 for a novice to DispersionDecCoef at full experience.
    // With a coefficient of 0.5 and half the experience it is 0.75; an accuracy of 0.02 at
    // distance 40 then gives a spread of 0.6.
    const float spread = (Experience / MaxExperience * (Armament.Desc->DispersionDecCoef - 1.0f) + 1.0f) *
                         Armament.GunDesc(gun).Accuracy * distance;
    const float a1 = Random(math::Pi);
    const float a2 = Random(math::Pi);
    // The offset is never longer than the spread. For a spread of 0.6 the height changes by at
    // most 0.12.
    const math::vec3 target = point + math::vec3(spread * std::cos(a1) * std::cos(a2),
                                                 kGrenadeHeightSpread * spread * std::sin(a2),
                                                 spread * std::sin(a1) * std::cos(a2));
    AimGun(record, target);
    ResetGunTimer(record);
    CallAimCallback(gun, AimHold);
    // This value is what UpdateSecondaryFire hands to the handler as its event, and OnGrenadeEvent
    // ignores 1, so nothing is thrown yet. It is set before TurnTo so that a result arriving
    // during that call isn't overwritten.
    AimingWholeUnitState = 1;
    TurnTo(target, &Unit::OnAimTurnResult);
    record.Flags |= Armament::GF_Engaged;
    record.TargetPoint = target;
    AttackDistance = distance;
    Armament.Changes |= Armament::AttackRunning;
    Armament.NextMotion(record).State = Armament::GS_Grenade;
    // Both bits set means no step is pending. OnGrenadeEvent clears one when it starts an
    // animation and sets it again when that animation is over.
    SecondaryFireFlags |= GrenadeReleased | GrenadeThrowEnded;
    MarkOrderGunB(record);
    SecondaryFireCallback = callback;
}

// Runs the throw over several epochs, called with the aiming state as the event: 3 gives up and
// stops the gun, 2 goes on with the throw. The steps are wind-up, release and follow-through, each
// waiting for the animation of the one before.
void Soldier::OnGrenadeEvent(std::int32_t gun, std::int32_t event) {
    if (event == 3) {
        StopGun(gun);
        return;
    }
    if (event != 2) {
        return;
    }
    Armament::Gun& record = Armament.Guns[gun];
    const ArmamentDesc::GunDescriptor& desc = Armament.GunDesc(gun);
    // The reload timer opens the throw, and setting it here keeps the wind-up from starting again
    // in the next epoch. A scale of 0.8 on a burst reload time of 50 gives 40, with any fraction
    // cut off.
    if (record.ReloadTimer < 0) {
        SecondaryFireFlags &= ~GrenadeReleased;
        PlayFireSecondaryAnimation(1);
        record.ReloadTimer = static_cast<std::int32_t>(ScaleByExperience(Armament.Desc->DispersionDecCoef) *
                                                       static_cast<float>(desc.BurstReloadTime));
    }
    // The grenade leaves when the wind-up has ended. The released bit is set first, so one throw
    // fires one shot and uses ammunition once.
    if (IsAnimationFinished() && (SecondaryFireFlags & GrenadeReleased) == 0) {
        SecondaryFireFlags |= GrenadeReleased;
        Fire(record, desc.ShellDesc, desc.DetonationDesc, math::mat4x4());
        PlayFireSecondaryAnimation(2);
        Armament.ConsumeGunAmmo(gun);
        SecondaryFireFlags &= ~GrenadeThrowEnded;
        CallAimCallback(gun, AimFinished);
    }
    // The second animation has ended. Clearing the handler stops UpdateSecondaryFire from calling
    // again until ThrowGrenade sets a new one.
    if (IsAnimationFinished() && (SecondaryFireFlags & GrenadeThrowEnded) == 0) {
        StopGun(gun);
        SecondaryFireFlags |= GrenadeThrowEnded;
        SecondaryFireCallback = nullptr;
    }
}

void Soldier::UpdateSecondaryFire() {
    // The size test comes first because a soldier may carry a single gun, and Guns[1] would then
    // be out of range.
    if (Armament.Guns.size() > 1 && Armament.Guns[1].State() == Armament::GS_Grenade &&
        SecondaryFireCallback != nullptr) {
        (this->*SecondaryFireCallback)(1, AimingWholeUnitState);
    }
}

void Soldier::PlayFireSecondaryAnimation(std::int32_t part) {
    if (part != 1 && part != 2) {
        return;
    }
    // The stance is read anew for each part, so a soldier who drops down after the wind-up
    // finishes the throw with the animation of his new stance.
    const SoldierDesc::FireSecondaryAnimation& sets = GetDesc().Animations.FireSecondaryAnimations[MovementState];
    if (Model.Model) {
        PlayAnimation(part == 1 ? sets.FirstAnimation : sets.SecondAnimation);
    }
}

// ---- Hits -------------------------------------------------------------------------------------

bool Soldier::IntersectRay(const math::ray& ray, math::vec3& position) {
    const Transformation& placement = CurrentState().Transformation;
    // The position reported is the soldier's own, not the point where the ray enters the box, and
    // it is written even when the result is false.
    position = placement.GetPosition();
    if (!Model.Model || !Model.IsValidDamageZone(DamageZone)) {
        return false;
    }
    // The ray is brought into the model's space, where the zone's box is defined, instead of
    // turning the box into the world.
    const math::ray local(math::TransformCoord(ray.Origin, placement.Inverse),
                          math::TransformNormal(ray.Direction, placement.Inverse), math::AsGivenTag{});
    return Model.GetDamageZoneBox(DamageZone).IntersectsRay(local);
}

bool Soldier::IntersectSegment(const math::ray& ray, math::vec3& position) { return IntersectRay(ray, position); }

void Soldier::ReceiveDirectDamage(float damage, float caliber, std::int32_t zone, const math::vec3& /*point*/,
                                  float distance) {
    if ((Flags & (Dead | Dying)) != 0) {
        return;
    }
    // A script that defines this check takes over the hit completely: the built-in damage below
    // isn't applied. The same holds for the splash, damage and collision checks further down.
    if (ScriptDefines(ScriptChecksDirectDamage)) {
        const Transformation& placement = CurrentState().Transformation;
        math::vec3 hit = placement.GetPosition();
        math::vec3 centre;
        // The script is given the zone's centre as the place of the hit. If the zone has no known
        // origin, it gets the soldier's position and zone -1.
        const bool known = GetDamageZoneOrigin(zone, centre);
        if (known) {
            hit = math::TransformCoord(centre, placement.Matrix);
        }
        ScriptCheckDirectDamage(damage, caliber, hit, distance, known ? zone : -1);
        return;
    }
    ReceiveDamage(DamageFactor(damage, 0.0f, distance));
}

void Soldier::ReceiveSplashDamage(float damage, float caliber, const std::vector<models::ZoneHit>& hits,
                                  const math::vec4& sphere) {
    if ((Flags & (Dead | Dying)) != 0) {
        return;
    }
    const math::mat4x4& matrix = CurrentState().Transformation.Matrix;
    math::vec3 point;
    // The distance to the blast is measured from the first zone hit, or from the middle of the
    // bounds when no zone was. Each case has its own script check.
    if (!hits.empty()) {
        if (ScriptDefines(ScriptChecksSplashDamageZones)) {
            ScriptCheckSplashDamageZones(damage, caliber, hits, sphere);
            return;
        }
        point = math::TransformCoord(hits.front().Point, matrix);
    } else {
        point = math::TransformCoord(GetLocalBoundsOrigin(), matrix);
        if (ScriptDefines(ScriptChecksSplashDamage)) {
            ScriptCheckSplashDamage(damage, caliber, point, sphere);
            return;
        }
    }
    ReceiveDamage(ScaleByHalf(damage, 0.0f, SplashDistanceFactor(point, sphere)));
}

void Soldier::ReceiveDamage(float damage) {
    if ((Flags & (Dead | Dying)) != 0) {
        return;
    }
    if (ScriptDefines(ScriptChecksDamage)) {
        ScriptCheckDamage(damage);
        return;
    }
    // Experience softens the damage: if the product is 0.2, a hit of 10 costs 8. The limits of 3
    // and 25 below are compared with this reduced value.
    const float d = (1.0f - Experience * ExperienceDamageScale) * damage;
    ApplyDamage(d);
    // Health is fractional, so a remainder below one point counts as dead.
    if (Health < 1.0f) {
        Die(true);
        return;
    }
    if (d > 3.0f) {
        if ((Flags & (Drawable | Cargo)) == 0) {
            const auto& sounds = GetUnitDesc().AcknowledgeSound;
            PlayCountrySound(d > 25.0f ? sounds.CriticalDamage : sounds.Damage);
        }
        // A hit of more than 3 throws the soldier to the ground, and reloading the stance timer
        // afterwards starts his time there afresh with each such hit.
        SetMovementState(Crawling);
        ReloadStanceTimer();
    }
    ScriptLowerStandMode();
}

float Soldier::ScaleByHalf(float damage, float protection, float distanceFactor) const {
    // The stance factor applies to splash alone; DamageFactor leaves it out, so a direct hit does
    // the same damage in any stance.
    return SplashDamageModel(kSoldierDamageModel, damage * StanceDamageFactor, protection, distanceFactor);
}

float Soldier::DamageFactor(float damage, float protection, float attenuation) const {
    return DirectDamageModel(kSoldierDamageModel, damage, protection, attenuation);
}

void Soldier::OnCollision(GameObject& other) {
    if ((Flags & (Dead | Dying)) != 0) {
        return;
    }
    if (ScriptDefines(ScriptChecksCollision)) {
        ScriptCheckCollision(other);
        return;
    }
    // Soldiers in a trench can be driven over unharmed, and so can those belonging to the same
    // player.
    if (other.PlayerId == PlayerId || IsInTrench()) {
        return;
    }
    const std::int32_t leaf = other.GetLeafId();
    if (leaf == TypeTank || leaf == TypeVehicle) {
        // Running over bypasses ReceiveDamage, so neither experience nor stance helps. Health is
        // written directly, and the status change has to be flagged by hand.
        Health = 0.0f;
        Flags |= StatusChanged;
        Die(true);
    }
}

// This begins the death rather than completing it: the body is turned, actions stop and the event
// is raised, while Live plays the animation and then calls Unit::Die. The parameter has no effect
// here.
void Soldier::Die(bool /*createRuin*/) {
    if ((Flags & Logged) != 0) {
        LogLine(L"Soldier::Die(%i, \"%s\")");
    }
    // A second call while dying would turn the body again and draw a new delay.
    if ((Flags & Dying) != 0) {
        return;
    }
    if (Model.Model) {
        Model.SetDamageZoneState(DamageZone, 0);
    }
    // The body falls in a random direction.
    Transformation& next = NextState().Transformation;
    // The sum can leave the normal range of angles, hence the normalising; Rebuild then brings the
    // matrix in line with the new angle.
    next.SetAngle(math::NormalizeAngle(next.Angle + Random(math::Pi)));
    next.Rebuild();
    MovingFlags |= TurnedThisEpoch;
    Flags |= PlacementChanged | NextStateChanged;
    // The random delay, counted down in Live, keeps soldiers killed by one blast from all falling
    // in the same epoch.
    DeathDelay = RandomInt(10);
    StopAllActions();
    RaiseDieEvent();
}

// ---- Movement ---------------------------------------------------------------------------------

bool Soldier::IsCellPassable(const map::Cell& cell) const {
    const UnitDesc& desc = GetUnitDesc();
    // A normal's height of 0.5 is a slope of 60 degrees, and the epsilon still admits a cell
    // exactly at that limit. Water depth is stored in hundredths, so 150 compares as 1.5.
    if (cell.Normal.y + math::Epsilon < kSoldierSlopeLimit || cell.GetPassability(true) >= desc.MaxPassability ||
        static_cast<float>(cell.WaterDepth) * 0.01f > desc.WaterDepth) {
        return false;
    }
    // Terrain on which the soldier has no speed blocks him, unless his own speed scale is zero,
    // when a speed of zero says nothing about the cell.
    return !(std::fabs(GetTerrainSpeed(cell.GetTerrainType())) <= math::Epsilon && SpeedScale != 0.0f);
}

// Sends the soldier to a nearby point out of another's way. If he is already stepping aside, a
// further call just redirects the run; the guns were stopped and the move goal set the first time.
void Soldier::GiveWay(const math::vec3& point) {
    const UnitDesc& desc = GetUnitDesc();
    const bool running = (MovingFlags & MoveSteppingAside) != 0;
    if (!running && (point - CurrentState().Transformation.GetPosition()).Length() < desc.DistanceToDestination) {
        return;
    }
    // Whoever waits for the old move is told of its suspension before SetMoveGoal replaces the
    // goal with one that has no callback.
    FinishMoveCallback(MoveSuspendedCode);
    if (!running) {
        MovingFlags |= MoveSteppingAside;
        StopAllGuns();
        SetMoveGoal(point, desc.DistanceToDestination, nullptr);
    }
    UnitState& next = NextUnitState();
    next.Goal = point;
    // The path consists of the target point alone, so no route is searched for.
    const map::PathPtr path(new map::Path(point, map::GameMap::Instance().Paths.GetCell(point)));
    SetMovementState(Running);
    if (IsInTrench()) {
        // The flag goes along with the stance: in a trench it stands for crouching, and the
        // soldier has just been set to run.
        OrderProgress &= ~OP_TransportMode;
    }
    SetSpeedScale(kGiveWaySpeedScale);
    SetPath(path);
    StartMove(next, *path);
    Flags |= NextStateChanged;
}

}  // namespace objects
