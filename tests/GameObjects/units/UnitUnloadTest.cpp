// Cargo leaving a unit: the ramp a member drives along, and the scripts' orders that unload
// every member one after the other, or only the last passenger.

#include <gtest/gtest.h>

#include <vector>

#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/map/GameMap.h"
#include "GameObjects/UnitFixture.h"
#include "support/TestGameMap.h"

namespace {

using math::vec3;
using objects::GameObject;
using objects::GameObjectCommand;
using objects::GameObjectPtr;
using objects::VehicleDesc;
using testunits::Soldier;
using testunits::Vehicle;
using unittest::kRifleman;
using unittest::kTruck;

// The truck model's "locator_unload" and "locator_unload_start", in the model.
const vec3 kUnload(-3.4f, 0.0f, 0.0f);
// The ramp thus begins 1 above its end and runs 1.6 along negative x, from -1.8 to -3.4.
const vec3 kUnloadStart(-1.8f, 1.0f, 0.0f);

// Compares by distance because points that went through a rotated matrix at coordinates around 100
// do not come out bit for bit the same.
bool Near(const vec3& a, const vec3& b) { return (a - b).Length() < 1e-4f; }

// Builds trucks with people aboard and calls the unload orders directly, one call standing for one
// epoch. The first call of an order starts it and attaches a member to the ramp; later calls count
// the delay down and put the member out.
class UnitUnload : public unittest::UnitWorld {
protected:
    // A truck with its crew and two riflemen aboard (the last one boarded is id 21).
    common::counted_ptr<Vehicle> LoadedTruck(const std::wstring& desc = kTruck) {
        const auto truck = Make<Vehicle>(desc, 1);
        for (std::int32_t id : {20, 21}) {
            truck->InsertPassenger(Make<Soldier>(kRifleman, id), -1);
        }
        return truck;
    }
    // Counts crew and passengers together, so a drop marks a departure whichever list the member
    // came from.
    static std::int32_t Aboard(const Vehicle& truck) { return truck.Crew.GetCount() + truck.Passengers.GetCount(); }
};

TEST_F(UnitUnload, TheAttachedMemberRunsDownTheRampFromTheStartLocatorInTheDelay) {
    const auto truck = LoadedTruck();
    // Away from the origin and turned, so that a position left in model space would not pass for a
    // world position.
    const objects::Transformation placement(vec3(100.0f, 2.0f, 50.0f), math::AxisY, 0.5f);
    truck->NextState().Transformation = placement;
    const GameObjectPtr rider = truck->Passengers.GetLast();
    // Attaching a member also loads the countdown from the descriptor, here 5.
    truck->SetAttachedUnit(rider);
    EXPECT_EQ(truck->AttachedUnitDelay, 5);
    const vec3 target = math::TransformCoord(kUnload, placement.Matrix);
    const vec3 start = math::TransformCoord(kUnloadStart, placement.Matrix);
    // The counter runs down while the member goes from start to target. At 5 the fraction is 5 / 5
    // and he stands on the start locator, at 3 he has 0.6 of the way left, and at 1 he is a fifth
    // short of the end.
    for (std::int32_t counter = 5; counter >= 1; --counter) {
        SCOPED_TRACE(counter);
        truck->AttachedUnitDelay = counter;
        // The flags are taken away before each placing, so finding them set again proves that this
        // call raised them and not an earlier one.
        rider->Flags &= ~(GameObject::RenderPlacementStale | GameObject::Visible | GameObject::NextStateChanged);
        truck->PlaceCargo();
        const objects::Transformation& at = rider->NextState().Transformation;
        EXPECT_TRUE(Near(at.GetPosition(), target + (start - target) * (static_cast<float>(counter) / 5.0f)));
        EXPECT_NEAR(at.Angle, 0.5f, 1e-6f);
        const std::uint32_t shown = GameObject::RenderPlacementStale | GameObject::Visible | GameObject::NextStateChanged;
        EXPECT_EQ(rider->Flags & shown, shown);
        // Drawn relative to the carrier.
        EXPECT_TRUE(static_cast<Soldier&>(*rider).RenderPlacement.Equals(at.Matrix * placement.Inverse));
    }
    // Run out: the member sits at its seat again until it is put outside.
    truck->AttachedUnitDelay = 0;
    truck->PlaceCargo();
    math::mat4x4 seat;
    truck->Model.GetLocatorTransform(3, seat);
    // A seat is a matrix in the model, so it is multiplied by the truck's placement to get the
    // world matrix. The member is still attached here: the counter at 0 alone takes him off the
    // ramp.
    EXPECT_TRUE(rider->NextState().Transformation.Matrix.Equals(seat * placement.Matrix));
}

TEST_F(UnitUnload, WithoutADelayTheMemberStandsAtTheUnloadLocator) {
    WriteVariant<VehicleDesc>(kTruck, L"quick.dsc", [](VehicleDesc& d) { d.UnloadDelay = 0; });
    const auto truck = LoadedTruck(L"quick.dsc");
    const GameObjectPtr rider = truck->Passengers.GetLast();
    truck->SetAttachedUnit(rider);
    // A running counter over a descriptor delay of 0 is forced by hand. The fraction counter /
    // delay would then be 3 / 0, so the member has to be placed at the end of the ramp without
    // that division.
    truck->AttachedUnitDelay = 3;
    truck->PlaceCargo();
    // The truck was made without a placement of its own, so model and world coordinates can be
    // compared directly.
    EXPECT_TRUE(Near(rider->NextState().Transformation.GetPosition(), kUnload));
}

TEST_F(UnitUnload, EveryPassengerThenEveryCrewMemberLeavesAfterTheDelay) {
    const auto truck = LoadedTruck();
    // The crew is held here because members who leave are gone from the truck's list, and their
    // flags are read afterwards.
    const GameObjectPtr crew[] = {truck->Crew.GetAt(0), truck->Crew.GetAt(1)};
    const common::counted_ptr<objects::UnloadAllScriptCommand> order(
        new objects::UnloadAllScriptCommand(GameObjectCommand::OriginUnitScript));
    // The starting call attaches the rifleman who boarded last and suspends the truck. Nobody has
    // left yet, and the epochs below are counted from the next call.
    truck->UnloadAllScript(*order);
    EXPECT_EQ(order->Status, GameObjectCommand::StatusStarted);
    EXPECT_EQ(truck->AttachedUnit->Id, 21);
    EXPECT_EQ(truck->SuspendCount, 1) << "the carrier holds still while it unloads";

    std::vector<std::int32_t> leaving;
    // The limit lies one past the last expected departure at 16, so an order that does not finish
    // fails the test instead of looping on.
    for (std::int32_t epoch = 1; epoch <= 17 && order->Status == GameObjectCommand::StatusStarted; ++epoch) {
        const std::int32_t before = Aboard(*truck);
        truck->UnloadAllScript(*order);
        if (Aboard(*truck) < before) {
            leaving.push_back(epoch);
        }
    }
    // The gaps are 5, 5, 1 and 5 epochs, so the four are out after 16 calls and not after 20.
    EXPECT_EQ(leaving, (std::vector<std::int32_t>{5, 10, 11, 16}));
    EXPECT_EQ(order->Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(truck->SuspendCount, 0);
    EXPECT_FALSE(truck->AttachedUnit);
    for (const GameObjectPtr& member : crew) {
        EXPECT_EQ(member->Flags & GameObject::Cargo, 0u);
        EXPECT_LE(member->Health, member->GetMaxHealth()) << "put out injured";
    }
}

TEST_F(UnitUnload, TheScriptsOrdersEndAtOnceWithoutAnybodyToUnload) {
    const auto truck = Make<Vehicle>(kTruck, 1);
    // The truck has a crew of two and no passengers, so this leaves nobody aboard.
    truck->KillCrewMembers(2);
    objects::UnloadAllScriptCommand all(GameObjectCommand::OriginUnitScript);
    truck->UnloadAllScript(all);
    EXPECT_EQ(all.Status, GameObjectCommand::StatusFailed);
    objects::UnloadLastCommand last(GameObjectCommand::OriginUnitScript);
    truck->UnloadLast(last);
    EXPECT_EQ(last.Status, GameObjectCommand::StatusFailed);
    EXPECT_EQ(truck->SuspendCount, 0) << "a refused order holds nothing";

    // A crew member sent out is let go instead of unloaded.
    const auto sender = Make<Vehicle>(kTruck, 5);
    // Stands for a member on an errand outside. The order starts by dropping this reference, and
    // nobody is put on the ramp in the same call.
    sender->CrewMember = sender->Crew.GetFirst();
    objects::UnloadAllScriptCommand again(GameObjectCommand::OriginUnitScript);
    sender->UnloadAllScript(again);
    EXPECT_EQ(again.Status, GameObjectCommand::StatusStarted);
    EXPECT_FALSE(sender->CrewMember);
    EXPECT_FALSE(sender->AttachedUnit);
    EXPECT_EQ(sender->SuspendCount, 1);
    again.Cancel();
    // The call after the cancel is what ends the order and takes back the suspension. A cancelled
    // order counts as done, not as failed.
    sender->UnloadAllScript(again);
    EXPECT_EQ(again.Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(sender->SuspendCount, 0);
}

TEST_F(UnitUnload, TheLastPassengerLeavesUninjuredAfterTheDelay) {
    const auto truck = LoadedTruck();
    const GameObjectPtr last = truck->Passengers.GetLast();
    // Less than full health but well above zero, so that an injury on leaving would show as a
    // change from 50.
    last->Health = 50.0f;
    objects::UnloadLastCommand order(GameObjectCommand::OriginUnitScript);
    truck->UnloadLast(order);
    EXPECT_EQ(order.Status, GameObjectCommand::StatusStarted);
    EXPECT_EQ(truck->AttachedUnit, last);
    EXPECT_EQ(truck->SuspendCount, 1);
    // Four calls after the starting one must leave the order running. The fifth, below the loop,
    // completes the delay of 5.
    for (std::int32_t epoch = 1; epoch < 5; ++epoch) {
        truck->UnloadLast(order);
        EXPECT_EQ(order.Status, GameObjectCommand::StatusStarted) << epoch;
    }
    truck->UnloadLast(order);
    EXPECT_EQ(order.Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(truck->Passengers.GetCount(), 1);
    EXPECT_EQ(last->Health, 50.0f);
    EXPECT_EQ(last->Flags & GameObject::Cargo, 0u);
    EXPECT_FALSE(truck->AttachedUnit);
    EXPECT_EQ(truck->SuspendCount, 0);

    // Another unit on the ramp holds a new order back; a cancel with nobody attached ends it.
    truck->SetAttachedUnit(truck->Crew.GetFirst());
    objects::UnloadLastCommand held(GameObjectCommand::OriginUnitScript);
    truck->UnloadLast(held);
    // A busy ramp does not fail the order but leaves it new, so that it can be called again once
    // the ramp is free.
    EXPECT_EQ(held.Status, GameObjectCommand::StatusNew);
    truck->ResetAttachedUnit();
    truck->UnloadLast(held);
    held.Cancel();
    // The call before attached the last passenger. Detaching him after the cancel leaves nothing
    // to wait for, so the next call ends the order and he stays aboard.
    truck->ResetAttachedUnit();
    truck->UnloadLast(held);
    EXPECT_EQ(held.Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(truck->Passengers.GetCount(), 1);
}

// Water under an amphibian refuses both orders; dry ground, or a map without a path grid, not.
TEST_F(UnitUnload, AnAmphibianAfloatUnloadsNobody) {
    WriteVariant<VehicleDesc>(kTruck, L"boat.dsc", [](VehicleDesc& d) {
        d.IsAmphibian = true;
        d.WaterlineLocator = 0;
    });
    map::GameMap& gameMap = map::GameMap::Instance();
    // The map is shared by the whole process, so it is emptied here to get the state without a
    // path grid, and again at the end for the tests that follow.
    gameMap.Clear();
    const auto truck = LoadedTruck(L"boat.dsc");
    EXPECT_TRUE(truck->CanUnloadHere()) << "no grid";
    EXPECT_TRUE(truck->CanTransferSoldiers());

    testsupport::BuildTestMap(gameMap);
    EXPECT_TRUE(truck->CanUnloadHere()) << "dry ground";
    // Water is put into the one cell under the truck, found from its current position.
    gameMap.Paths.GetCellForWrite(truck->CurrentState().Transformation.GetPosition())->WaterDepth = 40;
    EXPECT_FALSE(truck->CanUnloadHere());
    EXPECT_FALSE(truck->CanTransferUnits());
    objects::UnloadAllScriptCommand all(GameObjectCommand::OriginUnitScript);
    truck->UnloadAllScript(all);
    objects::UnloadLastCommand last(GameObjectCommand::OriginUnitScript);
    truck->UnloadLast(last);
    // Water fails the orders outright, unlike a busy ramp, which leaves them waiting.
    EXPECT_EQ(all.Status, GameObjectCommand::StatusFailed);
    EXPECT_EQ(last.Status, GameObjectCommand::StatusFailed);
    EXPECT_EQ(truck->Passengers.GetCount(), 2);

    // Not an amphibian: water does not matter.
    const auto plain = Make<Vehicle>(kTruck, 30);
    EXPECT_TRUE(plain->CanUnloadHere());
    // The qualified call goes past overrides and asks the base class itself, whose answer is no.
    EXPECT_FALSE(static_cast<const GameObject&>(*Make<Soldier>(kRifleman, 31)).GameObject::CanTransferUnits());
    gameMap.Clear();
}

}  // namespace
