// One epoch of 100 mission objectives with Timeout 0 whose "Main" asks for one named event:
// through the objectives' own states, schedule and hook caller, against the same 100 functions
// (the same chunk over the same common functions and global API) in bare states, fetched and
// called with lua_pcall. Target: at most 1.2x the baseline's time; the ratio is printed after the
// runs.

#include <benchmark/benchmark.h>
#include <lua5.1/lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/MissionObjective.h"
#include "GameComponents/scripts/CommonFunctions.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "LuaLoop.h"
#include "Ratios.h"

namespace {

constexpr int ObjectiveCount = 100;
constexpr char MainScript[] = "function Main() if IsEventPresent('BridgeTaken') then taken = true end end";

void BM_ObjectivesLive(benchmark::State& bench) {
    scripts::RegisterScriptInterface();
    std::vector<scripts::MissionObjectivePtr> objectives;
    for (int i = 0; i < ObjectiveCount; ++i) {
        scripts::MissionObjectivePtr objective(new scripts::MissionObjective());
        objective->Id = i + 1;
        objective->Name = L"Objective";
        objective->Timeout = 0;
        objective->Script = std::wstring(MainScript, MainScript + sizeof(MainScript) - 1);
        objective->PostLoad();
        objective->Start();
        objectives.push_back(objective);
    }
    std::int32_t epoch = 0;
    for (auto _ : bench) {
        for (const scripts::MissionObjectivePtr& objective : objectives) {
            objective->Live(epoch);
        }
        ++epoch;
    }
    for (const scripts::MissionObjectivePtr& objective : objectives) {
        objective->Release();
    }
    bench.SetItemsProcessed(bench.iterations() * ObjectiveCount);
}
BENCHMARK(BM_ObjectivesLive)->Unit(benchmark::kMicrosecond);

void BM_BareObjectives(benchmark::State& bench) {
    std::vector<std::unique_ptr<scripts::LuaState>> states;
    for (int i = 0; i < ObjectiveCount; ++i) {
        auto state = std::make_unique<scripts::LuaState>(true);
        scripts::RegisterCommonFunctions(*state);
        scripts::RegisterGlobalApi(*state);
        luaL_dostring(state->GetState(), MainScript);
        states.push_back(std::move(state));
    }
    for (auto _ : bench) {
        CallMainOfEach(states);
    }
    bench.SetItemsProcessed(bench.iterations() * ObjectiveCount);
}
BENCHMARK(BM_BareObjectives)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchratios::Main(argc, argv, {{"BM_ObjectivesLive", "BM_BareObjectives", 1.2}}); }
