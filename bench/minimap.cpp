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

struct Scene {
    Scene() : base(kUnits, 40, 0) {
        view = std::make_unique<TacticalMapWindow>();
        view->Create(gui::WindowCreateParams{gui::WindowPopup | gui::WindowVisible, kView, nullptr, 0});
        view->Initialize(nullptr);
        view->SetWholeMap(1);
        gui::WindowManager::Instance().RenumberZOrder();

        IDirect3DDevice9* device = renderer->GetDevice();
        device->CreateVertexShaderGlsl(benchsupport::kMapViewVertexShader, &vs, nullptr);
        device->CreatePixelShaderGlsl(benchsupport::kMapViewColourShader, &colourPs, nullptr);
        device->CreatePixelShaderGlsl(benchsupport::kMapViewTextureShader, &cellPs, nullptr);
        device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &image, nullptr);
    }
    ~Scene() {
        for (IUnknown* object : {static_cast<IUnknown*>(image), static_cast<IUnknown*>(cellPs),
                                 static_cast<IUnknown*>(colourPs), static_cast<IUnknown*>(vs)}) {
            if (object) {
                object->Release();
            }
        }
        view->Destroy();
        view.reset();
    }
    bool Ready() const { return vs && colourPs && cellPs && image; }

    benchsupport::MapViewScene base;
    render::d3dRender::d3dRenderer* renderer = base.renderer;
    std::unique_ptr<TacticalMapWindow> view;
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* colourPs = nullptr;
    IDirect3DPixelShader9* cellPs = nullptr;
    IDirect3DTexture9* image = nullptr;
};

Scene& TheScene() {
    static Scene scene;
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
    frame();  // the rasteriser compiles its shader variants in the first frame
    for (auto _ : state) {
        frame();
    }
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
    if (!scene.Ready()) {
        state.SkipWithError("no shaders");
        return;
    }
    IDirect3DDevice9* device = scene.renderer->GetDevice();
    const float size = map::MapInfo::Instance().MapSize;
    const int n = scene.view->GetGrid().Side();
    const map::ObjectBuckets& index = map::GameMap::Instance().ObjectIndex;
    std::vector<ColourVertex> dots;
    std::vector<CellVertex> cells;
    std::vector<std::uint32_t> marks(std::size_t(n) * std::size_t(n));
    std::vector<WORD> quadIndices;
    for (int q = 0; q < kUnits + n * n; ++q) {
        for (const int k : {0, 1, 2, 2, 3, 0}) {
            quadIndices.push_back(WORD(4 * q + k));
        }
    }
    const auto frame = [&] {
        dots.clear();
        cells.clear();
        std::fill(marks.begin(), marks.end(), 0u);
        index.ForKinds(0, 0, [&](const map::MapObject* object) {
            const math::vec3 p = object->CurrentState().Transformation.GetPosition();
            const float u = (p.x + size / 2) / size;
            const float v = (size / 2 - p.z) / size;
            if (u < 0 || u > 1 || v < 0 || v > 1) {
                return;
            }
            const bool own = (object->GetFlags2() & 0x8) != 0;
            const int col = std::min(int(u * float(n)), n - 1);
            const int row = std::min(int(v * float(n)), n - 1);
            marks[std::size_t(row * n + col)] |= own ? 1u : 2u;
            const float x = kView.Left + float(int(kView.Width() * u));
            const float y = kView.Top + float(int(kView.Height() * v));
            const std::uint32_t c = own ? 0xFF00FF00 : 0xFFFF0000;
            dots.insert(dots.end(), {{x - 1, y - 1, 0.1f, c}, {x + 1, y - 1, 0.1f, c}, {x + 1, y + 1, 0.1f, c},
                                     {x - 1, y + 1, 0.1f, c}});
        });
        benchsupport::WriteFlatCells(marks, n, kView, cells);
        benchsupport::BeginFlatScene(device, scene.vs, scene.cellPs, scene.image);
        device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, UINT(cells.size()), UINT(n * n * 2), quadIndices.data(),
                                       D3DFMT_INDEX16, cells.data(), sizeof(CellVertex));
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        device->SetPixelShader(scene.colourPs);
        device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, UINT(dots.size()), UINT(dots.size() / 2),
                                       quadIndices.data(), D3DFMT_INDEX16, dots.data(), sizeof(ColourVertex));
        device->EndScene();
        test::Finish(device);
    };
    frame();
    for (auto _ : state) {
        frame();
    }
    state.counters["dots"] = double(dots.size() / 4);
}
BENCHMARK(BM_Baseline_FlatDotsAndCells)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(
        argc, argv,
        {{"BM_WholeMapMinimapFrame/real_time", "BM_Baseline_FlatDotsAndCells/real_time", 1.5, true}});
}
