// One epoch of 2,000 scripted objects whose "Main" reads object.GetHealth(): through the epoch
// pass (each object's Live, which runs its "Main" through the object's hook caller before its
// command queues), against a loop that fetches the same "Main" of the same states and calls it
// with a bare lua_pcall. Target: at most 1.3x the baseline's time; the ratio is printed after
// the runs.

#include <benchmark/benchmark.h>
#include <lua5.1/lua.hpp>

#include <memory>
#include <vector>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/EpochPasses.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "Ratios.h"
#include "support/DemoMission.h"

namespace {

constexpr int ObjectCount = 2000;

struct Objects {
    std::vector<objects::GameObjectPtr> Held;
    std::vector<map::MapObject*> Pass;
};

// The triggers, on the shipped demo's descs, each with its own state.
Objects& Scripted() {
    static const std::unique_ptr<testsupport::DemoMission> mission = testsupport::DemoMission::Shipped();
    static Objects objects = [] {
        scripts::RegisterScriptInterface();
        Objects made;
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        for (int i = 0; i < ObjectCount; ++i) {
            const objects::GameObjectPtr object =
                manager.CreateObject(L"Objects/Triggers/trigger_demo.dsc", managers::GetNullPlayer(), objects::Transformation());
            object->AdditionalScript = L"function Main() health = object.GetHealth() end";
            object->ReinitializeFromDesc();
            object->Activate();
            made.Pass.push_back(object.get());
            made.Held.push_back(object);
        }
        return made;
    }();
    return objects;
}

void BM_ObjectPass(benchmark::State& bench) {
    Objects& objects = Scripted();
    std::int32_t epoch = 1000;
    for (auto _ : bench) {
        ++epoch;
        objects::LivePass(objects.Pass.data(), objects.Pass.data() + objects.Pass.size(), epoch);
    }
    bench.SetItemsProcessed(bench.iterations() * ObjectCount);
}
BENCHMARK(BM_ObjectPass)->Unit(benchmark::kMicrosecond);

void BM_BarePass(benchmark::State& bench) {
    Objects& objects = Scripted();
    for (auto _ : bench) {
        for (const objects::GameObjectPtr& object : objects.Held) {
            lua_State* L = object->Lua->GetState();
            const int top = lua_gettop(L);
            lua_getglobal(L, "Main");
            lua_pcall(L, 0, 0, 0);
            lua_settop(L, top);
        }
    }
    bench.SetItemsProcessed(bench.iterations() * ObjectCount);
}
BENCHMARK(BM_BarePass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchratios::Main(argc, argv, {{"BM_ObjectPass", "BM_BarePass", 1.3}}); }
