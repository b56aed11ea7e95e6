// A unit fighting on orders and by itself: the attack orders with their refusals and closing in,
// the gun chosen for a target, a turret-less gun's aim, and the automatic target search over
// what the owner sees.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameObjects/UnitFixture.h"
#include "support/TestGameMap.h"

namespace {

using math::vec3;
using objects::Armament;
using objects::GameObject;
using objects::GameObjectCommand;
using objects::TankDesc;
using objects::Unit;
using testunits::Tank;

// Both numbers index Armament.Guns and ArmamentDesc.GunDescs alike, and the pairs the tests put
// into PriorityTable follow the same order: main gun first, machine gun second.
constexpr std::int32_t kMainGun = 0;
constexpr std::int32_t kMachineGun = 1;
constexpr std::int32_t kTankType = 2;  // the shipped tank's TargetType

// Red and blue get different alliances, so a tank of one is an enemy to the other. The tests call
// the order and search methods directly, one call standing for one step of the unit, and read the
// outcome from the command's status, the unit's flags and its guns.
class UnitAttack : public unittest::UnitWorld {
protected:
    UnitAttack() : gameMap(map::GameMap::Instance()) {
        managers::RegisterObjectClasses();
        testsupport::BuildTestMap(gameMap);
        red = AddPlayer(1, 1);
        blue = AddPlayer(2, 2);
    }
    // The map is reached through Instance() and outlives the fixture, so it has to be emptied here
    // or the next test would start on this one's map.
    ~UnitAttack() override { gameMap.Clear(); }

    // The shipped tank, or a variant of it, at the point facing +x.
    common::counted_ptr<Tank> MakeTank(std::int32_t id, const objects::PlayerPtr& player, const vec3& at,
                                       const std::function<void(TankDesc&)>& change = nullptr) {
        std::wstring desc = unittest::kTank;
        if (change) {
            // The file name comes from the id, so two variants in one test need different ids or
            // the second would overwrite the first one's file.
            desc = L"variant" + std::to_wstring(id) + L".dsc";
            WriteVariant<TankDesc>(unittest::kTank, desc, change);
            // The registry outlives a test and variant names repeat between tests, such as
            // variant1.dsc. Without clearing the caches a desc read earlier under the same name
            // could be used in place of the one just written.
            descs::DescRegistry::Instance().ClearCaches();
        }
        const common::counted_ptr<Tank> tank =
            Make<Tank>(desc, id, player, objects::Transformation(at, math::AxisY, 0.0f));
        tank->MicroAITimer = 0;
        return tank;
    }

    // Runs one step of a place order. The progress lives in the command and the unit, so a test
    // passes the same command again to go on: the first call only accepts or refuses it, the later
    // ones do the work.
    static std::int32_t Run(Unit& unit, GameObjectCommand& command, const vec3& point) {
        unit.AttackPlace(command, point);
        return command.Status;
    }

    map::GameMap& gameMap;
    objects::PlayerPtr red;
    objects::PlayerPtr blue;
};

// The refused order comes first and the good one goes to the same tank, which also shows that a
// refusal leaves the unit able to take its next order.
TEST_F(UnitAttack, AnAttackOnAPlaceOutsideTheMapIsRefused) {
    const common::counted_ptr<Tank> tank = MakeTank(1, red, vec3());
    objects::AttackPlaceCommand outside(vec3(2000.0f, 0, 0), GameObjectCommand::OriginPlayer);
    EXPECT_EQ(Run(*tank, outside, outside.Position), GameObjectCommand::StatusFailed);
    objects::AttackPlaceCommand inside(vec3(100.0f, 0, 0), GameObjectCommand::OriginPlayer);
    EXPECT_EQ(Run(*tank, inside, inside.Position), GameObjectCommand::StatusStarted);
    EXPECT_EQ(tank->OrderState, Unit::UOS_AttackingPlace);
}

// Being ordered by the player is enough by itself, even standing still with an alarm range of 120.
// For a group order both other conditions must hold: moving free fails at 120 because 450 is
// farther, and an alarm range of 500 fails when the unit stands still.
TEST_F(UnitAttack, BeyondReachAUnitClosesInOnlyForThePlayerOrWhenFreeWithinItsAlarmRange) {
    struct Row {
        std::int32_t origin;
        std::int32_t moving;
        float alarm;
        bool closesIn;
    };
    // The place lies 450 away, beyond the main gun's ballistic 400.
    const Row rows[] = {
        {GameObjectCommand::OriginPlayer, Unit::StandStill, 120.0f, true},
        {GameObjectCommand::OriginGroup, Unit::MovingFree, 120.0f, false},
        {GameObjectCommand::OriginGroup, Unit::MovingFree, 500.0f, true},
        {GameObjectCommand::OriginGroup, Unit::StandStill, 500.0f, false},
    };
    std::int32_t id = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "origin " << row.origin << " alarm " << row.alarm);
        const common::counted_ptr<Tank> tank =
            MakeTank(id++, red, vec3(-300.0f, 0, 0), [&row](TankDesc& desc) { desc.AlarmRange = row.alarm; });
        tank->MovingBehaviour = row.moving;
        objects::AttackPlaceCommand order(vec3(150.0f, 0, 0), row.origin);
        // Reach is not judged yet in the first call: the rows that end in failure are accepted
        // here too.
        ASSERT_EQ(Run(*tank, order, order.Position), GameObjectCommand::StatusStarted);
        // The second call measures the distance and either sends the unit closer or gives the
        // order up.
        const auto status = Run(*tank, order, order.Position);
        EXPECT_EQ(status, row.closesIn ? GameObjectCommand::StatusStarted : GameObjectCommand::StatusFailed);
        EXPECT_EQ((tank->Armament.Changes & Armament::AttackRunning) != 0, row.closesIn);
        if (row.closesIn) {
            // The approach distance is how near the unit has to come, the gun's reach of 400, and
            // not the 50 it still has to drive.
            EXPECT_FLOAT_EQ(tank->ApproachDistance, 400.0f);
        }
    }
}

TEST_F(UnitAttack, AnObjectBeyondReachIsClosedInOnOnlyByAFreeUnit) {
    // A unit firing at the player's order may choose a gun as far as its alarm range: the
    // machine gun, for the 450 away, beyond its 150.
    for (const std::int32_t moving : {Unit::MovingFree, Unit::StandStill}) {
        SCOPED_TRACE(moving == Unit::MovingFree ? "moving free" : "standing still");
        const common::counted_ptr<Tank> tank =
            MakeTank(moving, red, vec3(-300.0f, 0, 0), [](TankDesc& desc) { desc.AlarmRange = 500.0f; });
        const common::counted_ptr<Tank> enemy = MakeTank(10 + moving, blue, vec3(150.0f, 0, 0));
        tank->MovingBehaviour = moving;
        // The command below comes from the group, so the mark that lets the gun choice reach out
        // to the alarm range is set by hand.
        tank->UnitFlags |= Unit::OrderMarkABit;
        const objects::GameObjectPtr target(enemy.get());
        objects::AttackObjectCommand order(target, vec3(), GameObjectCommand::OriginGroup);
        tank->AttackObject(order, target, vec3());
        ASSERT_EQ(order.Status, GameObjectCommand::StatusStarted);
        // The gun is settled in the first call, before the unit knows whether it may drive closer,
        // so the choice is the same for both behaviours.
        EXPECT_EQ(tank->AttackGun, kMachineGun);
        tank->AttackObject(order, target, vec3());
        if (moving == Unit::MovingFree) {
            EXPECT_EQ(order.Status, GameObjectCommand::StatusStarted);
            // While closing in the unit holds the enemy as its interaction target; when the order
            // fails, in the other branch, that target must be gone again.
            EXPECT_EQ(tank->GetInteractionTarget().get(), enemy.get());
        } else {
            EXPECT_EQ(order.Status, GameObjectCommand::StatusFailed);
            EXPECT_FALSE(tank->GetInteractionTarget());
        }
    }
}

// The order takes one step a call: the first accepts it, the second finds the place within reach
// at 150, the third hands the place to the gun, and from then on it waits until the gun reports
// that it is done.
TEST_F(UnitAttack, WithinReachThePlaceOrderAimsTheFirstGunAndEndsWhenTheGunIsDone) {
    const common::counted_ptr<Tank> tank = MakeTank(1, red, vec3());
    objects::AttackPlaceCommand order(vec3(150.0f, 0, 0), GameObjectCommand::OriginPlayer);
    Run(*tank, order, order.Position);
    Run(*tank, order, order.Position);
    EXPECT_NE(tank->FireFlags & Unit::TargetInReachBit, 0u);
    Run(*tank, order, order.Position);
    const Armament::Gun& gun = tank->Armament.Guns[kMainGun];
    EXPECT_EQ(gun.State(), Armament::GS_MoveToDirect);
    EXPECT_TRUE(gun.Has(Armament::GF_OrderMarkA));
    EXPECT_TRUE(gun.Has(Armament::GF_OrderMarkB));
    // With the gun still turning, further calls change nothing in the status; the order does not
    // end by itself.
    EXPECT_EQ(Run(*tank, order, order.Position), GameObjectCommand::StatusStarted);
    // No gun is run in this test, so its report is imitated by setting the progress bit the order
    // waits for.
    tank->OrderProgress |= Unit::OP_AttackDone;
    EXPECT_EQ(Run(*tank, order, order.Position), GameObjectCommand::StatusDone);
    // The order takes the bit away as it ends. Left standing, it would end the next attack order
    // before its gun had fired.
    EXPECT_EQ(tank->OrderProgress & Unit::OP_AttackDone, 0u);
}

TEST_F(UnitAttack, ATurretlessGunReportsItselfAimedAndTurnsTheWholeUnit) {
    const common::counted_ptr<Tank> tank = MakeTank(1, red, vec3(), [](TankDesc& desc) {
        for (auto& gun : desc.ArmamentDesc.GunDescs) {
            // A turret number of -1 means that the gun sits on the hull, so aiming it takes a turn
            // of the whole unit.
            gun.TurretNumber = -1;
        }
    });
    // The tank faces +x and the enemy stands on +z, a quarter turn away, so the gun is not
    // pointing at its target to begin with.
    const common::counted_ptr<Tank> enemy = MakeTank(2, blue, vec3(0, 0, 100.0f));
    // Cleared first, so that the bit checked below can only have been set by AimGunAt or the
    // result handler it is given.
    tank->OrderProgress = 0;
    // The handler gets the result of the aiming. For a gun without a turret it is called before
    // AimGunAt returns, which the hold position bit shows; the unit's turn is only asked for at
    // that time.
    tank->AimGunAt(objects::GameObjectPtr(enemy.get()), vec3(), kMainGun, &Unit::OnAttackAimResult);
    EXPECT_NE(tank->OrderProgress & Unit::OP_HoldPosition, 0u);
    EXPECT_EQ(tank->Armament.Guns[kMainGun].AimingMode, Armament::AimWholeUnit);
    EXPECT_EQ(tank->GetAimingWholeUnitState(), 1);
    EXPECT_EQ(tank->Armament.Guns[kMainGun].GetTarget().get(), enemy.get());
    // A gun on a turret waits for its aim.
    const common::counted_ptr<Tank> turreted = MakeTank(3, red, vec3(0, 0, -100.0f));
    turreted->OrderProgress = 0;
    turreted->AimGunAt(objects::GameObjectPtr(enemy.get()), vec3(), kMainGun, &Unit::OnAttackAimResult);
    EXPECT_EQ(turreted->OrderProgress & Unit::OP_HoldPosition, 0u);
}

// ChooseGun is asked directly, without an order, so each row tests the choice alone. A gun that
// cannot fire drops out before priorities are compared: at 200 the machine gun's 2.0 counts for
// nothing and the main gun wins with 0.5. With no gun left the result is -1.
TEST_F(UnitAttack, TheGunChosenIsTheFirstOfTheGreatestPriorityThatCanFire) {
    struct Row {
        float main, machine;
        float distance;
        std::int32_t ammo1;
        std::int32_t chosen;
    };
    const Row rows[] = {
        {1.0f, 1.0f, 100.0f, 40, kMainGun},     // equal: the first
        {0.5f, 2.0f, 100.0f, 40, kMachineGun},  // the greater
        {0.5f, 2.0f, 200.0f, 40, kMainGun},     // beyond the machine gun's 150
        {2.0f, 0.5f, 100.0f, 0, kMachineGun},   // the main gun has no shell left
        {0.0f, 0.0f, 100.0f, 40, -1},           // no priority at all
        {2.0f, 0.5f, 5.0f, 40, -1},             // inside both dead zones
    };
    std::int32_t id = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "priorities " << row.main << "/" << row.machine << " at " << row.distance);
        const common::counted_ptr<Tank> tank = MakeTank(id++, red, vec3(), [&row](TankDesc& desc) {
            // The table is indexed by the type of the target, not of the shooter, and the enemy
            // below is the shipped tank, so this is the row that gets read.
            desc.ArmamentDesc.PriorityTable[kTankType] = {row.main, row.machine};
        });
        // The main gun draws on the first store of shells. Only that one is changed, so with 0 in
        // it the machine gun can still be chosen.
        tank->Armament.Ammunition1 = row.ammo1;
        const common::counted_ptr<Tank> enemy = MakeTank(id++, blue, vec3(row.distance, 0, 0));
        EXPECT_EQ(tank->ChooseGun(objects::GameObjectPtr(enemy.get()), vec3()), row.chosen);
    }
}

// The first call chooses the gun, the second finds the enemy within reach and the third aims. The
// order has no end of its own while the enemy lives; it finishes when the target does.
TEST_F(UnitAttack, TheObjectOrderAimsTheChosenGunAndEndsWithTheTarget) {
    const common::counted_ptr<Tank> tank = MakeTank(1, red, vec3());
    const common::counted_ptr<Tank> enemy = MakeTank(2, blue, vec3(100.0f, 0, 0));
    const objects::GameObjectPtr target(enemy.get());
    objects::AttackObjectCommand order(target, vec3(), GameObjectCommand::OriginGroup);
    tank->AttackObject(order, target, vec3());
    ASSERT_EQ(order.Status, GameObjectCommand::StatusStarted);
    EXPECT_EQ(tank->AttackGun, kMainGun);
    tank->AttackObject(order, target, vec3());
    tank->AttackObject(order, target, vec3());
    EXPECT_EQ(tank->Armament.Guns[kMainGun].GetTarget().get(), enemy.get());
    EXPECT_TRUE(tank->Armament.Guns[kMainGun].Has(Armament::GF_Engaged));
    // The object still exists and the order's pointer stays valid, so the order must notice the
    // end of its target by the flag and not by an empty pointer.
    enemy->Flags |= GameObject::Dying;
    tank->AttackObject(order, target, vec3());
    EXPECT_EQ(order.Status, GameObjectCommand::StatusDone);
    // Ending the order also lets go of the gun: it drops its target and is marked to return, so
    // that it does not go on aiming at a dying unit.
    EXPECT_TRUE(tank->Armament.Guns[kMainGun].Has(Armament::GF_NeedsReturn));
    EXPECT_FALSE(tank->Armament.Guns[kMainGun].GetTarget());
}

TEST_F(UnitAttack, TheCurrentTargetIsKeptUnlessAnotherScoresMoreThanHalfAsMuchAgain) {
    struct Row {
        float newcomer;  // its distance; the current target stands at 60
        bool switches;
    };
    // Scores go with the inverse squared distance: 60/50 gives 1.44, 60/46 gives 1.70.
    const Row rows[] = {{50.0f, false}, {46.0f, true}};
    std::int32_t id = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "newcomer at " << row.newcomer);
        const common::counted_ptr<Tank> tank = MakeTank(id++, red, vec3());
        const common::counted_ptr<Tank> current = MakeTank(id++, blue, vec3(60.0f, 0, 0));
        const common::counted_ptr<Tank> newcomer = MakeTank(id++, blue, vec3(0, 0, row.newcomer));
        // With one enemy in sight the first search has nothing to compare, so it fixes which
        // target is the current one.
        red->VisibleEnemies = {objects::GameObjectPtr(current.get())};
        tank->SelectAutoTarget();
        ASSERT_EQ(tank->AutoTarget.get(), current.get());
        // Frees the gun before the second search but leaves AutoTarget alone. The search still
        // needs it, since the newcomer at 50 would win on score alone.
        tank->StopGun(kMainGun);
        // The newcomer is listed first, so a current target that is kept is kept for its score and
        // not for its place in the list.
        red->VisibleEnemies = {objects::GameObjectPtr(newcomer.get()), objects::GameObjectPtr(current.get())};
        tank->SelectAutoTarget();
        EXPECT_EQ(tank->AutoTarget.get(), row.switches ? newcomer.get() : current.get());
        // The count covers the enemies found in the search, not just the one taken.
        EXPECT_EQ(tank->EnemyCount, 2);
        // The player's list holds pointers to this row's tanks and lives as long as the fixture,
        // so it is emptied before the next row.
        red->VisibleEnemies.clear();
    }
}

// Each row gives the other tank one reason to be passed over and is otherwise a fair target:
// hostile, unflagged or within the alarm range.
TEST_F(UnitAttack, TheSearchSkipsTheGoneTheCarriedTheFriendlyAndTheFar) {
    struct Row {
        std::uint32_t flags;
        bool friendly;
        float distance;
    };
    const Row rows[] = {
        {GameObject::Dead, false, 50.0f},
        {GameObject::Dying, false, 50.0f},
        {GameObject::Cargo, false, 50.0f},
        {GameObject::Drawable, false, 50.0f},
        {0, true, 50.0f},
        {0, false, 130.0f},  // beyond the alarm range of 120
    };
    std::int32_t id = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "flags " << row.flags << " at " << row.distance);
        const common::counted_ptr<Tank> tank = MakeTank(id++, red, vec3());
        const common::counted_ptr<Tank> other = MakeTank(id++, row.friendly ? red : blue, vec3(row.distance, 0, 0));
        other->Flags |= row.flags;
        red->VisibleEnemies = {objects::GameObjectPtr(other.get())};
        tank->SelectAutoTarget();
        EXPECT_FALSE(tank->AutoTarget);
        // A skipped object does not count as an enemy either, unlike one that is found but cannot
        // be fired at for want of ammunition.
        EXPECT_EQ(tank->EnemyCount, 0);
        // The borrowed state is taken off again, so the tank is not torn down as dead or as cargo
        // it never was.
        other->Flags &= ~row.flags;
        red->VisibleEnemies.clear();
    }
}

TEST_F(UnitAttack, WithoutAmmunitionForABurstOrWhileHoldingFireNoTargetIsTaken) {
    // The machine gun alone may fire; its choice counts 5 + 2 / 2 rounds, its burst 5 + 2.
    const auto onlyMachineGun = [](TankDesc& desc) { desc.ArmamentDesc.PriorityTable[kTankType] = {0.0f, 1.0f}; };
    const common::counted_ptr<Tank> tank = MakeTank(1, red, vec3(), onlyMachineGun);
    const common::counted_ptr<Tank> enemy = MakeTank(2, blue, vec3(50.0f, 0, 0));
    red->VisibleEnemies = {objects::GameObjectPtr(enemy.get())};
    // Six rounds are just enough for the gun to be chosen, 5 + 2 / 2, but one short of the burst
    // of 7. The enemy is therefore counted and still not taken.
    tank->Armament.Ammunition2 = 6;
    tank->SelectAutoTarget();
    EXPECT_FALSE(tank->AutoTarget);
    EXPECT_EQ(tank->EnemyCount, 1);
    tank->Armament.Ammunition2 = 7;
    tank->SelectAutoTarget();
    EXPECT_EQ(tank->AutoTarget.get(), enemy.get());
    // The search does not stop at naming a target; it aims the chosen gun at it in the same call.
    EXPECT_EQ(tank->Armament.Guns[kMachineGun].GetTarget().get(), enemy.get());

    // Holding fire: no search of its own, but orders are obeyed.
    const common::counted_ptr<Tank> holding = MakeTank(3, red, vec3(0, 0, 20.0f));
    holding->FiringBehaviour = Unit::HoldFire;
    holding->SelectAutoTarget();
    EXPECT_FALSE(holding->AutoTarget);
    const objects::GameObjectPtr target(enemy.get());
    objects::AttackObjectCommand order(target, vec3(), GameObjectCommand::OriginGroup);
    holding->AttackObject(order, target, vec3());
    EXPECT_EQ(order.Status, GameObjectCommand::StatusStarted);
    red->VisibleEnemies.clear();
}

// The aircraft stands at 300, within three times the alarm range of 120, which is 360. A ground
// enemy at 30 would score far higher, so taking the aircraft shows that its list is searched
// first.
TEST_F(UnitAttack, AZenithGunLooksAtTheAircraftFirstThreeAlarmRangesOut) {
    const auto antiAir = [](TankDesc& desc) {
        objects::ArmamentDesc::GunDescriptor& gun = desc.ArmamentDesc.GunDescs[kMachineGun];
        gun.CanFireZenith = true;
        // The gun has to reach the aircraft as well: the machine gun's usual 150 would rule it out
        // at 300.
        gun.DirectMaxRadius = 400.0f;
        desc.ArmamentDesc.PriorityTable[kTankType] = {0.0f, 1.0f};
    };
    const common::counted_ptr<Tank> tank = MakeTank(1, red, vec3(), antiAir);
    // The unit's capability is derived from its guns' descs. Without it the rest of the test would
    // not reach the aircraft search.
    ASSERT_NE(tank->Capabilities & Unit::CanFireZenithBit, 0u);
    // An ordinary tank serves as the aircraft; what makes it one for the search is the list it is
    // put into.
    const common::counted_ptr<Tank> plane = MakeTank(2, blue, vec3(300.0f, 0, 0));
    const common::counted_ptr<Tank> near = MakeTank(3, blue, vec3(0, 0, 30.0f));
    red->VisibleAircraft = {objects::GameObjectPtr(plane.get())};
    red->VisibleEnemies = {objects::GameObjectPtr(near.get())};
    tank->SelectAutoTarget();
    EXPECT_EQ(tank->AutoTarget.get(), plane.get());
    // A unit without one never looks at them.
    const common::counted_ptr<Tank> plain = MakeTank(4, red, vec3(0, 0, -30.0f));
    plain->SelectAutoTarget();
    EXPECT_EQ(plain->AutoTarget.get(), near.get());
    red->VisibleAircraft.clear();
    red->VisibleEnemies.clear();
}

}  // namespace
