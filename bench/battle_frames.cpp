// A frame of the game window on Mesa at 1024 x 768 over the shipped demo mission, from the
// mission's own camera over the first player's tanks, where the demo's battle is fought: at the
// mission's start, and again after 20 minutes of the battle (played once, between the two, as
// the game plays it between frames), against the first as its baseline. The battle leaves its
// craters, wrecks and smoke in view; the frame must stay within 1.5 times the first. Then an
// hour of three tanks shelling the ground in view (a crater every four seconds each) and 600
// frames of the game at 40 frames a second (an epoch every fourth frame): the view holding the
// hour's craters stays within 1.5 times the first as well. Every frame steps the game as its
// loop does (the due epochs, the decals cut in frames without one, the particles' lives), and
// after the run the device's time of each pass is printed for the start and the craters' view.
//
// The rasteriser works on its own threads: each frame waits for it, and the figures are the
// frame's wall time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <memory>

#include "BaseComponents/StringTable.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/WindowModeSwitcher.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "GUI/InterfaceScale.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/GameWindow.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionType.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/partsys/PartSysManager.h"
#include "Network/Network.h"
#include "Platform/d3d9/Testing.h"
#include "PassTable.h"
#include "OfflineGameStart.h"
#include "Ratios.h"
#include "support/ShippedMedia.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kBattleEpochs = 20 * 60 * 10;

struct Scene {
    Scene() {
        poly::CreateVFS();
        testsupport::MountShippedFolders({L"Effects/", L"Fonts/", L"Descs/", L"Models/", L"ModelTextures/",
                                          L"Particles/", L"MapTextures/", L"Decals/", L"Scripts", L"Textures/",
                                          L"Sounds/"});
        poly::MountFolderTable(fs::path(VHT_SOURCE_DIR).wstring() + L"/Media", {{L"Missions/", L"Missions/"}});
        renderer = benchsupport::StartOfflineGame(window, work.Path(), kWidth, kHeight);
        managers::TimeManager::Instance().SetEpoch(0);
        math::RandomNG::Synchronous().SetSeed(1);
        game = std::make_unique<GameWindow>();
        game->Create(gui::WindowCreateParams{gui::WindowOverlapped | gui::WindowVisible,
                                             gui::Rect(0, 0, kWidth, kHeight), nullptr, GameWindow::ControlId});
        loaded = game->LoadMission(MissionCampaign, L"Demo", L"", poly::PolyContext());
        for (int i = 0; i < 5; ++i) {
            Frame(true);
        }
    }
    ~Scene() {
        game.reset();
        gui::WindowManager::Instance().DestroyAll();
        gui::WindowManager::Instance().GetQuadBatcher().Release();
        Mission::Instance().SetFixedStep(false);
        delete renderer;
        render::g_renderer = nullptr;
    }

    // A frame as the game runs it; `advance` moves the clocks and the battle on by an epoch.
    void Frame(bool advance) {
        Mission& mission = Mission::Instance();
        if (advance) {
            mission.StepTime(0.1f);
        }
        // As the game's step: the decals are cut in the frames that run no epoch, the particles
        // live and die.
        map::GameMap::Instance().Decals.Suspended = mission.Advance();
        partsys::PartSysManager::Instance().Update();
        game->UpdateMission();
        game->RenderShadows();
        renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                        1.0f, 0);
        gui::WindowManager::Instance().Render();
        renderer->RenderFrame();
        d3d9::test::Finish(renderer->GetDevice());
    }
    void Battle() {
        Mission& mission = Mission::Instance();
        for (int epoch = 0; epoch < kBattleEpochs; ++epoch) {
            mission.StepTime(0.1f);
            mission.Advance();
            partsys::PartSysManager::Instance().Update();
            game->UpdateMission();
        }
        for (int i = 0; i < 5; ++i) {
            Frame(true);
        }
        // The battle's history would only grow.
        math::RandomNG::ClearHistory();
    }

    void Shelling() {
        map::GameMap& gameMap = map::GameMap::Instance();
        const math::vec3 target = Mission::Instance().MainView->Target;
        math::RandomNG scatter;
        scatter.SetSeed(7);
        for (int i = 0; i < 3 * 900; ++i) {
            const math::vec3 at(target.x + scatter.RandomSymmetric(40.0f), 0.0f,
                                target.z + scatter.RandomSymmetric(40.0f));
            gameMap.AddTerrainDecal(L"crater.dcd", at, 1.5f, scatter.RandomHalf(3.0f));
        }
        for (int i = 0; i < 600; ++i) {
            Frame(i % 4 == 0);
        }
        math::RandomNG::ClearHistory();
    }

    testsupport::TempDir work;
    render::WindowModeSwitcher window{reinterpret_cast<win32::HWND>(0x100), true};
    render::d3dRender::d3dRenderer* renderer = nullptr;
    std::unique_ptr<GameWindow> game;
    bool loaded = false;
    bool fought = false;
    bool shelled = false;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// The device's time of the passes at the start and with the hour's craters, printed after the run.
std::string g_tables;

void TablePasses(Scene& scene, const char* when) {
    g_tables += std::string("\n") + when + benchsupport::TimeFramePasses(*scene.renderer, 5, [&] { scene.Frame(false); });
}

void Frames(benchmark::State& state, Scene& scene) {
    if (!scene.loaded) {
        state.SkipWithError("the demo mission did not load");
        return;
    }
    for (auto _ : state) {
        scene.Frame(false);
    }
    state.counters["decals"] = static_cast<double>(map::GameMap::Instance().Decals.GameDecals.size());
    state.counters["queued"] = static_cast<double>(map::GameMap::Instance().Decals.Pending.size());
    // The live smoke: the emitters the particle manager steps and the particles they draw.
    const auto& emitters = partsys::PartSysManager::Instance().GetEmitters();
    double particles = 0;
    for (const partsys::EmitterPtr& emitter : emitters) {
        particles += emitter->GetLiveCount();
    }
    state.counters["emitters"] = static_cast<double>(emitters.size());
    state.counters["particles"] = particles;
}

void BM_Baseline_DemoViewAtTheStart(benchmark::State& state) {
    Frames(state, TheScene());
    static bool tabled = false;
    if (!tabled && TheScene().loaded) {
        tabled = true;
        TablePasses(TheScene(), "at the start");
    }
}
BENCHMARK(BM_Baseline_DemoViewAtTheStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DemoViewAfter20MinutesOfBattle(benchmark::State& state) {
    Scene& scene = TheScene();
    if (!scene.fought && scene.loaded) {
        scene.Battle();
        scene.fought = true;
    }
    Frames(state, scene);
}
BENCHMARK(BM_DemoViewAfter20MinutesOfBattle)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DemoViewWithAnHoursCraters(benchmark::State& state) {
    Scene& scene = TheScene();
    if (!scene.shelled && scene.loaded) {
        scene.Shelling();
        scene.shelled = true;
        TablePasses(scene, "with an hour's craters");
    }
    Frames(state, scene);
}
BENCHMARK(BM_DemoViewWithAnHoursCraters)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    const int result = benchratios::Main(
        argc, argv,
        {{"BM_DemoViewAfter20MinutesOfBattle/real_time", "BM_Baseline_DemoViewAtTheStart/real_time", 1.5, true},
         {"BM_DemoViewWithAnHoursCraters/real_time", "BM_Baseline_DemoViewAtTheStart/real_time", 1.5, true}});
    std::fputs(g_tables.c_str(), stdout);
    return result;
}
