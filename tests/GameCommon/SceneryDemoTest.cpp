// The shipped static objects on the demo map, stepped as the mission steps them: a light tank
// driving off over the shipped anti-tank mine sets it off and is hurt by it, blasts beside the
// shipped tree bring its crown down, the ammunition dump shot below 1 explodes and leaves its
// ruin, and two runs write the same trace.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/projectiles/Detonation.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/world/Mine.h"
#include "GameComponents/GameObjects/world/Ruin.h"
#include "GameComponents/GameObjects/world/Stand.h"
#include "GameComponents/GameObjects/world/Tree.h"
#include "GameComponents/map/GameMap.h"
#include "support/DemoMission.h"
#include "support/TestUnitArchive.h"

namespace {

using math::vec3;
using testsupport::DemoMission;

// Flat grass between the river and the hill, where the demo list's tanks drive.
const vec3 kTankStart(-100.0f, 0.0f, 30.0f);
const vec3 kTankGoal(0.0f, 0.0f, 30.0f);
// On the tank's route, some way from its start.
const vec3 kMineAt(-85.0f, 0.0f, 30.0f);
const vec3 kTreeAt(-60.0f, 0.0f, 70.0f);
const vec3 kDumpAt(-60.0f, 0.0f, -10.0f);

struct Outcome {
    bool MineWentOff = false;
    std::int32_t MineEpoch = 0;
    float TankHealthLost = 0.0f;
    float TankPartDamage = 0.0f;
    bool CrownDropped = false;
    std::int32_t TreeBlasts = 0;
    bool DumpDead = false;
    std::int32_t DumpExplosions = 0;
    std::int32_t DumpRuins = 0;
    std::vector<std::string> Trace;
};

objects::GameObjectPtr Place(const std::wstring& desc, const objects::PlayerPtr& player, vec3 at) {
    map::GameMap& gameMap = map::GameMap::Instance();
    EXPECT_TRUE(gameMap.GetGroundHeight(at, at.y));
    const objects::GameObjectPtr made = managers::ObjectManager::Instance().CreateObject(
        desc, player, objects::Transformation(at, math::AxisY, 0.0f));
    gameMap.AddObject(map::MapObjectPtr(made.get()));
    return made;
}

// Counts the objects of the class the map was handed since the last call.
template <class T>
std::int32_t CountAdded() {
    std::int32_t count = 0;
    for (const map::MapObjectPtr& object : map::GameMap::Instance().PendingAdds) {
        count += dynamic_cast<T*>(object.get()) != nullptr ? 1 : 0;
    }
    return count;
}

Outcome RunScenery() {
    testunits::RegisterTestUnitArchives();
    managers::RegisterObjectClasses();
    DemoMission mission(L"");
    map::GameMap& gameMap = map::GameMap::Instance();
    const objects::GameObjectPtr tankObject = Place(L"Units/Tanks/tank_light.dsc", mission.Players[0], kTankStart);
    const objects::GameObjectPtr mine = Place(L"Objects/Mines/mine_at.dsc", managers::GetNullPlayer(), kMineAt);
    const objects::GameObjectPtr treeObject = Place(L"Objects/Trees/tree_small.dsc", managers::GetNullPlayer(), kTreeAt);
    const objects::GameObjectPtr dump = Place(L"Objects/Stands/ammo_dump.dsc", managers::GetNullPlayer(), kDumpAt);
    gameMap.FlushAddedObjects();
    mission.Activate();
    auto& tank = static_cast<objects::Unit&>(*tankObject);
    auto& tree = static_cast<objects::Tree&>(*treeObject);
    Outcome outcome;
    vec3 goal = kTankGoal;
    gameMap.GetGroundHeight(goal, goal.y);
    tank.SetMoveGoal(goal, 0.0f, nullptr);

    // The tank drives off until the mine has gone off; then its blast's damage pass hurts the
    // tank through the armour of the zones it reaches, and their parts.
    const float health = tank.Health;
    mission.Step(600, [&] { return (mine->GetFlags() & objects::GameObject::Dead) != 0; });
    outcome.MineWentOff = (mine->GetFlags() & objects::GameObject::Dead) != 0;
    outcome.MineEpoch = mission.GetEpoch();
    mission.Step(20);
    outcome.TankHealthLost = health - tank.Health;
    for (const objects::Unit::DamagePart& part : tank.DamageParts) {
        outcome.TankPartDamage += part.Damage;
    }

    // A blast of the shipped detonation beside the tree each epoch, until the crown is down.
    vec3 beside = kTreeAt + vec3(1.5f, 0.0f, 0.0f);
    gameMap.GetGroundHeight(beside, beside.y);
    while (tree.HasCrown() && outcome.TreeBlasts < 200) {
        const objects::GameObjectPtr blast = managers::ObjectManager::Instance().CreateObject(
            L"Detonations/shell_small.dsc", managers::GetNullPlayer(), objects::Transformation(beside, math::AxisY, 0.0f));
        static_cast<objects::Detonation&>(*blast).Start(gameMap.GetTerrainType(beside), objects::Detonation::NoCaliber);
        blast->Activate();
        gameMap.AddObject(map::MapObjectPtr(blast.get()));
        ++outcome.TreeBlasts;
        mission.Step(1);
    }
    outcome.CrownDropped = !tree.HasCrown();

    // The dump shot down below 1.
    mission.Step(1);
    gameMap.FlushAddedObjects();
    dump->ReceiveDirectDamage(dump->Health - 0.5f, 7.62f, -1, dump->CurrentState().Transformation.GetPosition(), 50.0f);
    outcome.DumpDead = (dump->GetFlags() & objects::GameObject::Dead) != 0;
    outcome.DumpExplosions = CountAdded<objects::Detonation>();
    outcome.DumpRuins = CountAdded<objects::Ruin>();
    mission.Step(30);
    outcome.Trace = mission.GetTrace();
    return outcome;
}

TEST(SceneryDemo, TheMineTheTreeAndTheDumpReactOnTheDemoMapTheSameEveryRun) {
    const Outcome first = RunScenery();
    EXPECT_TRUE(first.MineWentOff);
    // After about sixteen epochs of driving, at the tank's first look round as it reaches the mine.
    EXPECT_GT(first.MineEpoch, 10);
    EXPECT_LE(first.MineEpoch, 30);
    EXPECT_GT(first.TankHealthLost, 0.0f);
    EXPECT_GT(first.TankPartDamage, 0.0f);
    EXPECT_TRUE(first.CrownDropped);
    // 35 a blast, a thirty-third of it: the crown falls below 20 of 100 after about 76 blasts.
    EXPECT_GT(first.TreeBlasts, 70);
    EXPECT_LT(first.TreeBlasts, 80);
    EXPECT_TRUE(first.DumpDead);
    EXPECT_EQ(first.DumpExplosions, 1);
    EXPECT_EQ(first.DumpRuins, 1);
    const Outcome second = RunScenery();
    EXPECT_EQ(first.Trace, second.Trace);
    EXPECT_EQ(first.TankHealthLost, second.TankHealthLost);
    EXPECT_FALSE(first.Trace.empty());
}

}  // namespace
