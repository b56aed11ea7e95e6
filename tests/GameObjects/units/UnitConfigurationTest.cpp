// The battle and march configurations: the switch and its animation, deploying and crewing a
// gun from its passengers, and sending its crew away before it is limbered.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GameComponents/models/AnimationSet.h"
#include "GameObjects/units/UnitOrderFixture.h"

namespace {

using objects::PrepareToBattleCommand;
using objects::PrepareToTransportCommand;
using objects::Unit;
using ordertest::GameObjectCommand;
using ordertest::GameObjectCommandPtr;
using ordertest::vec3;

// A gun whose switches take 15 epochs, as an animation of 1.5 seconds does.
class SlowGun : public ordertest::RecordingTank {
public:
    using RecordingTank::RecordingTank;
    // The end is an absolute epoch, not a length: begun at epoch 40, the switch is over at 55.
    // Writing it here lets the test run without any animation set on the model.
    void PlayMarchToBattleAnimation() override { AnimationEndEpoch = CurrentState().Epoch + 15; }
    void PlayBattleToMarchAnimation() override { AnimationEndEpoch = CurrentState().Epoch + 15; }
};

// A gun whose switch plays the model's first set.
class AnimatedGun : public ordertest::RecordingTank {
public:
    using RecordingTank::RecordingTank;
    void PlayMarchToBattleAnimation() override { PlaySwitchAnimation(0); }
};

class UnitConfiguration : public ordertest::OrderWorld {};

// The gun's length comes from the set on its model: 1.5 seconds give 15 epochs, and 1.55 seconds
// give 15.5, cut to 15. Both must therefore end at epoch 115; with rounding up, the second would
// still be switching there.
TEST_F(UnitConfiguration, ASwitchTakesItsAnimationsLengthInEpochsTruncated) {
    for (const float seconds : {1.5f, 1.55f}) {
        const common::counted_ptr<AnimatedGun> gun(
            new AnimatedGun(ordertest::kTankDesc, 1, objects::Transformation(vec3(2, 1, 2), math::AxisY, 0.0f)));
        gun->Finish(managers::GetNullPlayer());
        const models::ModelPtr model = MakeModel(0.0f);
        model->Animation.Tracks.push_back(models::AnimationSet{L"deploy", seconds, {}, false});
        gun->Model.SetModel(model, -1);
        // Written directly, because a request for the configuration the gun is already in does
        // nothing.
        gun->BattleState = Unit::March;
        // The epoch has to be set before the switch starts, since the end is counted from it: 100
        // + 15 = 115.
        gun->CurrentUnitState().Epoch = 100;
        gun->SwitchToBattle();
        // One epoch short of the end. Together with the check at 115 this pins the boundary: the
        // end epoch itself already counts as finished.
        gun->CurrentUnitState().Epoch = 114;
        EXPECT_FALSE(gun->IsInBattleState()) << seconds;
        gun->CurrentUnitState().Epoch = 115;
        EXPECT_TRUE(gun->IsInBattleState()) << seconds;
    }
}

TEST_F(UnitConfiguration, ASwitchStartsOnlyFromItsStableStateAndEndsWithItsAnimation) {
    const common::counted_ptr<SlowGun> gun(
        new SlowGun(ordertest::kTankDesc, 1, objects::Transformation(vec3(2, 1, 2), math::AxisY, 0.0f)));
    gun->Finish(managers::GetNullPlayer());
    ASSERT_EQ(gun->BattleState, Unit::Battle);
    // Neither value is the settled battle state, so a request to march must be refused and leave
    // both the state and the order progress as they were.
    for (const std::int32_t state : {Unit::March, Unit::SwitchingToBattle}) {
        gun->BattleState = state;
        // Zeroed so that the transport mode bit, which an accepted switch raises, would show if
        // the refused one touched it.
        gun->OrderProgress = 0;
        gun->SwitchToMarch();
        EXPECT_EQ(gun->BattleState, state);
        EXPECT_EQ(gun->OrderProgress, 0u);
    }
    gun->BattleState = Unit::Battle;
    gun->SwitchToBattle();
    EXPECT_EQ(gun->BattleState, Unit::Battle);

    gun->CurrentUnitState().Epoch = 40;
    gun->SwitchToMarch();
    EXPECT_EQ(gun->BattleState, Unit::SwitchingToMarch);
    EXPECT_NE(gun->OrderProgress & Unit::OP_TransportMode, 0u);
    // Still in between at 54, one before 40 + 15: the gun then answers no to both questions, so
    // "not in march" must not be read as "in battle".
    gun->CurrentUnitState().Epoch = 54;
    EXPECT_FALSE(gun->IsInMarchState());
    EXPECT_FALSE(gun->IsInBattleState());
    // No epoch is run between the two checks; asking whether the switch is over is what settles
    // the state to March.
    gun->CurrentUnitState().Epoch = 55;
    EXPECT_TRUE(gun->IsInMarchState());
    EXPECT_EQ(gun->BattleState, Unit::March);

    // The current epoch is still 55, so this switch ends at 70. The transport mode bit drops as
    // soon as it starts, not when it ends.
    gun->SwitchToBattle();
    EXPECT_EQ(gun->BattleState, Unit::SwitchingToBattle);
    EXPECT_EQ(gun->OrderProgress & Unit::OP_TransportMode, 0u);
    gun->CurrentUnitState().Epoch = 70;
    EXPECT_TRUE(gun->IsInBattleState());
}

TEST_F(UnitConfiguration, PreparingForBattleMovesSoldierPassengersIntoTheCrewOneAnEpoch) {
    const auto gun = AddTank(1, vec3(2, 1, 2));
    Board(*gun, 2, true, true);
    // One member is already in the crew and four passengers follow, so two places are open: two
    // passengers move over and two remain.
    gun->Crew.SetCapacity(3);
    for (std::int32_t id = 3; id < 7; ++id) {
        Board(*gun, id, false, true);
    }
    gun->BattleState = Unit::March;
    const auto prepare = Give(*gun, new PrepareToBattleCommand(objects::GameObjectPtr(gun.get()), 3));
    std::vector<std::int32_t> crew;
    // The first epoch only starts the switch and the crew stays at 1. The next two epochs move one
    // passenger each, giving 2 and 3, and the last two show that a full crew takes no more.
    for (int i = 0; i < 5; ++i) {
        RunEpoch();
        crew.push_back(gun->Crew.GetCount());
        if (i == 0) {
            EXPECT_EQ(gun->BattleState, Unit::SwitchingToBattle);
            EXPECT_NE(gun->MovingFlags & 0x8000u, 0u);
        }
    }
    EXPECT_EQ(crew, (std::vector<std::int32_t>{1, 2, 3, 3, 3}));
    EXPECT_EQ(prepare->Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(gun->Passengers.GetCount(), 2);
    EXPECT_EQ(gun->BattleState, Unit::Battle);
    EXPECT_EQ(gun->MovingFlags & 0x8000u, 0u);
}

TEST_F(UnitConfiguration, PreparingForAFullTransportPutsTheCrewOnTheGroundThenLimbers) {
    const auto transport = AddTank(1, vec3(30, 1, 2));
    const auto gun = AddTank(2, vec3(2, 1, 2));
    std::vector<common::counted_ptr<ordertest::RecordingTank>> riders;
    for (std::int32_t id = 3; id < 6; ++id) {
        riders.push_back(Board(*gun, id, true, true));
    }
    // Read from the desc so that the expected sequence follows the unit's data. A delay above 1
    // keeps the wait distinct from the one member an epoch that follows it.
    const std::int32_t delay = gun->GetUnitDesc().UnloadDelay;
    ASSERT_GT(delay, 1);
    const auto prepare = Give(*gun, new PrepareToTransportCommand(objects::GameObjectPtr(transport.get()), 3));
    std::vector<std::int32_t> crew;
    // The wait, three epochs for three members and one more to see the count rest at zero. With a
    // delay of 5 that is nine epochs: 3 five times, then 2, 1, 0, 0.
    for (int i = 0; i < delay + 4; ++i) {
        RunEpoch();
        crew.push_back(gun->Crew.GetCount());
    }
    // The parentheses choose the constructor that takes a count and a value: `delay` copies of 3,
    // not a list of two numbers.
    std::vector<std::int32_t> expected(static_cast<std::size_t>(delay), 3);
    expected.insert(expected.end(), {2, 1, 0, 0});
    EXPECT_EQ(crew, expected);
    EXPECT_EQ(prepare->Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(gun->BattleState, Unit::March);
    EXPECT_TRUE(transport->Passengers.IsEmpty());
    // The test's own references keep the riders readable after they have left the crew. A cleared
    // Cargo flag shows that they stand outside and were not moved into the transport.
    for (const auto& rider : riders) {
        EXPECT_EQ(rider->Flags & objects::GameObject::Cargo, 0u);
    }
}

}  // namespace
