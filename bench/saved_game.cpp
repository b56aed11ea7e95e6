// Saved games of the demo mission at epoch 400: Mission::SaveGame against writing the same bytes
// to a file of the same folder (the file's own cost, without gathering the records), and
// Mission::LoadGame of the saved game against Mission::NewMission of the same mission (the
// strongest honest equivalent: the same folder, map and objects loaded from the mission's own
// files), in the same run.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionType.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "Network/Network.h"
#include "DemoMissionMedia.h"
#include "Ratios.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kEpochs = 400;

using benchmission::Folder;

// The game's folders of the source tree on the device-less renderer, and a saves folder.
struct Media : benchmission::DemoMissionMedia {
    Media() : DemoMissionMedia("saves") {
        std::filesystem::create_directories(work / "saves");
        scripts::RegisterScriptInterface();
    }
    poly::PolyContext Saves() const { return Folder(work / "saves"); }
};

// The demo started as a new game and run for kEpochs epochs on the fixed step.
bool RunDemo() {
    Mission& mission = Mission::Instance();
    math::RandomNG::Synchronous().SetSeed(1);
    mission.NewMission(MissionCampaign, L"Demo");
    if (!mission.IsLoaded()) {
        return false;
    }
    network::Network::Instance().StartGame();
    mission.SetFixedStep(true);
    managers::TimeManager::Instance().SetEpoch(0);
    mission.Start();
    managers::TimeManager::Instance().GetTimer().SetFixedMode(true);
    for (std::int32_t epoch = 0; epoch < kEpochs; ++epoch) {
        if (epoch > 0) {
            mission.StepTime(0.1f);
        }
        mission.Advance();
        math::RandomNG::ClearHistory();
    }
    return true;
}

void BM_SaveGame(benchmark::State& state) {
    const Media media;
    if (!RunDemo()) {
        state.SkipWithError("the demo mission did not load");
        return;
    }
    const poly::PolyContext saves = media.Saves();
    for (auto _ : state) {
        Mission::Instance().SaveGame(L"_bench.sav", saves);
    }
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

// Baseline: the bytes of that saved game written to a new file of the same folder, replacing
// the old one as the save does.
void BM_Baseline_WriteSameBytes(benchmark::State& state) {
    const Media media;
    if (!RunDemo()) {
        state.SkipWithError("the demo mission did not load");
        return;
    }
    Mission::Instance().SaveGame(L"_bench.sav", media.Saves());
    std::ostringstream read;
    read << std::ifstream(media.work / "saves/_bench.sav", std::ios::binary).rdbuf();
    const std::string bytes = read.str();
    const fs::path target = media.work / "saves/_copy.sav";
    const fs::path temporary = media.work / "saves/._copy.sav.tmp";
    for (auto _ : state) {
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        fs::rename(temporary, target);
    }
}
BENCHMARK(BM_Baseline_WriteSameBytes)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state) {
    const Media media;
    if (!RunDemo()) {
        state.SkipWithError("the demo mission did not load");
        return;
    }
    const poly::PolyContext saves = media.Saves();
    Mission& mission = Mission::Instance();
    mission.SaveGame(L"_bench.sav", saves);
    for (auto _ : state) {
        mission.LoadGame(L"_bench.sav", saves);
        if (!mission.IsLoaded()) {
            state.SkipWithError("the saved game did not load");
            break;
        }
    }
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

// Baseline: the same mission loaded anew from its folder.
void BM_Baseline_NewMission(benchmark::State& state) {
    const Media media;
    benchmission::LoadDemoEveryRound(state);
}
BENCHMARK(BM_Baseline_NewMission)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        // targets: at most 3 and 1.5
        {"BM_SaveGame", "BM_Baseline_WriteSameBytes", 3.0},
        {"BM_LoadGame", "BM_Baseline_NewMission", 1.5},
    });
}
