// A train on the demo map: the shipped list's locomotive with the wagon and the flatcar coupled
// behind it on the map's rail (spline 1), run east over a mine into "Zone_Unload_North" of
// tests/data/demo/zones.xml, where Unload-all puts out the riflemen and the truck; stopped by a
// tank parked on the rail; and the same trace every run.

#include <gtest/gtest.h>

#include <boost/archive/xml_oarchive.hpp>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/vehicles/Train.h"
#include "GameComponents/map/GameMap.h"
#include "support/DemoMission.h"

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
    TrainDemo() { managers::RegisterObjectClasses(); }

    // The shipped list, whose train (26) stands near the rail's west end with the wagon (27, six
    // riflemen) and the flatcar (28, a truck) coupled behind; a tank parked on the rail ahead when
    // asked, and an anti-tank mine on it.
    std::unique_ptr<DemoMission> Start(bool tankOnTheRail) {
        std::unique_ptr<DemoMission> mission = DemoMission::Shipped();
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        map::GameMap& gameMap = map::GameMap::Instance();
        const auto place = [&](const wchar_t* desc, const vec3& at) {
            const objects::GameObjectPtr object =
                manager.CreateObject(desc, mission->Players[1], objects::Transformation(at, math::AxisY, 0.0f));
            gameMap.AddObject(map::MapObjectPtr(object.get()));
            return object;
        };
        if (tankOnTheRail) {
            tank = place(L"Units/Tanks/tank_light.dsc", Rail()[2]);
        }
        mine = place(L"Objects/Mines/mine_at.dsc", Rail()[1] + (Rail()[2] - Rail()[1]) * 0.25f);
        gameMap.FlushAddedObjects();
        locomotive = objects::TrainPtr(objects::TrainOrNull(mission->Find(26).get()));
        wagon = objects::TrainPtr(objects::TrainOrNull(mission->Find(27).get()));
        flatcar = objects::TrainPtr(objects::TrainOrNull(mission->Find(28).get()));
        riders = wagon->Passengers.Members;
        riders.insert(riders.end(), flatcar->Passengers.Members.begin(), flatcar->Passengers.Members.end());
        mission->Activate();
        return mission;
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
    const std::unique_ptr<DemoMission> run = Start(false);
    DemoMission& mission = *run;
    ASSERT_EQ(riders.size(), 7u);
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
    const std::unique_ptr<DemoMission> run = Start(true);
    DemoMission& mission = *run;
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
        const std::unique_ptr<DemoMission> mission = Start(false);
        locomotive->SetMoveGoal(Rail().back(), 0.0f, nullptr);
        mission->Step(400);
        trace = mission->GetTrace();
    }
    ASSERT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);
}

}  // namespace
