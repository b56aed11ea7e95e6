// The armament's own epoch: gun states, turret turns and returns, barrel elevation and the burst's
// end, on records built by hand from a small desc (no unit needed).

#include <gtest/gtest.h>

#include <cmath>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/units/Armament.h"

namespace {

using objects::Armament;
using objects::ArmamentDesc;

// The tests put a gun into a state through Next.State, call Update once per epoch and read the
// result with State(), which shows the new state before any commit. Update works out the turret
// angle in NextAngle, and the commit carries it into CurrentAngle for the next epoch. The flag
// given to Update says whether the whole unit has finished turning, which counts for guns aimed by
// the unit. Turret, gun and Changes are shared by the cases of a test, so loops over cases put
// them back by hand.
constexpr float kDeg = math::DegToRad;

// One turret (0) and two guns on it, plus a third gun without a turret.
class ArmamentStates : public ::testing::Test {
protected:
    // Speeds are per epoch: 10 degrees for the turret, 2 for a barrel. Guns 0 and 1 share turret
    // 0, while gun 2 has -1 for "no turret".
    ArmamentStates() {
        ArmamentDesc::TurretDescriptor turret;
        turret.RotationSpeed = 10.0f * kDeg;
        turret.WaitingCommandTime = 3;
        desc.TurretDescs = {turret};
        ArmamentDesc::GunDescriptor gun;
        gun.TurretNumber = 0;
        gun.StockRotationSpeed = 2.0f * kDeg;
        gun.RecoilSpeed = 0.25f;
        desc.GunDescs = {gun, gun, gun};
        desc.GunDescs[2].TurretNumber = -1;
        // The armament holds the address of desc, so a test may change a limit or an angle after
        // construction and the next Update works with it.
        armament.Desc = &desc;
        armament.Turrets.resize(1);
        armament.Guns.resize(3);
        for (std::int32_t i = 0; i < 3; ++i) {
            armament.Guns[i].Index = i;
            armament.Guns[i].AimingMode = Armament::AimTurret;
            // A negative timer means the reload has long run out, so aiming is held up only in the
            // tests that set the timer themselves.
            armament.Guns[i].ReloadTimer = -5;
        }
    }

    // Aims gun i at a unit-space direction of the yaw (from +x, turning toward +z).
    void AimAt(std::int32_t i, float yaw) {
        // A yaw of -25 degrees gives about (90.6, 0, -42.3). The height is zero, so only the
        // turning is put to the test.
        armament.Guns[i].AimPoint = math::vec3(100.0f * std::cos(yaw), 0.0f, 100.0f * std::sin(yaw));
    }
    // Needed after each Update when a turn lasts several epochs, since CurrentAngle does not
    // follow NextAngle without it.
    void Commit() { armament.CommitMotion(); }

    // Declared before the armament that points to it, so it is destroyed after it.
    ArmamentDesc desc;
    Armament armament;
};

TEST_F(ArmamentStates, ATurretTurnsAtItsSpeedAndReportsReachingTheTarget) {
    Armament::Gun& gun = armament.Guns[0];
    const float yaw = -25.0f * kDeg;  // AngleBetween2D is positive clockwise: toward -z here
    AimAt(0, yaw);
    gun.Next.State = Armament::GS_Aiming;
    std::int32_t epochs = 0;
    // The bound of 10 ends the loop with a failed count, not a hang, if the target is never
    // reached.
    while (gun.State() == Armament::GS_Aiming && epochs < 10) {
        armament.Update(false);
        EXPECT_NE(armament.Changes & Armament::TurretChanged, 0u);
        Commit();
        ++epochs;
    }
    // The turret goes 10, 20, 25 degrees: the last step is cut to the 5 that remain and does not
    // overshoot.
    EXPECT_EQ(epochs, 3);
    EXPECT_EQ(gun.State(), Armament::GS_Aimed);
    EXPECT_TRUE(armament.TurretReached);
    // Only the size of the angle is compared; the sign convention of the turret is left out of the
    // check.
    EXPECT_NEAR(std::fabs(armament.Turrets[0].CurrentAngle), 25.0f * kDeg, 1e-5f);
}

TEST_F(ArmamentStates, TheTurnLimitsAreTestedOnTheTargetsMagnitudeAgainstBoth) {
    // Unequal limits tell the two readings apart. 20 degrees is within both, while 60 is within
    // the right limit of 90 but over the left one of 30. It fails on both sides, so the smaller
    // limit decides whichever way the turret turns.
    desc.TurretDescs[0].TurnLeftAngle = 30.0f * kDeg;
    desc.TurretDescs[0].TurnRightAngle = 90.0f * kDeg;
    const struct {
        float yaw;
        std::int32_t state;
    } cases[] = {{20.0f * kDeg, Armament::GS_Aiming}, {-20.0f * kDeg, Armament::GS_Aiming},
                 {-60.0f * kDeg, Armament::GS_AimFailed}, {60.0f * kDeg, Armament::GS_AimFailed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        Armament::Gun& gun = armament.Guns[0];
        // A fresh turret and cleared Changes keep the turn of one case out of the next.
        armament.Turrets[0] = Armament::Turret();
        armament.Changes = 0;
        gun.Next.State = Armament::GS_Aiming;
        AimAt(0, c.yaw);
        armament.Update(false);
        EXPECT_EQ(gun.State(), c.state);
        // A failed aim changes no angle.
        EXPECT_EQ(armament.Changes != 0, c.state == Armament::GS_Aiming);
        // A failed aim lasts a single epoch, and the next Update brings the gun back to idle.
        armament.Update(false);
        if (c.state == Armament::GS_AimFailed) {
            EXPECT_EQ(gun.State(), Armament::GS_Idle);
        }
    }
}

TEST_F(ArmamentStates, AZenithBarrelSnapsToItsTargetFromBeyondAnEpochsTurn) {
    // Both runs have the same target 18 degrees away and differ in the fire type alone. The direct
    // gun takes an ordinary step of 10 degrees and goes on aiming.
    for (const bool zenith : {false, true}) {
        SCOPED_TRACE(zenith);
        Armament::Gun& gun = armament.Guns[0];
        armament.Turrets[0] = Armament::Turret();
        gun.Next.FireType = zenith ? Armament::FireZenith : Armament::FireDirect;
        gun.Next.State = Armament::GS_Aiming;
        // 10 degrees of speed plus 8 (0.140 rad, inside the snap of 0.157).
        AimAt(0, -18.0f * kDeg);
        armament.Update(false);
        EXPECT_EQ(gun.State(), zenith ? Armament::GS_Aimed : Armament::GS_Aiming);
        // NextAngle is read because nothing has been committed here.
        EXPECT_NEAR(std::fabs(armament.Turrets[0].NextAngle), (zenith ? 18.0f : 10.0f) * kDeg, 1e-5f);
    }
}

TEST_F(ArmamentStates, AnAimedGunStillReloadingKeepsAiming) {
    Armament::Gun& gun = armament.Guns[0];
    gun.ReloadTimer = 3;  // 2 after the Update's decrement
    gun.Next.State = Armament::GS_Aiming;
    AimAt(0, -5.0f * kDeg);
    // The 5 degrees fit into one epoch's turn, so the angle is reached at once and only the reload
    // keeps the gun from being aimed.
    armament.Update(false);
    EXPECT_EQ(gun.State(), Armament::GS_Aiming);
    EXPECT_NEAR(std::fabs(armament.Turrets[0].NextAngle), 5.0f * kDeg, 1e-5f);
    EXPECT_FALSE(armament.TurretReached);
    Commit();
    // The timer goes from 2 to 1 and then 0, and at 0 the gun is still aiming. It takes the fourth
    // Update to let it through.
    armament.Update(false);
    armament.Update(false);
    EXPECT_EQ(gun.State(), Armament::GS_Aiming);
    armament.Update(false);  // the reload has run out
    EXPECT_EQ(gun.State(), Armament::GS_Aimed);
}

TEST_F(ArmamentStates, AnAimedGunBecomesReadyOrBurstsOrAimsAgainWhileReloading) {
    const struct {
        std::int32_t burst;
        bool engaged;
        std::int32_t reload;
        std::int32_t state;
    } cases[] = {{1, false, 5, Armament::GS_Ready},
                 {5, true, 0, Armament::GS_BurstFire},
                 {1, true, 2, Armament::GS_Aiming}};
    for (const auto& c : cases) {
        Armament::Gun& gun = armament.Guns[1];
        gun.BurstSize = c.burst;
        // Set also clears the flag when given false, so the value of the case before does not
        // linger.
        gun.Set(Armament::GF_Engaged, c.engaged);
        gun.ReloadTimer = c.reload;
        gun.Next.State = Armament::GS_Aimed;
        gun.Next.Firing = true;
        armament.Update(false);
        EXPECT_EQ(gun.State(), c.state);
    }
}

TEST_F(ArmamentStates, AGunWithoutATurretTurnsNoneAndFinishesStraightToIdle) {
    Armament::Gun& gun = armament.Guns[2];
    gun.Flags = Armament::GF_Engaged;
    gun.Next.State = Armament::GS_Reverse;
    // With no turret to bring back, Update leaves a turretless gun in Reverse.
    armament.Update(false);
    EXPECT_EQ(gun.State(), Armament::GS_Reverse);
    // Called directly with turret number -1, both must return without touching the turret list,
    // and Changes shows that no angle moved.
    armament.TurnTurret(gun, -1, Armament::GS_Aimed);
    armament.ReturnTurret(gun, -1);
    EXPECT_EQ(armament.Changes, 0u);

    gun.Next.State = Armament::GS_BurstFire;
    // BurstFire with Firing down means the burst is over. A gun on a turret would go to Reverse
    // here; this one goes to Idle, yet still gets GF_NeedsReturn.
    gun.Next.Firing = false;
    armament.Update(false);
    EXPECT_EQ(gun.State(), Armament::GS_Idle);
    EXPECT_TRUE(gun.Has(Armament::GF_NeedsReturn));
    EXPECT_FLOAT_EQ(gun.Current.RecoilVelocity, -0.25f);  // copied at once

    // The dead zone measures from the fallback position, not from the turret's.
    desc.GunDescs[2].DirectDeadZone = 10.0f;
    armament.Turrets[0].Position = math::vec3(100.0f, 0.0f, 0.0f);
    const math::vec3 fallback(50.0f, 0.0f, 0.0f);
    // From the fallback at x = 50, the point at 55 is 5 away and inside the zone of 10, and the
    // one at 65 is 15 away and beyond it.
    EXPECT_FALSE(armament.IsBeyondDeadZone(math::vec3(55.0f, 0.0f, 0.0f), fallback, 2));
    EXPECT_TRUE(armament.IsBeyondDeadZone(math::vec3(65.0f, 0.0f, 0.0f), fallback, 2));
    EXPECT_TRUE(armament.IsBeyondDeadZone(math::vec3(65.0f, 0.0f, 0.0f), fallback, 0));  // 35 from its turret
    // Gun 0 measures from its turret at x = 100: 95 is only 5 away from it, though 45 from the
    // fallback.
    EXPECT_FALSE(armament.IsBeyondDeadZone(math::vec3(95.0f, 0.0f, 0.0f), fallback, 0));
    // Number 3 is one past the last gun; the answer is false for any distance, with no descriptor
    // read.
    EXPECT_FALSE(armament.IsBeyondDeadZone(math::vec3(500.0f, 0.0f, 0.0f), fallback, 3));
    // A gun that fires only at the zenith is not held by the direct dead zone: even a point at
    // distance zero counts as beyond it.
    desc.GunDescs[2].CanFireDirect = false;
    desc.GunDescs[2].CanFireZenith = true;
    EXPECT_TRUE(armament.IsBeyondDeadZone(math::vec3(50.0f, 0.0f, 0.0f), fallback, 2));
}

TEST_F(ArmamentStates, OnlyTheFirstGunReturnsItsTurretAfterWaiting) {
    // Both angles are set, so the turret stands still at 15 degrees with no turn pending.
    armament.Turrets[0].CurrentAngle = armament.Turrets[0].NextAngle = 15.0f * kDeg;
    for (Armament::Gun& gun : armament.Guns) {
        gun.Flags |= Armament::GF_Engaged;
        gun.Next.State = Armament::GS_BurstFire;
    }
    armament.Update(false);  // both finish their burst: Reverse, waiting 3 epochs
    EXPECT_EQ(armament.Guns[0].State(), Armament::GS_Reverse);
    EXPECT_EQ(armament.Guns[1].State(), Armament::GS_Reverse);
    std::int32_t epochs = 0;
    while (armament.Guns[0].State() == Armament::GS_Reverse && epochs < 20) {
        armament.Update(false);
        Commit();
        ++epochs;
    }
    EXPECT_EQ(epochs, 4);  // two of waiting, then 10 and 5 degrees back
    EXPECT_EQ(armament.Guns[0].State(), Armament::GS_Idle);
    EXPECT_FLOAT_EQ(armament.Turrets[0].CurrentAngle, 0.0f);
    EXPECT_FALSE(armament.Turrets[0].Busy);
    // Gun 1 shares the turret but does not drive its return, so it stays in Reverse after gun 0 is
    // idle.
    EXPECT_EQ(armament.Guns[1].State(), Armament::GS_Reverse);
}

TEST_F(ArmamentStates, TheBarrelMovesToItsStockAngleAndTakesTheFireType) {
    Armament::Gun& gun = armament.Guns[0];
    desc.GunDescs[0].StockBallisticAngle = 5.0f * kDeg;
    gun.Next.State = Armament::GS_MoveToBallistic;
    // At 2 degrees per epoch the barrel stands at 2, 4 and then 5. The fire type changes only in
    // the epoch that reaches the angle, so the first two still show FireDirect.
    for (int epoch = 0; epoch < 3; ++epoch) {
        armament.Update(false);
        EXPECT_NE(armament.Changes & Armament::ElevationChanged, 0u);
        EXPECT_EQ(gun.Next.FireType, epoch < 2 ? Armament::FireDirect : Armament::FireBallistic);
        Commit();
    }
    EXPECT_NEAR(gun.Current.Elevation, 5.0f * kDeg, 1e-6f);

    gun.Next.State = Armament::GS_MoveToBombardment;
    armament.Update(false);
    EXPECT_EQ(gun.Next.FireType, Armament::FireBombardment);
}

TEST_F(ArmamentStates, WholeUnitAimingWaitsForTheUnitsTurnAndAnUnknownModeThrows) {
    Armament::Gun& gun = armament.Guns[0];
    gun.AimingMode = Armament::AimWholeUnit;
    gun.Next.State = Armament::GS_Aiming;
    // The turret plays no part in this mode: the gun waits while the flag is false and is aimed in
    // the first Update that passes true.
    armament.Update(false);
    EXPECT_EQ(gun.State(), Armament::GS_Aiming);
    armament.Update(true);
    EXPECT_EQ(gun.State(), Armament::GS_Aimed);

    // 7 is none of the known aiming modes, and the mode is looked at only once the gun is aiming.
    gun.AimingMode = 7;
    gun.Next.State = Armament::GS_Aiming;
    try {
        armament.Update(false);
        FAIL() << "no failure";
    } catch (const common::failure& e) {
        // rfind from position 0 can match only at the start, so this checks that the message
        // begins with the source location.
        EXPECT_EQ(e.GetMessage().rfind(L"Common/GameComponents/GameObjects/Armament(191)", 0), 0u);
        EXPECT_NE(e.GetMessage().find(L"Unknown aiming mode"), std::wstring::npos);
    }
}

TEST_F(ArmamentStates, StateNamesAndTheGrenadeStateLeftAlone) {
    EXPECT_EQ(Armament::GetGunStateName(Armament::GS_Idle), L"Idle");
    EXPECT_EQ(Armament::GetGunStateName(Armament::GS_BurstFire), L"BurstFire");
    // A number with no state behind it gives an empty name, not an exception.
    EXPECT_EQ(Armament::GetGunStateName(13), L"");
    EXPECT_EQ(Armament::GetGunStateEnumerator(Armament::GS_Reverse), L"GS_Reverse");
    // The enumerator lookup covers fewer states than there are: an existing one may give an empty
    // string too.
    EXPECT_EQ(Armament::GetGunStateEnumerator(Armament::GS_MoveToZenith), L"");
    Armament::Gun& gun = armament.Guns[0];
    gun.Next.State = Armament::GS_Grenade;
    // Update has no transition for the grenade state, even with the unit's turn finished.
    armament.Update(true);
    EXPECT_EQ(gun.State(), Armament::GS_Grenade);
    gun.Next.State = Armament::GS_Ready;
    gun.Flags = 0;
    armament.BeginAiming(gun);
    EXPECT_EQ(gun.State(), Armament::GS_Aiming);
    armament.ConsumeGunAmmo(0);
    EXPECT_EQ(armament.Ammunition1, -1);  // no lower bound
}

}  // namespace
