// A train on the demo map: the shipped locomotive with the wagon and the flatcar coupled behind
// it on the map's rail (spline 1), run east over a mine into "Zone_Unload_North" of
// tests/data/demo/zones.xml, where Unload-all puts out the riflemen and the truck; stopped by a
// tank parked on the rail; and the same trace every run.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/GameObjects/GameObjectCommands.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/ObjectManager.h"
#include "GameComponents/GameObjects/Train.h"
#include "GameComponents/map/GameMap.h"
#include "support/DemoMission.h"
#include "support/TestUnitArchive.h"

namespace {

using math::vec3;
using objects::Train;
using objects::Unit;
using testsupport::DemoMission;

poly::PolyContext DemoData() {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(
        (std::filesystem::path(VHT_TEST_DATA_DIR) / "demo").wstring() + L"/"));
}

const std::vector<vec3>& Rail() {
    return map::GameMap::Instance().Splines.GameSplines.begin()->Points;
}

class TrainDemo : public ::testing::Test {
protected:
    TrainDemo() {
        testunits::RegisterTestUnitArchives();
        managers::RegisterObjectClasses();
    }

    // The locomotive near the rail's west end with the wagon and the flatcar coupled behind,
    // all of the first player, on the map; a tank on the rail ahead when asked, and an
    // anti-tank mine on it.
    void Assemble(DemoMission& mission, bool tankOnTheRail) {
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        const objects::PlayerPtr& player = mission.Players[0];
        const vec3 start = Rail()[0] + (Rail()[1] - Rail()[0]) * 0.2f;
        const float heading = -std::atan2(Rail()[1].z - Rail()[0].z, Rail()[1].x - Rail()[0].x);
        const auto make = [&](const wchar_t* desc, const vec3& at) {
            const objects::GameObjectPtr object =
                manager.CreateObject(desc, player, objects::Transformation(at, math::AxisY, heading));
            mission.Objects.Objects.push_back(object);
            return object;
        };
        locomotive = objects::TrainPtr(static_cast<Train*>(make(L"Units/Trains/locomotive.dsc", start).get()));
        wagon = objects::TrainPtr(static_cast<Train*>(make(L"Units/Trains/wagon.dsc", start).get()));
        flatcar = objects::TrainPtr(static_cast<Train*>(make(L"Units/Trains/flatcar.dsc", start).get()));
        wagon->CoupleTo(*locomotive);
        flatcar->CoupleTo(*wagon);
        // Six riflemen in the wagon, the truck on the flatcar.
        for (int i = 0; i < 6; ++i) {
            riders.push_back(manager.CreateObject(L"Units/Infantry/rifleman.dsc", player,
                                                  objects::Transformation(start, math::AxisY, 0.0f)));
            wagon->InsertPassenger(riders.back(), -1);
        }
        riders.push_back(manager.CreateObject(L"Units/Vehicles/truck.dsc", player,
                                              objects::Transformation(start, math::AxisY, 0.0f)));
        flatcar->InsertPassenger(riders.back(), -1);
        if (tankOnTheRail) {
            tank = make(L"Units/Tanks/tank_light.dsc", Rail()[2]);
        }
        mine = make(L"Objects/Mines/mine_at.dsc", Rail()[1] + (Rail()[2] - Rail()[1]) * 0.25f);
        map::GameMap& gameMap = map::GameMap::Instance();
        for (const objects::GameObjectPtr& object : mission.Objects.Objects) {
            gameMap.AddObject(map::MapObjectPtr(object.get()));
        }
        gameMap.FlushAddedObjects();
        mission.Activate();
    }

    objects::TrainPtr locomotive;
    objects::TrainPtr wagon;
    objects::TrainPtr flatcar;
    objects::GameObjectPtr tank;
    objects::GameObjectPtr mine;
    std::vector<objects::GameObjectPtr> riders;
};

// Writes the zones the other tests read (run by hand after a change of the demo map's rail): the
// sectors over the rail's east end.
TEST_F(TrainDemo, DISABLED_WriteTheZones) {
    {
        const map::ZoneContainer none;
        poly::XmlOArchiveFile file(L"zones.xml", DemoData());
        file.archive << boost::serialization::make_nvp("Zones", none);
    }
    DemoMission mission(L"");
    map::GameMap& gameMap = map::GameMap::Instance();
    map::Zone zone;
    zone.Id = 1;
    zone.Name = L"Zone_Unload_North";
    std::set<std::int32_t> leaves;
    const std::vector<vec3>& rail = Rail();
    const vec3 from = rail[rail.size() - 2] - vec3(60, 0, 60);
    const vec3 to = rail.back() + vec3(40, 0, 40);
    for (float x = from.x; x <= to.x; x += 8.0f) {
        for (float z = from.z; z <= to.z; z += 8.0f) {
            const std::int32_t sector = gameMap.GetSectorIndex(x, z);
            if (sector >= 0) {
                leaves.insert(sector);
            }
        }
    }
    zone.Leaves.assign(leaves.begin(), leaves.end());
    map::ZoneContainer zones;
    zones.NextFreeId = 2;
    zones.Zones.insert(zone);
    poly::XmlOArchiveFile file(L"zones.xml", DemoData());
    file.archive << boost::serialization::make_nvp("Zones", zones);
}

TEST_F(TrainDemo, TheTrainRunsAlongTheRailIntoTheUnloadingZone) {
    DemoMission mission(L"");
    Assemble(mission, false);
    ASSERT_EQ(locomotive->GetRailId(), 1);
    EXPECT_EQ(wagon->GetParent().get(), locomotive.get());
    EXPECT_EQ(flatcar->GetParent().get(), wagon.get());
    // The couplings are the models' locators: the wagon's front one at the locomotive's back one.
    const vec3 front = wagon->GetLocatorPosition(wagon->GetDesc().ConnectorFront);
    const vec3 back = locomotive->GetLocatorPosition(locomotive->GetDesc().ConnectorBack);
    EXPECT_NEAR(objects::HorizontalDistance(front, back), 0.0f, 1e-3f);
    EXPECT_FALSE(flatcar->CanTransferUnits());

    locomotive->SetMoveGoal(Rail().back(), 0.0f, nullptr);
    mission.Step(3000, [&] { return locomotive->CurrentUnitState().MovingState == Unit::UMS_Stopped; });
    EXPECT_EQ(locomotive->CurrentUnitState().MovingState, Unit::UMS_Stopped);
    // At the last point but one, the goal's clamp, with both cars behind it on the rail.
    const vec3 at = locomotive->CurrentUnitState().Transformation.GetPosition();
    EXPECT_LT(objects::HorizontalDistance(at, Rail()[Rail().size() - 2]), 8.0f);
    for (const objects::TrainPtr& car : {wagon, flatcar}) {
        EXPECT_EQ(car->Flags & (objects::GameObject::Dead | objects::GameObject::Dying), 0u);
        EXPECT_TRUE(car->CanTransferUnits());
    }
    EXPECT_LT(objects::HorizontalDistance(flatcar->CurrentUnitState().Transformation.GetPosition(), at), 25.0f);
    // The cars ran over the mine: they touch units only.
    EXPECT_EQ(mine->Flags & (objects::GameObject::Dead | objects::GameObject::Dying), 0u);

    // Unload-all given to the locomotive empties the cars behind it, the truck too, here.
    const objects::GameObjectCommandPtr order(new objects::UnloadAllCommand(objects::GameObjectCommand::OriginPlayer));
    order->Add(*locomotive, objects::GameObjectCommand::ModeReplace);
    mission.Step(200, [&] { return wagon->Passengers.IsEmpty() && flatcar->Passengers.IsEmpty(); });
    EXPECT_TRUE(wagon->Passengers.IsEmpty());
    EXPECT_TRUE(flatcar->Passengers.IsEmpty());
    for (const objects::GameObjectPtr& rider : riders) {
        EXPECT_EQ(rider->Flags & objects::GameObject::Cargo, 0u) << rider->Id;
        EXPECT_LT(objects::HorizontalDistance(rider->NextState().Transformation.GetPosition(), at), 40.0f);
    }
}

TEST_F(TrainDemo, ATankParkedOnTheRailStopsTheTrain) {
    DemoMission mission(L"");
    Assemble(mission, true);
    locomotive->SetMoveGoal(Rail().back(), 0.0f, nullptr);
    bool blocked = false;
    mission.Step(1500, [&] {
        blocked = locomotive->CurrentUnitState().MovingState == Unit::UMS_PathBlocked &&
                  locomotive->CurrentUnitState().Speed == 0.0f;
        return blocked;
    });
    EXPECT_TRUE(blocked);
    const vec3 at = locomotive->CurrentUnitState().Transformation.GetPosition();
    EXPECT_LT(at.x, Rail()[2].x);
    EXPECT_EQ(tank->Flags & (objects::GameObject::Dead | objects::GameObject::Dying), 0u);
    EXPECT_EQ(locomotive->Flags & (objects::GameObject::Dead | objects::GameObject::Dying), 0u);
}

TEST_F(TrainDemo, TheTraceOfTheRunIsTheSameEveryRun) {
    std::vector<std::string> traces[2];
    for (std::vector<std::string>& trace : traces) {
        DemoMission mission(L"");
        Assemble(mission, false);
        locomotive->SetMoveGoal(Rail().back(), 0.0f, nullptr);
        mission.Step(400);
        trace = mission.GetTrace();
    }
    ASSERT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);
}

}  // namespace
