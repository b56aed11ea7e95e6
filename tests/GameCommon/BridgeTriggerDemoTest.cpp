// The bridge's trigger on the shipped object list: its script hears "GlobalPostLoad" once the
// list is read, and once the first player's riflemen stand on the bridge with the second
// player's riflemen dead, it sets the named event "BridgeTaken", once.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/map/GameMap.h"
#include "support/DemoMission.h"

namespace {

using math::vec3;
using testsupport::DemoMission;

constexpr std::int32_t kTrigger = 192;
constexpr std::int32_t kBridge = 20;
constexpr std::int32_t kFirstSquad[] = {80, 81, 82, 83};
constexpr std::int32_t kSecondSquad[] = {84, 85, 86};

std::string Global(objects::GameObject& object, const char* name) {
    scripts::LuaState& lua = *object.Lua;
    const int top = lua.GetTop();
    lua.GetGlobal("tostring");
    lua.GetGlobal(name);
    lua.Call(1, 1);
    const std::string text = lua.ToString(-1);
    lua.SetTop(top);
    return text;
}

// The mission's zone "Bridge" (mission.txt): the sector of the map's 32 m grid west of x -192 and
// south of z 160, which the bridge spans.
void AddBridgeZone() {
    map::GameMap& gameMap = map::GameMap::Instance();
    map::Zone zone;
    zone.Id = 100;
    zone.Name = L"Bridge";
    zone.Leaves.push_back(gameMap.GetSectorIndex(-208.0f, 144.0f));
    gameMap.Zones.Zones.insert(zone);
    gameMap.Zones.RebuildNameIndex();
    gameMap.Zones.RebuildSectorTable();
}

TEST(BridgeTriggerDemo, TheFirstPlayersSquadOnTheBridgeSetsBridgeTakenOnce) {
    const std::unique_ptr<DemoMission> mission = DemoMission::Shipped();
    ASSERT_EQ(mission->Objects.ErrorCount, 0);
    AddBridgeZone();
    managers::EventManager& events = managers::EventManager::Instance();
    events.ClearAll();
    mission->Activate();
    const objects::GameObjectPtr trigger = mission->Find(kTrigger);
    ASSERT_TRUE(trigger && trigger->Lua);
    EXPECT_EQ(Global(*trigger, "Loads"), "1");
    EXPECT_EQ(Global(*trigger, "TriggerReady"), "true");

    for (const std::int32_t id : kSecondSquad) {
        mission->Find(id)->Die(true);
    }
    mission->Step(20);
    EXPECT_FALSE(events.IsEventPresent(L"BridgeTaken")) << "nobody on the bridge yet";
    // The squad steps onto the deck: the map's bridge spans the river below its water line,
    // where no path leads, so the men are set on it.
    const objects::GameObjectPtr bridge = mission->Find(kBridge);
    const vec3 deck = bridge->CurrentState().Transformation.GetPosition() + vec3(0.0f, 0.4f, 0.0f);
    float along = -6.0f;
    for (const std::int32_t id : kFirstSquad) {
        const objects::GameObjectPtr soldier = mission->Find(id);
        soldier->SetTransformation(objects::Transformation(deck + vec3(along, 0.0f, 0.0f), math::AxisY, 0.0f).Matrix);
        along += 3.0f;
    }
    std::int32_t takenAt = 0;
    mission->Step(20, [&] {
        takenAt = mission->GetEpoch();
        return events.IsEventPresent(L"BridgeTaken");
    });
    ASSERT_TRUE(events.IsEventPresent(L"BridgeTaken"));
    EXPECT_EQ(takenAt % 10, 0) << "it looks every 10 epochs";
    trigger->RunScript(L"taken = Saved.taken");
    EXPECT_EQ(Global(*trigger, "taken"), "true");
    events.ClearEvent(L"BridgeTaken");
    mission->Step(30);
    EXPECT_FALSE(events.IsEventPresent(L"BridgeTaken")) << "once";
    events.ClearAll();
}

}  // namespace
