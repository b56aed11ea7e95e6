// Tanks on the demo map: the object list tests/data/demo/objects.xml (three light tanks of two
// players, crews aboard, and the battle group's four further north) read as a mission reads its own, driven to their goals along the map's
// real path search, around a tank parked on the way, one of them until its tank runs dry, and
// the same trace every run.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameCommon/DemoSquads.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/managers/TimeManager.h"
#include "support/DemoMission.h"
#include "support/TestUnitArchive.h"

namespace {

using math::vec3;
using objects::Unit;
using testsupport::DemoMission;

const std::wstring kTankDesc = L"Units/Tanks/tank_light.dsc";

// Where the list's tanks stand, and the goals the tests give them: flat grass between the
// river and the hill. The squads of DemoSquads.h follow them in the list.
struct DemoTank {
    std::int32_t id;
    std::int32_t player;
    vec3 at;
    float angle;
    vec3 goal;
};
// The crews take the ids after each tank's.
const DemoTank kTanks[] = {
    {1, DemoMission::FirstPlayer, vec3(-100, 6, 30), 0.0f, vec3(0, 6, 30)},
    {4, DemoMission::FirstPlayer, vec3(-100, 6, 90), 0.0f, vec3(-20, 6, 120)},
    {7, DemoMission::SecondPlayer, vec3(-30, 6, 30), math::Pi, vec3(-30, 6, 80)},
};
// The battle group (BattleDemoTest.cpp): two tanks of each player, north of the first group and
// out of each other's sight, facing one another across the road; worn down to a seventh of
// their health in an earlier fight, so that the battle is decided within its epochs.
constexpr float kBattleHealth = 60.0f;
const DemoTank kBattleTanks[] = {
    {10, DemoMission::FirstPlayer, vec3(-20, 6, 180), math::Pi / 2.0f, vec3()},
    {13, DemoMission::FirstPlayer, vec3(20, 6, 180), math::Pi / 2.0f, vec3()},
    {16, DemoMission::SecondPlayer, vec3(-20, 6, 420), -math::Pi / 2.0f, vec3()},
    {19, DemoMission::SecondPlayer, vec3(20, 6, 420), -math::Pi / 2.0f, vec3()},
};

Unit& TankOf(const DemoMission& mission, std::int32_t id) {
    const objects::GameObjectPtr object = mission.Find(id);
    EXPECT_TRUE(object);
    return static_cast<Unit&>(*object);
}

bool HasArrived(const Unit& tank, const vec3& goal) {
    return objects::HorizontalDistance(tank.CurrentUnitState().Transformation.GetPosition(), goal) <
           tank.GetUnitDesc().DistanceToDestination;
}

class Demo : public ::testing::Test {
protected:
    Demo() { testunits::RegisterTestUnitArchives(); }

    // Each tank but the parked ones sets off to its goal. They all hold fire: driving past each
    // other, they would stop to fight.
    static void SetOff(DemoMission& mission, const std::vector<std::int32_t>& parked = {}) {
        for (const DemoTank& tank : kTanks) {
            TankOf(mission, tank.id).FiringBehaviour = Unit::HoldFire;
            if (std::find(parked.begin(), parked.end(), tank.id) == parked.end()) {
                TankOf(mission, tank.id).SetMoveGoal(tank.goal, 0.0f, nullptr);
            }
        }
    }
    static bool AllArrived(const DemoMission& mission, const std::vector<std::int32_t>& ids) {
        for (const DemoTank& tank : kTanks) {
            if (std::find(ids.begin(), ids.end(), tank.id) != ids.end() && !HasArrived(TankOf(mission, tank.id), tank.goal)) {
                return false;
            }
        }
        return true;
    }
};

// Writes the object list the other tests read (run by hand after a change of the list).
TEST_F(Demo, DISABLED_WriteTheObjectList) {
    DemoMission mission(L"");
    mission_serial::ObjectContainer list;
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    std::vector<DemoTank> tanks(std::begin(kTanks), std::end(kTanks));
    tanks.insert(tanks.end(), std::begin(kBattleTanks), std::end(kBattleTanks));
    for (const DemoTank& tank : tanks) {
        manager.OIDs = tank.id - 1;
        list.Objects.push_back(manager.CreateObject(kTankDesc, mission.Players[tank.player - 1],
                                                    objects::Transformation(tank.at, math::AxisY, tank.angle)));
        if (tank.id >= kBattleTanks[0].id) {
            list.Objects.back()->Health = kBattleHealth;
        }
    }
    for (const demosquads::DemoSoldier& man : demosquads::kSquads) {
        list.Objects.push_back(objects::GameObjectPtr(
            objects::Soldier::Create(man.desc, man.id, mission.Players[man.player - 1],
                                     objects::Transformation(man.at, math::AxisY, man.angle))
                .get()));
    }
    const std::filesystem::path folder = std::filesystem::path(VHT_TEST_DATA_DIR) / "demo";
    std::filesystem::create_directories(folder);
    mission_serial::SaveObjectList(list, L"objects.xml",
                                   poly::PolyContext(new poly::PolyContext_Impl_CRT(folder.wstring() + L"/")));
}

TEST_F(Demo, EachTankReachesItsGoalAlongTheFoundPaths) {
    DemoMission mission;
    ASSERT_EQ(mission.Objects.ErrorCount, 0);
    mission.Activate();
    SetOff(mission);
    const std::vector<std::int32_t> all = {1, 4, 7};
    mission.Step(800, [&] { return AllArrived(mission, all); });
    for (const DemoTank& tank : kTanks) {
        const Unit& unit = TankOf(mission, tank.id);
        EXPECT_TRUE(HasArrived(unit, tank.goal)) << tank.id << " at "
                                                 << unit.CurrentUnitState().Transformation.GetPosition().x << ", "
                                                 << unit.CurrentUnitState().Transformation.GetPosition().z;
        EXPECT_EQ(unit.Player->Id, tank.player);
    }
    EXPECT_LT(mission.GetEpoch(), 800);
}

TEST_F(Demo, ATankParkedOnTheWayIsDrivenAround) {
    DemoMission mission;
    mission.Activate();
    SetOff(mission, {7});
    Unit& tank = TankOf(mission, 1);
    const Unit& parked = TankOf(mission, 7);
    // Beyond the first search's neighbourhood: the first path runs through the parked tank.
    std::vector<const map::Path*> paths;
    float nearest = 1e9f;
    mission.Step(800, [&] {
        if (tank.Path && (paths.empty() || paths.back() != tank.Path.get())) {
            paths.push_back(tank.Path.get());
        }
        nearest = std::min(nearest, objects::HorizontalDistance(tank.CurrentUnitState().Transformation.GetPosition(),
                                                                parked.CurrentUnitState().Transformation.GetPosition()));
        return AllArrived(mission, {1});
    });
    EXPECT_GE(paths.size(), 2u);
    // Around it on the grid's cells: the tank's centre never enters the parked tank's circle.
    EXPECT_GT(nearest, parked.Radius);
    EXPECT_TRUE(HasArrived(tank, kTanks[0].goal));
    // The parked tank was not pushed aside.
    EXPECT_EQ(parked.CurrentUnitState().Transformation.GetPosition(), kTanks[2].at);
}

TEST_F(Demo, ATankLowOnFuelStopsWhenItsTankRunsDry) {
    DemoMission mission;
    mission.Activate();
    Unit& thirsty = TankOf(mission, 4);
    thirsty.Fuel = thirsty.GetUnitDesc().FuelRate * 3.0f;
    SetOff(mission);
    mission.Step(800, [&] { return AllArrived(mission, {1, 7}); });
    EXPECT_TRUE(AllArrived(mission, {1, 7}));
    EXPECT_EQ(thirsty.Fuel, 0.0f);
    EXPECT_EQ(thirsty.GetMoveStatus(), 6);
    EXPECT_FALSE(HasArrived(thirsty, kTanks[1].goal));
    EXPECT_EQ(thirsty.CurrentUnitState().MovingState, Unit::UMS_Stopped);
}

TEST_F(Demo, TheTraceIsTheSameEveryRun) {
    std::vector<std::string> traces[2];
    for (std::vector<std::string>& trace : traces) {
        DemoMission mission;
        mission.Activate();
        SetOff(mission);
        mission.Step(150);
        trace = mission.GetTrace();
    }
    ASSERT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);
    // Random draws, epochs and moving tanks all leave their lines.
    const auto has = [&](const std::string& part) {
        for (const std::string& line : traces[0]) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(has("Epoch 149"));
    EXPECT_TRUE(has("RandomInt"));
    EXPECT_TRUE(has("Object 1 Moving"));
}

}  // namespace
