#pragma once
// Runs a Lua loop text once per benchmark iteration in `state`, counting `callsPerRun` items per
// run: the script side of the benchmarks that compare a bound function with a bare C one.

#include <benchmark/benchmark.h>
#include <lua5.1/lua.hpp>

#include <memory>
#include <vector>

#include "BaseComponents/scripts/LuaState.h"

inline void RunLuaLoop(benchmark::State& bench, scripts::LuaState& state, const char* loopText, int callsPerRun) {
    lua_State* L = state.GetState();
    luaL_loadstring(L, loopText);
    const int loop = lua_gettop(L);
    for (auto _ : bench) {
        lua_pushvalue(L, loop);
        if (lua_pcall(L, 0, 0, 0) != 0) {
            bench.SkipWithError(lua_tostring(L, -1));
            break;
        }
    }
    bench.SetItemsProcessed(bench.iterations() * callsPerRun);
}

// The bare baselines' pass: each state's "Main" called through the raw API, as a loop without
// the engine's hook caller would.
inline void CallMainOfEach(const std::vector<std::unique_ptr<scripts::LuaState>>& states) {
    for (const auto& state : states) {
        lua_State* L = state->GetState();
        const int top = lua_gettop(L);
        lua_getglobal(L, "Main");
        if (lua_isfunction(L, -1)) {
            lua_pcall(L, 0, 0, 0);
        }
        lua_settop(L, top);
    }
}
