// A unit relative to another: the towing link and the dragging of the towed unit, following,
// hitching and unhitching, and the nested disables of the movement.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Constants.h"
#include "GameObjects/units/UnitOrderFixture.h"

namespace {

using objects::ConnectCommand;
using objects::DisconnectCommand;
using objects::EnableMovingCommand;
using objects::FollowCommand;
using objects::Unit;
using objects::UnitPtr;
using ordertest::RecordingTank;
using ordertest::GameObjectCommand;
using ordertest::GameObjectCommandPtr;
using ordertest::vec3;

using TankPtr = common::counted_ptr<RecordingTank>;

// Builds tractors and guns out of plain tanks and joins them in two ways. Link sets both ends
// directly, for tests of the link and of the towed placement alone, while the hitch tests give
// orders and run epochs until the units have joined themselves. Place writes and Position reads
// the next unit state, so a placement can be checked without running an epoch.
class UnitTowing : public ordertest::OrderWorld {
protected:
    UnitTowing() {
        WriteTankDesc([](objects::TankDesc& desc) { desc.ConnectorLocator = 0; });
    }

    // A tractor whose hook is 2 behind its centre, with four passenger places.
    TankPtr AddTractor(std::int32_t id, const vec3& at, float angle = 0.0f) {
        const TankPtr tractor = AddTank(id, at, angle);
        tractor->Model.SetModel(MakeModel(-2.0f), -1);
        // Four places take the gun's crew of three with one to spare; a hitch needs room for the
        // whole crew.
        tractor->Passengers.SetCapacity(4);
        return tractor;
    }
    // A gun whose trail is 1.5 behind its centre, with a crew of three.
    TankPtr AddGun(std::int32_t id, const vec3& at, float angle = 0.0f) {
        const TankPtr gun = AddTank(id, at, angle);
        gun->Model.SetModel(MakeModel(-1.5f), -1);
        // A plain tank here can tow, which is why AddTractor sets no bit. The gun swaps that
        // ability for being towed.
        gun->Capabilities = (gun->Capabilities & ~Unit::CanTowBit) | Unit::CanBeTowedBit;
        for (std::int32_t i = 0; i < 3; ++i) {
            // Ten ids are set aside for each gun, so crews do not collide: gun 2 gets 120 to 122,
            // gun 3 gets 130 to 132.
            Board(*gun, 100 + id * 10 + i, true, true);
        }
        return gun;
    }
    // Sets each side by hand, with no check of distance, crew or capabilities, so the units may
    // stand anywhere.
    static void Link(Unit& tractor, Unit& gun) {
        tractor.SetChild(UnitPtr(&gun));
        gun.SetParent(UnitPtr(&tractor));
    }
    static void Place(Unit& unit, const vec3& at, float angle) {
        unit.NextUnitState().Transformation = objects::Transformation(at, math::AxisY, angle);
    }
    static vec3 Position(const Unit& unit) { return unit.NextUnitState().Transformation.GetPosition(); }
};

TEST_F(UnitTowing, ANewChildReleasesTheOldOneAndReleasingOneSideReleasesBoth) {
    const auto tractor = AddTractor(1, vec3(2, 1, 2));
    const auto first = AddGun(2, vec3(-10, 1, 2));
    const auto second = AddGun(3, vec3(-10, 1, 20));
    // Puts the gun in the state of a towed gun of the player's: own, not selectable, in transport
    // mode. The release has to undo the last two.
    first->Flags2 |= objects::GameObject::Own;
    first->Flags &= ~objects::GameObject::OwnSelectable;
    first->OrderProgress |= Unit::OP_TransportMode;
    Link(*tractor, *first);
    tractor->SetChild(UnitPtr(second.get()));
    EXPECT_EQ(tractor->GetChild(), UnitPtr(second.get()));
    EXPECT_FALSE(first->GetParent());
    EXPECT_TRUE(tractor->NearbyUnits.Contains(first.get()));
    EXPECT_NE(first->Flags & objects::GameObject::OwnSelectable, 0u);
    EXPECT_EQ(first->OrderProgress & Unit::OP_TransportMode, 0u);

    // Completes the pair from the gun's side, so that the release which follows starts at a gun
    // that has a parent.
    second->SetParent(UnitPtr(tractor.get()));
    second->ReleaseParent();
    EXPECT_FALSE(tractor->GetChild());
    EXPECT_FALSE(tractor->IsConnected());
    Link(*tractor, *second);
    tractor->ReleaseChild();
    EXPECT_FALSE(second->GetParent());
}

TEST_F(UnitTowing, OnAGentleBendTheTowBarKeepsItsLength) {
    const auto tractor = AddTractor(1, vec3(10, 1, 2));
    const auto gun = AddGun(2, vec3(4, 1, 2));
    Link(*tractor, *gun);
    // The hook, 2 behind the new centre, comes to about (9.01, 2.70). The gun at (4, 2) is then
    // about 5 away and has to be drawn in to 1.5, its own length from centre to trail.
    Place(*tractor, vec3(11, 1, 2.5f), 0.1f);
    tractor->UpdateTowedPlacement();
    const vec3 hook = tractor->GetConnectorPosition(tractor->NextUnitState().Transformation);
    const vec3 trail = gun->GetConnectorPosition(gun->NextUnitState().Transformation);
    EXPECT_NEAR(objects::HorizontalDistance(hook, Position(*gun)), 1.5f, 1e-4f);
    // The gun turned towards the hook: its trail lies on the bar.
    EXPECT_NEAR(objects::HorizontalDistance(hook, trail), 0.0f, 1e-3f);
    EXPECT_NE(gun->MovingFlags & (Unit::MovedThisEpoch | Unit::TurnedThisEpoch), 0u);
}

TEST_F(UnitTowing, OnASharpBendTheGunFollowsTheTurnAndKeepsMostOfItsHeading) {
    const auto tractor = AddTractor(1, vec3(10, 1, 2));
    const auto gun = AddGun(2, vec3(4, 1, 2));
    Link(*tractor, *gun);
    // The tractor swings round beside the gun, heading towards +z: the gap between the hook and
    // the trail, turned with the tractor, moves the gun.
    Place(*tractor, vec3(4, 1, 3), -math::HalfPi);
    tractor->UpdateTowedPlacement();
    const vec3 at = Position(*gun);
    // The hook is now at (4, 1) and the trail still at (2.5, 2), a gap of (1.5, -1). Turned a
    // quarter with the tractor it becomes (1, 1.5), and added to the gun's old place (4, 2) it
    // gives (5, 3.5).
    EXPECT_NEAR(at.x, 5.0f, 1e-4f);
    EXPECT_NEAR(at.z, 3.5f, 1e-4f);
    // Only a twentieth of a quarter turn, about 0.079 radians. The sign is opposite to the
    // tractor's turn because the hook lies towards -z from the gun's old place.
    EXPECT_NEAR(gun->NextUnitState().Transformation.Angle, 0.05f * math::HalfPi, 1e-4f);
}

TEST_F(UnitTowing, AFollowerReplansEveryFifteenEpochsOnlyWhenItsGoalDrifted) {
    const auto leader = AddTank(1, vec3(60, 1, 2));
    const auto follower = AddTank(2, vec3(2, 1, 2));
    const auto near = AddTank(3, vec3(64, 1, 2));
    const auto follow = Give(*follower, new FollowCommand(objects::GameObjectPtr(leader.get()), 6.0f, 0));
    Give(*near, new FollowCommand(objects::GameObjectPtr(leader.get()), 6.0f, 0));
    RunEpoch();
    // The order is done in its first epoch; the following goes on through the interaction target
    // it leaves behind, not through the order queue.
    EXPECT_EQ(follow->Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(follower->GetInteractionTarget(), objects::GameObjectPtr(leader.get()));
    // A predicate that is never true runs the full count: 1 + 13 makes 14 epochs, one short of the
    // first check.
    RunUntil(13, [] { return false; });
    EXPECT_EQ(follower->MovingFlags & Unit::MoveUnderWay, 0u);
    RunEpoch();  // 15
    ASSERT_NE(follower->MovingFlags & Unit::MoveUnderWay, 0u);
    EXPECT_EQ(follower->NextUnitState().Goal, vec3(60, 1, 2));
    // The one standing within reach stays.
    EXPECT_EQ(near->MovingFlags & Unit::MoveUnderWay, 0u);

    // A small drift of the leader leaves the goal; a large one is seen at the next check.
    const auto move = [&](const vec3& to) {
        // Both states are moved, so the leader stands at the new place whichever of the two is
        // read.
        leader->SetCurrentPosition(to);
        leader->NextUnitState().Transformation.SetPosition(to);
    };
    // The leader is now 3 from the stored goal, which the check at epoch 30 tolerates. The next
    // move puts it 38 away, yet the goal holds through epoch 44 and changes at 45.
    move(vec3(63, 1, 2));
    RunUntil(15, [] { return false; });  // 30
    EXPECT_EQ(follower->NextUnitState().Goal, vec3(60, 1, 2));
    move(vec3(60, 1, 40));
    RunUntil(14, [] { return false; });
    EXPECT_EQ(follower->NextUnitState().Goal, vec3(60, 1, 2));
    RunEpoch();  // 45
    EXPECT_EQ(follower->NextUnitState().Goal, vec3(60, 1, 40));
}

TEST_F(UnitTowing, AHitchTurnsBothBacksBoardsTheCrewDocksSlowlyAndLinks) {
    const auto tractor = AddTractor(1, vec3(2, 1, 2));
    const auto gun = AddGun(2, vec3(20, 1, 2));
    gun->Flags2 |= objects::GameObject::Own;
    gun->Flags |= objects::GameObject::OwnSelectable;
    const auto hitch = Give(*tractor, new ConnectCommand(objects::GameObjectPtr(gun.get()), 0));
    RunEpoch();
    EXPECT_EQ(hitch->Status, GameObjectCommand::StatusStarted);
    EXPECT_NE(tractor->UnitFlags & Unit::PlayerLinkOrderBit, 0u);
    // This is 5.25, one and a half times the two connector offsets together, 2 + 1.5.
    EXPECT_FLOAT_EQ(tractor->InteractionDistance, 1.5f * 3.5f);

    float largestStep = 0.0f;
    float largestTurn = 0.0f;
    bool docking = false;
    // The predicate also measures: after each epoch it compares the current state with the next
    // one. The first docking epoch only sets the flag, so a step that still belongs to the
    // manoeuvre before it does not count against the docking limits.
    const std::int32_t epochs = RunUntil(600, [&] {
        if ((tractor->MovingFlags & Unit::MoveTowedPreparing) != 0 && tractor->AimingWholeUnitState == 2) {
            const objects::UnitState& now = tractor->CurrentUnitState();
            const objects::UnitState& next = tractor->NextUnitState();
            if (docking) {
                largestStep = std::max(largestStep, objects::HorizontalDistance(now.Transformation.GetPosition(),
                                                                                next.Transformation.GetPosition()));
                // The difference is normalized so that a heading crossing the wrap of the angle
                // does not look like a nearly full turn.
                largestTurn = std::max(largestTurn, std::fabs(math::NormalizeAngle(next.Transformation.Angle -
                                                                                   now.Transformation.Angle)));
            }
            docking = true;
        }
        return hitch->Status != GameObjectCommand::StatusStarted;
    });
    // A count above zero means the order left its started state within the 600 epochs.
    ASSERT_GT(epochs, 0);
    EXPECT_EQ(hitch->Status, GameObjectCommand::StatusDone);
    EXPECT_TRUE(docking);
    EXPECT_LE(largestStep, 0.1f + 1e-5f);
    EXPECT_LE(largestTurn, 0.1f + 1e-5f);
    EXPECT_EQ(tractor->GetChild(), UnitPtr(gun.get()));
    EXPECT_EQ(gun->GetParent(), UnitPtr(tractor.get()));
    EXPECT_EQ(gun->Flags & objects::GameObject::OwnSelectable, 0u);
    EXPECT_EQ((tractor->MovingFlags | gun->MovingFlags) & Unit::MoveHeldByLink, 0u);
    // The three men have moved from the gun's crew to the tractor's passenger places.
    EXPECT_EQ(tractor->Passengers.GetCount(), 3);
    EXPECT_TRUE(gun->Crew.IsEmpty());
    EXPECT_EQ(gun->BattleState, Unit::March);
    // Back to back, the connectors together.
    const vec3 p = Position(*tractor);
    const vec3 q = Position(*gun);
    // Gives the cosine between the unit's heading, taken from the first matrix row, and a
    // direction on the ground. Above 0.9 means within about 26 degrees; each unit is tested
    // against the direction leading away from the other.
    const auto facing = [](const Unit& unit, const vec3& away) {
        const math::mat4x4& m = unit.NextUnitState().Transformation.Matrix;
        return (m.m[0][0] * away.x + m.m[0][2] * away.z) / std::hypot(away.x, away.z);
    };
    EXPECT_GT(facing(*tractor, p - q), 0.9f);
    EXPECT_GT(facing(*gun, q - p), 0.9f);
    EXPECT_LT(objects::HorizontalDistance(tractor->GetConnectorPosition(tractor->NextUnitState().Transformation),
                                          gun->GetConnectorPosition(gun->NextUnitState().Transformation)),
              0.15f);
    EXPECT_EQ(tractor->UnitFlags & Unit::PlayerLinkOrderBit, 0u);

    // Driven to a point, the tractor unhitches the gun there.
    const auto drop = Give(*tractor, new DisconnectCommand(vec3(2, 1, 60), 0));
    // Waits for the queue as well as the link, so that the order has finished when its status is
    // read.
    ASSERT_GT(RunUntil(600, [&] { return !tractor->GetChild() && tractor->OrderQueue.empty(); }), 0);
    EXPECT_EQ(drop->Status, GameObjectCommand::StatusDone);
    EXPECT_FALSE(gun->GetParent());
    EXPECT_EQ(gun->BattleState, Unit::Battle);
    EXPECT_LT(objects::HorizontalDistance(tractor->CurrentUnitState().Transformation.GetPosition(), vec3(2, 1, 60)),
              4.5f);
    // The gun's limit is wider than the tractor's by 3.5, the distance between the two centres
    // when the connectors meet.
    EXPECT_LT(objects::HorizontalDistance(gun->CurrentUnitState().Transformation.GetPosition(), vec3(2, 1, 60)), 8.0f);
    EXPECT_EQ(tractor->SuspendCount, 0);
}

TEST_F(UnitTowing, AHitchFailsWithoutRoomWithoutTheAbilityOrOnADeadGun) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture; they work only on
        // the two units passed in.
        void (*spoil)(Unit& tractor, Unit& gun);
    };
    // Each row spoils one condition of a hitch that would otherwise succeed. Two places, for
    // example, are too few for a crew of three.
    const Case cases[] = {
        {"no room", [](Unit& tractor, Unit&) { tractor.Passengers.SetCapacity(2); }},
        {"cannot tow", [](Unit& tractor, Unit&) { tractor.Capabilities &= ~Unit::CanTowBit; }},
        {"cannot be towed", [](Unit&, Unit& gun) { gun.Capabilities &= ~Unit::CanBeTowedBit; }},
        {"dead", [](Unit&, Unit& gun) { gun.Flags |= objects::GameObject::Dying; }},
    };
    std::int32_t id = 1;
    for (const Case& c : cases) {
        // All cases share one world. The id grows by two, so the pairs stand 40 apart, at z = 22,
        // 62, 102 and 142, and do not disturb each other.
        const float z = 2.0f + 20.0f * static_cast<float>(id);
        const auto tractor = AddTractor(id, vec3(2, 1, z));
        const auto gun = AddGun(id + 1, vec3(20, 1, z));
        id += 2;
        c.spoil(*tractor, *gun);
        const auto hitch = Give(*tractor, new ConnectCommand(objects::GameObjectPtr(gun.get()), 0));
        RunEpoch();
        EXPECT_EQ(hitch->Status, GameObjectCommand::StatusFailed) << c.name;
        EXPECT_FALSE(tractor->GetInteractionTarget()) << c.name;
    }
}

TEST_F(UnitTowing, ADisconnectWithoutAGunFailsAtOnce) {
    const auto tractor = AddTractor(1, vec3(2, 1, 2));
    const auto drop = Give(*tractor, new DisconnectCommand(vec3(2, 1, 60), 0));
    RunEpoch();
    EXPECT_EQ(drop->Status, GameObjectCommand::StatusFailed);
    EXPECT_EQ(tractor->MovingFlags & Unit::MoveUnderWay, 0u);
    // An unhitch without a gun is done.
    const auto unhitch = Give(*tractor, new ConnectCommand(objects::GameObjectPtr(), 0));
    RunUntil(2, [] { return false; });
    EXPECT_EQ(unhitch->Status, GameObjectCommand::StatusDone);
}

TEST_F(UnitTowing, TwoDisablesNeedTwoEnablesAndTheFirstHaltsTheMovement) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    const std::uint32_t able = tank->Capabilities & (Unit::CanMoveBit | Unit::CanTurnBit);
    ASSERT_EQ(able, Unit::CanMoveBit | Unit::CanTurnBit);
    // A move has to be under way for the first disable to have something to halt. The second finds
    // none, so the callback gets a single code.
    tank->SetMoveGoal(vec3(80, 1, 2), 0.0f, RecordCallback());
    Give(*tank, new EnableMovingCommand(false, 0));
    Give(*tank, new EnableMovingCommand(false, 0));
    RunUntil(4, [] { return false; });
    EXPECT_EQ(tank->Codes, std::vector<std::int32_t>{Unit::MoveHalted});
    EXPECT_EQ(tank->DisableMovingCount, 2);
    EXPECT_EQ(tank->Capabilities & able, 0u);
    // Lowers the count from 2 to 1, which is still disabled, so neither ability returns.
    Give(*tank, new EnableMovingCommand(true, 0));
    RunUntil(2, [] { return false; });
    EXPECT_EQ(tank->Capabilities & able, 0u);
    Give(*tank, new EnableMovingCommand(true, 0));
    // One enable more than there were disables: the count has to stay at 0 and not fall to -1, or
    // a later disable would have no effect.
    Give(*tank, new EnableMovingCommand(true, 0));
    RunUntil(4, [] { return false; });
    EXPECT_EQ(tank->Capabilities & able, able);
    EXPECT_EQ(tank->DisableMovingCount, 0);

    // A unit that could not turn does not learn it from an enable.
    tank->Capabilities &= ~Unit::CanTurnBit;
    Give(*tank, new EnableMovingCommand(false, 0));
    Give(*tank, new EnableMovingCommand(true, 0));
    RunUntil(4, [] { return false; });
    EXPECT_EQ(tank->Capabilities & able, Unit::CanMoveBit);
}

}  // namespace
