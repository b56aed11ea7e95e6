// What a ship carries and when its cargo may come and go: the desc's passengers made aboard
// with it (a carrier's airplanes based on it), the cargo rules, where passengers may leave, the
// Load order, and units boarding a ship that takes them only in dock, at the harbour's load
// point.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "GameComponents/GameObjects/aircraft/Airplane.h"
#include "GameComponents/GameObjects/vehicles/Cannon.h"
#include "GameComponents/GameObjects/vehicles/Tank.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameObjects/ships/HarborFixture.h"

namespace {

using harbortest::Ship;
using harbortest::vec3;
using objects::GameObject;
using objects::GameObjectCommand;
using objects::GameObjectCommandPtr;
using objects::GameObjectPtr;
using objects::Unit;

// Checks how ships take, hold and release cargo in a world with harbours, where descs are
// rewritten to vary one rule at a time. Some tests ask the ship directly whether a unit may board
// or leave; others give Load or Board orders and step the world until the order's status settles.
// The harbour state is set by hand in the ship's next state, so no docking manoeuvre has to be
// run. Ship and passenger refer to each other, so tests that leave units aboard untangle them at
// the end where needed.
inline const std::wstring kCarrierDesc = L"Units/Ships/test_carrier.dsc";
inline const std::wstring kFighter = L"Units/Air/fighter.dsc";

class ShipCargo : public harbortest::HarborWorld {
protected:
    ShipCargo() {
        namespace fs = std::filesystem;
        const fs::path media = fs::path(VHT_SOURCE_DIR) / "Media" / "Descs";
        for (const std::wstring& name : {kFighter, std::wstring(L"Detonations/shell_small.dsc")}) {
            // Copying does not create folders, so the parent has to exist before each file is
            // copied.
            fs::create_directories((dir.Path() / "Descs" / name).parent_path());
            fs::copy_file(media / name, dir.Path() / "Descs" / name);
        }
        WriteDesc<objects::ShipDesc>(kCarrierDesc, [](objects::ShipDesc& desc) {
            desc.Name = L"Test carrier";
            desc.ModelFile = L"units/carrier_small.mdl";
            desc.BoundingRadius = 30.0f;
            desc.WaterDepth = 5.0f;
            // The number of passengers and the list of their places are separate fields, so both
            // are set to two. With a passenger desc named as well, every ship made from this desc
            // comes with two fighters.
            desc.Passengers = 2;
            desc.PassengersDescName = kFighter;
            desc.PassengersDescriptors.assign(2, objects::CargoDescription());
        });
        descs::DescRegistry::Instance().ClearCaches();
    }

    // A unit on the map that the cargo rules read by its flags: a field gun.
    common::counted_ptr<Unit> AddGun(std::int32_t id, const vec3& at, std::uint32_t flags = 0,
                                     const objects::PlayerPtr& player = managers::GetNullPlayer()) {
        const auto gun = Add<objects::Cannon>(shiptest::kTurretDesc, id, at, 0.0f, player);
        gun->Flags |= flags;
        return gun;
    }
    // Takes over the new command and returns a counted pointer, so the caller can still read the
    // status after the unit has dropped the order from its queue.
    GameObjectCommandPtr Give(GameObjectCommand* command, Unit& unit) {
        const GameObjectCommandPtr order(command);
        order->Add(unit, GameObjectCommand::ModeReplace);
        return order;
    }
};

TEST_F(ShipCargo, TheDescsPassengersAreMadeAboardAfterTheCrewAndBeforeTheTurrets) {
    WriteShipDesc([](objects::ShipDesc& desc) {
        desc.Passengers = 2;
        desc.PassengersDescName = shiptest::kTurretDesc;
        desc.PassengersDescriptors.assign(2, objects::CargoDescription());
    });
    const objects::PlayerPtr player = AddPlayer(3, 1);
    const auto ship = AddShip(1, vec3(10, 0, 20), 0.0f, player);
    ASSERT_EQ(ship->Passengers.GetCount(), 2);
    for (std::int32_t i = 0; i < 2; ++i) {
        const GameObject& passenger = *ship->Passengers.GetAt(static_cast<std::size_t>(i));
        // Ids are handed out in the order of making: the ship is 1, its passengers 2 and 3, and
        // the first turret 4. That is how the test sees that passengers come before turrets.
        EXPECT_EQ(passenger.Id, 2 + i);
        EXPECT_NE(passenger.Flags & GameObject::Cargo, 0u);
        EXPECT_EQ(passenger.Carrier.get(), ship.get());
        EXPECT_EQ(passenger.PlayerId, 3);
    }
    EXPECT_EQ(ship->Turrets.GetAt(0)->Id, 4);
    EXPECT_EQ(managers::ObjectManager::Instance().OIDs, 5);
    EXPECT_TRUE(ship->Passengers.IsFull());
    for (const GameObjectPtr& passenger : ship->Passengers.Members) {
        Untangle(*passenger);
    }
}

TEST_F(ShipCargo, ACarrierIsMadeWithItsAirplanesBasedOnItAndCarriesOnlyAircraft) {
    const auto carrier = Add<Ship>(kCarrierDesc, 1, vec3(0, 0, 0));
    ASSERT_TRUE(carrier->IsCarrier());
    ASSERT_EQ(carrier->Passengers.GetCount(), 2);
    for (const GameObjectPtr& passenger : carrier->Passengers.Members) {
        const auto* plane = dynamic_cast<const objects::Airplane*>(passenger.get());
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->GetBase().get(), carrier.get());
        // Both planes are already aboard and fill the two places, yet the answer is yes: this asks
        // about the kind of unit, not about free room.
        EXPECT_TRUE(carrier->CanBePassenger(passenger));
    }
    EXPECT_FALSE(carrier->CanBePassenger(AddGun(10, vec3(100, 0, 0), GameObject::Soldier)));
    EXPECT_FALSE(carrier->CanBePassenger(AddGun(11, vec3(110, 0, 0))));
    // A carrier lets its cargo go in any harbour state.
    for (std::int32_t state = 0; state <= 4; ++state) {
        // The state is written straight into the next state, which is the one these questions
        // read, so no step is needed between the write and the checks.
        carrier->NextShipState().ShipHarborState = state;
        EXPECT_TRUE(carrier->CanTransferUnits()) << state;
        EXPECT_TRUE(carrier->CanTransferSoldiers()) << state;
    }
    for (const GameObjectPtr& passenger : carrier->Passengers.Members) {
        Untangle(*passenger);
    }
}

TEST_F(ShipCargo, ACarriersLoadParksAnAirplaneAtItsPlaceOnDeck) {
    WriteDesc<objects::ShipDesc>(kCarrierDesc, [](objects::ShipDesc& desc) {
        desc.Name = L"Test carrier";
        desc.ModelFile = L"units/carrier_small.mdl";
        desc.BoundingRadius = 30.0f;
        desc.WaterDepth = 5.0f;
        // One place, and no passenger desc named this time, so the carrier is made empty and the
        // place is free for the plane that the order brings.
        desc.Passengers = 1;
        // "locator_parking_01".
        desc.PassengersDescriptors = {{3, objects::CargoAnimation::Sitting01}};
    });
    // The fixture has already written a desc under this name; without clearing, the carrier could
    // be made from that one.
    descs::DescRegistry::Instance().ClearCaches();
    const auto carrier = Add<Ship>(kCarrierDesc, 1, vec3(10, 0, 20));
    // Not stepped by the world: aboard, the carrier keeps it.
    const auto plane = Make<objects::Airplane>(kFighter, 10);
    // The place is on the simulated hull, never on the drawn one that rocks by the graphics
    // detail of this peer alone.
    math::mat4x4 local;
    carrier->Model.GetLocatorTransform(3, local);
    // The locator's matrix comes first and the hull's second, which takes a point from the locator
    // to the hull and then to the world.
    const math::mat4x4 place = local * carrier->CurrentState().Transformation.Matrix;
    renderer.SetGraphDetail(render::Renderer::DetailNormal);
    carrier->InterpolateRenderTransformation(0.5f);
    // If the drawn and the simulated hull agreed here, the position check below could not tell
    // which of them the plane was parked by.
    ASSERT_FALSE(carrier->RenderMatrix.Equals(carrier->CurrentState().Transformation.Matrix));
    const GameObjectCommandPtr order(new objects::LoadCommand(GameObjectPtr(plane.get()), 3));
    order->Add(*carrier, GameObjectCommand::ModeReplace);
    Step();
    EXPECT_EQ(order->Status, GameObjectCommand::StatusDone);
    EXPECT_TRUE(carrier->Passengers.Contains(plane.get()));
    EXPECT_EQ(plane->NextState().Transformation.GetPosition(), vec3(place.m[3][0], place.m[3][1], place.m[3][2]));
    EXPECT_EQ(plane->NextState().MovingState, Unit::UMS_Stopped);
    Untangle(*plane);
}

TEST_F(ShipCargo, AShipCarriesByItsCargoTypeAndNeverWaterOrAerialUnits) {
    const auto soldier = AddGun(10, vec3(100, 0, 0), GameObject::Soldier);
    const auto vehicle = AddGun(11, vec3(110, 0, 0));
    // Carries the Soldier flag too, so on a ship for soldiers Water alone can be the reason for
    // the refusal. The flyer has no Soldier flag and stands in the same way against a ship for
    // vehicles.
    const auto swimmer = AddGun(12, vec3(120, 0, 0), GameObject::Soldier | GameObject::Water);
    const auto flyer = AddGun(13, vec3(130, 0, 0), GameObject::Aerial);
    // Each ship takes one kind at most. The Cargo type takes neither soldiers nor vehicles, and so
    // does a value such as 7 that matches none of the named types.
    const struct {
        std::int32_t cargo;
        bool soldier, vehicle;
    } cases[] = {
        {objects::CargoType::Soldier, true, false},
        {objects::CargoType::Vehicle, false, true},
        {objects::CargoType::Cargo, false, false},
        {7, false, false},
    };
    std::int32_t id = 20;
    for (const auto& c : cases) {
        WriteShipDesc([&c](objects::ShipDesc& desc) { desc.CargoType = c.cargo; });
        const auto ship = AddShip(id, vec3(0, 0, 40));
        // A ship's parts take ids after its own, so the ships are numbered ten apart to leave room
        // for them.
        id += 10;
        EXPECT_EQ(ship->CanBePassenger(soldier), c.soldier) << c.cargo;
        EXPECT_EQ(ship->CanBePassenger(vehicle), c.vehicle) << c.cargo;
        EXPECT_FALSE(ship->CanBePassenger(swimmer)) << c.cargo;
        EXPECT_FALSE(ship->CanBePassenger(flyer)) << c.cargo;
    }
}

TEST_F(ShipCargo, WherePassengersMayLeaveByUnloadTypeAndHarbourState) {
    // Shallow water ahead of an east-bound bow: the probe lies past the bow's radius and 5 on.
    SetDepth(30, -2, 60, 14, 100);
    // Each row holds the answer for harbour states 0 to 4. States 1, 2 and 4 refuse under every
    // type. InDock agrees in state 3 alone, while Anywhere also agrees in 0. OnLand follows the
    // same pattern as Anywhere, but just where the probe finds shallow water: the same desc in the
    // open sea refuses even in state 3.
    const struct {
        std::int32_t type;
        vec3 at;
        bool byState[5];
    } cases[] = {
        {objects::UnloadType::Anywhere, vec3(-100, 0, -100), {true, false, false, true, false}},
        {objects::UnloadType::InDock, vec3(-100, 0, -100), {false, false, false, true, false}},
        {objects::UnloadType::OnLand, vec3(-100, 0, -100), {false, false, false, false, false}},
        {objects::UnloadType::OnLand, vec3(16, 0, 0), {true, false, false, true, false}},
    };
    std::int32_t id = 1;
    for (const auto& c : cases) {
        WriteShipDesc([&c](objects::ShipDesc& desc) { desc.UnloadType = c.type; });
        const auto ship = AddShip(id, c.at);
        id += 10;
        for (std::int32_t state = 0; state <= 4; ++state) {
            ship->NextShipState().ShipHarborState = state;
            EXPECT_EQ(ship->CanTransferUnits(), c.byState[state]) << c.type << " in state " << state;
            EXPECT_EQ(ship->CanTransferSoldiers(), c.byState[state]) << c.type << " in state " << state;
            EXPECT_EQ(ship->IsDocked(), state == Ship::HarborDocked);
        }
        EXPECT_EQ(ship->BoardsOnlyInDock(), c.type == objects::UnloadType::InDock);
    }
}

TEST_F(ShipCargo, LoadTakesAFriendlyUnitAtTheNextPlaceOnceAndRefusesTheRest) {
    WriteShipDesc([](objects::ShipDesc& desc) {
        desc.Passengers = 2;
        desc.CargoType = objects::CargoType::Vehicle;
        // The first place at the first turret's locator, the second without one.
        desc.PassengersDescriptors = {{0, objects::CargoAnimation::Sitting01}, {-1, objects::CargoAnimation::Sitting01}};
    });
    const objects::PlayerPtr own = AddPlayer(3, 1);
    const objects::PlayerPtr other = AddPlayer(4, 2);
    const auto ship = AddShip(1, vec3(10, 0, 20), 0.0f, own);
    const auto first = AddGun(10, vec3(40, 0, 20));
    const auto second = AddGun(11, vec3(50, 0, 20), 0, own);
    const auto foreign = AddGun(12, vec3(60, 0, 20), 0, other);
    const auto third = AddGun(13, vec3(70, 0, 20));

    const auto load = [&](const common::counted_ptr<Unit>& unit) {
        const auto order = Give(new objects::LoadCommand(unit, 1), *ship);
        // The order before it leaves the queue first.
        StepUntil(3, [&] { return order->Status >= GameObjectCommand::StatusDone; });
        return order->Status;
    };
    // Read before any loading; the ship is not ordered to move, so the place still holds when the
    // first unit's position is compared with it.
    const math::mat4x4 seat = ship->GetLocatorMatrix(0);
    // The refused unit comes first, while both places are free, so its failure is due to its
    // player and not to a lack of room. A unit without a player is accepted next.
    EXPECT_EQ(load(foreign), GameObjectCommand::StatusFailed);
    EXPECT_FALSE(ship->Passengers.Contains(foreign.get()));
    EXPECT_EQ(load(first), GameObjectCommand::StatusDone);
    ASSERT_EQ(ship->Passengers.GetCount(), 1);
    EXPECT_EQ(first->Carrier.get(), ship.get());
    EXPECT_NE(first->Flags & GameObject::Cargo, 0u);
    EXPECT_EQ(first->NextState().Transformation.GetPosition(), vec3(seat.m[3][0], seat.m[3][1], seat.m[3][2]));
    // Aboard already: listed once.
    EXPECT_EQ(load(first), GameObjectCommand::StatusDone);
    EXPECT_EQ(ship->Passengers.GetCount(), 1);
    EXPECT_EQ(load(second), GameObjectCommand::StatusDone);
    // The second place has no locator, so the unit is put at the ship's own position. Loading the
    // first unit twice has not used this place up.
    EXPECT_EQ(second->NextState().Transformation.GetPosition(), vec3(10, 0, 20));
    // Full.
    EXPECT_EQ(load(third), GameObjectCommand::StatusFailed);
    EXPECT_EQ(ship->Passengers.GetCount(), 2);
    EXPECT_EQ(third->Carrier.get(), nullptr);
}

TEST_F(ShipCargo, UnitsBoardADockOnlyShipOnlyWhenItIsDockedAndAtTheLoadPoint) {
    // Dry grass from the berth's head west (cell centres x <= -26), the basin east of it.
    SetLand(-198, -198, -26, 198);
    WriteShipDesc([](objects::ShipDesc& desc) {
        desc.Passengers = 2;
        desc.CargoType = objects::CargoType::Vehicle;
        desc.UnloadType = objects::UnloadType::InDock;
        desc.PassengersDescriptors.assign(2, objects::CargoDescription());
    });
    // At an angle of 0 the load point lies 32 west of the harbour and 2 up, at (-30, 2, 2). That
    // is 4 inside the edge of the grass, where a tank can reach it.
    const auto harbor = AddHarbor(1, vec3(2, 0, 2));
    const auto ship = AddStrategicShip(10, vec3(-10, 0, 2), 3.1415927f);
    const auto tank = Add<objects::Tank>(movetest::kTankDesc, 20, vec3(-80, 0, 40));
    tank->CachePosition();

    // Not docked: refused at once.
    const auto early = Give(new objects::BoardCommand(GameObjectPtr(ship.get()), 1), *tank);
    Step();
    EXPECT_EQ(early->Status, GameObjectCommand::StatusFailed);

    // Docking is put together by hand and needs all its parts: the harbour knows the ship as its
    // child, the ship knows the harbour as its parent, and the state says docked. The refused
    // order above shows the answer without them.
    harbor->SetChild(ship);
    ship->SetParent(harbor);
    ship->NextShipState().ShipHarborState = Ship::HarborDocked;
    ship->Flags |= GameObject::NextStateChanged;
    const auto board = Give(new objects::BoardCommand(GameObjectPtr(ship.get()), 1), *tank);
    StepUntil(3, [&] { return board->Status != GameObjectCommand::StatusNew; });
    EXPECT_EQ(board->Status, GameObjectCommand::StatusStarted);
    // The tank is sent to the harbour's load point, not to the ship, which lies out in the basin
    // where it cannot drive.
    EXPECT_EQ(tank->NextUnitState().Goal, harbor->GetLoadPoint());
    float nearest = 1e9f;
    ASSERT_GT(StepUntil(400, [&] {
                  // The distance is taken just while the tank is not yet cargo. Once aboard it is
                  // placed on the ship, and that position would say nothing about where it boarded
                  // from.
                  if ((tank->Flags & GameObject::Cargo) == 0) {
                      nearest = std::min(nearest, objects::HorizontalDistance(
                                                      tank->NextState().Transformation.GetPosition(), harbor->GetLoadPoint()));
                  }
                  // The wait also ends on a failed order, whose status ranks above done, so a
                  // refusal shows up in the next check without running through all 400 steps.
                  return board->Status >= GameObjectCommand::StatusDone;
              }),
              0);
    EXPECT_EQ(board->Status, GameObjectCommand::StatusDone);
    EXPECT_TRUE(ship->Passengers.Contains(tank.get()));
    EXPECT_EQ(tank->Carrier.get(), ship.get());
    // It went aboard from the landing stage, at the load point.
    EXPECT_LE(nearest, 4.0f + 1e-3f);
    Untangle(*tank);
}

}  // namespace
