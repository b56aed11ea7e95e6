// A convoy on the demo map: four riflemen board the truck on their own feet, the truck drives to
// a point with an unload-to order and lets them off one after the other, and beside it the
// supply truck keeps a tank short of rounds supplied by itself; every run leaves the same trace.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"
#include "support/DemoMission.h"
#include "support/TestUnitArchive.h"

namespace {

using math::vec3;
using objects::GameObjectCommand;
using objects::GameObjectPtr;
using objects::Unit;
using testsupport::DemoMission;

// On the flat grass between the river and the hill.
const vec3 kTruckAt(-100, 6, 30);
const vec3 kUnloadAt(-20, 6, 30);
const vec3 kSupplyAt(-100, 6, 90);

struct ConvoyRun {
    std::vector<std::string> trace;
    std::int32_t boarded = -1;           // the epoch the last rifleman sat down
    std::vector<std::int32_t> unloaded;  // the epochs they got off
    bool arrived = false;                // the truck stood at the point when they did
    std::int32_t supplied = -1;          // the epoch the tank was full again
    std::int32_t stock = 0;              // what the supply truck had left
};

ConvoyRun Drive() {
    ConvoyRun run;
    DemoMission mission(L"");
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    map::GameMap& gameMap = map::GameMap::Instance();
    const auto add = [&](const wchar_t* desc, const vec3& at) {
        const GameObjectPtr object =
            manager.CreateObject(desc, mission.Players[0], objects::Transformation(at, math::AxisY, 0.0f));
        mission.Objects.Objects.push_back(object);
        gameMap.AddObject(map::MapObjectPtr(object.get()));
        return common::counted_ptr<Unit>(static_cast<Unit*>(object.get()));
    };
    const auto truck = add(L"Units/Vehicles/truck.dsc", kTruckAt);
    std::vector<common::counted_ptr<Unit>> riflemen;
    for (int i = 0; i < 4; ++i) {
        riflemen.push_back(add(L"Units/Infantry/rifleman.dsc", kTruckAt + vec3(6.0f + 2.0f * static_cast<float>(i), 0, 8)));
    }
    const auto supply = add(L"Units/Vehicles/supply_truck.dsc", kSupplyAt);
    const auto tank = add(L"Units/Tanks/tank_light.dsc", kSupplyAt + vec3(9, 0, 0));
    gameMap.FlushAddedObjects();
    mission.Activate();
    supply->OnChangeDislocation(kSupplyAt);
    tank->Armament.Ammunition1 = 0;
    const std::int32_t full = tank->GetMaxAmmo1();

    for (const auto& rifleman : riflemen) {
        objects::GameObjectCommandPtr(new objects::BoardCommand(truck, GameObjectCommand::OriginPlayer))
            ->Add(*rifleman, GameObjectCommand::ModeAppend);
    }
    const auto watchSupply = [&] {
        if (run.supplied < 0 && tank->GetAmmo1() >= full) {
            run.supplied = mission.GetEpoch();
        }
    };
    mission.Step(1500, [&] {
        watchSupply();
        return truck->Passengers.GetCount() == 4;
    });
    if (truck->Passengers.GetCount() == 4) {
        run.boarded = mission.GetEpoch();
    }
    objects::GameObjectCommandPtr(new objects::UnloadToCommand(kUnloadAt, GameObjectCommand::OriginPlayer))
        ->Add(*truck, GameObjectCommand::ModeAppend);
    std::int32_t aboard = truck->Passengers.GetCount();
    mission.Step(1500, [&] {
        watchSupply();
        if (truck->Passengers.GetCount() < aboard) {
            aboard = truck->Passengers.GetCount();
            run.unloaded.push_back(mission.GetEpoch());
            run.arrived = objects::HorizontalDistance(truck->CurrentState().Transformation.GetPosition(), kUnloadAt) <=
                          truck->GetUnitDesc().DistanceToDestination + 0.5f;
        }
        return aboard == 0 && run.supplied >= 0;
    });
    for (const auto& rifleman : riflemen) {
        EXPECT_EQ(rifleman->Flags & objects::GameObject::Cargo, 0u);
    }
    run.stock = supply->Ammo;
    run.trace = mission.GetTrace();
    return run;
}

TEST(ConvoyDemo, RiflemenBoardTheTruckWhichUnloadsThemAtThePointWhileTheSupplyTruckServesATank) {
    testunits::RegisterTestUnitArchives();
    const ConvoyRun first = Drive();
    EXPECT_GT(first.boarded, 0) << "all four aboard";
    ASSERT_EQ(first.unloaded.size(), 4u);
    EXPECT_TRUE(first.arrived);
    for (std::size_t i = 1; i < first.unloaded.size(); ++i) {
        EXPECT_EQ(first.unloaded[i] - first.unloaded[i - 1], 5) << "one each unload delay";
    }
    EXPECT_GT(first.supplied, 0) << "the tank was supplied without an order";
    EXPECT_LT(first.stock, 400);

    const ConvoyRun second = Drive();
    EXPECT_EQ(second.unloaded, first.unloaded);
    EXPECT_EQ(second.supplied, first.supplied);
    EXPECT_TRUE(second.trace == first.trace) << "the same trace every run";
}

}  // namespace
