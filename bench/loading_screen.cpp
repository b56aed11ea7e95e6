// The loading screen's cost per progress report on Mesa at 1024 x 768. A report that presents
// (the first, a full bar, or one 50 ms after the last frame) draws and presents a whole frame
// (the picture, the text, the bar), against the least a presented frame can cost, a bare clear
// and present of the same view; the reports between frames only move the bar. The object loader
// reports once per object, so a load pays the second for most of its reports.
//
// The rasterizer works on its own threads: the table's time is wall time, the printed ratio is
// of the main thread's CPU time (what the loader's thread spends building and submitting it).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BaseComponents/StringTable.h"
#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/WindowModeSwitcher.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "GUI/InterfaceScale.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/ProgressBarMorph.h"
#include "Platform/d3d9/Testing.h"
#include "Ratios.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

poly::PolyContext Folder(const fs::path& path) {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(path.wstring() + L"/"));
}

// The Direct3D renderer on a headless view with the shipped media and a loading screen over it.
struct Scene {
    Scene() {
        const fs::path media = fs::path(VHT_SOURCE_DIR) / "Media";
        poly::CreateVFS();
        poly::GetVFS().Mount(L"Effects/", Folder(media / "Effects"));
        poly::GetVFS().Mount(L"Fonts/", Folder(media / "Fonts"));
        poly::GetVFS().Mount(L"GUI/", Folder(media / "GUI"));
        poly::GetVFS().Mount(L"Media/", Folder(media));
        common::StringTable::Instance().Open((fs::path(VHT_SOURCE_DIR) / "Locale.lng").wstring());
        renderer = static_cast<render::d3dRender::d3dRenderer*>(render::CreateRenderer(1));
        renderer->Init(window, render::VideoMode(kWidth, kHeight, 1, 3, render::VideoMode::SwapDiscard, true, 51, 60));
        gui::WindowManager::Instance().GetQuadBatcher().Init();
        gui::InterfaceScale = 1.0f;
        screen.Create(gui::WindowCreateParams{gui::WindowOverlapped | gui::WindowVisible,
                                              gui::Rect(0, 0, kWidth, kHeight), nullptr, 0});
        screen.SetRange(0, 20);
    }
    ~Scene() {
        screen.Destroy();
        gui::WindowManager::Instance().GetQuadBatcher().Release();
        delete renderer;
        render::g_renderer = nullptr;
    }

    void Finish() { d3d9::test::Finish(renderer->GetDevice()); }

    render::WindowModeSwitcher window{reinterpret_cast<win32::HWND>(0x100), true};
    render::d3dRender::d3dRenderer* renderer = nullptr;
    ProgressBarMorph screen;
};

// A full bar presents every time.
void BM_LoadingScreenSetPosition(benchmark::State& state) {
    Scene scene;
    scene.screen.SetCapOn(false);
    for (auto _ : state) {
        scene.screen.SetPosition(20);
        scene.Finish();
    }
}
BENCHMARK(BM_LoadingScreenSetPosition)->Unit(benchmark::kMillisecond)->UseRealTime();

// A stream of reports as a loader sends them: one of them in each 50 ms presents.
void BM_LoadingScreenReportStream(benchmark::State& state) {
    Scene scene;
    scene.screen.SetPosition(0);
    int position = 0;
    for (auto _ : state) {
        scene.screen.SetPosition(1 + position++ % 18);
    }
    state.counters["presents"] = scene.screen.GetPresentCount();
}
BENCHMARK(BM_LoadingScreenReportStream)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Baseline: the same view cleared and presented with nothing drawn.
void BM_Baseline_ClearAndPresent(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.renderer->ClearView(render::Renderer::ClearColor | render::Renderer::ClearDepth |
                                      render::Renderer::ClearStencil,
                                  render::ColorValue{0, 0, 0, 1}, 1.0f, 0);
        scene.renderer->Present();
        scene.Finish();
    }
}
BENCHMARK(BM_Baseline_ClearAndPresent)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // A report builds one full-screen picture, a line of text and two quads beside the clear and
    // present; the ratio is reported (on the software rasteriser the picture's shading is most
    // of it), with no target.
    return benchratios::Main(argc, argv,
                             {{"BM_LoadingScreenSetPosition/real_time", "BM_Baseline_ClearAndPresent/real_time", 0.0}});
}
