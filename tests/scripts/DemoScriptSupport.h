#pragma once
// Scripts over the demo mission: a state with the common functions and the global API whose
// `_ALERT` collects the reported messages, every hook of the scripting library filled, and new
// objects numbered after the mission's own.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BaseComponents/LuaTestSupport.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/scripts/CommonFunctions.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "support/DemoMission.h"

namespace scripttest {

class DemoScriptTest : public ::testing::Test {
protected:
    DemoScriptTest() {
        scripts::RegisterScriptInterface();
        scripts::RegisterCommonFunctions(lua);
        scripts::RegisterGlobalApi(lua);
        lua.RegisterFunction(scripts::AlertFunctionName, luatest::CollectAlert);
        luatest::Alerts().clear();
        managers::ObjectManager::Instance().OIDs = 1000;
    }
    ~DemoScriptTest() override { managers::EventManager::Instance().ClearAll(); }

    // Runs the chunk and returns its global `result` as text.
    std::string Run(const std::string& code) { return lua.Eval(code); }

    // A new object of the manager on the map, as scripts make them.
    objects::GameObjectPtr Place(const wchar_t* desc, const math::vec3& at, const objects::PlayerPtr& player) {
        const objects::GameObjectPtr object =
            managers::ObjectManager::Instance().CreateObject(desc, player, objects::Transformation(at, math::AxisY, 0.0f));
        object->Activate();
        map::GameMap::Instance().AddObject(map::MapObjectPtr(object.get()));
        map::GameMap::Instance().FlushAddedObjects();
        return object;
    }

    // The centre of the first sector of the zone, as the globals x and z too.
    math::vec3 PointInZone(const wchar_t* name) {
        map::GameMap& gameMap = map::GameMap::Instance();
        const map::Zone* zone = gameMap.FindZone(name);
        EXPECT_NE(zone, nullptr) << "the demo mission's zone";
        const float half = map::MapInfo::Instance().MapSize * 0.5f;
        for (float x = -half + 16.0f; zone != nullptr && x < half; x += 32.0f) {
            for (float z = -half + 16.0f; z < half; z += 32.0f) {
                if (gameMap.GetSectorIndex(x, z) == zone->Leaves.front()) {
                    lua.PushNumber(x);
                    lua.SetGlobal("x");
                    lua.PushNumber(z);
                    lua.SetGlobal("z");
                    return math::vec3(x, 0.0f, z);
                }
            }
        }
        ADD_FAILURE() << "no sector of the zone";
        return math::vec3();
    }

    testsupport::DemoMission mission;
    luatest::AlertedState lua;
};

}  // namespace scripttest
