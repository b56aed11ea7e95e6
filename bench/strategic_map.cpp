// The strategic map's view on Mesa at 1024 x 768 with 200 strategic trucks of two players over
// the demo map:
// - StrategicMapWindow::UpdateUnitButtons, the per-frame pass over the map's objects that keeps
//   a button on every visible strategic object, against a loop over the same objects that tests
//   the same flags, projects the 200 positions and writes their buttons' quads into a flat array;
// - one frame of the units page: the view and its 200 buttons through the interface's batcher
//   and the renderer's queue (the grid's lines and tinted cells, the dots, the buttons and the
//   camera's outline), against a tight loop that projects the same units, marks the same cells
//   and draws the cells, the dots and the buttons' quads from user memory in three draws.
// Both frames wait for the rasteriser, which works on threads of its own: that ratio is of real
// time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "Engine/WindowModeSwitcher.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "BaseComponents/poly/Mounts.h"
#include "GUI/QuadBatcher.h"
#include "GUI/ResourceManager.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/StrategicMapWindow.h"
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

constexpr std::int32_t kObjects = 200;
const gui::Rect kView(8, 8, 752, 752);

struct Scene {
    Scene() : base(kObjects, 20, objects::GameObject::Strategic) {
        // The view's pictograms come from the interface's folder.
        poly::MountFolderTable(std::filesystem::path(VHT_SOURCE_DIR).wstring() + L"/Media", {{L"GUI/", L"GUI/"}});
        gui::ResourceManager::Instance().Load(L"IDmap.xml",
                                              poly::GetVFS().GetContext(poly::PolyPath(L"GUI/mainMenu/"), false));
        view = std::make_unique<StrategicMapWindow>();
        view->Create(gui::WindowCreateParams{gui::WindowPopup | gui::WindowVisible, kView, nullptr, 0});
        view->Initialize(nullptr, nullptr);
        view->UpdateUnitButtons();
        gui::WindowManager::Instance().RenumberZOrder();

        IDirect3DDevice9* device = renderer->GetDevice();
        device->CreateVertexShaderGlsl(benchsupport::kMapViewVertexShader, &vs, nullptr);
        device->CreatePixelShaderGlsl(benchsupport::kMapViewTextureShader, &texturePs, nullptr);
        device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &image, nullptr);
    }
    ~Scene() {
        for (IUnknown* object :
             {static_cast<IUnknown*>(image), static_cast<IUnknown*>(texturePs), static_cast<IUnknown*>(vs)}) {
            if (object) {
                object->Release();
            }
        }
        view->Destroy();
        view.reset();
    }
    bool Ready() const { return vs && texturePs && image; }

    benchsupport::MapViewScene base;
    render::d3dRender::d3dRenderer* renderer = base.renderer;
    std::unique_ptr<StrategicMapWindow> view;
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* texturePs = nullptr;
    IDirect3DTexture9* image = nullptr;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

using Vertex = benchsupport::CellVertex;

bool Shows(const map::MapObject& object) {
    constexpr std::uint32_t seen = 0x200060;
    const std::uint32_t flags = object.GetFlags();
    return (flags & 0x10000) != 0 && (flags & 0xC) == 0 && (flags & seen) != 0 && (flags & 0x10) == 0;
}

// The buttons' quads of the strategic objects: projected, centred on their pixels, 24 wide.
void WriteButtonQuads(std::vector<Vertex>& quads) {
    const float size = map::MapInfo::Instance().MapSize;
    map::GameMap::Instance().ObjectIndex.ForKinds(0, 5, [&](const map::MapObject* object) {
        if (!Shows(*object)) {
            return;
        }
        const math::vec3 p = object->CurrentState().Transformation.GetPosition();
        const float x = kView.Left + kView.Width() * (p.x / size + 0.5f) - 12.0f;
        const float y = kView.Top + kView.Height() * (0.5f - p.z / size) - 12.0f;
        quads.insert(quads.end(), {{x, y, 0.1f, 0xFFFFFFFF, 0, 0},
                                   {x + 24, y, 0.1f, 0xFFFFFFFF, 0.2f, 0},
                                   {x + 24, y + 24, 0.1f, 0xFFFFFFFF, 0.2f, 0.1f},
                                   {x, y + 24, 0.1f, 0xFFFFFFFF, 0, 0.1f}});
    });
}

void BM_UpdateUnitButtons(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        scene.view->UpdateUnitButtons();
    }
    state.counters["buttons"] = double(scene.view->GetUnitButtons().size());
}
BENCHMARK(BM_UpdateUnitButtons)->Unit(benchmark::kMicrosecond);

void BM_Baseline_ProjectButtonQuads(benchmark::State& state) {
    TheScene();
    std::vector<Vertex> quads;
    for (auto _ : state) {
        quads.clear();
        WriteButtonQuads(quads);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["buttons"] = double(quads.size() / 4);
}
BENCHMARK(BM_Baseline_ProjectButtonQuads)->Unit(benchmark::kMicrosecond);

void BM_UnitsPageFrame(benchmark::State& state) {
    Scene& scene = TheScene();
    gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
    const auto frame = [&] {
        scene.renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth,
                              render::ColorValue{0, 0, 0, 1}, 1.0f, 0);
        scene.view->UpdateUnitButtons();
        scene.view->DrawTree(1.0f / 4096.0f);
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
BENCHMARK(BM_UnitsPageFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Baseline_FlatUnitsPage(benchmark::State& state) {
    Scene& scene = TheScene();
    if (!scene.Ready()) {
        state.SkipWithError("no shaders");
        return;
    }
    IDirect3DDevice9* device = scene.renderer->GetDevice();
    const float size = map::MapInfo::Instance().MapSize;
    const int n = scene.view->GetGrid().Side();
    const map::ObjectBuckets& index = map::GameMap::Instance().ObjectIndex;
    std::vector<Vertex> dots;
    std::vector<benchsupport::CellVertex> cells;
    std::vector<Vertex> buttons;
    std::vector<std::uint32_t> marks(std::size_t(n) * std::size_t(n));
    std::vector<WORD> quadIndices;
    for (int q = 0; q < 4 * kObjects + n * n + 1000; ++q) {
        for (const int k : {0, 1, 2, 2, 3, 0}) {
            quadIndices.push_back(WORD(4 * q + k));
        }
    }
    const auto frame = [&] {
        dots.clear();
        cells.clear();
        buttons.clear();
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
            if ((object->GetFlags() & 0x10000) != 0) {
                return;
            }
            const float x = kView.Left + float(int(kView.Width() * u));
            const float y = kView.Top + float(int(kView.Height() * v));
            const std::uint32_t c = own ? 0xFF00FF00 : 0xFFFF0000;
            dots.insert(dots.end(), {{x - 1, y - 1, 0.1f, c, 0, 0}, {x + 1, y - 1, 0.1f, c, 0, 0},
                                     {x + 1, y + 1, 0.1f, c, 0, 0}, {x - 1, y + 1, 0.1f, c, 0, 0}});
        });
        WriteButtonQuads(buttons);
        benchsupport::WriteFlatCells(marks, n, kView, cells);
        benchsupport::BeginFlatScene(device, scene.vs, scene.texturePs, scene.image);
        for (const std::vector<Vertex>* quads : {&cells, &buttons, &dots}) {
            if (!quads->empty()) {
                device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, UINT(quads->size()), UINT(quads->size() / 2),
                                               quadIndices.data(), D3DFMT_INDEX16, quads->data(), sizeof(Vertex));
            }
        }
        device->EndScene();
        test::Finish(device);
    };
    frame();
    for (auto _ : state) {
        frame();
    }
    state.counters["buttons"] = double(buttons.size() / 4);
}
BENCHMARK(BM_Baseline_FlatUnitsPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv,
                             {{"BM_UpdateUnitButtons", "BM_Baseline_ProjectButtonQuads", 1.5},
                              {"BM_UnitsPageFrame/real_time", "BM_Baseline_FlatUnitsPage/real_time", 1.5, true}});
}
