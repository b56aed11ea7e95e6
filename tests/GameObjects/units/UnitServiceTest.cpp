// Supply units serving others: the service orders' refusals, a refuel carried out with the crew
// member who steps out to hand it over, the ends of a service whose target leaves or starts its
// engine, and the automatic service a free supply unit starts by itself.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/world/Stand.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/descs/StandDesc.h"
#include "GameComponents/map/GameMap.h"
#include "GameObjects/UnitFixture.h"
#include "support/TestGameMap.h"

namespace {

using math::vec3;
using objects::GameObject;
using objects::GameObjectCommand;
using objects::GameObjectPtr;
using objects::Stand;
using objects::SupplyType;
using objects::Unit;
using objects::VehicleDesc;
using testunits::Soldier;
using testunits::Vehicle;
using unittest::kRifleman;
using unittest::kTruck;

// Runs services between supply units and the units they serve, on a small test map with one
// player. The fixture writes variants of the truck desc, so a test picks the supply type, stock
// and shortage it needs. An ordered service is stepped by calling the same order method again with
// the same command: the first call starts it, later calls transfer two units each, and a last call
// closes it. An automatic service has no command; SelectAutoService picks the partner and
// CheckServiceRange steps it. However a service ends, supplier, target and crew must be back in
// their free state.
class UnitService : public unittest::UnitWorld {
protected:
    UnitService() : gameMap(map::GameMap::Instance()) {
        // The tests rewrite desc files under the same names, so cached descs are dropped before
        // the first unit is made; a stale one would bring in another test's values.
        descs::DescRegistry::Instance().ClearCaches();
        testsupport::BuildTestMap(gameMap);
        own = AddPlayer(1, 1);
    }
    // The map is one shared instance that outlives the fixture, so its objects are removed here
    // and do not turn up in the next test. This body runs before the base fixture is torn down.
    ~UnitService() override { gameMap.Clear(); }


    // A supply truck of the type at its post, working 60 units around it.
    common::counted_ptr<Vehicle> Supplier(std::int32_t type, float x, std::int32_t id = 1, std::int32_t fuel = 500) {
        // The desc depends on both type and fuel, so both go into the file name. Suppliers that
        // differ in either get separate files and cannot pick up each other's cached desc.
        const std::wstring name = L"supplier" + std::to_wstring(type) + L"_" + std::to_wstring(fuel) + L".dsc";
        WriteVariant<VehicleDesc>(kTruck, name, [&](VehicleDesc& d) {
            d.SupplyType = type;
            d.SupplyingRate = 2.0f;
            d.CriticalSupplying = 10;
            d.Fuel = fuel;
            d.Ammo = 1000;
            d.AlarmRange = 60.0f;
            d.ArmamentDesc.Ammo2 = 100;
        });
        const auto truck = Make<Vehicle>(name, id, own, GroundAt(x, 100.0f));
        // The desc's fuel is the capacity and this is the live stock. Both get the same number, so
        // a supplier starts full, or with nothing to hand over when fuel is 0.
        truck->Fuel = static_cast<float>(fuel);
        truck->Ammo = 1000;
        truck->DislocationPoint = vec3(x, 0.0f, 100.0f);
        // Set-up draws this countdown at random; zeroing it makes every supplier start alike.
        truck->SupplyTimer = 0;
        return truck;
    }
    // A truck with room for 300 fuel, 10 and 20 rounds, entered into the map.
    common::counted_ptr<Vehicle> Receiver(std::int32_t id, float x, float fuel = 0.0f) {
        WriteVariant<VehicleDesc>(kTruck, L"receiver.dsc", [](VehicleDesc& d) {
            d.Fuel = 300;
            d.ArmamentDesc.Ammo1 = 10;
            d.ArmamentDesc.Ammo2 = 20;
            // At a cost of one, each round handed over takes one from the supplier's stock, which
            // keeps the expected stock easy to work out.
            d.SupplyAmmo1Cost = 1;
            d.SupplyAmmo2Cost = 1;
        });
        const auto truck = Make<Vehicle>(L"receiver.dsc", id, own, GroundAt(x, 100.0f));
        truck->Fuel = fuel;
        // The rounds start at their maximum while the fuel defaults to 0. A receiver therefore
        // needs fuel at once, but needs rounds only after the test has taken some away.
        truck->Armament.Ammunition1 = 10;
        truck->Armament.Ammunition2 = 20;
        return truck;
    }
    // Makes a stand that belongs to no player and holds the given stock out of a capacity of 1000.
    // A stock of 0 gives a stand that is present but has nothing to offer.
    common::counted_ptr<Stand> MakeStand(float x, std::int32_t stock) {
        WriteDesc<objects::StandDesc>(L"stand.dsc", [](objects::StandDesc& desc) {
            desc.Name = L"dump";
            desc.SupplyType = SupplyType::Supplier;
            desc.SupplyingRate = 2.0f;
            desc.Ammo = 1000;
            desc.BoundingRadius = 2.0f;
            desc.BoundingBox = math::box(vec3(0.0f, 1.0f, 0.0f), vec3(1.0f, 1.0f, 1.0f));
        });
        const auto stand = Stand::Create(L"stand.dsc", 90, managers::GetNullPlayer(), GroundAt(x, 100.0f));
        stand->Ammo = stock;
        gameMap.AddObject(map::MapObjectPtr(stand.get()));
        // The flush completes the add, so the stand is on the map before a supplier looks for one.
        gameMap.FlushAddedObjects();
        Keep(stand);
        return stand;
    }


    map::GameMap& gameMap;
    objects::PlayerPtr own;
};

// Each case makes a single call, and whatever the status, that call must leave the supplier free
// and the target unmarked. The vehicle has no fuel, so the refuel cases fail because of the
// supplier and not for lack of need. Its rounds are full, so the last case has nothing to do and
// counts as done, not failed.
TEST_F(UnitService, OrdersTheSupplierCannotCarryOutAreRefusedAndAFullTargetIsDoneAtOnce) {
    const auto rifleman = Make<Soldier>(kRifleman, 50, own, GroundAt(103.0f, 100.0f));
    const auto vehicle = Receiver(51, 104.0f);
    const struct Case {
        const char* what;
        std::int32_t type;
        std::int32_t fuel;
        std::function<void(Unit&, GameObjectCommand&)> give;
        std::int32_t status;
    } cases[] = {
        {"a refueller without fuel of its own", SupplyType::Refueller, 0,
         [&](Unit& u, GameObjectCommand& c) { u.Refuel(c, vehicle); }, GameObjectCommand::StatusFailed},
        {"a supplier told to refuel", SupplyType::Supplier, 500,
         [&](Unit& u, GameObjectCommand& c) { u.Refuel(c, vehicle); }, GameObjectCommand::StatusFailed},
        {"a doctor told to heal a vehicle", SupplyType::Doctor, 500,
         [&](Unit& u, GameObjectCommand& c) { u.Heal(c, vehicle); }, GameObjectCommand::StatusFailed},
        {"a repairer told to repair a soldier", SupplyType::Repairer, 500,
         [&](Unit& u, GameObjectCommand& c) { u.Repair(c, rifleman); }, GameObjectCommand::StatusFailed},
        {"a supply from what supplies nothing", SupplyType::Refueller, 500,
         [&](Unit& u, GameObjectCommand& c) { u.SupplyFrom(c, vehicle); }, GameObjectCommand::StatusFailed},
        {"a supply of a full target", SupplyType::Supplier, 500,
         [&](Unit& u, GameObjectCommand& c) { u.Supply(c, vehicle); }, GameObjectCommand::StatusDone},
    };
    std::int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto supplier = Supplier(c.type, 100.0f, id++, c.fuel);
        // One command class carries every kind of order here, since the test reads back nothing
        // but the status.
        objects::RefuelCommand command(vehicle, GameObjectCommand::OriginPlayer);
        c.give(*supplier, command);
        EXPECT_EQ(command.Status, c.status);
        EXPECT_EQ(supplier->OrderState, Unit::UOS_Free);
        EXPECT_EQ(vehicle->UnitFlags & Unit::BeingServedBit, 0u);
    }
}

TEST_F(UnitService, ARefuelHandsTheFuelOverByACrewMemberWhoComesBackAtTheEnd) {
    const auto supplier = Supplier(SupplyType::Refueller, 100.0f);
    const auto target = Receiver(2, 104.0f, 290.0f);
    objects::RefuelCommand refuel(target, GameObjectCommand::OriginPlayer);
    // The first call only starts the service: it marks the target and moves the supplier's post to
    // it. No fuel flows yet, as the 292 after the second call shows.
    supplier->Refuel(refuel, target);
    EXPECT_EQ(refuel.Status, GameObjectCommand::StatusStarted);
    EXPECT_EQ(supplier->OrderState, Unit::UOS_Servicing);
    EXPECT_NE(target->UnitFlags & Unit::BeingServedBit, 0u);
    EXPECT_EQ(supplier->DislocationPoint, target->CurrentState().Transformation.GetPosition());

    supplier->Refuel(refuel, target);
    ASSERT_TRUE(supplier->CrewMember) << "a crew member stepped out";
    EXPECT_EQ(supplier->Crew.GetCount(), 1);
    // The cargo flag marks a unit carried inside another. It is cleared while the crew member is
    // outside and must be set again once he is back aboard.
    EXPECT_EQ(supplier->CrewMember->Flags & GameObject::Cargo, 0u);
    // The crew list is down to one, but the count still includes the member who is outside.
    EXPECT_EQ(supplier->CountCrew(), 2);
    EXPECT_FLOAT_EQ(target->Fuel, 292.0f);

    // Fuel goes 292, 294, 296, 298, 300 over four calls; the fifth finds the tank full and closes
    // the order. With the transfer made above, that is five times 2, so the supplier drops from
    // 500 to 490.
    const std::int32_t calls = RunToEnd(refuel, 10, [&] { supplier->Refuel(refuel, target); });
    EXPECT_EQ(calls, 5) << "four more transfers, then full";
    EXPECT_EQ(refuel.Status, GameObjectCommand::StatusDone);
    EXPECT_FLOAT_EQ(target->Fuel, 300.0f);
    EXPECT_FLOAT_EQ(supplier->Fuel, 490.0f);
    EXPECT_FALSE(supplier->CrewMember);
    EXPECT_EQ(supplier->Crew.GetCount(), 2) << "back aboard";
    EXPECT_NE(supplier->Crew.GetLast()->Flags & GameObject::Cargo, 0u);
    EXPECT_EQ(target->UnitFlags & Unit::BeingServedBit, 0u);
    EXPECT_EQ(supplier->UnitFlags & (Unit::PartnerReachedBit | Unit::AcknowledgeBit), 0u);
    EXPECT_EQ(supplier->OrderState, Unit::UOS_Free);
    EXPECT_FALSE(supplier->GetInteractionTarget());
}

// Healing differs from the other services in that the patient goes to the supplier: he becomes a
// passenger and no crew member steps out. The second call both takes him in and gives the first
// two points, from 10 to 12.
TEST_F(UnitService, ADoctorTakesItsPatientInOnceAndACancelledHealLeavesItInside) {
    const auto doctor = Supplier(SupplyType::Doctor, 100.0f);
    doctor->Armament.Ammunition2 = 100;
    const auto patient = Make<Soldier>(kRifleman, 5, own, GroundAt(102.0f, 100.0f));
    patient->Health = 10.0f;
    objects::HealCommand heal(patient, GameObjectCommand::OriginPlayer);
    doctor->Heal(heal, patient);
    doctor->Heal(heal, patient);
    ASSERT_EQ(doctor->Passengers.GetCount(), 1);
    EXPECT_EQ(doctor->Passengers.GetFirst(), patient);
    EXPECT_TRUE(doctor->PatientInside);
    EXPECT_FALSE(doctor->CrewMember) << "a doctor sends nobody out";
    EXPECT_FLOAT_EQ(patient->Health, 12.0f);
    doctor->Heal(heal, patient);
    EXPECT_EQ(doctor->Passengers.GetCount(), 1) << "taken in once";
    // A cancelled order is closed by its next call, which reports done. Only a completed heal lets
    // the patient out, so he stays a passenger here.
    heal.Cancel();
    doctor->Heal(heal, patient);
    EXPECT_EQ(heal.Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(doctor->Passengers.GetFirst(), patient) << "still inside";

    // Healed to the full, the patient is let out.
    patient->Health = 98.0f;
    // The cancelled command is already finished, so healing on needs a new one.
    objects::HealCommand again(patient, GameObjectCommand::OriginPlayer);
    // Puts the doctor in the state of having this patient aboard, which is where the cancelled
    // heal left him.
    doctor->PatientInside = true;
    // One step of 2 takes 98 to 100, so a limit of five calls leaves room for the closing call.
    RunToEnd(again, 5, [&] { doctor->Heal(again, patient); });
    EXPECT_EQ(again.Status, GameObjectCommand::StatusDone);
    EXPECT_TRUE(doctor->Passengers.IsEmpty());
    EXPECT_EQ(patient->Flags & GameObject::Cargo, 0u);
}

// Here the order is given to the unit in need, which names its supplier, so the calls and the
// state to check are on the truck. It is 6 fuel and 4 rounds short, and both orders run until
// nothing is missing.
TEST_F(UnitService, AUnitFetchesFuelAndRoundsFromASupplierBesideIt) {
    const auto refueller = Supplier(SupplyType::Refueller, 100.0f, 1);
    const auto depot = Supplier(SupplyType::Supplier, 110.0f, 2);
    const auto truck = Receiver(3, 105.0f, 294.0f);
    truck->Armament.Ammunition1 = 6;
    objects::RefuelFromCommand fuel(refueller, GameObjectCommand::OriginMicroAI);
    RunToEnd(fuel, 10, [&] { truck->RefuelFrom(fuel, refueller); });
    EXPECT_EQ(fuel.Status, GameObjectCommand::StatusDone);
    EXPECT_FLOAT_EQ(truck->Fuel, 300.0f);
    EXPECT_FALSE(truck->CrewMember);
    EXPECT_EQ(truck->Crew.GetCount(), 2);
    EXPECT_EQ(truck->OrderState, Unit::UOS_Free);

    objects::SupplyFromCommand rounds(depot, GameObjectCommand::OriginPlayer);
    RunToEnd(rounds, 10, [&] { truck->SupplyFrom(rounds, depot); });
    EXPECT_EQ(rounds.Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(truck->GetAmmo1(), 10);
    // Four rounds were missing, from 6 up to 10, at a cost of one each: 1000 less 4 leaves 996.
    EXPECT_EQ(depot->Ammo, 996);
}

// Both changes come in the middle of a service, after one transfer. The next call has to notice
// them and end the service as done, calling the crew member back without handing over more fuel.
TEST_F(UnitService, TheServiceEndsWhenTheTargetLeavesThePostsRangeOrStartsItsEngine) {
    const struct Case {
        const char* what;
        std::function<void(Vehicle&)> change;
    } cases[] = {
        {"driven beyond the alarm range", [](Vehicle& t) {
             // Starting the service moved the post to the target at 104, so at 200 the target is
             // 96 units away, well over the alarm range of 60.
             t.SetCurrentTransformation(objects::Transformation(vec3(200.0f, 0.0f, 100.0f), math::AxisY, 0.0f));
         }},
        {"engine started", [](Vehicle& t) { t.MovingFlags |= Unit::MoveEngineRunning; }},
    };
    std::int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto supplier = Supplier(SupplyType::Refueller, 100.0f, id++);
        // The id has already been advanced here, so the suppliers are 1 and 2 and the targets 12
        // and 13, with no clash between cases.
        const auto target = Receiver(10 + id, 104.0f, 100.0f);
        objects::RefuelCommand refuel(target, GameObjectCommand::OriginGroup);
        // Two calls are needed: one starts the service, the next sends the crew member out and
        // raises the fuel from 100 to 102.
        supplier->Refuel(refuel, target);
        supplier->Refuel(refuel, target);
        ASSERT_TRUE(supplier->CrewMember);
        c.change(*target);
        supplier->Refuel(refuel, target);
        EXPECT_EQ(refuel.Status, GameObjectCommand::StatusDone);
        EXPECT_EQ(supplier->OrderState, Unit::UOS_Free);
        EXPECT_EQ(target->UnitFlags & Unit::BeingServedBit, 0u);
        EXPECT_FALSE(supplier->CrewMember);
        EXPECT_EQ(supplier->Crew.GetCount(), 2);
        EXPECT_FLOAT_EQ(target->Fuel, 102.0f) << "one transfer only";
    }
}

TEST_F(UnitService, AFreeSupplierLowOnStockSeeksAStandOnlyAndOtherwiseTheNearestUnitInNeed) {
    const auto supplier = Supplier(SupplyType::Supplier, 100.0f);
    const auto far = Receiver(2, 130.0f);
    const auto near = Receiver(3, 110.0f);
    // This one is nearest of all but lacks nothing, so a choice by distance alone would pick it
    // wrongly.
    const auto full = Receiver(4, 104.0f);
    far->Armament.Ammunition1 = 2;
    near->Armament.Ammunition2 = 5;

    supplier->Ammo = 100;  // a tenth of its stock
    supplier->SelectAutoService();
    EXPECT_EQ(supplier->OrderState, Unit::UOS_Free) << "no stand: nobody is served";
    EXPECT_FALSE(supplier->ServicePartner);

    // The empty stand is closer than the stocked one, 20 units against 40, so the choice below
    // shows that stock is checked before distance.
    const auto empty = MakeStand(120.0f, 0);
    const auto stand = MakeStand(140.0f, 500);
    supplier->SelectAutoService();
    EXPECT_EQ(supplier->ServicePartner, stand) << "the stand that still holds stock";
    EXPECT_EQ(supplier->OrderState, Unit::UOS_Servicing);
    // Lets go of the partner, so the next choice starts from a free supplier.
    supplier->EndService();

    // The critical level is 10 percent of 1000. A stock of 100 still counts as low, and 101 is the
    // first that lets the supplier serve units again.
    supplier->Ammo = 101;
    supplier->SelectAutoService();
    EXPECT_EQ(supplier->ServicePartner, near);
    EXPECT_NE(near->UnitFlags & Unit::BeingServedBit, 0u);
    supplier->EndService();
    EXPECT_EQ(near->UnitFlags & Unit::BeingServedBit, 0u);

    // Too far from its post it drives back first.
    supplier->SetCurrentTransformation(objects::Transformation(vec3(300.0f, 0.0f, 100.0f), math::AxisY, 0.0f));
    // The current and the next state must agree on the new place, or the next one would still hold
    // the old position.
    supplier->NextState().Transformation = supplier->CurrentState().Transformation;
    // The near truck is still short of rounds, so it is the distance from the post that keeps a
    // partner from being chosen.
    supplier->SelectAutoService();
    EXPECT_FALSE(supplier->ServicePartner);
    EXPECT_NE(supplier->MovingFlags & Unit::MoveUnderWay, 0u);
}

// The partner lacks 6 rounds and gets 2 an epoch, so three epochs fill it, from 4 to 10, and the
// fourth finds it full and ends the service.
TEST_F(UnitService, AnAutomaticServiceTransfersThroughTheApproachUntilThePartnerIsFull) {
    const auto supplier = Supplier(SupplyType::Supplier, 100.0f);
    const auto tank = Receiver(2, 104.0f);
    tank->Armament.Ammunition1 = 4;
    supplier->SelectAutoService();
    ASSERT_EQ(supplier->ServicePartner, tank);
    std::int32_t epochs = 0;
    // The limit of 20 turns a service that does not end into a failed count instead of an endless
    // loop.
    while (supplier->ServicePartner && epochs < 20) {
        EXPECT_TRUE(supplier->CheckServiceRange()) << "in reach: the approach stops";
        ++epochs;
        // The last epoch clears the partner and takes the crew member back in the same call, so he
        // is expected outside only while a partner remains.
        if (supplier->ServicePartner) {
            EXPECT_TRUE(supplier->CrewMember) << epochs;
        }
    }
    EXPECT_EQ(epochs, 4) << "two rounds an epoch, then full";
    EXPECT_EQ(tank->GetAmmo1(), 10);
    EXPECT_EQ(supplier->OrderState, Unit::UOS_Free);
    EXPECT_FALSE(supplier->CrewMember);
    EXPECT_EQ(supplier->Crew.GetCount(), 2);
    EXPECT_EQ(tank->UnitFlags & Unit::BeingServedBit, 0u);

    // An order of the local player steps itself: the approach leaves it alone.
    supplier->SetUnitFlags(Unit::AcknowledgeBit, true);
    EXPECT_FALSE(supplier->CheckServiceRange());
}

}  // namespace
