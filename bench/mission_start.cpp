// Starting the shipped demo mission on Mesa at 1024 x 768, as the root screen starts it: the
// game window made, the loading screen over it registered as the current progress, the mission
// loaded through the window (every report of the loaders reaching the screen), the bar raised to
// its end, the screen gone and the first battlefield frame drawn and presented; against the
// load work alone, Mission::NewMission of the same folder on the same renderer, plus one steady
// frame of the same window (measured once, beforehand) that draws its shadow map and its ground
// again, as a first frame must, instead of keeping them from the frame before. The difference is
// what the player waits for beyond the loading itself: the loading screen's frames and the work
// the first frame does that a steady one does not (effects, shaders, textures made on first use).
//
// Both start from the same process: the steady frame's measure starts the mission once before
// either is timed, and that start, which alone pays what a process makes once (the effects'
// first compiles, the driver's programs, the shadow map's surfaces), is reported apart as
// "cold start (s)".
//
// The rasteriser works on its own threads: every frame waits for it, and the times are wall
// times, each iteration timed by hand so that the mission's teardown stays out of it.
//
// Also, with no target: the first ten seconds of frames after a start (below).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "BaseComponents/Progress.h"
#include "BaseComponents/StringTable.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/WindowModeSwitcher.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "GUI/InterfaceScale.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/ProgressBarMorph.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionType.h"
#include "GameComponents/managers/TimeManager.h"
#include "Network/Network.h"
#include "Platform/d3d9/Testing.h"
#include "OfflineGameStart.h"
#include "Ratios.h"
#include "support/ShippedMedia.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// The root screen's range of a load.
constexpr double kLoadRange = 20.0;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The game's work folder. The scene is kept to the process's end (below), the folder not: it is
// removed then.
testsupport::TempDir& WorkFolder() {
    static testsupport::TempDir folder;
    return folder;
}

struct Scene {
    Scene() {
        poly::CreateVFS();
        testsupport::MountShippedFolders({L"Effects/", L"Fonts/", L"Descs/", L"Models/", L"ModelTextures/",
                                          L"Particles/", L"MapTextures/", L"Decals/", L"Scripts", L"Textures/",
                                          L"Sounds/", L"WaterTextures/", L"Missions/", L"Media/"});
        // The loading screen's bar and pictures.
        poly::GetVFS().Mount(L"GUI/", poly::PolyContext(new poly::PolyContext_Impl_CRT(
                                          (fs::path(VHT_SOURCE_DIR) / "Media/GUI").wstring() + L"/")));
        renderer = benchsupport::StartOfflineGame(window, work.Path(), kWidth, kHeight);
    }
    ~Scene() {
        game.reset();
        gui::WindowManager::Instance().DestroyAll();
        gui::WindowManager::Instance().GetQuadBatcher().Release();
        Mission::Instance().SetFixedStep(false);
        delete renderer;
        render::g_renderer = nullptr;
    }

    void NewWindow() {
        managers::TimeManager::Instance().SetEpoch(0);
        math::RandomNG::Synchronous().SetSeed(1);
        game = std::make_unique<GameWindow>();
        game->Create(gui::WindowCreateParams{gui::WindowOverlapped, gui::Rect(0, 0, kWidth, kHeight), nullptr,
                                             GameWindow::ControlId});
    }
    // The mission loaded under the loading screen, as the root screen loads it.
    bool LoadUnderTheScreen() {
        ProgressBarMorph screen;
        screen.Create(gui::WindowCreateParams{gui::WindowOverlapped | gui::WindowVisible,
                                              gui::Rect(0, 0, kWidth, kHeight), nullptr, 0});
        const common::CurrentProgress::Scope registered(&screen);
        screen.SetRange(0.0, kLoadRange);
        screen.Reset();
        screen.SetPosition(0.0);
        const bool loaded = game->LoadMission(MissionCampaign, L"Demo", L"", poly::PolyContext());
        started = true;
        screen.SetCapOn(false);
        screen.SetPosition(kLoadRange);
        presents += screen.GetPresentCount();
        return loaded;
    }
    // A frame as the application runs it, presented.
    void Frame() {
        game->UpdateMission();
        game->RenderShadows();
        renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                        1.0f, 0);
        gui::WindowManager::Instance().Render();
        renderer->RenderFrame();
        renderer->Present();
        d3d9::test::Finish(renderer->GetDevice());
    }
    void EndMission() {
        game.reset();
        Mission::Instance().Clear();
    }
    // One steady frame of the started mission, the least of a few.
    double SteadyFrame() {
        if (steadyFrame > 0.0) {
            return steadyFrame;
        }
        const Clock::time_point cold = Clock::now();
        NewWindow();
        if (!LoadUnderTheScreen()) {
            return 0.0;
        }
        game->Show(true);
        Frame();
        coldStart = Seconds(cold);
        for (int i = 0; i < 4; ++i) {
            Frame();
        }
        // Each timed frame draws all it shows, as a mission's first frame must: the shadow map
        // and the ground drawn again, not kept from the frame before.
        double least = 1e9;
        for (int i = 0; i < 5; ++i) {
            renderer->GetShadowState().ForgetDrawnMap();
            renderer->ForgetGroundLayer();
            const Clock::time_point start = Clock::now();
            Frame();
            least = std::min(least, Seconds(start));
        }
        EndMission();
        steadyFrame = least;
        return steadyFrame;
    }

    testsupport::TempDir& work = WorkFolder();
    render::WindowModeSwitcher window{reinterpret_cast<win32::HWND>(0x100), true};
    render::d3dRender::d3dRenderer* renderer = nullptr;
    std::unique_ptr<GameWindow> game;
    double steadyFrame = 0.0;
    // The process's first start to its first frame, made by SteadyFrame.
    double coldStart = 0.0;
    int presents = 0;
    // Whether a mission was loaded in this process yet.
    bool started = false;
};

// Kept to the process's end: the mission's teardown after main is no part of the measure.
Scene& TheScene() {
    static Scene* scene = new Scene;
    return *scene;
}

// The starts and the baseline's loads, timed in turns: a start, then a load, so that both meet
// the process and the machine alike. Timed as two blocks, the loads, which ran after all the
// starts, read 20-23 ms where the same loads taken between starts read 24-28 ms: the ratio of
// two blocks measured their moments as much as their work.
struct Turns {
    std::vector<double> starts;  // each start to its first frame
    std::vector<double> loads;   // each NewMission alone
    double loadsUnderTheScreen = 0.0;
    double firstFrames = 0.0;
    bool failed = false;
};

constexpr int kTurns = 8;

const Turns& TimedTurns() {
    static const Turns turns = [] {
        Turns timed;
        Scene& scene = TheScene();
        if (scene.SteadyFrame() <= 0.0) {
            timed.failed = true;
            return timed;
        }
        scene.presents = 0;
        Mission& mission = Mission::Instance();
        for (int i = 0; i < kTurns && !timed.failed; ++i) {
            const Clock::time_point start = Clock::now();
            scene.NewWindow();
            if (!scene.LoadUnderTheScreen()) {
                timed.failed = true;
                break;
            }
            const double loaded = Seconds(start);
            scene.game->Show(true);
            scene.Frame();
            const double took = Seconds(start);
            timed.starts.push_back(took);
            timed.loadsUnderTheScreen += loaded;
            timed.firstFrames += took - loaded;
            scene.EndMission();

            managers::TimeManager::Instance().SetEpoch(0);
            math::RandomNG::Synchronous().SetSeed(1);
            const Clock::time_point load = Clock::now();
            mission.NewMission(MissionCampaign, L"Demo");
            timed.loads.push_back(Seconds(load));
            timed.failed = !mission.IsLoaded();
            mission.Clear();
        }
        return timed;
    }();
    return turns;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const Turns& turns = TimedTurns();
    if (turns.failed) {
        state.SkipWithError("the demo mission did not load");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        state.SetIterationTime(turns.starts[i++ % turns.starts.size()]);
    }
    const Scene& scene = TheScene();
    const double n = static_cast<double>(turns.starts.size());
    state.counters["first (s)"] = turns.starts.front();
    state.counters["cold start (s)"] = scene.coldStart;
    state.counters["load (ms)"] = turns.loadsUnderTheScreen * 1000.0 / n;
    state.counters["frame (ms)"] = turns.firstFrames * 1000.0 / n;
    state.counters["presents"] = static_cast<double>(scene.presents) / n;
}
// Every start loads its mission, as the load work alone does; the effects compiled by the
// process's first start are kept by the renderer for the next ones.
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kTurns);

// Baseline: the load work alone and one steady frame.
void BM_Baseline_NewMissionAndOneFrame(benchmark::State& state) {
    const Turns& turns = TimedTurns();
    if (turns.failed) {
        state.SkipWithError("the demo mission did not load");
        return;
    }
    const double frame = TheScene().SteadyFrame();
    double loads = 0.0;
    std::size_t i = 0;
    for (auto _ : state) {
        const double load = turns.loads[i++ % turns.loads.size()];
        state.SetIterationTime(load + frame);
        loads += load;
    }
    state.counters["frame (ms)"] = frame * 1000.0;
    state.counters["load (ms)"] = benchmark::Counter(loads * 1000.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Baseline_NewMissionAndOneFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kTurns);

// The first ten seconds of the demo after its start, as a player sees them: the mission started
// under the loading screen, then frames one after the other on the game's own clock for 10 s of
// wall time, each timed from the end of the one before, the first from the loading's end.
// Counters: the frames, those over 100 ms, the longest and the first. Run alone
// (--benchmark_filter=BM_FirstTenSeconds) it is the process's first start, which compiles the
// effects and the rasteriser's programs ("cold" 1); after the other benchmarks, a later one.
void BM_FirstTenSecondsAfterTheStart(benchmark::State& state) {
    Scene& scene = TheScene();
    Mission& mission = Mission::Instance();
    const bool cold = !scene.started;
    int frames = 0;
    int slow = 0;
    double longest = 0.0;
    double first = 0.0;
    mission.SetFixedStep(false);
    for (auto _ : state) {
        scene.NewWindow();
        if (!scene.LoadUnderTheScreen()) {
            state.SkipWithError("the demo mission did not load");
            break;
        }
        scene.game->Show(true);
        const Clock::time_point start = Clock::now();
        Clock::time_point last = start;
        while (Seconds(start) < 10.0) {
            scene.Frame();
            const Clock::time_point now = Clock::now();
            const double took = std::chrono::duration<double>(now - last).count();
            last = now;
            first = frames == 0 ? took : first;
            ++frames;
            slow += took > 0.1 ? 1 : 0;
            longest = std::max(longest, took);
        }
        state.SetIterationTime(Seconds(start));
        scene.EndMission();
    }
    mission.SetFixedStep(true);
    state.counters["cold"] = cold ? 1 : 0;
    state.counters["frames"] = frames;
    state.counters["over 100 ms"] = slow;
    state.counters["longest (ms)"] = longest * 1000.0;
    state.counters["first (ms)"] = first * 1000.0;
}
BENCHMARK(BM_FirstTenSecondsAfterTheStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {{"BM_StartToFirstFrame/iterations:8/manual_time",
                                           "BM_Baseline_NewMissionAndOneFrame/iterations:8/manual_time", 1.5, true}});
}
