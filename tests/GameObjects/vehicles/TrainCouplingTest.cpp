// Rail cars coupling: on contact, by the Connect order and when made behind a leader; and
// uncoupling.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameObjects/vehicles/TrainFixture.h"

namespace {

using objects::GameObjectCommand;
using objects::Unit;
using traintest::kGround;
using traintest::kLocomotiveDesc;
using traintest::kWagonDesc;
using traintest::TestCar;
using traintest::vec3;

class TrainCoupling : public traintest::TrainWorld {};

bool Linked(const TestCar& a, const TestCar& b) {
    return (a.GetParent().get() == &b && b.GetChild().get() == &a) ||
           (a.GetChild().get() == &b && b.GetParent().get() == &a);
}

TEST_F(TrainCoupling, AWagonAheadCouplesAndIsPushedAlongOneBehindIsLeftAlone) {
    const auto car = AddCar(1, kLocomotiveDesc, -190.0f);
    const auto ahead = AddCar(2, kWagonDesc, -150.0f, math::Pi);  // facing the other way
    const auto behind = AddCar(3, kWagonDesc, -199.0f);
    Go(*car, 100.0f);
    const std::int32_t n = StepUntil(200, [&] { return ahead->IsConnected(); });
    ASSERT_GT(n, 0);
    // The locomotive stops in the epoch of the contact; the wagon is turned to the train's way.
    EXPECT_EQ(car->Next().Speed, 0.0f);
    EXPECT_EQ(car->GetParent().get(), ahead.get());
    EXPECT_EQ(ahead->GetChild().get(), car.get());
    EXPECT_EQ(ahead->IsReversed(), car->IsReversed());
    EXPECT_NEAR(std::fabs(ahead->Current().Transformation.Angle - car->Current().Transformation.Angle), 0.0f, 1e-4f);
    Step();
    // The wagon closed the gap: the couplings (front of the car, back of the turned wagon) meet.
    EXPECT_NEAR(ahead->Position().x - car->Position().x, 9.0f, 1e-3f);
    StepUntil(60, [] { return false; });
    EXPECT_NEAR(ahead->Position().x - car->Position().x, 9.0f, 1e-3f);
    EXPECT_GT(car->Position().x, -150.0f);
    EXPECT_EQ(ahead->Flags & (objects::GameObject::Dying | objects::GameObject::Dead), 0u);
    EXPECT_FALSE(behind->IsConnected());
    EXPECT_EQ(behind->Flags & (objects::GameObject::Dying | objects::GameObject::Dead), 0u);
    EXPECT_EQ(behind->Position(), vec3(-199, kGround, 0));
}

TEST_F(TrainCoupling, ALocomotiveMadeBehindALeaderStandsAtItsBackCoupling) {
    const auto leader = AddCar(1, kLocomotiveDesc, vec3(-50, kGround, 3), 0.3f);
    const auto wagon = AddCar(2, kWagonDesc, vec3(0, kGround, 0), 0.0f, false);
    wagon->CoupleTo(*leader);
    // Without coupling locators the couplings are the ends of the bounds: 5 behind the leader's
    // centre and 4 ahead of the wagon's.
    const vec3 expected = math::TransformCoord(vec3(-9, 0, 0), leader->Current().Transformation.Matrix);
    EXPECT_NEAR(math::Distance(wagon->Position(), expected), 0.0f, 1e-4f);
    EXPECT_EQ(wagon->Current().Transformation.Angle, leader->Current().Transformation.Angle);
    EXPECT_TRUE(Linked(*wagon, *leader));
    EXPECT_EQ(wagon->GetParent().get(), leader.get());
}

GameObjectCommand::CommandStatus Connect(TestCar& car, const objects::GameObjectPtr& target) {
    objects::ConnectCommand command(target, GameObjectCommand::OriginUnitScript);
    car.Connect(command, target);
    return static_cast<GameObjectCommand::CommandStatus>(command.Status);
}

TEST_F(TrainCoupling, ConnectIsRefusedForWhatCannotBeCoupled) {
    const auto car = AddCar(1, kLocomotiveDesc, -190.0f);
    // A chain of three wagons, the middle one linked on both sides.
    const auto first = AddCar(2, kWagonDesc, vec3(-100, kGround, 0), 0.0f);
    const auto middle = AddCar(3, kWagonDesc, vec3(), 0.0f, false);
    const auto last = AddCar(4, kWagonDesc, vec3(), 0.0f, false);
    middle->CoupleTo(*first);
    last->CoupleTo(*middle);
    // A wagon behind another locomotive.
    const auto other = AddCar(5, kLocomotiveDesc, 100.0f);
    const auto pulled = AddCar(6, kWagonDesc, vec3(), 0.0f, false);
    pulled->CoupleTo(*other);
    const auto tank = AddTank(7, vec3(50, kGround, 30));

    EXPECT_EQ(Connect(*car, middle), GameObjectCommand::StatusFailed);
    EXPECT_EQ(Connect(*car, pulled), GameObjectCommand::StatusFailed);
    EXPECT_EQ(Connect(*car, other), GameObjectCommand::StatusFailed);
    EXPECT_EQ(Connect(*car, tank), GameObjectCommand::StatusFailed);
    EXPECT_EQ(Connect(*first, last), GameObjectCommand::StatusFailed);  // given to a wagon
    // The end wagon of the free chain may be coupled.
    EXPECT_EQ(Connect(*car, last), GameObjectCommand::StatusStarted);
}

TEST_F(TrainCoupling, ConnectWithoutATargetUncouplesTheCarsBehind) {
    const auto car = AddCar(1, kLocomotiveDesc, -100.0f);
    const auto first = AddCar(2, kWagonDesc, vec3(), 0.0f, false);
    const auto second = AddCar(3, kWagonDesc, vec3(), 0.0f, false);
    const auto third = AddCar(4, kWagonDesc, vec3(), 0.0f, false);
    first->CoupleTo(*car);
    second->CoupleTo(*first);
    third->CoupleTo(*second);
    EXPECT_EQ(Connect(*first, objects::GameObjectPtr()), GameObjectCommand::StatusDone);
    EXPECT_TRUE(Linked(*car, *first));
    EXPECT_FALSE(first->GetChild());
    EXPECT_FALSE(second->GetParent());
    EXPECT_TRUE(Linked(*second, *third));
}

TEST_F(TrainCoupling, ConnectDrivesToTheWagonSlowingAsItNearsAndCouplesIt) {
    const auto car = AddCar(1, kLocomotiveDesc, -190.0f);
    // Near the rail point the order drives to: the car stops within 4 of it.
    const auto wagon = AddCar(2, kWagonDesc, 3.0f);
    const objects::GameObjectCommandPtr command(
        new objects::ConnectCommand(objects::GameObjectPtr(wagon.get()), GameObjectCommand::OriginPlayer));
    command->Add(*car, GameObjectCommand::ModeReplace);
    float slowest = 1.0f;
    const std::int32_t n = StepUntil(400, [&] {
        slowest = std::min(slowest, car->Next().MaxSpeed);
        return command->Status == GameObjectCommand::StatusDone;
    });
    ASSERT_GT(n, 0);
    EXPECT_LT(slowest, 1.0f);
    EXPECT_GT(slowest, 0.0f);
    EXPECT_TRUE(Linked(*car, *wagon));
    EXPECT_EQ(car->UnitFlags & Unit::PlayerLinkOrderBit, 0u);
    Step();
    // The wagon (4 long) closed up to the locomotive's front (5).
    EXPECT_NEAR(wagon->Position().x - car->Position().x, 9.0f, 1e-3f);
}

// A wagon keeps the locomotive it found until a link changes: every way the links change makes
// it look again. Each step's check asks every car, so each next step starts from kept answers.
TEST_F(TrainCoupling, TheLocomotiveFoundFollowsEveryChangeOfTheLinks) {
    const auto first = AddCar(1, kLocomotiveDesc, vec3(-100, kGround, 0), 0.0f, false);
    const auto a = AddCar(2, kWagonDesc, vec3(), 0.0f, false);
    const auto b = AddCar(3, kWagonDesc, vec3(), 0.0f, false);
    const auto second = AddCar(4, kLocomotiveDesc, vec3(100, kGround, 0), 0.0f, false);
    a->CoupleTo(*first);
    b->CoupleTo(*a);
    const auto link = [](TestCar& parent, TestCar& child) {
        parent.SetChild(objects::UnitPtr(&child));
        child.SetParent(objects::UnitPtr(&parent));
    };
    struct Case {
        const char* change;
        std::function<void()> make;
        const TestCar* ofA;
        const TestCar* ofB;
    };
    const Case cases[] = {
        {"coupled behind the first", [] {}, first.get(), first.get()},
        {"b let go of a", [&] { b->ReleaseParent(); }, first.get(), nullptr},
        {"b behind the second", [&] { link(*second, *b); }, first.get(), second.get()},
        // first <- a <- second <- b: a finds the locomotive among its children first.
        {"the second behind a", [&] { link(*a, *second); }, second.get(), second.get()},
        // Reversed, a's children lead to the first.
        {"the links of a's chain reversed", [&] { a->ReverseLinks(); }, first.get(), second.get()},
        {"a uncoupled from both", [&] {
             a->ReleaseParent();
             a->ReleaseChild();
         }, nullptr, second.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        EXPECT_EQ(a->FindLocomotive(), c.ofA);
        EXPECT_EQ(b->FindLocomotive(), c.ofB);
        EXPECT_EQ(first->FindLocomotive(), first.get());
        EXPECT_EQ(second->FindLocomotive(), second.get());
    }
}

}  // namespace
