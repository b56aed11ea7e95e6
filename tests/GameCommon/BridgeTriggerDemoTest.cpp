// The bridge's trigger on the shipped object list: its script hears "GlobalPostLoad" once the
// list is read, and once the first player's riflemen walk onto the bridge with the second
// player's riflemen dead, it sets the named event "BridgeTaken", once.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/map/GameMap.h"
#include "support/DemoMission.h"

namespace {

using math::vec3;
using testsupport::DemoMission;

constexpr std::int32_t kTrigger = 192;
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

    for (float x = -240.0f; x <= -170.0f; x += 3.0f) {
        for (float z : {140.0f, 150.0f}) {
            vec3 p(x, 0.0f, z);
            map::GameMap::Instance().GetGroundHeight(p, p.y);
            std::printf("h %.0f %.0f = %.2f\n", x, z, p.y);
        }
    }
    for (const std::int32_t id : kSecondSquad) {
        mission->Find(id)->Die(true);
    }
    // The squad stands east of the bridge and walks onto its eastern end.
    map::GameMap& gameMap = map::GameMap::Instance();
    float offset = 0.0f;
    for (const std::int32_t id : kFirstSquad) {
        auto& soldier = static_cast<objects::Soldier&>(*mission->Find(id));
        vec3 at(-170.0f, 0.0f, 140.0f + offset);
        ASSERT_TRUE(gameMap.GetGroundHeight(at, at.y));
        soldier.SetTransformation(objects::Transformation(at, math::AxisY, math::Pi).Matrix);
        soldier.SetMoveGoal(vec3(-200.0f, at.y, 140.0f + offset), 1.0f, nullptr);
        offset += 3.0f;
    }
    mission->Step(10);
    EXPECT_FALSE(events.IsEventPresent(L"BridgeTaken")) << "not there yet";
    std::int32_t takenAt = 0;
    mission->Step(1500, [&] {
        takenAt = mission->GetEpoch();
        return events.IsEventPresent(L"BridgeTaken");
    });
    for (const std::int32_t id : kFirstSquad) {
        const vec3 p = mission->Find(id)->CurrentState().Transformation.GetPosition();
        std::printf("%d at %f %f %f flags %x\n", id, p.x, p.y, p.z, mission->Find(id)->Flags);
    }
    trigger->RunScript(L"n1 = #(GetZoneObjects('Bridge', 1) or {}) n2 = #(GetZoneObjects('Bridge', 2) or {}) z = GetZoneId('Bridge') e = GetGameEpoch()");
    std::printf("n1 %s n2 %s z %s e %s flags %x\n", Global(*trigger, "n1").c_str(), Global(*trigger, "n2").c_str(), Global(*trigger, "z").c_str(), Global(*trigger, "e").c_str(), trigger->ScriptFlags);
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
