// "IsAlive" on a live object from a Lua loop, through the global API's trampoline and the handle's
// look-up in the object manager's index, against the same loop calling a bare C function that
// reads the flags through the object's address. Target: at most 2x the baseline's time (the id
// look-up stays close to the trampoline's own cost); the ratio is printed after the runs.

#include <benchmark/benchmark.h>
#include <lua5.1/lua.hpp>

#include <memory>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "LuaLoop.h"
#include "Ratios.h"
#include "support/DemoMission.h"

namespace {

constexpr int CallsPerRun = 1000000;
const char* const CallLoop = "local f, o = IsAlive, unit for i = 1, 1000000 do f(o) end";

int BareIsAlive(lua_State* L) {
    const auto* object = static_cast<const objects::GameObject*>(lua_touserdata(L, 1));
    lua_pushboolean(L, object != nullptr && object->Id != 0 &&
                           (object->Flags & (objects::GameObject::Dead | objects::GameObject::Dying)) == 0);
    return 1;
}

// The shipped demo mission; its object 1 is a tank.
testsupport::DemoMission& Mission() {
    static const std::unique_ptr<testsupport::DemoMission> mission = testsupport::DemoMission::Shipped();
    return *mission;
}

void BM_BareIsAlive(benchmark::State& bench) {
    scripts::LuaState state(true);
    lua_pushcfunction(state.GetState(), BareIsAlive);
    state.SetGlobal("IsAlive");
    state.PushLightUserData(Mission().Find(1).get());
    state.SetGlobal("unit");
    RunLuaLoop(bench, state, CallLoop, CallsPerRun);
}
BENCHMARK(BM_BareIsAlive)->Unit(benchmark::kMillisecond);

void BM_ApiIsAlive(benchmark::State& bench) {
    scripts::LuaState state(true);
    scripts::RegisterGlobalApi(state);
    scripts::PushGameObject(state, *Mission().Find(1));
    state.SetGlobal("unit");
    RunLuaLoop(bench, state, CallLoop, CallsPerRun);
}
BENCHMARK(BM_ApiIsAlive)->Unit(benchmark::kMillisecond);

// The bridge's trampoline alone: a registered function that reads nothing. Shown for scale.
int Nothing(scripts::LuaState& state) { return state.PushBoolean(true); }

void BM_TrampolineOnly(benchmark::State& bench) {
    scripts::LuaState state(true);
    state.RegisterFunction("IsAlive", Nothing);
    scripts::PushGameObject(state, *Mission().Find(1));
    state.SetGlobal("unit");
    RunLuaLoop(bench, state, CallLoop, CallsPerRun);
}
BENCHMARK(BM_TrampolineOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {{"BM_ApiIsAlive", "BM_BareIsAlive", 2.0}, {"BM_TrampolineOnly", "BM_BareIsAlive", 0.0}});
}
