// Game functions called from Lua through the trampolines against a bare C function, and value
// snapshots of large tables read from and pushed onto a state.

#include <benchmark/benchmark.h>
#include <lua5.1/lua.hpp>

#include "BaseComponents/scripts/LuaState.h"
#include "LuaLoop.h"
#include "BaseComponents/scripts/LuaValue.h"

namespace {

// Measures two things on fresh Lua states: calls from Lua to an increment function reached in
// three ways, and copies of a large table. The call benchmarks each bind their function to the
// global f and let RunCalls run the same loop, so they differ in the binding alone. The table
// benchmarks start from PushLargeTable, which leaves the table at index 1 of the empty stack.
constexpr int CallsPerRun = 1000;
// f is copied to a local, so the global lookup happens once per run and not per call. The 1000
// must agree with CallsPerRun.
const char* const CallLoop = "local f = f for i = 1, 1000 do f(i) end";

int BareIncrement(lua_State* L) {
    lua_pushnumber(L, lua_tonumber(L, 1) + 1);
    return 1;
}

int StateIncrement(scripts::LuaState& state) { return state.PushNumber(state.ToNumber(1) + 1); }

struct Counter {
    scripts::LuaState* state;
};

int BoundIncrement(Counter* counter) {
    return counter->state->PushNumber(counter->state->ToNumber(1) + 1);
}

void RunCalls(benchmark::State& bench, scripts::LuaState& state) { RunLuaLoop(bench, state, CallLoop, CallsPerRun); }

// The baseline: a plain C function pushed with lua_pushcfunction.
void BM_BareCFunctionCall(benchmark::State& bench) {
    scripts::LuaState state(true);
    lua_pushcfunction(state.GetState(), BareIncrement);
    state.SetGlobal("f");
    RunCalls(bench, state);
}
BENCHMARK(BM_BareCFunctionCall);

void BM_StateTrampolineCall(benchmark::State& bench) {
    scripts::LuaState state(true);
    state.RegisterFunction("f", StateIncrement);
    RunCalls(bench, state);
}
BENCHMARK(BM_StateTrampolineCall);

void BM_BoundTrampolineCall(benchmark::State& bench) {
    scripts::LuaState state(true);
    Counter counter{&state};
    // The function works through this address on each call, so counter has to outlive the loop.
    state.RegisterObjectFunction(L"f", &BoundIncrement, &counter);
    RunCalls(bench, state);
}
BENCHMARK(BM_BoundTrampolineCall);

// Must agree with the 10000 in both scripts below, or the reported items per second would be
// wrong.
constexpr int Entries = 10000;

// A table of 10,000 numbered entries, or of 10,000 string keys.
void PushLargeTable(scripts::LuaState& state, bool keyed) {
    luaL_dostring(state.GetState(),
                  keyed ? "local t = {} for i = 1, 10000 do t['key' .. i] = i end return t"
                        : "local t = {} for i = 1, 10000 do t[i] = i * 0.5 end return t");
}

void BM_SnapshotRead(benchmark::State& bench) {
    scripts::LuaState state(true);
    PushLargeTable(state, bench.range(0) != 0);
    for (auto _ : bench) {
        scripts::LuaValue value;
        value.ReadFromStack(state, 1);
        benchmark::DoNotOptimize(value);
    }
    bench.SetItemsProcessed(bench.iterations() * Entries);
}
BENCHMARK(BM_SnapshotRead)->ArgName("keyed")->Arg(0)->Arg(1);

void BM_SnapshotPush(benchmark::State& bench) {
    scripts::LuaState state(true);
    PushLargeTable(state, bench.range(0) != 0);
    scripts::LuaValue value;
    value.ReadFromStack(state, 1);
    state.SetTop(0);
    for (auto _ : bench) {
        value.Push(state);
        // Without this the stack would grow by one table each pass.
        state.SetTop(0);
    }
    bench.SetItemsProcessed(bench.iterations() * Entries);
}
BENCHMARK(BM_SnapshotPush)->ArgName("keyed")->Arg(0)->Arg(1);

// The baseline of both: copying the table entry by entry inside Lua.
void BM_LuaTableCopy(benchmark::State& bench) {
    scripts::LuaState state(true);
    lua_State* L = state.GetState();
    PushLargeTable(state, bench.range(0) != 0);
    state.SetGlobal("t");
    luaL_loadstring(L, "local c = {} for k, v in pairs(t) do c[k] = v end return c");
    for (auto _ : bench) {
        // lua_call consumes the function it runs, so the compiled chunk stays at index 1 and a
        // copy is pushed for each pass.
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        lua_pop(L, 1);
    }
    bench.SetItemsProcessed(bench.iterations() * Entries);
}
BENCHMARK(BM_LuaTableCopy)->ArgName("keyed")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
