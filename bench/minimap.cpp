// One frame of the minimap's whole map on Mesa at 1024 x 768 with 1,000 units of two players on
// the demo map: TacticalMapWindow::Draw through the interface's batcher and the renderer's queue
// (its black back, the map's image, the grid's lines and tinted cells, the dots and the camera's
// outline), against a tight loop that projects the same 1,000 units, marks the same cells, writes
// the dots and the cells into flat vertex arrays and draws them from user memory in two draws of
// the device. Both wait for the rasteriser, which works on threads of its own: the ratio is of
// real time. The minimap's frame takes four draws: its image, its cells, its grid's lines and
// one run of the batcher's colour effect (the back and the 1,000 dots).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/WindowModeSwitcher.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "GUI/QuadBatcher.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/TacticalMapWindow.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "Platform/d3d9/Shaders.h"
#include "Platform/d3d9/Testing.h"
#include "MapViewScene.h"
#include "Ratios.h"
#include "support/DemoMission.h"
#include "support/ShippedMedia.h"
#include "support/TestUnitArchive.h"

namespace {

using namespace d3d9;

constexpr std::int32_t kUnits = 1000;
const gui::Rect kView(8, 600, 168, 760);

using Scene = benchsupport::MapViewBench<TacticalMapWindow>;

Scene& TheScene() {
    static Scene scene(kUnits, 40, 0, kView, [](TacticalMapWindow& view) {
        view.Initialize(nullptr);
        view.SetWholeMap(1);
    });
    return scene;
}

void BM_WholeMapMinimapFrame(benchmark::State& state) {
    Scene& scene = TheScene();
    gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
    const auto frame = [&] {
        scene.renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth,
                              render::ColorValue{0, 0, 0, 1}, 1.0f, 0);
        scene.view->Draw(1.0f / 4096.0f);
        batcher.Flush();
        scene.renderer->RenderFrame();
        test::Finish(scene.renderer->GetDevice());
    };
    benchsupport::RunFrames(state, frame);
    state.counters["cells"] = double(scene.view->GetGrid().Side() * scene.view->GetGrid().Side());
}
BENCHMARK(BM_WholeMapMinimapFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

struct ColourVertex {
    float x, y, z;
    std::uint32_t colour;
};
using benchsupport::CellVertex;

void BM_Baseline_FlatDotsAndCells(benchmark::State& state) {
    Scene& scene = TheScene();
    if (!scene.shaders.Ready()) {
        state.SkipWithError("no shaders");
        return;
    }
    IDirect3DDevice9* device = scene.renderer->GetDevice();
    const int n = scene.view->GetGrid().Side();
    std::vector<ColourVertex> dots;
    std::vector<CellVertex> cells;
    std::vector<std::uint32_t> marks(std::size_t(n) * std::size_t(n));
    const std::vector<std::uint16_t> quadIndices = benchsupport::QuadIndices(kUnits + n * n);
    const auto frame = [&] {
        dots.clear();
        cells.clear();
        std::fill(marks.begin(), marks.end(), 0u);
        benchsupport::MarkAndPlaceUnits(n, kView, marks, [&](const map::MapObject&, float x, float y, std::uint32_t c) {
            dots.insert(dots.end(), {{x - 1, y - 1, 0.1f, c}, {x + 1, y - 1, 0.1f, c}, {x + 1, y + 1, 0.1f, c},
                                     {x - 1, y + 1, 0.1f, c}});
        });
        benchsupport::WriteFlatCells(marks, n, kView, cells);
        benchsupport::BeginFlatScene(device, scene.shaders.vs, scene.shaders.texturePs, scene.shaders.image);
        device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, UINT(cells.size()), UINT(n * n * 2), quadIndices.data(),
                                       D3DFMT_INDEX16, cells.data(), sizeof(CellVertex));
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        device->SetPixelShader(scene.shaders.colourPs);
        device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, UINT(dots.size()), UINT(dots.size() / 2),
                                       quadIndices.data(), D3DFMT_INDEX16, dots.data(), sizeof(ColourVertex));
        device->EndScene();
        test::Finish(device);
    };
    benchsupport::RunFrames(state, frame);
    state.counters["dots"] = double(dots.size() / 4);
}
BENCHMARK(BM_Baseline_FlatDotsAndCells)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(
        argc, argv,
        {{"BM_WholeMapMinimapFrame/real_time", "BM_Baseline_FlatDotsAndCells/real_time", 1.5, true}});
}
