// unit.GetClosestEnemy of a tank's own script over an owner that sees 500 enemies, 10^4 calls
// from a Lua loop, against the same loop calling a bare lua_CFunction that scans a flat array of
// the enemies' positions and returns the same handle and distance. Target: at most 1.5x the
// baseline's time; the ratio is printed after the runs. The table's scan keeps a flat copy of
// the list's positions while no position changes: the pair of runs "AfterMove" publishes one
// enemy's position again before every call, so that each call of the table takes the copy
// anew, as the first call after an epoch's moves does.

#include <benchmark/benchmark.h>
#include <lua5.1/lua.hpp>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"
#include "Ratios.h"
#include "support/DemoMission.h"

namespace {

constexpr int kEnemies = 500;
constexpr int kCalls = 10000;

// The enemies' positions side by side, and their handles in the same order.
std::vector<float> g_positions;
std::vector<void*> g_handles;

// The closest of the flat array to the position of argument 1's handle's unit, as the table's
// function answers: the handle and the distance.
int BareClosest(lua_State* L) {
    const auto* self = scripts::HandleObject(lua_touserdata(L, 1));
    const math::vec3 at = self->CurrentState().Transformation.GetPosition();
    float best = std::numeric_limits<float>::infinity();
    std::size_t closest = 0;
    for (std::size_t i = 0; i < g_handles.size(); ++i) {
        const float dx = g_positions[3 * i] - at.x;
        const float dy = g_positions[3 * i + 1] - at.y;
        const float dz = g_positions[3 * i + 2] - at.z;
        const float squared = dx * dx + dy * dy + dz * dz;
        if (squared < best) {
            best = squared;
            closest = i;
        }
    }
    lua_pushlightuserdata(L, g_handles[closest]);
    lua_pushnumber(L, std::sqrt(best));
    return 2;
}

// Publishes the first enemy's position again, where it stands.
int BareTouch(lua_State* /*L*/) {
    objects::GameObject* enemy = scripts::HandleObject(g_handles.front());
    enemy->SetCurrentTransformation(enemy->CurrentState().Transformation);
    return 0;
}

constexpr const char* kScript = R"lua(
function Loop(closest, n)
    local found, distance
    for i = 1, n do
        found, distance = closest(self)
    end
    return distance
end
function LoopAfterMove(closest, n)
    local found, distance
    for i = 1, n do
        touch()
        found, distance = closest(self)
    end
    return distance
end
)lua";

struct World {
    World() : mission(L"") {
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        const auto at = [](float x, float z) {
            math::vec3 point(x, 0.0f, z);
            map::GameMap::Instance().GetGroundHeight(point, point.y);
            return objects::Transformation(point, math::AxisY, 0.0f);
        };
        tank = manager.CreateObject(L"Units/Tanks/tank_light.dsc", mission.Players[0], at(-80.0f, 40.0f));
        tank->Activate();
        objects::Player& owner = *mission.Players[0];
        for (int i = 0; i < kEnemies; ++i) {
            const objects::GameObjectPtr enemy = manager.CreateObject(
                L"Units/Infantry/rifleman.dsc", mission.Players[1],
                at(-200.0f + 2.0f * static_cast<float>(i % 100), 100.0f + 4.0f * static_cast<float>(i / 100)));
            enemy->Activate();
            owner.VisibleEnemies.push_back(enemy);
            const math::vec3 p = enemy->CurrentState().Transformation.GetPosition();
            g_positions.insert(g_positions.end(), {p.x, p.y, p.z});
        }
        tank->AdditionalScript = std::wstring(kScript, kScript + std::char_traits<char>::length(kScript));
        tank->LoadScript();
        tank->StartScript();
        scripts::LuaState& lua = *tank->Lua;
        scripts::PushGameObject(lua, *tank);
        lua.SetGlobal("self");
        for (const objects::GameObjectPtr& enemy : owner.VisibleEnemies) {
            scripts::PushGameObject(lua, *enemy);
            g_handles.push_back(lua_touserdata(lua.GetState(), -1));
            lua.Pop(1);
        }
        lua_register(lua.GetState(), "bare_closest", &BareClosest);
        lua_register(lua.GetState(), "touch", &BareTouch);
    }
    ~World() {
        mission.Players[0]->VisibleEnemies.clear();
    }

    // The script's loop `loop` over the function, from the table or global `table`, field
    // `name`.
    double Loop(const char* loop, const char* table, const char* name) {
        lua_State* L = tank->Lua->GetState();
        lua_getglobal(L, loop);
        lua_getglobal(L, table);
        if (name != nullptr) {
            lua_getfield(L, -1, name);
            lua_remove(L, -2);
        }
        lua_pushinteger(L, kCalls);
        lua_call(L, 2, 1);
        const double distance = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return distance;
    }

    testsupport::DemoMission mission;
    objects::GameObjectPtr tank;
};

World& TheWorld() {
    static World world;
    return world;
}

void RunLoop(benchmark::State& state, const char* table, const char* name, const char* loop = "Loop") {
    World& world = TheWorld();
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.Loop(loop, table, name));
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_UnitTableClosestEnemy(benchmark::State& state) { RunLoop(state, "unit", "GetClosestEnemy"); }
BENCHMARK(BM_UnitTableClosestEnemy)->Unit(benchmark::kMillisecond);

void BM_BareClosestOverFlatArray(benchmark::State& state) { RunLoop(state, "bare_closest", nullptr); }
BENCHMARK(BM_BareClosestOverFlatArray)->Unit(benchmark::kMillisecond);

void BM_UnitTableClosestEnemyAfterMove(benchmark::State& state) {
    RunLoop(state, "unit", "GetClosestEnemy", "LoopAfterMove");
}
BENCHMARK(BM_UnitTableClosestEnemyAfterMove)->Unit(benchmark::kMillisecond);

void BM_BareClosestOverFlatArrayAfterMove(benchmark::State& state) {
    RunLoop(state, "bare_closest", nullptr, "LoopAfterMove");
}
BENCHMARK(BM_BareClosestOverFlatArrayAfterMove)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv,
                             {{"BM_UnitTableClosestEnemy", "BM_BareClosestOverFlatArray", 1.5},
                              {"BM_UnitTableClosestEnemyAfterMove", "BM_BareClosestOverFlatArrayAfterMove", 0}});
}
