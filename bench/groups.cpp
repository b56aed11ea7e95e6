// One epoch of the group registry with 100 groups whose "Main" reads group.UnitListCount:
// through the registry's pass, the groups' own states and their hook caller, against the same
// 100 functions (the same chunk over the same common functions, global API and group tables) in
// bare states, called with lua_pcall in name order. Target: at most 1.2x the baseline's time;
// the ratio is printed after the runs.

#include <benchmark/benchmark.h>
#include <lua5.1/lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/units/GroupManager.h"
#include "GameComponents/scripts/CommonFunctions.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "LuaLoop.h"
#include "Ratios.h"

namespace {

constexpr int GroupCount = 100;
constexpr char MainScript[] = "function Main() count = group.UnitListCount end";

std::wstring GroupName(int i) { return L"Group" + std::to_wstring(1000 + i); }

void BM_GroupsRunMain(benchmark::State& bench) {
    scripts::RegisterScriptInterface();
    managers::GroupManager& registry = managers::GroupManager::Instance();
    for (int i = 0; i < GroupCount; ++i) {
        registry.AddGroup(GroupName(i))->Initialize(std::wstring(MainScript, MainScript + sizeof(MainScript) - 1));
    }
    for (auto _ : bench) {
        registry.RunMain();
    }
    registry.Clear();
    bench.SetItemsProcessed(bench.iterations() * GroupCount);
}
BENCHMARK(BM_GroupsRunMain)->Unit(benchmark::kMicrosecond);

void BM_BareGroups(benchmark::State& bench) {
    scripts::RegisterScriptInterface();
    managers::GroupManager& registry = managers::GroupManager::Instance();
    std::vector<std::unique_ptr<scripts::LuaState>> states;
    for (int i = 0; i < GroupCount; ++i) {
        auto state = std::make_unique<scripts::LuaState>(true);
        scripts::RegisterCommonFunctions(*state);
        scripts::RegisterGlobalApi(*state);
        registry.AddGroup(GroupName(i))->PushLua(*state);
        state->SetGlobal("group");
        luaL_dostring(state->GetState(), MainScript);
        states.push_back(std::move(state));
    }
    for (auto _ : bench) {
        CallMainOfEach(states);
    }
    states.clear();
    registry.Clear();
    bench.SetItemsProcessed(bench.iterations() * GroupCount);
}
BENCHMARK(BM_BareGroups)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchratios::Main(argc, argv, {{"BM_GroupsRunMain", "BM_BareGroups", 1.2}}); }
