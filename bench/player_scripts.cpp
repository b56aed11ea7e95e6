// One epoch's pass over 8 scripted players whose "Main" reads player:GetObjectList() of 200
// objects (the demo map's houses): through the players' own states, hook caller and Player
// table, against the same scripts in bare states whose "Main" is fetched and called with
// lua_pcall and whose list comes from a C function building the table with the raw API.
// Target: at most 1.3x the baseline's time; the ratio is printed after the runs.

#include <benchmark/benchmark.h>
#include <lua5.1/lua.hpp>

#include <climits>
#include <memory>
#include <vector>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "LuaLoop.h"
#include "Ratios.h"
#include "support/DemoMission.h"

namespace {

constexpr int PlayerCount = 8;
constexpr std::size_t ObjectsPerPlayer = 200;

// The demo map with 64 houses of the first player, the 200 objects of a list.
class Houses {
public:
    Houses() : m_mission(L"", testsupport::DemoMission::ListFolder::Shipped) {
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        for (int i = 0; i < 64; ++i) {
            const math::vec3 position(-200.0f + 6.0f * static_cast<float>(i), 0.0f, 100.0f);
            const objects::Transformation at(position, math::AxisY, 0.0f);
            const objects::GameObjectPtr house =
                manager.CreateObject(L"Objects/Buildings/house_small.dsc", m_mission.Players[0], at);
            house->Activate();
            map::GameMap::Instance().AddObject(map::MapObjectPtr(house.get()));
            m_houses.push_back(house);
        }
        map::GameMap::Instance().FlushAddedObjects();
    }

    std::vector<objects::GameObjectPtr> ListOf200() const {
        std::vector<objects::GameObjectPtr> objects;
        for (std::size_t i = 0; objects.size() < ObjectsPerPlayer; i = (i + 1) % m_houses.size()) {
            objects.push_back(m_houses[i]);
        }
        return objects;
    }

private:
    testsupport::DemoMission m_mission;
    std::vector<objects::GameObjectPtr> m_houses;
};

void BM_PlayerPass(benchmark::State& bench) {
    const Houses houses;
    scripts::RegisterScriptInterface();
    std::vector<objects::PlayerPtr> players;
    for (int i = 0; i < PlayerCount; ++i) {
        objects::PlayerPtr player(new objects::Player(L"P"));
        player->Id = 10 + i;
        player->Objects = houses.ListOf200();
        player->Script = L"function Main() local list = player:GetObjectList() n = #list end";
        player->PostLoad();
        player->StartScript();
        player->DetectionCountdown = INT_MAX;  // the script's share of the pass alone
        players.push_back(player);
    }
    std::int32_t epoch = 0;
    for (auto _ : bench) {
        ++epoch;
        for (const objects::PlayerPtr& player : players) {
            player->Live(epoch);
        }
    }
    for (const objects::PlayerPtr& player : players) {
        player->Objects.clear();
        player->Release();
    }
    bench.SetItemsProcessed(bench.iterations() * PlayerCount);
}
BENCHMARK(BM_PlayerPass)->Unit(benchmark::kMicrosecond);

// The list as a bare C function builds it: light userdata of the ids, keys from 1.
int RawObjectList(lua_State* L) {
    const auto* objects = static_cast<const std::vector<objects::GameObjectPtr>*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_createtable(L, static_cast<int>(objects->size()), 0);
    int key = 0;
    for (const objects::GameObjectPtr& object : *objects) {
        if ((object->Flags & (objects::GameObject::Dead | objects::GameObject::Dying)) == 0) {
            lua_pushlightuserdata(L, reinterpret_cast<void*>(static_cast<std::intptr_t>(object->Id)));
            lua_rawseti(L, -2, ++key);
        }
    }
    return 1;
}

void BM_BarePass(benchmark::State& bench) {
    const Houses houses;
    std::vector<std::vector<objects::GameObjectPtr>> lists(PlayerCount, houses.ListOf200());
    std::vector<std::unique_ptr<scripts::LuaState>> states;
    for (int i = 0; i < PlayerCount; ++i) {
        auto state = std::make_unique<scripts::LuaState>(true);
        lua_State* L = state->GetState();
        lua_pushlightuserdata(L, &lists[static_cast<std::size_t>(i)]);
        lua_pushcclosure(L, RawObjectList, 1);
        lua_setglobal(L, "GetObjectList");
        luaL_dostring(L, "function Main() local list = GetObjectList() n = #list end");
        states.push_back(std::move(state));
    }
    for (auto _ : bench) {
        CallMainOfEach(states);
    }
    bench.SetItemsProcessed(bench.iterations() * PlayerCount);
}
BENCHMARK(BM_BarePass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchratios::Main(argc, argv, {{"BM_PlayerPass", "BM_BarePass", 1.3}}); }
