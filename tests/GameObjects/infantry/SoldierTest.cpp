// The soldier: its stances, its one action at a time, its damage by stance and experience, being
// run over, its grenade throw, its two-step death, its records and its life as crew and in a
// house.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/GameObjectSerialization.h"
#include "GameComponents/GameObjects/infantry/SoldierSerialization.h"
#include "GameComponents/GameObjects/world/Ruin.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameObjects/RecordArchive.h"
#include "GameObjects/UnitFixture.h"
#include "support/DamageSweep.h"
#include "support/LogCapture.h"

namespace {

using objects::GameObjectCommand;
using objects::Soldier;
using unittest::kRifleman;
using unittest::kTank;

// Drives a soldier through direct calls and checks the fields, animations and log lines it leaves
// behind. The tests share a fixture that builds a fresh world with its own log; a test makes a
// soldier there, changes its state or lives it epoch by epoch, and compares the outcome with its
// desc. The record tests go through a save state, either in place or through a pair of helpers
// that write a soldier to an archive and read it back, restoring before the post-load step. Order
// matters in several places: a variant desc has to be written before a soldier is made from it,
// and a save state has to be stored before a restore can bring anything back.
const std::wstring kGrenadier = L"Units/Infantry/test_grenadier.dsc";

// Builds a path below the test data directory that the build defines. The golden file test can
// also write to this place, not just read from it.
std::filesystem::path SoldierFixture(const char* name) {
    return std::filesystem::path(VHT_TEST_DATA_DIR) / "soldier" / name;
}

class SoldierWorld : public unittest::UnitWorld {
protected:
    // The time manager is reached through a shared instance that outlives one test, so the epoch
    // is set back to 0 here; otherwise a test would start at whatever epoch an earlier one had
    // left.
    SoldierWorld() {
        managers::RegisterObjectClasses();
        managers::TimeManager::Instance().ProcessedEpoch = 0;
    }

    // The defaults matter to the log checks: the expected lines spell out id 1 and the name
    // Rifleman. A test that makes several soldiers in one world can pass its own ids.
    common::counted_ptr<Soldier> MakeSoldier(const std::wstring& desc = kRifleman, std::int32_t id = 1,
                                             const objects::PlayerPtr& player = managers::GetNullPlayer()) {
        return Make<Soldier>(desc, id, player);
    }

    // The rifleman with a second gun that throws grenades of Accuracy 0.1.
    void WriteGrenadier() {
        // Gun 1 starts as a copy of gun 0, so the accuracy and the burst reload time are the two
        // values in which the guns differ. Call this before making a soldier from kGrenadier,
        // since it is what creates that desc.
        WriteVariant<objects::SoldierDesc>(kRifleman, kGrenadier, [](objects::SoldierDesc& desc) {
            desc.ArmamentDesc.GrenadeSecondaryFire = true;
            desc.ArmamentDesc.GunDescs.push_back(desc.ArmamentDesc.GunDescs[0]);
            desc.ArmamentDesc.GunDescs[1].Accuracy = 0.1f;
            desc.ArmamentDesc.GunDescs[1].BurstReloadTime = 5;
        });
    }

    // Lives epochs until the condition holds; the number lived, or -1 after `limit`.
    static int LiveUntil(Soldier& soldier, int limit, const std::function<bool()>& done) {
        for (int i = 1; i <= limit; ++i) {
            // Live gets the epoch one past the one the next state holds, and the changes are
            // applied before the condition is asked. The condition is not tested before the first
            // epoch, so even one that already holds gives 1 and not 0.
            soldier.CurrentState().Epoch = soldier.NextState().Epoch;
            soldier.Live(soldier.CurrentState().Epoch + 1);
            soldier.ApplyChanges();
            if (done()) {
                return i;
            }
        }
        return -1;
    }

    // The directory belongs to the base class and so exists before this member is built. The log
    // in turn is open before the constructor's body runs. Its contents add up over a whole test,
    // which matters to tests that count lines or look for the absence of one.
    testsupport::LogCapture log{dir.Path() / "log.txt"};
};

// ---- Stances ----------------------------------------------------------------------------------

TEST_F(SoldierWorld, ANewSoldierRunsIdleWithTheStandingZoneAndTheDescsExperience) {
    const auto soldier = MakeSoldier();
    EXPECT_EQ(soldier->MovementState, Soldier::Running);
    EXPECT_EQ(soldier->ActionState, Soldier::SA_Idle);
    EXPECT_EQ(soldier->DamageZone, soldier->GetDesc().DamageZones[Soldier::Running]);
    EXPECT_EQ(soldier->Experience, soldier->GetDesc().Experience);
    // The timer is drawn, so the test can pin down just the range, 300 to 599. The idle timer test
    // further down sets the timer to 1 and takes a value back at 300 or above as the sign of a
    // reload.
    EXPECT_GE(soldier->IdleTimer, 300);
    EXPECT_LT(soldier->IdleTimer, 600);
    EXPECT_EQ(soldier->GetLeafId(), objects::TypeSoldier);
    EXPECT_EQ(soldier->Flags & 0xA00u, 0xA00u);
}

TEST_F(SoldierWorld, EachStanceTakesItsZoneAndFactorsAndTheSameStanceRestartsTheAnimation) {
    const auto soldier = MakeSoldier();
    for (std::int32_t stance = 0; stance < Soldier::StanceCount; ++stance) {
        // Cleared before the call, so that a true flag afterwards can come from nothing but this
        // stance change.
        soldier->RestartAnimation = false;
        soldier->SetMovementState(stance);
        EXPECT_EQ(soldier->DamageZone, soldier->StanceDamageZones[stance]);
        EXPECT_EQ(soldier->SpeedScale, Soldier::MovementModes[stance].SpeedFactor);
        EXPECT_EQ(soldier->StanceDamageFactor, Soldier::MovementModes[stance].DamageFactor);
        EXPECT_TRUE(soldier->RestartAnimation);
    }
    soldier->SetMovementState(Soldier::Sitting);
    soldier->RestartAnimation = false;
    // The second call asks for the stance the soldier already has. It must not be skipped as a
    // change without effect: the restart flag has to come up again.
    soldier->SetMovementState(Soldier::Sitting);
    EXPECT_TRUE(soldier->RestartAnimation);
    // The crawling body is lower.
    soldier->RenderMatrix = soldier->CurrentState().Transformation.Matrix;
    const float crawling = soldier->GetTopPosition().y;
    soldier->SetMovementState(Soldier::Running);
    EXPECT_LT(crawling, soldier->GetTopPosition().y);
}

TEST_F(SoldierWorld, AnUnknownStanceOnlyLogs) {
    const auto soldier = MakeSoldier();
    soldier->RestartAnimation = false;
    // 7 is not a stance. The call has to leave both the stance and the restart flag as they were,
    // and the log line with the refused number is its one visible effect here.
    soldier->SetMovementState(7);
    EXPECT_EQ(soldier->MovementState, Soldier::Running);
    EXPECT_FALSE(soldier->RestartAnimation);
    EXPECT_NE(log.Contents().find("Soldier::MovementState(1, \"Rifleman\"): Unknown(7)"), std::string::npos);
}

TEST_F(SoldierWorld, TheBehaviourPicksTheStanceExceptDuringAGiveWayRun) {
    const auto soldier = MakeSoldier();
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {objects::Unit::Prone, Soldier::Crawling}, {objects::Unit::Crouch, Soldier::Sitting},
        {objects::Unit::Stand, Soldier::Running}};
    for (const auto& [behaviour, stance] : cases) {
        soldier->SetSoldierBehaviour(behaviour);
        EXPECT_EQ(soldier->SoldierBehaviour, behaviour);
        EXPECT_EQ(soldier->MovementState, stance);
    }
    // The flag is set by hand in place of a real give-way run. The last case of the loop left the
    // soldier Running, so finding it still Running after the Prone order shows that the order did
    // not touch the stance.
    soldier->MovingFlags |= objects::Unit::MoveSteppingAside;
    soldier->SetSoldierBehaviour(objects::Unit::Prone);
    EXPECT_EQ(soldier->MovementState, Soldier::Running);
}

// Counts the stance changes over a long stretch of order processing. Exactly three are allowed:
// down to Sitting in the first epoch, down to Crawling one period later, and then straight up to
// Running. A stop at Sitting on the way up would show as a fourth change.
TEST_F(SoldierWorld, UnderThreatTheSoldierGoesOneStanceLowerEachPeriodAndBackOnceAfter) {
    const auto soldier = MakeSoldier();
    // An order state without an automatic search of its own, so that the count stays as set.
    soldier->OrderState = objects::Unit::UOS_Rotating;
    soldier->EnemyCount = 1;
    const std::int32_t timeout = soldier->GetDesc().MicroAITimeout;
    std::vector<std::pair<int, std::int32_t>> changes;  // epoch, new stance
    std::int32_t stance = soldier->MovementState;
    // The stretch leaves room for the longest drawn period, timeout + 14. With a timeout of 30 the
    // second change comes at epoch 45 at the latest, the threat ends at epoch 90, and the soldier
    // then has until epoch 180 to get up again.
    for (int epoch = 1; epoch <= 4 * (timeout + 15); ++epoch) {
        if (epoch == 2 * (timeout + 15)) {
            soldier->EnemyCount = 0;
        }
        soldier->ProcessOrderQueue();
        if (soldier->MovementState != stance) {
            stance = soldier->MovementState;
            // Changes are recorded, not states, so an epoch that leaves the stance alone adds
            // nothing. The epoch number is kept because the period is later taken as the
            // difference of the first two entries.
            changes.emplace_back(epoch, stance);
        }
    }
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0], std::make_pair(1, std::int32_t{Soldier::Sitting}));
    EXPECT_EQ(changes[1].second, Soldier::Crawling);
    const int period = changes[1].first - changes[0].first;
    EXPECT_GE(period, timeout);
    // The period is the timeout plus a drawn part of 0 to 14 epochs, so the upper bound is
    // exclusive.
    EXPECT_LT(period, timeout + 15);
    EXPECT_EQ(changes[2].second, Soldier::Running);
    EXPECT_EQ(soldier->StanceTimer, 0);
}

TEST_F(SoldierWorld, AGiveWayRunStartsOnlyForAFarPointAndEveryCallRetargetsIt) {
    const auto soldier = MakeSoldier();
    soldier->SetMovementState(Soldier::Crawling);
    // Half the distance at which a destination counts as reached. A run to such a point is not
    // worth starting, so neither the flag nor the stance may change.
    const float near = soldier->GetDesc().DistanceToDestination * 0.5f;
    soldier->GiveWay(math::vec3(near, 0.0f, 0.0f));
    EXPECT_EQ(soldier->MovingFlags & objects::Unit::MoveSteppingAside, 0u);
    EXPECT_EQ(soldier->MovementState, Soldier::Crawling);
    // The first point is far enough to start the run. The second lies no farther from the origin
    // than the one refused above, yet it has to be taken, because a run is already under way: the
    // distance decides about the start and not about a new goal.
    for (const math::vec3& point : {math::vec3(5.0f, 0.0f, 0.0f), math::vec3(0.0f, 0.0f, near)}) {
        soldier->GiveWay(point);
        EXPECT_NE(soldier->MovingFlags & objects::Unit::MoveSteppingAside, 0u);
        EXPECT_EQ(soldier->MovementState, Soldier::Running);
        EXPECT_EQ(soldier->SpeedScale, 1.5f);
        EXPECT_EQ(soldier->NextUnitState().Goal, point);
        ASSERT_TRUE(soldier->GetPath());
        EXPECT_EQ(soldier->GetPath()->Front().Position, point);
    }
    // The run's end takes the behaviour's stance again.
    soldier->SoldierBehaviour = objects::Unit::Crouch;
    // The behaviour was written straight to its field, which leaves the stance alone, so the
    // soldier is still Running up to this call. StopMoving has to clear the flag, pick Sitting for
    // Crouch, and replace the run's speed scale of 1.5 with the stance's own factor.
    soldier->StopMoving();
    EXPECT_EQ(soldier->MovingFlags & objects::Unit::MoveSteppingAside, 0u);
    EXPECT_EQ(soldier->MovementState, Soldier::Sitting);
    EXPECT_EQ(soldier->SpeedScale, Soldier::MovementModes[Soldier::Sitting].SpeedFactor);
}

TEST_F(SoldierWorld, ASoldiersCellTestIsItsOwn) {
    const auto soldier = MakeSoldier();
    const objects::UnitDesc& desc = soldier->GetUnitDesc();
    struct Case {
        const char* what;
        float normalY;
        std::uint8_t passability;
        std::int16_t water;
        std::int32_t terrain;
        float speedScale;
        bool passable;
    };
    const std::int32_t firm = 2;   // a terrain the rifleman walks
    const std::int32_t none = 0;   // one it does not
    // These two checks guard the table below. If the desc gave terrain 2 no speed, or terrain 0
    // some, the rows would pass or fail for a reason other than the one they name.
    ASSERT_GT(desc.TerrainDescriptors[firm].MaxSpeed, 0.0f);
    ASSERT_EQ(desc.TerrainDescriptors[none].MaxSpeed, 0.0f);
    // The first row is the passable reference, and the others depart from it in one respect, the
    // last one in two. The steepness limit lies between a normal of 0.6 and one of 0.45. A
    // passability equal to the desc's maximum already blocks. Water is stored in hundredths of the
    // desc's unit, so a WaterDepth of 1.5 gives 151, just over the limit. With a speed scale of 0
    // the terrain's missing speed no longer blocks.
    const Case cases[] = {
        {"firm ground", 1.0f, 0, 0, firm, 1.0f, true},
        {"a slope a vehicle would not take", 0.6f, 0, 0, firm, 1.0f, true},
        {"too steep", 0.45f, 0, 0, firm, 1.0f, false},
        {"blocked for men", 1.0f, static_cast<std::uint8_t>(desc.MaxPassability), 0, firm, 1.0f, false},
        {"too deep", 1.0f, 0, static_cast<std::int16_t>(desc.WaterDepth * 100.0f + 1.0f), firm, 1.0f, false},
        {"no speed there", 1.0f, 0, 0, none, 1.0f, false},
        {"no speed there, standing still", 1.0f, 0, 0, none, 0.0f, true},
    };
    for (const Case& c : cases) {
        map::Cell cell;
        // The z part is worked out so that the normal keeps length 1: a y of 0.6 gives a z of 0.8.
        cell.Normal = math::vec3(0.0f, c.normalY, std::sqrt(1.0f - c.normalY * c.normalY));
        cell.HumanPassability = c.passability;
        cell.WaterDepth = c.water;
        cell.TerrainTypeDecalCount = static_cast<std::uint8_t>(c.terrain);
        soldier->SpeedScale = c.speedScale;
        EXPECT_EQ(soldier->IsCellPassable(cell), c.passable) << c.what;
    }
}

TEST_F(SoldierWorld, ExperienceIsClampedAtTheTop) {
    const auto soldier = MakeSoldier();
    soldier->SetExperience(9990.0f);
    // The plain sum would be 10040; the soldier has to come out at MaxExperience instead.
    soldier->AddExperience(50.0f);
    EXPECT_EQ(soldier->GetExperience(), Soldier::MaxExperience);
}

// ---- Actions ----------------------------------------------------------------------------------

TEST_F(SoldierWorld, StatesAreLoggedWhenLoggedAndFourAndUnknownAsTheySay) {
    const auto soldier = MakeSoldier();
    soldier->Flags |= objects::GameObject::Logged;
    soldier->SetState(Soldier::SA_Aim);
    // SA_None is taken as a state but writes no line, even though the soldier is logged. The line
    // count at the end depends on this.
    soldier->SetState(Soldier::SA_None);
    EXPECT_EQ(soldier->ActionState, Soldier::SA_None);
    soldier->Flags &= ~objects::GameObject::Logged;
    soldier->SetState(Soldier::SA_Fire);
    // An unknown state is reported even with the Logged flag off, and the soldier keeps Fire.
    // Together with the Aim line this makes the two lines counted below.
    soldier->SetState(12);
    EXPECT_EQ(soldier->ActionState, Soldier::SA_Fire);
    const std::string text = log.Contents();
    EXPECT_NE(text.find("Soldier::State(1, \"Rifleman\") : Aim"), std::string::npos);
    EXPECT_EQ(text.find(" : Fire"), std::string::npos);
    EXPECT_NE(text.find("Soldier::State(1, \"Rifleman\") : Unknown(12)"), std::string::npos);
    // Nothing but the two lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

TEST_F(SoldierWorld, AOnceAnimationRecordsItsEndAndAStillSoldierLeavesMoveForIdle) {
    const auto soldier = MakeSoldier();
    soldier->SetState(Soldier::SA_Aim);
    const std::int32_t set = soldier->GetDesc().Animations.AimAnimation[Soldier::Running];
    // The end is the current epoch plus ten epochs per unit of animation length, rounded up, so
    // that the animation is not cut short: a length of 1.25 gives 12.5 and so 13 epochs.
    EXPECT_EQ(soldier->AnimationEndEpoch,
              soldier->CurrentState().Epoch +
                  static_cast<std::int32_t>(std::ceil(soldier->Model.GetAnimationSetLength(set) * 10.0f)));
    soldier->SetState(Soldier::SA_Move);
    // The action follows the speed in the next state. Without speed Move falls back to Idle; once
    // the speed is 1 the same call goes from Idle to Move, with no SetState from outside.
    soldier->UpdateAction();
    EXPECT_EQ(soldier->ActionState, Soldier::SA_Idle);
    soldier->NextUnitState().Speed = 1.0f;
    soldier->UpdateAction();
    EXPECT_EQ(soldier->ActionState, Soldier::SA_Move);
}

TEST_F(SoldierWorld, AnIdleTimerInAStanceWithoutIdleSetsOnlyReloadsTheTimer) {
    const auto soldier = MakeSoldier();
    soldier->SetMovementState(Soldier::Slowly);
    soldier->RestartAnimation = false;
    // With a count of 0 there is no idle set to choose from in this stance. When the timer runs
    // out, the shown animation has to stay, but the timer must still be drawn anew or it would
    // remain expired.
    const_cast<objects::SoldierDesc&>(soldier->GetDesc()).Animations.IdleAnimation[Soldier::Slowly].Count = 0;
    std::int32_t set = -2;
    float start = 0.0f;
    soldier->Model.GetAnimationState(set, start);
    soldier->IdleTimer = 1;
    soldier->UpdateAction();
    std::int32_t after = -2;
    soldier->Model.GetAnimationState(after, start);
    EXPECT_EQ(after, set);
    EXPECT_GE(soldier->IdleTimer, 300);
}

TEST_F(SoldierWorld, LyingDownToFireStandsUpOnlyOnceThePositionTimeHasRunOut) {
    const auto soldier = MakeSoldier();
    // Fire position 2 makes the soldier lie down when it aims, and the change time of 3 is what
    // the position timer is loaded with at that moment.
    const_cast<objects::SoldierDesc&>(soldier->GetDesc()).FirePosition = 2;
    const_cast<objects::SoldierDesc&>(soldier->GetDesc()).ChangePositionTime = 3;
    soldier->OnGunAiming(true);
    EXPECT_EQ(soldier->MovementState, Soldier::Crawling);
    EXPECT_EQ(soldier->ActionState, Soldier::SA_Aim);
    EXPECT_EQ(soldier->PositionTimer, 3);
    soldier->OnGunFiring(true);
    EXPECT_EQ(soldier->ActionState, Soldier::SA_Fire);
    // A timer of 0 still counts as time left, so the soldier stays down at 3 and at 0 alike. It
    // takes a negative timer to get up.
    for (std::int32_t timer : {3, 0}) {
        soldier->PositionTimer = timer;
        soldier->OnGunIdle(true);
        EXPECT_EQ(soldier->MovementState, Soldier::Crawling);
    }
    soldier->PositionTimer = -1;
    // The timer has run out, yet the soldier stays down, because the call passes false. Standing
    // up needs both the expired timer and true.
    soldier->OnGunIdle(false);
    EXPECT_EQ(soldier->MovementState, Soldier::Crawling);
    soldier->OnGunIdle(true);
    EXPECT_EQ(soldier->MovementState, Soldier::Running);
}

TEST_F(SoldierWorld, ACarriedSoldierRefusesMovementOrdersAndAFreeOneDropsWhatItShows) {
    const auto soldier = MakeSoldier();
    objects::ChangeDislocationCommand carried(math::vec3(5, 0, 5), 1.0f, GameObjectCommand::OriginPlayer);
    // The flag is set by hand, so no carrier is needed. The order has to fail within the call
    // itself and not wait for the soldier to be unloaded.
    soldier->Flags |= objects::GameObject::Cargo;
    soldier->ChangeDislocation(carried, math::vec3(5, 0, 5), 1.0f);
    EXPECT_EQ(carried.Status, GameObjectCommand::StatusFailed);
    soldier->Flags &= ~objects::GameObject::Cargo;
    soldier->SetState(Soldier::SA_Fire);
    objects::ChangeDislocationCommand free(math::vec3(5, 0, 5), 1.0f, GameObjectCommand::OriginPlayer);
    // The command object is of another order's type; the test looks at the action alone. A
    // movement order to a free soldier drops the Fire state at once.
    soldier->Rotate(free, math::vec3(5, 0, 5));
    EXPECT_EQ(soldier->ActionState, Soldier::SA_Idle);
}

// ---- Damage -----------------------------------------------------------------------------------

TEST_F(SoldierWorld, DamageFallsWithExperienceAndHitsOverThreeThrowTheSoldierFlat) {
    // At experience 6500 a soldier loses half of the damage, at 0 the whole of it. The limit of 3
    // is applied to what is left after that reduction: 6 points at 6500 cost 3 and leave the
    // soldier Running, while 3.5 points at 0 throw it flat. Exactly 3 is not over the limit.
    struct Case {
        float experience;
        float damage;
        float lost;
        std::int32_t stance;
    };
    const Case cases[] = {
        {6500.0f, 10.0f, 5.0f, Soldier::Crawling},
        {6500.0f, 6.0f, 3.0f, Soldier::Running},
        {0.0f, 3.0f, 3.0f, Soldier::Running},
        {0.0f, 3.5f, 3.5f, Soldier::Crawling},
        {0.0f, 30.0f, 30.0f, Soldier::Crawling},
    };
    std::int32_t id = 1;
    for (const Case& c : cases) {
        const auto soldier = MakeSoldier(kRifleman, id++);
        soldier->SetExperience(c.experience);
        const float before = soldier->Health;
        soldier->ReceiveDamage(c.damage);
        EXPECT_NEAR(before - soldier->Health, c.lost, 1e-4f) << c.damage;
        EXPECT_EQ(soldier->MovementState, c.stance) << c.damage;
        // Being thrown flat also loads the stance timer, with the timeout plus 0 to 14 epochs, the
        // same range as the period under threat.
        if (c.stance == Soldier::Crawling) {
            EXPECT_GE(soldier->StanceTimer, soldier->GetDesc().MicroAITimeout);
            EXPECT_LT(soldier->StanceTimer, soldier->GetDesc().MicroAITimeout + 15);
        }
    }
}

TEST_F(SoldierWorld, AHitLeavingLessThanOneKills) {
    const auto soldier = MakeSoldier();
    // A remainder below one point is not kept: the health drops to exactly 0 and the soldier
    // starts dying.
    soldier->ReceiveDamage(soldier->Health - 0.9f);
    EXPECT_EQ(soldier->Health, 0.0f);
    EXPECT_NE(soldier->Flags & objects::GameObject::Dying, 0u);
}

TEST_F(SoldierWorld, SplashAtTheSpheresEdgeHasFactorZero) {
    const auto soldier = MakeSoldier();
    const math::vec3 origin = soldier->GetLocalBoundsOrigin();
    // The expected loss is asked of the soldier's own scaling with a factor of 0, before the hit,
    // and need not be 0 itself. The comparison below therefore checks which factor the distance
    // yields and not a fixed amount.
    const float expected = soldier->ScaleByHalf(40.0f, 0.0f, 0.0f);
    const float before = soldier->Health;
    // The vector holds the sphere's centre and, as its last part, the radius. The centre is moved
    // 5 along x from the bounds' origin and the radius is 5, which puts the soldier exactly on the
    // edge.
    soldier->ReceiveSplashDamage(40.0f, -1.0f, {}, math::vec4(origin.x + 5.0f, origin.y, origin.z, 5.0f));
    EXPECT_NEAR(before - soldier->Health, expected, 1e-4f);
}

TEST_F(SoldierWorld, ARayAtChestHeightHitsAStandingSoldierAndPassesOverACrawlingOne) {
    const auto soldier = MakeSoldier();
    const math::box stand = soldier->Model.GetDamageZoneBox(soldier->StanceDamageZones[Soldier::Running]);
    const math::box prone = soldier->Model.GetDamageZoneBox(soldier->StanceDamageZones[Soldier::Crawling]);
    const float chest = stand.Max().y - 0.05f;
    // The ray runs 0.05 below the top of the standing box. It must also clear the prone box, or
    // the misses below would say nothing about the stance.
    ASSERT_GT(chest, prone.Max().y);
    const math::ray ray(math::vec3(-10.0f, chest, stand.Origin.z), math::vec3(1.0f, 0.0f, 0.0f));
    math::vec3 point;
    EXPECT_TRUE(soldier->IntersectRay(ray, point));
    // The ray stays the same and the stance alone changes, so the hit test has to follow the
    // stance's damage zone. The segment form has to agree with the ray form.
    soldier->SetMovementState(Soldier::Crawling);
    EXPECT_FALSE(soldier->IntersectRay(ray, point));
    EXPECT_FALSE(soldier->IntersectSegment(ray, point));
}

TEST_F(SoldierWorld, AnEnemyTankRunsTheSoldierOverAndAnOwnOneNever) {
    const objects::PlayerPtr mine = AddPlayer(1, 1);
    const objects::PlayerPtr theirs = AddPlayer(2, 2);
    const auto own = Make<testunits::Tank>(kTank, 10, mine);
    const auto enemy = Make<testunits::Tank>(kTank, 11, theirs);
    const auto soldier = MakeSoldier(kRifleman, 1, mine);
    // The own tank comes first, because the enemy one leaves the soldier dying and nothing could
    // be learned from a collision after that.
    soldier->OnCollision(*own);
    EXPECT_EQ(soldier->Flags & objects::GameObject::Dying, 0u);
    soldier->OnCollision(*enemy);
    EXPECT_EQ(soldier->Health, 0.0f);
    EXPECT_NE(soldier->Flags & objects::GameObject::Dying, 0u);
}

// ---- The grenade ------------------------------------------------------------------------------

TEST_F(SoldierWorld, AGrenadeLandsNearTheAimedPointAndRunsItsThrowOnce) {
    WriteGrenadier();
    const auto soldier = MakeSoldier(kGrenadier);
    ASSERT_EQ(soldier->Armament.Guns.size(), 2u);
    const math::vec3 aimed(10.0f, 0.0f, 0.0f);
    // The landing point is drawn, so one throw would prove little. The limits are 1.0 on the
    // ground, for a distance of 10 and an accuracy of 0.1, and 0.2 in height.
    for (int i = 0; i < 20; ++i) {
        soldier->ThrowGrenade(1, aimed, &Soldier::OnGrenadeEvent);
        const math::vec3 landed = soldier->Armament.Guns[1].TargetPoint;
        EXPECT_LE(std::hypot(landed.x - aimed.x, landed.z - aimed.z), 1.0f + 1e-5f);
        EXPECT_LE(std::fabs(landed.y - aimed.y), 0.2f + 1e-5f);
    }
    EXPECT_EQ(soldier->SecondaryFireFlags, 0x3u);
    EXPECT_EQ(soldier->Armament.Guns[1].State(), objects::Armament::GS_Grenade);
    // Read after the twenty throws and before the first event. The final check wants one
    // AmmoAmount less than this, so the price falls due once during the events.
    const std::int32_t ammo = soldier->Armament.AmmunitionOf(soldier->Armament.GunDesc(1).UseAmmo);
    objects::Armament::Gun& gun = soldier->Armament.Guns[1];
    gun.ReloadTimer = -1;
    // The first event takes the flags from 3 to 2 and loads the reload timer, which was set to -1
    // just before so that the change can be seen.
    soldier->OnGrenadeEvent(1, 2);
    EXPECT_EQ(soldier->SecondaryFireFlags, 0x2u);
    EXPECT_GT(gun.ReloadTimer, 0);
    for (std::uint32_t flags : {0x1u, 0x3u}) {
        // A step of the throw is due when its animation has ended, so the epoch is moved to that
        // end before the event. The end is read anew in both rounds. The flags go from 2 to 1 and
        // then back to 3, and with that the callback is cleared and the throw is over.
        soldier->CurrentState().Epoch = soldier->AnimationEndEpoch;
        soldier->OnGrenadeEvent(1, 2);
        EXPECT_EQ(soldier->SecondaryFireFlags, flags);
    }
    EXPECT_EQ(soldier->SecondaryFireCallback, nullptr);
    EXPECT_EQ(soldier->Armament.AmmunitionOf(soldier->Armament.GunDesc(1).UseAmmo),
              ammo - soldier->Armament.GunDesc(1).AmmoAmount);
}

// ---- Death ------------------------------------------------------------------------------------

TEST_F(SoldierWorld, TheBlowTurnsTheBodyThenTheDelayThenTheDeathAnimationThenDeath) {
    namespace fs = std::filesystem;
    const std::wstring body = L"Effects/ruins/soldier_body.dsc";
    fs::create_directories((dir.Path() / "Descs" / body).parent_path());
    // The dying soldier leaves a ruin built from this desc, and the world reads its descs from the
    // test's own directory, so the real one is copied there before the soldier dies.
    fs::copy_file(fs::path(VHT_SOURCE_DIR) / "Media/Descs" / body, dir.Path() / "Descs" / body);
    map::GameMap& gameMap = map::GameMap::Instance();
    gameMap.FlushAddedObjects();
    const auto soldier = MakeSoldier();
    const float heading = soldier->NextState().Transformation.Angle;
    soldier->SetState(Soldier::SA_Fire);
    soldier->Die(true);
    ASSERT_NE(soldier->Flags & objects::GameObject::Dying, 0u);
    EXPECT_NE(soldier->NextState().Transformation.Angle, heading);
    EXPECT_GE(soldier->DeathDelay, 0);
    EXPECT_LT(soldier->DeathDelay, 10);
    // The drawn delay is 0 to 9, but the helper looks for the first time after one lived epoch. A
    // delay of 0 is therefore seen at 1, while a delay of 4 is seen at 4.
    const int delay = std::max(soldier->DeathDelay, 1);
    EXPECT_EQ(LiveUntil(*soldier, 20, [&] { return soldier->ActionState == Soldier::SA_Death; }), delay);
    const std::int32_t end = soldier->AnimationEndEpoch;
    const int toEnd = end - soldier->CurrentState().Epoch;
    // Death comes in the epoch after the animation's end: with 12 epochs to go it takes 13. Should
    // the end already be reached, one epoch is enough, hence the lower limit of 0 before adding 1.
    EXPECT_EQ(LiveUntil(*soldier, 200, [&] { return (soldier->Flags & objects::GameObject::Dead) != 0; }),
              std::max(toEnd, 0) + 1);
    // The body left behind holds the last frame of the death animation.
    objects::Ruin* ruin = nullptr;
    // The list may hold other objects too; the cast gives null for those. Once a ruin is found it
    // is kept, so the first one counts.
    for (const map::MapObjectPtr& added : gameMap.PendingAdds) {
        ruin = ruin != nullptr ? ruin : dynamic_cast<objects::Ruin*>(added.get());
    }
    ASSERT_NE(ruin, nullptr);
    Keep(objects::GameObjectPtr(ruin));
    // The starting values differ between the two objects, so the comparisons below cannot succeed
    // merely because neither call filled them in.
    std::int32_t set = -1, shown = -2;
    float start = 0.0f, shownStart = -1.0f;
    soldier->Model.GetAnimationState(set, start);
    ruin->Model.GetAnimationState(shown, shownStart);
    EXPECT_EQ(shown, set);
    EXPECT_EQ(shownStart, start);
    EXPECT_EQ(ruin->Model.Model.get(), soldier->Model.Model.get());
}

// ---- Records ----------------------------------------------------------------------------------

TEST_F(SoldierWorld, ARestoredSoldierKeepsItsAnimationWhereItWasWithoutSetState) {
    const auto soldier = MakeSoldier();
    soldier->SetMovementState(Soldier::Sitting);
    soldier->SetState(Soldier::SA_Aim);
    soldier->Experience = 1234.0f;
    soldier->IdleTimer = 77;
    std::int32_t set = -1;
    float start = 0.0f;
    soldier->Model.GetAnimationState(set, start);
    const std::int32_t end = soldier->AnimationEndEpoch;
    soldier->StoreSaveState();
    // What the soldier did since is forgotten.
    soldier->SetMovementState(Soldier::Crawling);
    soldier->SetState(Soldier::SA_Move);
    soldier->Experience = 0.0f;
    // Logging is switched on just before the restore. If the restore set the action through
    // SetState, a line would appear, so the empty search at the end shows that it does not. Going
    // through SetState would also risk starting the animation afresh.
    soldier->Flags |= objects::GameObject::Logged;
    soldier->RestoreFromSaveState();
    EXPECT_EQ(soldier->MovementState, Soldier::Sitting);
    EXPECT_EQ(soldier->DamageZone, soldier->StanceDamageZones[Soldier::Sitting]);
    EXPECT_EQ(soldier->ActionState, Soldier::SA_Aim);
    EXPECT_EQ(soldier->Experience, 1234.0f);
    EXPECT_EQ(soldier->IdleTimer, 77);
    EXPECT_EQ(soldier->AnimationEndEpoch, end);
    std::int32_t setAfter = -2;
    float startAfter = -1.0f;
    soldier->Model.GetAnimationState(setAfter, startAfter);
    EXPECT_EQ(setAfter, set);
    EXPECT_EQ(startAfter, start);
    EXPECT_EQ(log.Contents().find("Soldier::State"), std::string::npos);
}

TEST_F(SoldierWorld, WithoutASoldiersRecordTheSoldierStartsIdleInTheBehavioursStance) {
    const auto soldier = MakeSoldier();
    soldier->SetState(Soldier::SA_Fire);
    soldier->Experience = 500.0f;
    soldier->SoldierBehaviour = objects::Unit::Prone;
    // No save state was stored, so there is no record to go by. The stance then comes from the
    // behaviour, which was written to its field without changing the stance, and the experience
    // comes from the desc and not from the 500 set above.
    soldier->RestoreFromSaveState();
    EXPECT_EQ(soldier->MovementState, Soldier::Crawling);
    // The action set before the restore is still there; this way of restoring does not reset it.
    EXPECT_EQ(soldier->ActionState, Soldier::SA_Fire);
    EXPECT_EQ(soldier->Experience, soldier->GetDesc().Experience);
    EXPECT_GE(soldier->IdleTimer, 300);
}

TEST_F(SoldierWorld, AHandWrittenRecordWithAStanceOrActionOutOfRangeRestoresRunningIdle) {
    struct Case {
        const char* file;
        std::int32_t stance;
        std::int32_t action;
        const char* line;
    };
    // The first row is a valid record and brings back both values. In the other two a number is
    // out of range: the soldier ends up Running and Idle and the refused number is logged. The
    // experience of 250 is expected in all three, so a bad stance or action does not discard the
    // rest of the record.
    const Case cases[] = {
        {"save-sitting-aim.xml", Soldier::Sitting, Soldier::SA_Aim, nullptr},
        {"save-stance7.xml", Soldier::Running, Soldier::SA_Idle, "Soldier::MovementState(1, \"Rifleman\"): Unknown(7)"},
        {"save-action15.xml", Soldier::Running, Soldier::SA_Idle, "Soldier::State(1, \"Rifleman\") : Unknown(15)"},
    };
    for (const Case& c : cases) {
        const auto soldier = MakeSoldier();
        // Storing first gives the soldier a record object of the right type. Its fields are then
        // overwritten from the fixture, and the restore takes them from there.
        soldier->StoreSaveState();
        auto& save = const_cast<objects::SoldierSaveState&>(
            dynamic_cast<const objects::SoldierSaveState&>(*soldier->GetSaveState()));
        objtest::ReadXmlRecord(testsupport::ReadFileBytes(SoldierFixture(c.file)), "SoldierSave", save);
        soldier->RestoreFromSaveState();
        EXPECT_EQ(soldier->MovementState, c.stance) << c.file;
        EXPECT_EQ(soldier->ActionState, c.action) << c.file;
        EXPECT_EQ(soldier->DamageZone, soldier->StanceDamageZones[c.stance]) << c.file;
        EXPECT_EQ(soldier->Experience, 250.0f) << c.file;
        if (c.line != nullptr) {
            EXPECT_NE(log.Contents().find(c.line), std::string::npos) << c.file;
        }
    }
}

TEST_F(SoldierWorld, TheSaveRecordIsWrittenAsTheGoldenFileHoldsIt) {
    const auto soldier = MakeSoldier();
    soldier->SetMovementState(Soldier::Sitting);
    soldier->SetState(Soldier::SA_Aim);
    soldier->Experience = 250.0f;
    soldier->StoreSaveState();
    auto& save = const_cast<objects::SoldierSaveState&>(
        dynamic_cast<const objects::SoldierSaveState&>(*soldier->GetSaveState()));
    // The idle timer is drawn and the animation's times depend on the run, so these fields get
    // fixed numbers. Without that the text could not match a stored file byte for byte.
    save.IdleTimer = 321;
    save.AnimationStart = 1.5f;
    save.AnimationEnd = 14;
    const std::string written = objtest::WriteXmlRecord("SoldierSave", save);
    // With the variable set, the file is rewritten before it is compared, so such a run accepts
    // whatever was written. The first row of the record test above reads the same file and is
    // affected by an update as well.
    if (std::getenv("VHT_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(SoldierFixture("save-sitting-aim.xml"), std::ios::binary) << written;
    }
    EXPECT_EQ(written, testsupport::ReadFileBytes(SoldierFixture("save-sitting-aim.xml")));
    // The binary form has no golden file. It is read back into an empty record instead, and the
    // fields are compared one by one.
    objects::SoldierSaveState binary;
    objtest::ReadBinaryRecord(objtest::WriteBinaryRecord(save), binary);
    EXPECT_EQ(binary.SoldierMovementState, Soldier::Sitting);
    EXPECT_EQ(binary.SoldierActionState, Soldier::SA_Aim);
    EXPECT_EQ(binary.AnimationTrack, save.AnimationTrack);
    EXPECT_EQ(binary.AnimationStart, 1.5f);
    EXPECT_EQ(binary.AnimationEnd, 14);
    EXPECT_EQ(binary.IdleTimer, 321);
    EXPECT_EQ(binary.Experience, 250.0f);
}

// A soldier written as the object list writes it, and read back as the list reads it.
template <class OArchive>
std::string WriteListed(Soldier& soldier) {
    std::ostringstream out;
    {
        // The inner scope ends the archive before the text is taken. An XML archive from Boost
        // writes its closing tags in its destructor, so reading the stream earlier would give an
        // incomplete document.
        OArchive archive(out);
        soldier.StoreSaveState();
        // Written through a pointer to the base class, so that the archive records the real class.
        // The version test finds the soldier's record by that class name, and the reader gets a
        // Soldier back from a base pointer.
        objects::GameObject* written = &soldier;
        archive << boost::serialization::make_nvp("Object", written);
    }
    soldier.ReleaseSaveState();
    return out.str();
}

// Reads one object in the way a list entry is read. The order is fixed: the archive creates the
// object, a counted pointer takes it over, the save record is applied to it, and PostLoad comes
// last. An empty entry ends in an exception and not in a null result, so callers can use what they
// get.
template <class IArchive>
objects::GameObjectPtr ReadListed(IArchive& archive) {
    const objects::ReadObjects made;  // frees what a failed read made
    objects::GameObject* read = nullptr;
    archive >> boost::serialization::make_nvp("Object", read);
    // The list refuses an empty entry as well.
    if (read == nullptr) {
        throw common::failure(L"Empty object");
    }
    const objects::GameObjectPtr object(read);
    object->RestoreFromSaveState();
    object->PostLoad();
    return object;
}

TEST_F(SoldierWorld, AListedSoldierComesBackWithItsStanceActionAndExperienceInBothForms) {
    const auto soldier = MakeSoldier();
    soldier->SetMovementState(Soldier::Crawling);
    soldier->SetState(Soldier::SA_Binocular);
    soldier->Experience = 4000.0f;
    const poly::PolyContext folder(new poly::PolyContext_Impl_CRT(dir.Path().wstring()));
    // The tag carries the archive file's type, since a generic lambda can deduce it from an
    // argument. The bytes go through a real file in the test's directory, so that opening by name
    // through the folder is covered too.
    const auto check = [&](const std::string& bytes, const wchar_t* name, auto tag) {
        using File = typename decltype(tag)::type;
        // The stream is a temporary and is closed at the end of this statement, so the file is
        // complete when the next line opens it.
        std::ofstream(dir.Path() / name, std::ios::binary | std::ios::trunc) << bytes;
        File file(name, folder);
        const objects::GameObjectPtr read = ReadListed(file.archive);
        Keep(read);
        const auto* again = dynamic_cast<const Soldier*>(read.get());
        // A failed assertion leaves the lambda and not the whole test, so the other form is still
        // checked.
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->MovementState, Soldier::Crawling);
        EXPECT_EQ(again->ActionState, Soldier::SA_Binocular);
        EXPECT_EQ(again->Experience, 4000.0f);
        EXPECT_EQ(again->DamageZone, again->StanceDamageZones[Soldier::Crawling]);
    };
    check(WriteListed<boost::archive::xml_oarchive>(*soldier), L"soldier.xml",
          std::type_identity<poly::XmlIArchiveFile>());
    check(WriteListed<boost::archive::binary_oarchive>(*soldier), L"soldier.dat",
          std::type_identity<poly::BinaryIArchiveFile>());
}

TEST_F(SoldierWorld, AVersionZeroSoldierRecordTakesItsExperienceFromTheSaveRecord) {
    const auto soldier = MakeSoldier();
    soldier->Experience = 900.0f;
    soldier->StanceTimer = 7;
    const std::string written = WriteListed<boost::archive::xml_oarchive>(*soldier);
    // Version 0 ends after "Leaf", version 1 after "Experience"; version 2 adds "StanceTimer".
    struct Case {
        const char* version;
        std::vector<const char*> dropped;
    };
    // An older record is made from a current one by lowering the version number and cutting out
    // the fields that version did not have. Both have to read the same: experience 900, from the
    // save record where the soldier's own field is gone, and a stance timer of 0 in place of the 7
    // that was written.
    const Case cases[] = {{"0", {"<Experience>", "<StanceTimer>"}}, {"1", {"<StanceTimer>"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::string text = written;
        const std::size_t head = text.find("class_name=\"Soldier\"");
        ASSERT_NE(head, std::string::npos);
        // The search starts at the class name, so that the version changed is the soldier's and
        // not that of a record before it. The 11 replaced below is the length of the text searched
        // for here.
        const std::size_t version = text.find("version=\"2\"", head);
        ASSERT_NE(version, std::string::npos);
        text.replace(version, 11, std::string("version=\"") + c.version + "\"");
        for (const char* field : c.dropped) {
            // Searched from the end, because the save record, written earlier in the text, can
            // hold a field of the same name and has to keep it.
            const std::size_t item = text.rfind(field);
            ASSERT_NE(item, std::string::npos);
            // Removes the whole line, from the tag to its line break.
            text.erase(item, text.find('\n', item) + 1 - item);
        }
        std::istringstream in(text);
        poly::CheckedXmlIArchive archive(in);
        archive.init();
        const objects::GameObjectPtr read = ReadListed(archive);
        Keep(read);
        EXPECT_EQ(dynamic_cast<const Soldier&>(*read).Experience, 900.0f);
        EXPECT_EQ(dynamic_cast<const Soldier&>(*read).StanceTimer, 0) << "a mission's soldier starts its countdown anew";
    }
}

// Damaged copies of a listed soldier load or fail as the object list's reads fail, in both
// forms, within the sweep's limits.
TEST_F(SoldierWorld, DamagedSoldierRecordsLoadOrFail) {
    const auto soldier = MakeSoldier();
    soldier->SetMovementState(Soldier::Sitting);
    const auto sweep = [&](const std::vector<testsupport::DamagedCopy>& cases, const wchar_t* name, auto tag) {
        // Damaged copies go the full way of a list entry, including the restore and PostLoad, so
        // bad values that survive the archive still meet the code that applies them. A copy that
        // does load is handed to the world like any other object.
        objtest::SweepArchiveFile<typename decltype(tag)::type>(cases, dir.Path(), name, [&](auto& archive) {
            Keep(ReadListed(archive));
        });
    };
    sweep(testsupport::BinarySweep(WriteListed<boost::archive::binary_oarchive>(*soldier)), L"soldier.dat",
          std::type_identity<poly::BinaryIArchiveFile>());
    sweep(testsupport::XmlSweep(WriteListed<boost::archive::xml_oarchive>(*soldier)), L"soldier.xml",
          std::type_identity<poly::XmlIArchiveFile>());
}

// ---- Carried and in a house -------------------------------------------------------------------

TEST_F(SoldierWorld, ACrewPoseShowsItsCargoSetAndAnUnknownPoseKeepsTheAnimation) {
    const auto soldier = MakeSoldier();
    soldier->SetCrewPose(5);
    EXPECT_EQ(soldier->ActionState, Soldier::SA_Crew);
    std::int32_t set = -2;
    float start = 0.0f;
    soldier->Model.GetAnimationState(set, start);
    // Pose 5 shows entry 2 of row 1, which fits three poses to a row: 5 = 1 * 3 + 2.
    EXPECT_EQ(set, soldier->GetDesc().CargoAnimations[1][2]);
    // Back to Idle first, so that the Crew state after the unknown pose is a real change, and so
    // that the animation to be kept is not the crew one.
    soldier->SetState(Soldier::SA_Idle);
    soldier->Model.GetAnimationState(set, start);
    soldier->SetCrewPose(12);
    EXPECT_EQ(soldier->ActionState, Soldier::SA_Crew);
    std::int32_t after = -2;
    soldier->Model.GetAnimationState(after, start);
    EXPECT_EQ(after, set);
}

TEST_F(SoldierWorld, ASoldierRidesInTheCrewStateAndLeavesIdleSeenAgainOnlyWithAPlayer) {
    map::GameMap::Instance().Visibility.InitPlayers({1}, 1);
    const objects::PlayerPtr mine = AddPlayer(1, 1);
    const auto truck = Make<testunits::Vehicle>(unittest::kTruck, 20, mine);
    // The same ride is made twice, once for a player's soldier and once for a soldier of the null
    // player. The ids 31 and 30 keep the two apart.
    for (const objects::PlayerPtr& owner : {mine, managers::GetNullPlayer()}) {
        SCOPED_TRACE(owner->Id);
        const auto soldier = MakeSoldier(kRifleman, 30 + owner->Id, owner);
        soldier->Activate();
        soldier->LoadInto(truck->CurrentState().Transformation.Matrix, objects::GameObjectPtr(truck.get()));
        EXPECT_EQ(soldier->ActionState, Soldier::SA_Crew);
        const std::int32_t aboard = truck->CountCrew();
        truck->AddCrew(objects::GameObjectPtr(soldier.get()));
        EXPECT_EQ(truck->CountCrew(), aboard + 1);
        // The member sent out still counts.
        truck->CrewMember = objects::GameObjectPtr(soldier.get());
        // The same soldier now stands both among the members and as the one sent out, and is
        // counted in both places. The place check has to use this larger count, or a member that
        // is outside could find its seat taken.
        EXPECT_EQ(truck->CountCrew(), aboard + 2);
        EXPECT_EQ(truck->HasFreeCrewPlace(), truck->Crew.Capacity > aboard + 2);
        // Both entries are taken back by hand, so that the second owner finds the truck with the
        // crew it had at first.
        truck->CrewMember.reset();
        truck->Crew.Members.pop_back();
        // Visibility changes are queued. Applying them here settles the loading, and applying them
        // again after the unloading makes the soldier's return visible to the search that follows.
        map::GameMap::Instance().Visibility.ApplyAllChanges();
        objects::Transformation out(math::vec3(6.0f, 0.0f, 0.0f), math::vec3(0.0f, 1.0f, 0.0f), 0.0f);
        soldier->UnloadFrom(out.Matrix, objects::GameObjectPtr(truck.get()));
        EXPECT_EQ(soldier->ActionState, Soldier::SA_Idle);
        map::GameMap::Instance().Visibility.ApplyAllChanges();
        EXPECT_EQ(map::GameMap::Instance().Visibility.FindViewer(soldier->Id) != nullptr, owner->Id != 0);
        // Cuts the tie to the truck before the soldier of the next round is made.
        soldier->ResetCarrier();
    }
}

TEST_F(SoldierWorld, AHouseFireOrderArmsAfterItsCountThePlayersAtOnceAndCountZeroAtOnce) {
    struct Case {
        std::int32_t origin;
        std::int32_t count;
        int armsIn;  // epochs; 0: never within ten
    };
    // A group's count of 3 arms in the third epoch, since one call uses up one count. The player's
    // order ignores the count and arms in the first. Counts of 1, 0 and -4 give the first epoch
    // alike, so the countdown must not wait for an exact 0.
    const Case cases[] = {
        {GameObjectCommand::OriginGroup, 3, 3},
        {GameObjectCommand::OriginPlayer, 3, 1},
        {GameObjectCommand::OriginGroup, 1, 1},
        // A drawn delay of 0 has nothing left to wait; a count run below it neither.
        {GameObjectCommand::OriginGroup, 0, 1},
        {GameObjectCommand::OriginGroup, -4, 1},
        // Still waiting when cancelled: completed unarmed.
        {GameObjectCommand::OriginGroup, 30, 0},
    };
    std::int32_t id = 1;
    for (const Case& c : cases) {
        const auto soldier = MakeSoldier(kRifleman, id++);
        soldier->SetHouseFireCount(c.count);
        math::mat4x4 fire;
        // An arbitrary mark in the matrix, looked up again after arming to show that the gun fires
        // from the place the order gave.
        fire.m[3][1] = 4.0f;
        objects::AttackFromHouseCommand command(fire, math::vec3(30, 0, 0), 2, c.origin);
        int armed = 0;
        for (int epoch = 1; epoch <= 10 && armed == 0; ++epoch) {
            // The same order is passed in once per epoch, as the countdown advances with the
            // calls. The loop stops at the first epoch in which the order is done.
            soldier->AttackFromHouse(command, fire, math::vec3(30, 0, 0), 2);
            if (command.Status == GameObjectCommand::StatusDone) {
                armed = epoch;
            }
        }
        EXPECT_EQ(armed, c.armsIn) << c.origin << " " << c.count;
        const objects::Armament::Gun& gun = soldier->Armament.Guns[0];
        if (armed != 0) {
            EXPECT_TRUE(gun.Has(objects::Armament::GF_OwnTransform | objects::Armament::GF_Engaged));
            EXPECT_FALSE(gun.Has(objects::Armament::GF_NeedsReturn));
            EXPECT_EQ(gun.ShotsLeft, 2);
            EXPECT_EQ(soldier->GetHouseFireMatrix().m[3][1], 4.0f);
        } else {
            // Cancelling alone does not finish the order; one more call has to notice it and
            // report it as done.
            command.Cancel();
            soldier->AttackFromHouse(command, fire, math::vec3(30, 0, 0), 2);
            EXPECT_EQ(command.Status, GameObjectCommand::StatusDone);
        }
    }
}

TEST_F(SoldierWorld, TheHouseTargetIsTheBestScoredEnemyOutsideTheDeadZone) {
    const objects::PlayerPtr mine = AddPlayer(1, 1);
    const objects::PlayerPtr theirs = AddPlayer(2, 2);
    const auto soldier = MakeSoldier(kRifleman, 1, mine);
    const objects::ArmamentDesc::GunDescriptor& gun = soldier->Armament.GunDesc(0);
    auto enemyAt = [&](std::int32_t id, float x) {
        const auto enemy = Make<testunits::Tank>(kTank, id, theirs,
                                                 objects::Transformation(math::vec3(x, 0, 0), math::vec3(0, 1, 0), 0));
        // The enemy is put on the player's list by hand, as no visibility pass runs here. The
        // target search chooses from that list.
        mine->VisibleEnemies.push_back(enemy);
        return enemy;
    };
    const auto inside = enemyAt(10, gun.DirectDeadZone * 0.5f);
    // Finding no target gives an object of id 0 and not a null pointer, which is why the id can be
    // asked for directly.
    EXPECT_EQ(soldier->SelectHouseTarget()->GetId(), 0);
    const float reach = std::min(gun.DirectMaxRadius, soldier->GetUnitDesc().AlarmRange);
    const auto far = enemyAt(11, reach * 0.9f);
    // The nearer tank is kept clear of the dead zone as well as well inside the reach. With a dead
    // zone of 10 and a reach of 40 it stands at 20 and the far one at 36. Both are of the same
    // kind, so the distance is what sets them apart.
    const auto near = enemyAt(12, std::max(gun.DirectDeadZone * 1.5f, reach * 0.5f));
    EXPECT_EQ(soldier->SelectHouseTarget(), near);
    near->Flags |= objects::GameObject::Dying;
    EXPECT_EQ(soldier->SelectHouseTarget(), far);
    // The far tank is still a valid target, as the check before shows, so the empty answer here is
    // due to the flag.
    soldier->OrderProgress |= objects::Unit::OP_NoAutoTarget;
    EXPECT_EQ(soldier->SelectHouseTarget()->GetId(), 0);
    mine->VisibleEnemies.clear();
}

}  // namespace
