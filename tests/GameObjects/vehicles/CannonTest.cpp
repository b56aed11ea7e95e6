// The towed gun: who may drag it and how far, its hitch behind a tower, the crew's states and
// death, the configuration a saved gun comes back in, its recoil, the runner it sends for
// shells of its own accord or by order, its menus, and where it stands and is drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/vehicles/Cannon.h"
#include "GameComponents/GameObjects/vehicles/Tank.h"
#include "GameComponents/GameObjects/vehicles/Vehicle.h"
#include "GameComponents/GameObjects/world/Stand.h"
#include "GameObjects/vehicles/TankFixture.h"
#include "support/LogCapture.h"
#include "support/TestGameMap.h"

namespace {

using groundtest::kFlat;
using groundtest::kSlope;
using math::vec3;
using objects::Cannon;
using objects::CannonState;
using objects::GameObject;
using objects::GameObjectCommand;
using objects::Unit;

// The fixture puts guns and ammunition dumps on prepared ground and drives the gun by calling its
// methods directly, one call for one epoch. State is double: methods write the next state, and a
// test copies it to the current one, or calls ApplyChanges, before it relies on the current
// values. Several helpers alter descriptors, so they work on written copies or on the loaded
// objects' own descriptors.
class Cannons : public groundtest::GroundWorld {
protected:
    common::counted_ptr<Cannon> Gun(const std::wstring& desc = unittest::kGun, std::int32_t id = 13) {
        // FixPlacement works on the next state. Copying that to the current state makes both
        // agree, so a test does not start with a jump from the raw position to the settled one.
        const auto gun = StandAt<Cannon>(desc, id, kFlat);
        gun->FixPlacement();
        gun->SetCurrentState(gun->NextState());
        return gun;
    }
    // A copy of the shipped gun that its crew needs `minDragging` to drag.
    std::wstring DraggedBy(std::int32_t minDragging) {
        // One is added because the tests pass -1 as well: the names run from gun_0 upwards and
        // contain no minus sign.
        const std::wstring name = L"gun_" + std::to_wstring(minDragging + 1) + L".dsc";
        WriteVariant<objects::CannonDesc>(unittest::kGun, name,
                                          [&](objects::CannonDesc& desc) { desc.MinDragging = minDragging; });
        return name;
    }
    // Looks at the final flag alone. A gun whose crew is still playing its death animation is
    // Dying and not yet dead by this test.
    static bool IsDead(const GameObject& object) { return (object.GetFlags() & GameObject::Dead) != 0; }
    // The shipped ammunition dump, neutral, `away` along x from the gun, on the ground.
    common::counted_ptr<objects::Stand> Dump(const Cannon& gun, float away, std::int32_t id = 40) {
        namespace fs = std::filesystem;
        const std::wstring desc = L"Objects/Stands/ammo_dump.dsc";
        // Some tests call this once per case, and copy_file without an overwrite option fails on a
        // target that exists, so the file is copied the first time only.
        if (!fs::exists(dir.Path() / "Descs" / desc)) {
            fs::create_directories(dir.Path() / "Descs/Objects/Stands");
            fs::copy_file(fs::path(VHT_SOURCE_DIR) / "Media/Descs" / desc, dir.Path() / "Descs" / desc);
        }
        vec3 at = gun.CurrentState().Transformation.GetPosition() + vec3(away, 0.0f, 0.0f);
        // Replaces the height taken from the gun by that of the ground under the dump, as the two
        // can differ along x.
        gameMap.GetGroundHeight(at, at.y);
        const auto dump =
            Make<objects::Stand>(desc, id, managers::GetNullPlayer(), objects::Transformation(at, math::AxisY, 0.0f));
        // A round a shell, a shell an epoch.
        static_cast<objects::GameObjectDesc&>(*dump->Desc).SupplyingRate = 1.0f;
        return dump;
    }
};

TEST_F(Cannons, TheCrewDragsTheGunOnlyWhenEnoughOfThemAreThere) {
    struct Case {
        std::int32_t minDragging;
        bool runnerOut;  // one of the three out as a runner, else one fewer crew
        bool movable;
        bool enabled;
    };
    // Two members stay at the gun. A minimum of -1 or 0 means it cannot be dragged at all, and the
    // button is missing. With a minimum of 3 the button is there but disabled, and a runner still
    // out brings the count to 2 + 1 = 3 and enables it. A minimum of 2 is met by the two alone.
    const Case cases[] = {{-1, false, false, false}, {0, false, false, false}, {3, false, true, false},
                          {3, true, true, true}, {2, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "MinDragging " << c.minDragging << (c.runnerOut ? " with a runner" : ""));
        const auto gun = Gun(DraggedBy(c.minDragging));
        ASSERT_EQ(gun->Crew.GetCount(), 3);
        // The member is held before he is taken from the list, since one kind of case puts him
        // back as the runner.
        const objects::GameObjectPtr away = gun->Crew.Members.back();
        gun->Crew.Members.pop_back();
        if (c.runnerOut) {
            gun->CrewMember = away;
        }
        objects::OrderCommandDescList list;
        gun->GetOrderCommandDescs(list);
        // The checks below read the first and the last entry, which an empty list does not have.
        ASSERT_FALSE(list.empty());
        EXPECT_EQ((gun->Capabilities & Unit::CanMoveBit) != 0, c.movable);
        // The drag button comes first when the gun has one, so the first entry tells whether it
        // was offered.
        const bool first = list.front()->CommandId == objects::ChangeDislocationCommand::Id;
        EXPECT_EQ(first, c.movable);
        if (first) {
            EXPECT_EQ(list.front()->Enabled != 0, c.enabled);
        }
        // The last button always stops all.
        EXPECT_EQ(list.back()->CommandId, objects::StopAllCommand::Id);
        gun->CrewMember.reset();
    }
}

TEST_F(Cannons, ADragReachesNoFartherThanTheDirectDeadZone) {
    const auto gun = Gun();
    // The limit is read from the descriptor, and the two orders aim 1 beyond and 2 short of it, so
    // the test holds for whatever zone the shipped gun has.
    const float zone = gun->GetDesc().ArmamentDesc.GunDescs[0].DirectDeadZone;
    const vec3 at = gun->CurrentState().Transformation.GetPosition();
    objects::ChangeDislocationCommand far(at + vec3(zone + 1.0f, 0.0f, 0.0f), 0.0f, GameObjectCommand::OriginPlayer);
    gun->ChangeDislocation(far, far.Position, far.Radius);
    EXPECT_EQ(far.Status, GameObjectCommand::StatusFailed);

    objects::ChangeDislocationCommand near(at + vec3(zone - 2.0f, 0.0f, 0.0f), 0.0f, GameObjectCommand::OriginPlayer);
    gun->ChangeDislocation(near, near.Position, near.Radius);
    ASSERT_EQ(near.Status, GameObjectCommand::StatusStarted);
    // The order's progress bit marks the drag as under way. It has to go again when the order
    // ends, or the gun would count as moving on.
    EXPECT_NE(gun->OrderProgress & Cannon::OP_Dragging, 0u);
    for (const objects::GameObjectPtr& member : gun->Crew.Members) {
        // The members walk along with the gun, so the starting call also gives each of them a
        // speed.
        EXPECT_EQ(static_cast<Unit&>(*member).NextUnitState().GetSpeed(), 1.0f);
    }
    // One of the two it needs killed: the gun stops and the order ends.
    gun->Crew.Members.resize(1);
    gun->ChangeDislocation(near, near.Position, near.Radius);
    // Losing the men needed for the drag ends a started order as done. Failed is kept for an order
    // that could not begin, like the far one.
    EXPECT_EQ(near.Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(gun->OrderProgress & Cannon::OP_Dragging, 0u);
}

TEST_F(Cannons, HitchedItTurnsAwayAtTheJoinedConnectorsAndItsCrewRidesTheTower) {
    const auto tower = StandAt<objects::Vehicle>(unittest::kTruck, 20, kFlat + vec3(10.0f, 0.0f, 0.0f), 0.5f);
    tower->FixPlacement();
    tower->SetCurrentState(tower->NextState());
    // Two passengers already aboard leave two of the tower's four places, one fewer than the gun's
    // crew of three needs.
    for (std::int32_t i = 0; i < 2; ++i) {
        tower->InsertPassenger(Make<testunits::Soldier>(unittest::kRifleman, 30 + i, player), -1);
    }
    const auto gun = Gun();
    // Set up for firing, so that the change to March below must come from the hitching.
    gun->BattleState = Unit::Battle;
    const objects::GameObjectPtr third = gun->Crew.Members[2];
    // Remembered to show that the member without a seat is not moved when he goes aboard.
    const vec3 before = third->NextState().Transformation.GetPosition();
    gun->HitchTo(tower);

    // The gun faces the opposite way to its tower, half a turn from the tower's 0.5.
    EXPECT_NEAR(gun->NextState().Transformation.Angle, 0.5f - math::Pi, 1e-5f);
    const vec3 own = gun->Model.GetLocatorPosition(gun->GetDesc().ConnectorLocator);
    const vec3 hook = tower->Model.GetLocatorPosition(tower->GetUnitDesc().ConnectorLocator);
    // The gun is turned by half a circle against the tower, which reverses the sign of its own
    // connector offset. Its origin is hook - (-own) = hook + own in the tower's frame. With the
    // hook at z = -3 and the gun's connector at z = -2, for example, the gun would stand at z =
    // -5.
    const vec3 joined = math::TransformCoord(vec3(hook.x + own.x, 0.0f, hook.z + own.z),
                                             tower->CurrentState().Transformation.Matrix);
    // The current state is checked and not just the next one: hitching moves the gun at once,
    // without waiting for an epoch change.
    EXPECT_LT((gun->CurrentState().Transformation.GetPosition() - joined).Length(), 1e-4f);
    EXPECT_LT((DrawnAt(*gun) - joined).Length(), 1e-4f);
    EXPECT_EQ(gun->BattleState, Unit::March);
    EXPECT_EQ(gun->GetParent().get(), tower.get());
    EXPECT_EQ(tower->GetChild().get(), gun.get());
    EXPECT_TRUE(gun->Crew.IsEmpty());
    // Places 2 and 3 of the tower's four; the third member, past them, rides unseated.
    ASSERT_EQ(tower->Passengers.GetCount(), 5);
    EXPECT_EQ(tower->Passengers.Members[4].get(), third.get());
    EXPECT_EQ(third->Carrier.get(), tower.get());
    // A pose of -1 marks a passenger without a seat. Seated ones take the animation of their
    // place.
    EXPECT_EQ(static_cast<Unit&>(*third).CargoPose, -1);
    EXPECT_EQ(static_cast<Unit&>(*tower->Passengers.Members[3]).CargoPose,
              static_cast<std::int32_t>(tower->GetUnitDesc().PassengersDescriptors[3].Animation));
    EXPECT_TRUE(third->NextState().Transformation.GetPosition() == before);
    EXPECT_FALSE(tower->Passengers.Members[3]->NextState().Transformation.GetPosition() == before);
    for (const objects::GameObjectPtr& object : {objects::GameObjectPtr(gun.get()), objects::GameObjectPtr(tower.get())}) {
        Keep(object);
    }
}

TEST_F(Cannons, TheCrewsStatesFollowTheFirstGunOnceEachUntilAReverse) {
    using G = objects::Armament;
    const std::int32_t states[] = {G::GS_Idle,    G::GS_Aiming, G::GS_Idle,  G::GS_Reverse, G::GS_Ready,
                                   G::GS_Idle,    G::GS_Aiming, G::GS_Reverse, G::GS_Ready, G::GS_Idle};
    // Read beside the states above: idle gives 0 and aiming 1, a second idle changes nothing,
    // reverse gives 2, ready 3, and the next idle and aiming 0 and 1 again. The reverse that then
    // follows aiming directly leaves the crew at 1, and so do the last two states. The order of
    // the gun's states matters, not just the latest one.
    const std::int32_t crew[] = {0, 1, 1, 2, 3, 0, 1, 1, 1, 1};
    const auto gun = Gun();
    for (std::size_t i = 0; i < std::size(states); ++i) {
        // The state is written straight into the first gun's next state, so the sequence does not
        // depend on timers or targets.
        gun->Armament.Guns[0].Next.State = states[i];
        gun->SyncCrewWithGun();
        EXPECT_EQ(gun->GetCrewState(), crew[i]) << i;
    }
    const testsupport::LogCapture log(dir / "log.txt");
    gun->SetCrewState(7);
    // An unknown number is logged and otherwise ignored: the crew keeps the state it had at the
    // end of the sequence.
    EXPECT_EQ(gun->GetCrewState(), 1);
    EXPECT_NE(log.Contents().find("Soldier::State(13, \"Field gun\") : Unknown(7)"), std::string::npos) << log.Contents();
}

TEST_F(Cannons, AKnockedOutGunDiesWhenItsCrewsDeathAnimationHasEnded) {
    const testsupport::LogCapture log(dir / "log.txt");
    const auto gun = Gun();
    gun->Die(false);
    // The first call starts the dying and the crew's animation. The Dead flag comes later, from
    // Live.
    EXPECT_NE(gun->GetFlags() & GameObject::Dying, 0u);
    EXPECT_EQ(gun->GetCrewState(), CannonState::CrewDead);
    gun->ApplyChanges();
    // A second call on a gun that is already dying is reported in the log and does not start the
    // death again.
    gun->Die(true);
    EXPECT_NE(log.Contents().find("Already dead!!!"), std::string::npos);
    const std::int32_t start = gun->CurrentState().Epoch;
    // 1.5 seconds come to 15 epochs, so an epoch is a tenth of a second.
    const std::int32_t end = gun->AnimationEndEpoch;
    // The shipped gun's "crew_dead" runs 1.5 s.
    EXPECT_EQ(end - start, 15);
    for (std::int32_t epoch = start + 1; epoch <= end + 1 && !IsDead(*gun); ++epoch) {
        gun->Live(epoch);
        // Live for an epoch looks at the state of the one before. With a start at 0 the animation
        // ends at 15, the gun is still not dead after Live(15), and Live(16) sets the flag.
        EXPECT_EQ(IsDead(*gun), epoch - 1 >= end) << epoch;
        gun->ApplyChanges();
    }
    EXPECT_TRUE(IsDead(*gun));
}

TEST_F(Cannons, ASavedGunComesBackInBattleOrMarchButNeverHalfway) {
    const std::int32_t restored[] = {Unit::March, Unit::Battle, Unit::Battle, Unit::March};
    // The loop runs through the four values as plain numbers, which also index the expected
    // results: 0 and 3 come back as March, 1 and 2 as Battle.
    for (std::int32_t saved = 0; saved < 4; ++saved) {
        const auto gun = Gun();
        gun->BattleState = saved;
        gun->StoreSaveState();
        // A value that is none of the four, so a correct result can only have come out of the
        // saved state.
        gun->BattleState = -1;
        gun->RestoreFromSaveState();
        EXPECT_EQ(gun->BattleState, restored[saved]) << saved;
        EXPECT_EQ(gun->GetCrewState(), CannonState::CrewIdle);
    }
}

TEST_F(Cannons, TheRecoilKicksTheDrawnGunBackForFiveEpochs) {
    const auto gun = Gun();
    renderer.SetGraphDetail(1);
    // The shot is timed from epoch 10. Copying the state makes 10 the current epoch before the
    // recoil is started.
    gun->NextState().Epoch = 10;
    gun->SetCurrentState(gun->NextState());
    gun->SetStateTimer(-1, 0.1f);
    // 11 and 14 lie within the five epochs after 10. At 15 the five are over and the drawn gun is
    // back in place.
    for (const std::int32_t epoch : {11, 14, 15}) {
        gun->NextState().Epoch = epoch;
        SetClock(1.0f + 0.025f);  // a quarter of the swing
        gun->InterpolateRenderTransformation(0.5f);
        // The kick is measured as the distance between where the gun is drawn and where it would
        // be drawn without recoil, so interpolation of the placement does not enter.
        const float kick = (DrawnAt(*gun) - RenderAt(*gun)).Length();
        // (X / 3 - Y / 2) x radius x power at the swing's top.
        const float expected = std::sqrt(1.0f / 9.0f + 0.25f) * gun->Radius * std::sin(0.05f * math::Pi) * 0.1f;
        EXPECT_NEAR(kick, epoch < 15 ? expected : 0.0f, 1e-5f) << epoch;
    }
}

TEST_F(Cannons, ALoneGunLowOnShellsSendsARunnerToTheNearestStandByItsPost) {
    struct Case {
        float away;  // the dump from the gun's post
        std::int32_t shells;
        bool runs;
    };
    // Three shells are few enough to send a runner and four are not. A dump 4 away is near enough
    // to the post and one 7 away is not, however low the gun is.
    const Case cases[] = {{4.0f, 3, true}, {4.0f, 4, false}, {7.0f, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shells << " shells, the dump " << c.away << " away");
        const auto gun = Gun();
        // The distance is taken from the gun's post, so the post is set to where the gun stands.
        gun->DislocationPoint = gun->CurrentState().Transformation.GetPosition();
        const auto dump = Dump(*gun, c.away);
        gameMap.AddObject(map::MapObjectPtr(dump.get()));
        // Objects are added through a queue. Without the flush the search for a stand would not
        // find the dump.
        gameMap.FlushAddedObjects();
        // At a price of 1 and the dump's rate of 1, a step brings exactly one shell.
        static_cast<objects::UnitDesc&>(*gun->Desc).SupplyAmmo1Cost = 1;
        gun->Armament.Ammunition1 = c.shells;
        gun->SupplyTimer = 0;
        gun->SelectAutoService();
        EXPECT_EQ(gun->ServicePartner.get() == dump.get(), c.runs);
        EXPECT_EQ(static_cast<bool>(gun->CrewMember), c.runs);
        if (c.runs) {
            EXPECT_EQ(gun->Crew.GetCount(), 2);
            // The runner is out of the crew list but still counted, 2 + 1 = 3, so the gun does not
            // take him for a loss.
            EXPECT_EQ(gun->CountCrew(), 3);
            // A portion an epoch until the gun is full; then the runner takes his place again.
            for (std::int32_t epoch = 0; epoch < 500 && gun->ServicePartner; ++epoch) {
                // The call checks that the partner is still in reach and also passes on the
                // epoch's portion, so the loop has to go through it to fill the gun. The bound of
                // 500 stops a service that does not end.
                EXPECT_TRUE(gun->CheckServiceRange());
            }
            EXPECT_EQ(gun->GetAmmo1(), gun->GetMaxAmmo1());
            EXPECT_FALSE(gun->CrewMember);
            EXPECT_EQ(gun->Crew.GetCount(), 3);
        }
        // Left on the map, the dump 4 away from an earlier case would be found in the last one,
        // which expects none in reach.
        gameMap.RemoveObject(map::MapObjectPtr(dump.get()));
        gameMap.FlushRemovedObjects();
    }
}

TEST_F(Cannons, ASupplyOrderSendsTheRunnerUntilTheGunIsFullCancelledOrTheSupplierGone) {
    enum class End { Full, Cancel, SupplierDies, GunDies };
    struct Case {
        const char* name;
        float away;
        bool supplier;  // an ammunition dump, else a truck
        std::int32_t shells;
        std::int32_t status;  // after the first call
        End end;
    };
    const std::int32_t started = GameObjectCommand::StatusStarted;
    const std::int32_t done = GameObjectCommand::StatusDone;
    const std::int32_t failed = GameObjectCommand::StatusFailed;
    // The first three cases are decided by the first call and send nobody: a truck that supplies
    // nothing, a dump beyond reach at 5.5 where 4 is near enough, and a full gun, whose order is
    // done and not failed. The other four start alike and differ in how they end.
    const Case cases[] = {
        {"no supplier", 4.0f, false, 3, failed, End::Full},
        {"too far", 5.5f, true, 3, failed, End::Full},
        {"already full", 4.0f, true, 30, done, End::Full},
        {"filled", 4.0f, true, 3, started, End::Full},
        {"cancelled", 4.0f, true, 3, started, End::Cancel},
        {"the supplier destroyed", 4.0f, true, 3, started, End::SupplierDies},
        {"the gun knocked out", 4.0f, true, 3, started, End::GunDies},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gun = Gun();
        static_cast<objects::UnitDesc&>(*gun->Desc).SupplyAmmo1Cost = 1;
        gun->Armament.Ammunition1 = c.shells;
        objects::GameObjectPtr source;
        if (c.supplier) {
            source = Dump(*gun, c.away);
        } else {
            source = StandAt<objects::Vehicle>(unittest::kTruck, 41, kFlat + vec3(c.away, 0.0f, 0.0f));
        }
        objects::SupplyFromCommand order(source, GameObjectCommand::OriginPlayer);
        gun->SupplyFrom(order, source);
        ASSERT_EQ(order.Status, c.status);
        EXPECT_EQ(static_cast<bool>(gun->CrewMember), c.status == started);
        if (c.status != started) {
            EXPECT_EQ(gun->Crew.GetCount(), 3);
            continue;
        }
        // Held separately, because the gun clears its own reference when the order ends and the
        // test still has to look for him in the crew.
        const objects::GameObjectPtr runner = gun->CrewMember;
        EXPECT_EQ(gun->Crew.GetCount(), 2);
        gun->SupplyFrom(order, source);
        EXPECT_EQ(order.Status, started);
        // After two calls exactly one shell has arrived. The interrupted cases must stop at this
        // number, 4 instead of 3.
        EXPECT_EQ(gun->GetAmmo1(), c.shells + 1);
        switch (c.end) {
            case End::Full:
                break;
            case End::Cancel:
                // Sets the request directly. The gun acts on it in its next call, where it takes
                // the runner back and ends the order.
                order.Status = GameObjectCommand::StatusCancelRequested;
                break;
            case End::SupplierDies:
                source->Flags |= GameObject::Dead;
                break;
            case End::GunDies:
                gun->Flags |= GameObject::Dying;
                break;
        }
        // A result under 100 means that the order ended by itself and not at the limit.
        EXPECT_LT(RunToEnd(order, 100, [&] { gun->SupplyFrom(order, source); }), 100);
        EXPECT_EQ(order.Status, done);
        // All four ways of ending report done, so it is the number of shells that tells a filled
        // gun from an interrupted one.
        EXPECT_EQ(gun->GetAmmo1(), c.end == End::Full ? gun->GetMaxAmmo1() : c.shells + 1);
        EXPECT_FALSE(gun->CrewMember);
        // Back in his place, unless the gun is dying: then he is let go.
        EXPECT_EQ(gun->Crew.GetCount(), c.end == End::GunDies ? 2 : 3);
        EXPECT_EQ(gun->Crew.Contains(runner.get()), c.end != End::GunDies);
        gun->Flags &= ~GameObject::Dying;
        Keep(runner);
    }
}

TEST_F(Cannons, TheMenusOfferWhatTheGunCanDoWhereThePointerIs) {
    const objects::PlayerPtr enemy = AddPlayer(2, 2);
    const auto gun = Gun();
    const vec3 at = gun->CurrentState().Transformation.GetPosition();
    const auto tank = StandAt<objects::Tank>(unittest::kTank, 30, at + vec3(50.0f, 0.0f, 0.0f));
    tank->FixPlacement();
    tank->SetCurrentState(tank->NextState());
    // The tank is handed to the other side after it was placed. As the gun's own side it would be
    // no target.
    tank->SetPlayer(enemy);
    const auto dump = Dump(*gun, 4.0f);
    const vec3 tankAt = tank->CurrentState().Transformation.GetPosition();
    const vec3 dumpAt = dump->CurrentState().Transformation.GetPosition();
    struct Case {
        const char* name;
        objects::GameObjectPtr target;
        vec3 point;
        std::int32_t crew;
        std::int32_t shells;
        std::int32_t offered;  // the command id, 0 for none
    };
    const objects::GameObjectPtr self(gun.get()), nothing, enemyTank(tank.get()), supplier(dump.get());
    // A target's kind, its distance, the crew and the shells decide together. The tank at 50 is in
    // direct range, while bare ground at the same distance gets no offer, as it lies between the
    // dead zone and the ballistic range. The point (5, 0, 5) is about 7.1 away. Fetching shells
    // needs fewer men than dragging, so one man is still offered the dump, but a full gun is not.
    const Case cases[] = {
        {"itself", self, at + vec3(150.0f, 0.0f, 0.0f), 3, 3, 0},
        {"an enemy tank in direct range", enemyTank, tankAt, 3, 3, objects::AttackObjectCommand::Id},
        {"an enemy tank, no crew to fire", enemyTank, tankAt, 0, 3, 0},
        {"ground in ballistic range", nothing, at + vec3(150.0f, 0.0f, 0.0f), 3, 3, objects::AttackPlaceCommand::Id},
        {"ground within the dead zone", nothing, at + vec3(5.0f, 0.0f, 5.0f), 3, 3,
         objects::ChangeDislocationCommand::Id},
        {"ground within the dead zone, too few to drag", nothing, at + vec3(5.0f, 0.0f, 5.0f), 1, 3, 0},
        {"ground between the zones", nothing, at + vec3(50.0f, 0.0f, 0.0f), 3, 3, 0},
        {"the dump by it, too few to drag", supplier, dumpAt, 1, 3, objects::SupplyFromCommand::Id},
        {"the dump by it, full", supplier, dumpAt, 1, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole crew is copied first, because cutting the list down to the case's number drops
        // members who are needed again in the next case.
        const std::vector<objects::GameObjectPtr> crew = gun->Crew.Members;
        gun->Crew.Members.resize(static_cast<std::size_t>(c.crew));
        gun->Armament.Ammunition1 = c.shells;
        // The ray falls straight down from 30 above the point, so it meets the place the case
        // names.
        const math::ray cursor(c.point + vec3(0.0f, 30.0f, 0.0f), vec3(0.0f, -1.0f, 0.0f), math::AsGiven);
        const objects::GameObjectContextCommandDescPtr offer = gun->GetContextCommandDesc(c.target, cursor, c.point);
        // No offer comes back as a null pointer, which the table writes as 0.
        EXPECT_EQ(offer ? offer->CommandId : 0, c.offered);
        gun->Crew.Members = crew;
    }
    // The orders, in their order: drag, turn, attack an object, attack a place, stop.
    objects::OrderCommandDescList list;
    gun->GetOrderCommandDescs(list);
    std::vector<std::int32_t> ids;
    for (const objects::GameObjectOrderCommandDescPtr& order : list) {
        ids.push_back(order->CommandId);
        EXPECT_NE(order->Enabled, 0) << order->CommandId;
    }
    EXPECT_EQ(ids, (std::vector<std::int32_t>{12, 14, 15, 16, 7}));
    gun->Crew.Members.clear();
    gun->GetOrderCommandDescs(list);
    // The same list is passed a second time and again holds five entries and not ten, so the gun
    // empties it before filling it. Without a crew the attack buttons stay in their places and are
    // disabled.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[2]->Enabled, 0);
    EXPECT_EQ(list[3]->Enabled, 0);
}

TEST_F(Cannons, AloneItStandsUprightTowedItFollowsTheSlopeAndOffThePatchesItIsDrawnAtItsPlacement) {
    renderer.SetGraphDetail(1);
    for (const bool towed : {false, true}) {
        SCOPED_TRACE(towed ? "towed" : "alone");
        const auto tower = StandAt<objects::Vehicle>(unittest::kTruck, 20, kSlope + vec3(8.0f, 0.0f, 0.0f));
        tower->FixPlacement();
        tower->SetCurrentState(tower->NextState());
        const auto gun = StandAt<Cannon>(unittest::kGun, 13, kSlope, 0.0f, 2.0f);
        if (towed) {
            gun->HitchTo(tower);
        }
        // Read after the hitching, which moves the gun: height and slope have to be those of the
        // place where it now stands.
        vec3 at = gun->NextState().Transformation.GetPosition();
        float cell = 0.0f;
        vec3 slope;
        ASSERT_TRUE(gameMap.GetCellHeight(at, cell));
        ASSERT_TRUE(gameMap.GetCellNormal(at, slope));
        // On nearly level ground the slope's normal and the vertical would be the same within the
        // tolerance below, and the two cases could not be told apart.
        ASSERT_LT(math::Dot(slope, math::AxisY), 0.999f);
        // The gun is lifted 2 above the ground, so reaching the cell's height proves that it was
        // placed anew.
        at.y = cell + 2.0f;
        gun->NextState().Transformation.SetPosition(at);
        // The position was written directly, so the need for placing is flagged by hand.
        // FixPlacement clears the flag once it has found the ground.
        gun->Flags |= GameObject::PlacementPending;
        gun->FixPlacement();
        const objects::Transformation& next = gun->NextState().Transformation;
        EXPECT_NEAR(next.GetPosition().y, cell, 1e-4f);
        // Alone the gun keeps the vertical as its normal even on the slope. Behind a tower it
        // takes the normal of the ground.
        EXPECT_GT(math::Dot(next.Normal, towed ? slope : math::AxisY), 0.9999f);
        EXPECT_EQ(gun->GetFlags() & GameObject::PlacementPending, 0u);
        // Standing still, the tower shakes nothing: the drawn gun takes the logic normal.
        EXPECT_GT(math::Dot(gun->NextUnitState().RenderTransform.Normal, next.Normal), 0.9999f);
        Keep(objects::GameObjectPtr(gun.get()));
        Keep(objects::GameObjectPtr(tower.get()));
    }
    // A map of cells without patches answers no ground height: drawn where it stands, and
    // still to be placed.
    testsupport::BuildTestMap(gameMap);
    const auto gun = StandAt<Cannon>(unittest::kGun, 14, vec3(10.0f, 4.0f, 10.0f));
    gun->FixPlacement();
    const objects::UnitState& next = gun->NextUnitState();
    // The bytes are compared, without a tolerance: the drawn matrix has to be the placement itself
    // and not a result computed close to it.
    EXPECT_EQ(std::memcmp(&next.RenderTransform.Matrix, &next.Transformation.Matrix, sizeof(math::mat4x4)), 0);
    // With no height to be had the flag stays set, so the gun still counts as waiting for its
    // placement.
    EXPECT_NE(gun->GetFlags() & GameObject::PlacementPending, 0u);
}

}  // namespace
