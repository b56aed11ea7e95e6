// The soldier icons of the game window.
//
// The 300 icons' quads (a cell of the icon texture each, placed where the soldiers stand)
// written through the interface's batcher and flushed to a device-less renderer, against the
// same vertices and indices written by a loop into arrays made once. At most 1.5 times the loop.
//
// A frame of the game window on Mesa at 1024 x 768 over the demo map with 300 riflemen of the
// player in view, Alt held so that every one of them carries its icon, against the same frame
// with Alt released. The icons' share of the frame stays under 5 %. The rasteriser works on its
// own threads: the ratio is of the main thread's CPU time.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "Engine/ConsoleRenderer.h"
#include "GUI/QuadBatcher.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameWindowScene.h"
#include "Platform/win32/VirtualKeys.h"
#include "Platform/win32/WindowInput.h"
#include "Ratios.h"

namespace {

constexpr int kSoldiers = 300;
constexpr float kCell = GameWindow::SoldierIconCell;
constexpr float kIconsSize = 256.0f;

// Where the icons go: a grid over the screen, cycling through six icon cells.
struct Icon {
    gui::Rect Quad;
    gui::Point Uv0;
    gui::Point Uv1;
};
std::vector<Icon> IconLayout() {
    std::vector<Icon> icons;
    for (int i = 0; i < kSoldiers; ++i) {
        const float x = 40.0f + 48.0f * static_cast<float>(i % 20);
        const float y = 60.0f + 40.0f * static_cast<float>(i / 20);
        const float cell = static_cast<float>(i % 6);
        icons.push_back({gui::Rect(x - kCell * 0.5f, y - kCell, x + kCell * 0.5f, y),
                         gui::Point((kIconsSize - kCell) / kIconsSize + 0.5f / kIconsSize,
                                    kCell * cell / kIconsSize + 0.5f / kIconsSize),
                         gui::Point(1.0f + 0.5f / kIconsSize, (kCell * cell + kCell) / kIconsSize + 0.5f / kIconsSize)});
    }
    return icons;
}

void BM_SoldierIconQuadsThroughTheBatcher(benchmark::State& state) {
    poly::CreateVFS();
    auto* renderer = static_cast<render::ConsoleRenderer*>(render::CreateRenderer(0));
    {
        render::WindowModeSwitcher window;
        renderer->SetActiveView(renderer->CreateView(window, render::VideoMode(benchscene::kWidth, benchscene::kHeight, 1,
                                                                               3, render::VideoMode::SwapDiscard, true,
                                                                               51, 60)),
                                true);
        const render::TexturePtr texture(new render::Texture(render::TextureDesc{
            render::TexturePlain, render::UsageDynamic, 256, 256, 1, 1, render::FormatA8R8G8B8}));
        gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
        batcher.Init();
        const std::vector<Icon> icons = IconLayout();
        for (auto _ : state) {
            for (const Icon& icon : icons) {
                batcher.AddTexturedRect(icon.Quad, 0.5f, texture, icon.Uv0, icon.Uv1);
            }
            batcher.Flush();
        }
        batcher.Release();
    }
    delete renderer;
    render::g_renderer = nullptr;
    state.counters["quads"] = kSoldiers;
}
BENCHMARK(BM_SoldierIconQuadsThroughTheBatcher)->Unit(benchmark::kMicrosecond);

void BM_Baseline_SoldierIconQuadsIntoAFlatArray(benchmark::State& state) {
    const std::vector<Icon> icons = IconLayout();
    std::vector<gui::TexturedVertex> vertices(kSoldiers * 4);
    std::vector<std::uint16_t> indices(kSoldiers * 6);
    for (auto _ : state) {
        std::size_t v = 0;
        std::size_t i = 0;
        for (const Icon& icon : icons) {
            const gui::Rect& r = icon.Quad;
            const auto base = static_cast<std::uint16_t>(v);
            vertices[v++] = {r.Left, r.Top, 0.5f, icon.Uv0.X, icon.Uv0.Y};
            vertices[v++] = {r.Right, r.Top, 0.5f, icon.Uv1.X, icon.Uv0.Y};
            vertices[v++] = {r.Right, r.Bottom, 0.5f, icon.Uv1.X, icon.Uv1.Y};
            vertices[v++] = {r.Left, r.Bottom, 0.5f, icon.Uv0.X, icon.Uv1.Y};
            for (const int d : {0, 1, 2, 2, 3, 0}) {
                indices[i++] = static_cast<std::uint16_t>(base + d);
            }
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
    state.counters["quads"] = kSoldiers;
}
BENCHMARK(BM_Baseline_SoldierIconQuadsIntoAFlatArray)->Unit(benchmark::kMicrosecond);

// ---- The frame -----------------------------------------------------------------------------------

struct Scene : benchscene::GameWindowScene {
    Scene()
        : GameWindowScene([](testsupport::DemoMission& demo) {
              managers::ObjectManager& manager = managers::ObjectManager::Instance();
              for (std::int32_t i = 0; i < kSoldiers; ++i) {
                  const math::vec3 at(-130.0f + 4.0f * static_cast<float>(i % 20), 6.0f,
                                      10.0f + 4.0f * static_cast<float>(i / 20));
                  const objects::GameObjectPtr soldier =
                      manager.CreateObject(L"Units/Infantry/rifleman.dsc", demo.Players[0],
                                           objects::Transformation(at, math::AxisY, 0.1f * static_cast<float>(i)));
                  map::GameMap::Instance().AddObject(map::MapObjectPtr(soldier.get()));
              }
          }) {
        game->LoadIconTextures();
    }
};

// The icons DrawSoldierIcons writes now: the quads of the batcher's textured runs.
int IconsDrawn(Scene& scene) {
    gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
    scene.game->DrawSoldierIcons(0.5f);
    int vertices = 0;
    for (const gui::Buffer& run : batcher.GetRuns(gui::QuadBatcher::Group::B)) {
        vertices += run.GetVertexCount();
    }
    batcher.Flush();
    scene.renderer->RenderFrame();
    return vertices / 4;
}

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void Frames(benchmark::State& state, bool alt) {
    Scene& scene = TheScene();
    win32::NoteKeyState(win32::VK_MENU, alt);
    for (auto _ : state) {
        scene.WindowFrame();
    }
    win32::NoteKeyState(win32::VK_MENU, false);
    state.counters["icons"] = IconsDrawn(scene);
    state.counters["in view"] = static_cast<double>(Mission::Instance().MainView->Units.Size());
}

void BM_GameWindowFrameAltHeld(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_GameWindowFrameAltHeld)->Unit(benchmark::kMillisecond);

void BM_Baseline_GameWindowFrameAltReleased(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_Baseline_GameWindowFrameAltReleased)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(
        argc, argv,
        {{"BM_SoldierIconQuadsThroughTheBatcher", "BM_Baseline_SoldierIconQuadsIntoAFlatArray", 1.5},
         {"BM_GameWindowFrameAltHeld", "BM_Baseline_GameWindowFrameAltReleased", 1.053}});
}
