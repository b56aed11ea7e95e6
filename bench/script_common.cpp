// "CalcDistance" called from a Lua loop, through the common functions' trampoline and position
// reader, against the same loop calling a bare C function that does the same reads and the same
// float arithmetic on the Lua API directly. Target: at most 2x the baseline's time (the bridge's
// trampoline cost); the ratio is printed after the runs.

#include <benchmark/benchmark.h>
#include <lua5.1/lua.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "BaseComponents/scripts/LuaState.h"
#include "LuaLoop.h"
#include "GameComponents/scripts/CommonFunctions.h"

namespace {

constexpr int CallsPerRun = 1000000;
const char* const CallLoop =
    "local f, a, b = CalcDistance, {1, 2, 3}, {4, 6, 3} for i = 1, 1000000 do f(a, b) end";

// Reads the table at `index` as three float coordinates, as the position reader does.
bool BareRead(lua_State* L, int index, float* xyz) {
    if (lua_type(L, index) != LUA_TTABLE) {
        return false;
    }
    for (int key = 1; key <= 3; ++key) {
        lua_rawgeti(L, index, key);
        if (lua_type(L, -1) != LUA_TNUMBER) {
            lua_pop(L, key);
            return false;
        }
        xyz[key - 1] = static_cast<float>(lua_tonumber(L, -1));
    }
    lua_pop(L, 3);
    return true;
}

int BareCalcDistance(lua_State* L) {
    float a[3];
    float b[3];
    if (!BareRead(L, 1, a) || !BareRead(L, 2, b)) {
        return luaL_error(L, "Incorrect argument");
    }
    const float dx = b[0] - a[0];
    const float dy = b[1] - a[1];
    const float dz = b[2] - a[2];
    lua_pushnumber(L, std::sqrt(dx * dx + dy * dy + dz * dz));
    return 1;
}

void RunLoop(benchmark::State& bench, scripts::LuaState& state) { RunLuaLoop(bench, state, CallLoop, CallsPerRun); }

void BM_BareCalcDistance(benchmark::State& bench) {
    scripts::LuaState state(true);
    lua_pushcfunction(state.GetState(), BareCalcDistance);
    state.SetGlobal("CalcDistance");
    RunLoop(bench, state);
}
BENCHMARK(BM_BareCalcDistance)->Unit(benchmark::kMillisecond);

void BM_CommonCalcDistance(benchmark::State& bench) {
    scripts::LuaState state(true);
    scripts::RegisterCommonFunctions(state);
    RunLoop(bench, state);
}
BENCHMARK(BM_CommonCalcDistance)->Unit(benchmark::kMillisecond);

// The console output, and the ratio of the two runs after it.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    void PrintRatio() const {
        const auto bare = m_times.find("BM_BareCalcDistance");
        const auto common = m_times.find("BM_CommonCalcDistance");
        if (bare != m_times.end() && common != m_times.end() && bare->second > 0) {
            std::printf("CalcDistance / bare C function: %.2fx (target <= 2x)\n", common->second / bare->second);
        }
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    return 0;
}
