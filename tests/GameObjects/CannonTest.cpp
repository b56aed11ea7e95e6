// The towed gun: who may drag it and how far, its hitch behind a tower, the crew's states and
// death, the configuration a saved gun comes back in, and its recoil.

#include <gtest/gtest.h>

#include <cmath>

#include "GameComponents/GameObjects/Cannon.h"
#include "GameComponents/GameObjects/CommandDescs.h"
#include "GameComponents/GameObjects/GameObjectCommands.h"
#include "GameComponents/GameObjects/Vehicle.h"
#include "GameObjects/TankFixture.h"
#include "support/LogCapture.h"

namespace {

using groundtest::kFlat;
using math::vec3;
using objects::Cannon;
using objects::CannonState;
using objects::GameObject;
using objects::GameObjectCommand;
using objects::Unit;

// Drives a towed gun by hand, without the game loop: a test sets the gun's fields or gives it a
// command, calls the one step it is about, and looks at the outcome. The gun keeps a current and a
// next state; Gun() makes them equal, and a test that runs over several epochs calls ApplyChanges
// between the Live calls. The tests cover dragging, hitching to a tower, the crew's states, death,
// saving and recoil. Crew members are objects of their own, so a test that takes one out of the
// crew holds its own pointer to it.
class Cannons : public groundtest::GroundWorld {
protected:
    // The default id 13 shows up again in the log line that the crew state test looks for.
    common::counted_ptr<Cannon> Gun(const std::wstring& desc = unittest::kGun, std::int32_t id = 13) {
        const auto gun = StandAt<Cannon>(desc, id, kFlat);
        gun->FixPlacement();
        // The tests read positions from the current state, so it has to match the placement just
        // fixed.
        gun->CurrentState() = gun->NextState();
        return gun;
    }
    // A copy of the shipped gun that its crew needs `minDragging` to drag.
    std::wstring DraggedBy(std::int32_t minDragging) {
        // Adding 1 keeps a minus sign out of the file name: -1 gives gun_0.dsc and 3 gives
        // gun_4.dsc.
        const std::wstring name = L"gun_" + std::to_wstring(minDragging + 1) + L".dsc";
        WriteVariant<objects::CannonDesc>(unittest::kGun, name,
                                          [&](objects::CannonDesc& desc) { desc.MinDragging = minDragging; });
        return name;
    }
    static bool IsDead(const GameObject& object) { return (object.GetFlags() & GameObject::Dead) != 0; }
};

TEST_F(Cannons, TheCrewDragsTheGunOnlyWhenEnoughOfThemAreThere) {
    struct Case {
        std::int32_t minDragging;
        bool runnerOut;  // one of the three out as a runner, else one fewer crew
        bool movable;
        bool enabled;
    };
    // Two of three crew stay with the gun. Needing 3, it offers the drag but disabled; a runner
    // out still counts, 2 + 1 = 3, and enables it. Needing 2, the two are enough. With 0 or -1 the
    // gun cannot be moved at all.
    const Case cases[] = {{-1, false, false, false}, {0, false, false, false}, {3, false, true, false},
                          {3, true, true, true}, {2, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "MinDragging " << c.minDragging << (c.runnerOut ? " with a runner" : ""));
        const auto gun = Gun(DraggedBy(c.minDragging));
        ASSERT_EQ(gun->Crew.GetCount(), 3);
        // This pointer keeps the member alive once it has been popped from the crew.
        const objects::GameObjectPtr away = gun->Crew.Members.back();
        gun->Crew.Members.pop_back();
        if (c.runnerOut) {
            gun->CrewMember = away;
        }
        objects::OrderCommandDescList list;
        gun->GetOrderCommandDescs(list);
        ASSERT_FALSE(list.empty());
        EXPECT_EQ((gun->Capabilities & Unit::CanMoveBit) != 0, c.movable);
        const bool first = list.front()->CommandId == objects::ChangeDislocationCommand::Id;
        // The drag button heads the list exactly when the gun is movable; otherwise it must not be
        // first.
        EXPECT_EQ(first, c.movable);
        // Without a drag button there is nothing to compare, so the enabled value of the first two
        // cases is not used.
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
    const float zone = gun->GetDesc().ArmamentDesc.GunDescs[0].DirectDeadZone;
    const vec3 at = gun->CurrentState().Transformation.GetPosition();
    // One unit past the first gun's dead zone fails at once, while the order below, two units
    // short of it, starts.
    objects::ChangeDislocationCommand far(at + vec3(zone + 1.0f, 0.0f, 0.0f), 0.0f, GameObjectCommand::OriginPlayer);
    gun->ChangeDislocation(far, far.Position, far.Radius);
    EXPECT_EQ(far.Status, GameObjectCommand::StatusFailed);

    objects::ChangeDislocationCommand near(at + vec3(zone - 2.0f, 0.0f, 0.0f), 0.0f, GameObjectCommand::OriginPlayer);
    gun->ChangeDislocation(near, near.Position, near.Radius);
    ASSERT_EQ(near.Status, GameObjectCommand::StatusStarted);
    EXPECT_NE(gun->OrderProgress & Cannon::OP_Dragging, 0u);
    for (const objects::GameObjectPtr& member : gun->Crew.Members) {
        EXPECT_EQ(static_cast<Unit&>(*member).NextUnitState().GetSpeed(), 1.0f);
    }
    // One of the two it needs killed: the gun stops and the order ends.
    gun->Crew.Members.resize(1);
    // The same command, already started, is handed in again as the order's next step. Too few crew
    // ends it as done, not as failed.
    gun->ChangeDislocation(near, near.Position, near.Radius);
    EXPECT_EQ(near.Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(gun->OrderProgress & Cannon::OP_Dragging, 0u);
}

TEST_F(Cannons, HitchedItTurnsAwayAtTheJoinedConnectorsAndItsCrewRidesTheTower) {
    const auto tower = StandAt<objects::Vehicle>(unittest::kTruck, 20, kFlat + vec3(10.0f, 0.0f, 0.0f), 0.5f);
    tower->FixPlacement();
    tower->CurrentState() = tower->NextState();
    // Two soldiers take the first places, so the gun's three crew members come to indices 2, 3 and
    // 4.
    for (std::int32_t i = 0; i < 2; ++i) {
        tower->InsertPassenger(Make<testunits::Soldier>(unittest::kRifleman, 30 + i, player), -1);
    }
    const auto gun = Gun();
    // Starting from Battle makes the change to March visible.
    gun->BattleState = Unit::Battle;
    // HitchTo empties the crew list, so the third member has to be picked out beforehand.
    const objects::GameObjectPtr third = gun->Crew.Members[2];
    const vec3 before = third->NextState().Transformation.GetPosition();
    gun->HitchTo(tower);

    EXPECT_NEAR(gun->NextState().Transformation.Angle, 0.5f - math::Pi, 1e-5f);
    const vec3 own = gun->Model.GetLocatorPosition(gun->GetDesc().ConnectorLocator);
    const vec3 hook = tower->Model.GetLocatorPosition(tower->GetUnitDesc().ConnectorLocator);
    // The gun faces the opposite way to the tower, so its own connector offset adds to the hook's
    // in the tower's axes. With the hook at z -3 and the gun's connector at z -2, the gun's origin
    // would lie 5 behind the tower's.
    const vec3 joined = math::TransformCoord(vec3(hook.x + own.x, 0.0f, hook.z + own.z),
                                             tower->CurrentState().Transformation.Matrix);
    // No ApplyChanges comes in between, so HitchTo itself must have moved the current state and
    // the drawn position too.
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
    EXPECT_TRUE(third->NextState().Transformation.GetPosition() == before);
    EXPECT_FALSE(tower->Passengers.Members[3]->NextState().Transformation.GetPosition() == before);
    // Gun and tower now refer to each other as child and parent, so both are handed to Keep before
    // the local pointers go.
    for (const objects::GameObjectPtr& object : {objects::GameObjectPtr(gun.get()), objects::GameObjectPtr(tower.get())}) {
        Keep(object);
    }
}

TEST_F(Cannons, TheCrewsStatesFollowTheFirstGunOnceEachUntilAReverse) {
    using G = objects::Armament;
    const std::int32_t states[] = {G::GS_Idle,    G::GS_Aiming, G::GS_Idle,  G::GS_Reverse, G::GS_Ready,
                                   G::GS_Idle,    G::GS_Aiming, G::GS_Reverse, G::GS_Ready, G::GS_Idle};
    // Read in pairs with the states above. The Idle at index 2 leaves the crew at 1; Reverse and
    // Ready then take it to 2 and 3, and the next Idle back to 0. In the second round it reaches 1
    // and stays there through Reverse, Ready and Idle.
    const std::int32_t crew[] = {0, 1, 1, 2, 3, 0, 1, 1, 1, 1};
    const auto gun = Gun();
    // Each result depends on the crew state left by the step before, so the entries cannot be
    // reordered or tested alone.
    for (std::size_t i = 0; i < std::size(states); ++i) {
        gun->Armament.Guns[0].Next.State = states[i];
        gun->SyncCrewWithGun();
        EXPECT_EQ(gun->GetCrewState(), crew[i]) << i;
    }
    const testsupport::LogCapture log(dir / "log.txt");
    // An unknown state is logged and refused: the crew keeps the 1 that the loop ended on.
    gun->SetCrewState(7);
    EXPECT_EQ(gun->GetCrewState(), 1);
    EXPECT_NE(log.Contents().find("Soldier::State(13, \"Field gun\") : Unknown(7)"), std::string::npos) << log.Contents();
}

TEST_F(Cannons, AKnockedOutGunDiesWhenItsCrewsDeathAnimationHasEnded) {
    const testsupport::LogCapture log(dir / "log.txt");
    const auto gun = Gun();
    gun->Die(false);
    EXPECT_NE(gun->GetFlags() & GameObject::Dying, 0u);
    EXPECT_EQ(gun->GetCrewState(), CannonState::CrewDead);
    gun->ApplyChanges();
    // A second call while the gun is dying logs a line and does not cut the animation short, as
    // the loop below shows.
    gun->Die(true);
    EXPECT_NE(log.Contents().find("Already dead!!!"), std::string::npos);
    const std::int32_t start = gun->CurrentState().Epoch;
    // At ten epochs a second, 1.5 s makes 15.
    const std::int32_t end = gun->AnimationEndEpoch;
    // The shipped gun's "crew_dead" runs 1.5 s.
    EXPECT_EQ(end - start, 15);
    // With the end at start + 15, the gun must still be alive after Live(start + 15) and dead
    // after Live(start + 16), which is why the loop runs to end + 1. The flag is read before
    // ApplyChanges, so Live itself has to set it.
    for (std::int32_t epoch = start + 1; epoch <= end + 1 && !IsDead(*gun); ++epoch) {
        gun->Live(epoch);
        EXPECT_EQ(IsDead(*gun), epoch - 1 >= end) << epoch;
        gun->ApplyChanges();
    }
    // Fails the test if the loop ran out without a death.
    EXPECT_TRUE(IsDead(*gun));
}

TEST_F(Cannons, ASavedGunComesBackInBattleOrMarchButNeverHalfway) {
    // Indexed by the saved value: 1 and 2 come back as Battle, 0 and 3 as March.
    const std::int32_t restored[] = {Unit::March, Unit::Battle, Unit::Battle, Unit::March};
    for (std::int32_t saved = 0; saved < 4; ++saved) {
        const auto gun = Gun();
        gun->BattleState = saved;
        gun->StoreSaveState();
        // Overwriting the field ensures that the value checked comes from the save state.
        gun->BattleState = -1;
        gun->RestoreFromSaveState();
        EXPECT_EQ(gun->BattleState, restored[saved]) << saved;
        EXPECT_EQ(gun->GetCrewState(), CannonState::CrewIdle);
    }
}

TEST_F(Cannons, TheRecoilKicksTheDrawnGunBackForFiveEpochs) {
    const auto gun = Gun();
    renderer.SetGraphDetail(1);
    gun->NextState().Epoch = 10;
    gun->CurrentState() = gun->NextState();
    // The recoil starts at epoch 10 with power 0.1, so epochs 11 and 14 still show it and 15 is
    // the first without.
    gun->SetStateTimer(-1, 0.1f);
    for (const std::int32_t epoch : {11, 14, 15}) {
        gun->NextState().Epoch = epoch;
        SetClock(1.0f + 0.025f);  // a quarter of the swing
        gun->InterpolateRenderTransformation(0.5f);
        // This is a distance, so the size of the kick is checked but not its direction.
        const float kick = (DrawnAt(*gun) - RenderAt(*gun)).Length();
        // (X / 3 - Y / 2) x radius x power at the swing's top.
        const float expected = std::sqrt(1.0f / 9.0f + 0.25f) * gun->Radius * std::sin(0.05f * math::Pi) * 0.1f;
        EXPECT_NEAR(kick, epoch < 15 ? expected : 0.0f, 1e-5f) << epoch;
    }
}

}  // namespace
