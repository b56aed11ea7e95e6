// 300 epochs of the shipped demo mission with all its scripts (the mission's script.lua, the red
// side's, the objectives', the red guard's, the objects'), loaded and started as the game does:
// through Mission::Advance (the clock, the network layer's turn, the epoch step, the mission
// script's "Main" through the hook caller, the hand-over of the turn), against the same epochs
// stepped directly with the same fog-of-war passes and the mission script's "Main" fetched and
// called with a bare lua_pcall at the same point. Loading is not timed. Target: at most 1.1x.

#include <benchmark/benchmark.h>
#include <lua5.1/lua.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionType.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "Network/Network.h"
#include "Ratios.h"
#include "support/ShippedMedia.h"
#include "support/TempDir.h"
#include "support/VisibleEpoch.h"

namespace {

constexpr std::int32_t kEpochs = 300;

class Demo {
public:
    Demo() {
        poly::CreateVFS();
        testsupport::MountShippedFolders({L"Descs/", L"Models/", L"ModelTextures/", L"Particles/", L"Effects/",
                                          L"MapTextures/", L"Decals/", L"Scripts", L"Textures/", L"Sounds/"});
        poly::MountFolderTable(std::filesystem::path(VHT_SOURCE_DIR).wstring() + L"/Media",
                               {{L"Missions/", L"Missions/"}});
        poly::GetVFS().Mount(L"./", poly::PolyContext(new poly::PolyContext_Impl_CRT(m_work.Path().wstring() + L"/")));
        render::g_renderer = &m_renderer;
        Mission::Instance().ShowMessageBoxes = false;
        scripts::RegisterScriptInterface();
    }
    ~Demo() {
        Mission::Instance().Clear();
        render::g_renderer = nullptr;
    }

    // A fresh start of the mission, from the same draws.
    bool Start() {
        Mission& mission = Mission::Instance();
        math::RandomNG::ClearHistory();
        math::RandomNG::Synchronous().SetSeed(1);
        mission.NewMission(MissionCampaign, L"Demo");
        if (!mission.IsLoaded()) {
            return false;
        }
        network::Network& net = network::Network::Instance();
        net.ReplayMode = 0;
        net.StartGame();
        managers::TimeManager& clock = managers::TimeManager::Instance();
        clock.GetTimer().SetFixedMode(true);
        clock.GetTimer().Start();
        clock.SetEpoch(0);
        mission.Start();
        return mission.HasScript();
    }

private:
    testsupport::TempDir m_work;
    render::ConsoleRenderer m_renderer;
};

template <class Epoch>
void RunEpochs(benchmark::State& state, const Epoch& epoch) {
    Demo demo;
    for (auto _ : state) {
        state.PauseTiming();
        const bool started = demo.Start();
        state.ResumeTiming();
        if (!started) {
            state.SkipWithError("the demo mission did not start with its script");
            break;
        }
        for (std::int32_t i = 0; i < kEpochs; ++i) {
            epoch(i);
            math::RandomNG::ClearHistory();
        }
        benchmark::ClobberMemory();
    }
    // Both sides must have stepped the same epochs.
    state.counters["last_epoch"] = static_cast<double>(managers::TimeManager::Instance().ProcessedEpoch);
    state.SetItemsProcessed(state.iterations() * kEpochs);
}

void BM_MissionAdvance(benchmark::State& state) {
    Mission& mission = Mission::Instance();
    managers::TimeManager& clock = managers::TimeManager::Instance();
    RunEpochs(state, [&](std::int32_t i) {
        if (i > 0) {
            clock.UpdateWithTime(0.1f);
        }
        benchmark::DoNotOptimize(mission.Advance());
    });
}

void BM_BaselineEpochAndBareMain(benchmark::State& state) {
    Mission& mission = Mission::Instance();
    managers::TimeManager& clock = managers::TimeManager::Instance();
    RunEpochs(state, [&](std::int32_t i) {
        if (i > 0) {
            clock.UpdateWithTime(0.1f);
        }
        const std::int32_t turn = clock.ProcessedEpoch + 1;
        clock.ProcessedEpoch = turn;
        testsupport::RunVisibleEpoch(map::GameMap::Instance().Visibility, [&] {
            mission.Epochs.RunEpoch(turn + 1);
            lua_State* L = mission.Lua.GetState();
            const int top = lua_gettop(L);
            lua_getglobal(L, "Main");
            if (lua_isfunction(L, -1)) {
                lua_pcall(L, 0, 0, 0);
            }
            lua_settop(L, top);
        });
    });
}

BENCHMARK(BM_MissionAdvance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineEpochAndBareMain)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {{"BM_MissionAdvance", "BM_BaselineEpochAndBareMain", 1.1}});
}
