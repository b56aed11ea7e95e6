// Rail cars and their passengers: where they may get on and off, where they are put out, and the
// Unload-all order handed along a train.

#include <gtest/gtest.h>

#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/RandomNG.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/LineBatch.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/descs/SoldierDesc.h"
#include "GameComponents/map/Zone.h"
#include "GameObjects/vehicles/TrainFixture.h"

namespace {

using objects::GameObjectCommand;
using traintest::kGround;
using traintest::kLocomotiveDesc;
using traintest::kWagonDesc;
using traintest::TestCar;
using traintest::vec3;

class TrainCargo : public traintest::TrainWorld {
protected:
    // A zone of the name over the map's sector at the point.
    void AddZone(std::int32_t id, const std::wstring& name, const vec3& at) {
        // The zone covers the whole sector containing the point, so a car counts as inside it
        // anywhere in that sector.
        map::Zone zone;
        zone.Id = id;
        zone.Name = name;
        zone.Leaves = {gameMap.GetSectorIndex(at.x, at.z)};
        gameMap.Zones.Zones.insert(zone);
        // The zone was put straight into the container, so the table that leads from a sector to
        // its zones has to be built again before a car can find it.
        gameMap.Zones.RebuildSectorTable();
    }

    common::counted_ptr<testunits::Soldier> AddSoldier(std::int32_t id, const vec3& at) {
        WriteDesc<objects::SoldierDesc>(L"Units/test_soldier.dsc", [](objects::SoldierDesc& desc) {
            desc.Name = L"Test soldier";
            desc.BoundingRadius = 0.5f;
        });
        // The desc file is written anew on each call. Clearing the caches makes the soldier load
        // what was just written instead of a desc kept from earlier.
        descs::DescRegistry::Instance().ClearCaches();
        const common::counted_ptr<testunits::Soldier> soldier(new testunits::Soldier(
            L"Units/test_soldier.dsc", id, objects::Transformation(at, math::AxisY, 0.0f)));
        soldier->InitializeNew();
        soldier->Name = soldier->Desc->Name;
        // Both states start alike, so a test that reads the next state before anything has
        // happened finds the soldier where it was put.
        soldier->NextUnitState() = soldier->CurrentUnitState();
        return soldier;
    }
};

// The name must begin with "zone_unload_", in upper or lower case. "zone_unload" fails for want of
// the last underscore, and "my_zone_unload_north" because the words do not stand at its start.
// Soldiers are not bound to zones at all.
TEST_F(TrainCargo, VehiclesGetOnAndOffOnlyInUnloadingZonesOfAnyCaseSoldiersAnywhere) {
    const struct {
        const wchar_t* zone;  // none for null
        bool units;
    } cases[] = {
        {nullptr, false},
        {L"zone_unload_north", true},
        {L"Zone_Unload_North", true},
        {L"ZONE_UNLOAD_", true},
        {L"zone_unload", false},
        {L"my_zone_unload_north", false},
    };
    std::int32_t id = 1;
    for (const auto& c : cases) {
        // The cases are spread 40 apart along the track, from -140 for id 1 to 60 for id 6, so
        // each car stands at a place of its own.
        const float x = -180.0f + 40.0f * static_cast<float>(id);
        if (c.zone != nullptr) {
            AddZone(id, c.zone, vec3(x, kGround, 0));
        }
        const auto car = AddCar(id++, kWagonDesc, x);
        EXPECT_EQ(car->CanTransferUnits(), c.units) << (c.zone != nullptr ? c.zone : L"none");
        EXPECT_TRUE(car->CanTransferSoldiers());
    }
}

TEST_F(TrainCargo, ACarTakesThePassengersOfItsCargoTypeAndNothingThatFloatsOrFlies) {
    const auto soldier = AddSoldier(10, vec3(0, kGround, 60));
    const auto tank = AddTank(11, vec3(0, kGround, 40));
    const auto boat = AddTank(12, vec3(20, kGround, 40));
    // Boat, aircraft and crate are all made as tanks and differ only in this flag or in their
    // kind. The checks thus show that the flags and the kind decide, not the class.
    boat->Flags |= objects::GameObject::Water;
    const auto plane = AddTank(13, vec3(40, kGround, 40));
    plane->Flags |= objects::GameObject::Aerial;
    const auto crate = AddTank(14, vec3(60, kGround, 40));
    crate->Kind = objects::GameObject::KindSpecial;
    // The order has to match the columns of the table below, as both are read with one index.
    const objects::GameObjectPtr all[] = {objects::GameObjectPtr(soldier.get()), objects::GameObjectPtr(tank.get()),
                                          objects::GameObjectPtr(boat.get()), objects::GameObjectPtr(plane.get()),
                                          objects::GameObjectPtr(crate.get())};
    // Type 0 takes soldiers, 1 ground vehicles and 2 special objects, while 3 takes none of the
    // five. What floats or flies is refused by all four, type 1 included.
    const struct {
        std::int32_t cargoType;
        bool takes[5];  // soldier, tank, boat, aircraft, crate
    } cases[] = {
        {0, {true, false, false, false, false}},
        {1, {false, true, false, false, false}},
        {2, {false, false, false, false, true}},
        {3, {false, false, false, false, false}},
    };
    std::int32_t id = 1;
    for (const auto& c : cases) {
        // Each cargo type gets a desc path of its own, so the cars do not share one desc.
        const std::wstring desc = L"Units/cargo_" + std::to_wstring(c.cargoType) + L".dsc";
        WriteCarDesc(desc, L"Cargo wagon", 4.0f, 0.0f, 0.0f, c.cargoType);
        const auto car = AddCar(id, desc, -150.0f + 20.0f * static_cast<float>(id));
        ++id;
        for (std::size_t i = 0; i < std::size(all); ++i) {
            EXPECT_EQ(car->CanBePassenger(all[i]), c.takes[i]) << c.cargoType << " " << i;
        }
    }
}

TEST_F(TrainCargo, TheCarMovingIntoAZoneLetsVehiclesOff) {
    AddZone(1, L"Zone_Unload_East", vec3(100, kGround, 0));
    const auto car = AddCar(1, kLocomotiveDesc, -190.0f);
    EXPECT_FALSE(car->CanTransferUnits());
    Go(*car, 100.0f);
    // A result above 0 means the condition came true after at least one step and within the 400
    // allowed. The car must then be past x = 60, near the zone about its goal at 100.
    ASSERT_GT(StepUntil(400, [&] { return car->CanTransferUnits(); }), 0);
    EXPECT_GT(car->Position().x, 60.0f);
}

// The debug view shows where a car may unload and where it is going.
TEST_F(TrainCargo, TheDebugViewColoursTheBoundsByTheZoneAndShowsTheGoal) {
    render::ConsoleRenderer renderer;
    // Points the global at a local renderer before the line batch is set up. It is cleared again
    // at the end, as the pointer would otherwise outlive the renderer.
    render::g_renderer = &renderer;
    render::LineBatch lines;
    lines.Init();
    // Collects the colours of the vertices in the first line buffer in the order they were drawn,
    // stepping 16 bytes for each vertex. That lets a test compare both how many there are and what
    // follows what.
    const auto colors = [&lines] {
        std::vector<std::uint32_t> found;
        const geometry::Mesh& mesh = *lines.GetLineBuffers()[0];
        for (std::int32_t i = 0; i < mesh.Vertices.GetCount(); ++i) {
            found.push_back(reinterpret_cast<const render::LineBatch::Vertex*>(mesh.Vertices.GetData() + 16 * i)->color);
        }
        return found;
    };
    AddZone(1, L"zone_unload_west", vec3(-100, kGround, 0));
    const auto inside = AddCar(1, kLocomotiveDesc, -100.0f);
    const auto outside = AddCar(2, kLocomotiveDesc, 100.0f);
    const struct {
        TestCar* car;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {inside.get(), std::vector<std::uint32_t>(8, objects::Train::UnloadZoneColor)},
        {outside.get(), std::vector<std::uint32_t>(8, objects::Train::OutsideZoneColor)},
    };
    for (const auto& c : cases) {
        lines.Reset();
        c.car->RenderDebug(lines);
        EXPECT_EQ(colors(), c.expected);
    }
    // The goal lies in the unloading zone but the car does not, so its bounds keep the outside
    // colour: that goes by where the car stands, not where it is heading. The goal adds 16
    // vertices after the 8 of the bounds.
    Go(*outside, -100.0f);
    lines.Reset();
    outside->RenderDebug(lines);
    std::vector<std::uint32_t> moving(8, objects::Train::OutsideZoneColor);
    moving.insert(moving.end(), 16, objects::Train::GoalColor);
    EXPECT_EQ(colors(), moving);
    render::g_renderer = nullptr;
}

TEST_F(TrainCargo, PassengersAreSetDownBesideTheCarWithTheirDraws) {
    const auto car = AddCar(1, kLocomotiveDesc, vec3(-100, kGround, 0), 0.4f);
    // Half a turn back from the car's angle, so the side vector is the opposite of (sin, cos) of
    // that angle. For 0.4 it is about (-0.39, 0, -0.92).
    const float h = car->Next().Transformation.Angle - math::Pi;
    const vec3 side(std::sin(h), 0.0f, std::cos(h));
    for (const bool hurt : {false, true}) {
        SCOPED_TRACE(hurt);
        const auto tank = AddTank(hurt ? 11 : 10, vec3(0, kGround, 40));
        const std::size_t before = math::RandomNG::History().size();
        car->EjectUnit(objects::GameObjectPtr(tank.get()), hurt, false, vec3());
        // A tank is set down at an exact spot and needs no random number. Being hurt costs one
        // draw, for the tank as for the soldier below.
        EXPECT_EQ(math::RandomNG::History().size() - before, hurt ? 1u : 0u);
        // 1.5 x (the tank's z half extent + the car's), facing the car's way.
        const objects::Transformation& placed = tank->NextState().Transformation;
        const float e = 1.5f * (tank->GetLocalBounds().Size.z + car->GetLocalBounds().Size.z);
        EXPECT_NEAR(math::Distance(placed.GetPosition(), car->Position() + side * e), 0.0f, 1e-4f);
        EXPECT_NEAR(placed.Angle, car->Next().Transformation.Angle, 1e-5f);
        // Setting down a passenger starts the car's wait anew from the delay in its desc.
        EXPECT_EQ(car->AttachedUnitDelay, car->GetUnitDesc().UnloadDelay);

        const auto soldier = AddSoldier(hurt ? 21 : 20, vec3(0, kGround, 60));
        const float health = soldier->Health;
        const std::size_t drawn = math::RandomNG::History().size();
        car->EjectUnit(objects::GameObjectPtr(soldier.get()), hurt, false, vec3());
        // Three draws go into scattering the soldier, and a fourth is added when it is hurt.
        EXPECT_EQ(math::RandomNG::History().size() - drawn, hurt ? 4u : 3u);
        // Scattered about the point by at most the car's x half extent and twice its z one.
        const math::box bounds = car->GetLocalBounds();
        const vec3 base = car->Position() + side * (1.5f * (soldier->GetLocalBounds().Size.z + bounds.Size.z));
        // An upper limit and not the exact spread: the largest offsets along the car's two axes
        // are simply added, and the distance between the points cannot be greater than their sum.
        EXPECT_LE(math::Distance(soldier->NextState().Transformation.GetPosition(), base),
                  bounds.Size.x + 2.0f * bounds.Size.z);
        EXPECT_EQ(soldier->Health < health, hurt);
    }
}

TEST_F(TrainCargo, ALocomotivesUnloadAllReachesEveryOtherCarOnceTheTrainStands) {
    const auto car = AddCar(1, kLocomotiveDesc, -100.0f);
    const auto behind = AddCar(2, kWagonDesc, vec3(), 0.0f, false);
    const auto last = AddCar(3, kWagonDesc, vec3(), 0.0f, false);
    const auto ahead = AddCar(4, kWagonDesc, vec3(), 0.0f, false);
    // The train runs ahead, car, behind, last. With the locomotive in the middle, the order has to
    // travel both towards the front and towards the rear, and past the first wagon to the last.
    behind->CoupleTo(*car);
    last->CoupleTo(*behind);
    // The wagon in front is linked by hand, so both ends must be set: the locomotive's parent and
    // the wagon's child.
    car->SetParent(objects::UnitPtr(ahead.get()));
    ahead->SetChild(objects::UnitPtr(car.get()));

    // While the train moves the command is left as new and no wagon hears of it, so it can be
    // tried again once the train stands.
    objects::UnloadAllCommand moving(GameObjectCommand::OriginPlayer);
    car->Next().Speed = 0.5f;
    car->UnloadAll(moving);
    EXPECT_EQ(moving.Status, GameObjectCommand::StatusNew);
    for (const auto& wagon : {behind, last, ahead}) {
        EXPECT_TRUE(wagon->OrderQueue.empty());
    }

    car->Next().Speed = 0.0f;
    objects::UnloadAllCommand standing(GameObjectCommand::OriginPlayer);
    car->UnloadAll(standing);
    EXPECT_EQ(standing.Status, GameObjectCommand::StatusDone);
    // The locomotive carries out the command it was given and does not queue one for itself; only
    // the other cars get one.
    EXPECT_TRUE(car->OrderQueue.empty());
    for (const auto& wagon : {behind, last, ahead}) {
        ASSERT_FALSE(wagon->OrderQueue.empty());
        // Each wagon has an unload-all command at the head of its queue, with the origin taken
        // over from the one given to the locomotive.
        EXPECT_NE(dynamic_cast<objects::UnloadAllCommand*>(wagon->OrderQueue.front().get()), nullptr);
        EXPECT_EQ(wagon->OrderQueue.front()->Origin, GameObjectCommand::OriginPlayer);
    }
}

}  // namespace
