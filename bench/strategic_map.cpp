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

using Scene = benchsupport::MapViewBench<StrategicMapWindow>;

Scene& TheScene() {
    static Scene scene(kObjects, 20, objects::GameObject::Strategic, kView, [](StrategicMapWindow& view) {
        // The view's pictograms come from the interface's folder.
        poly::MountFolderTable(std::filesystem::path(VHT_SOURCE_DIR).wstring() + L"/Media", {{L"GUI/", L"GUI/"}});
        gui::ResourceManager::Instance().Load(L"IDmap.xml",
                                              poly::GetVFS().GetContext(poly::PolyPath(L"GUI/mainMenu/"), false));
        view.Initialize(nullptr, nullptr);
        view.UpdateUnitButtons();
    });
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
    benchsupport::RunFrames(state, frame);
    state.counters["cells"] = double(scene.view->GetGrid().Side() * scene.view->GetGrid().Side());
}
BENCHMARK(BM_UnitsPageFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Baseline_FlatUnitsPage(benchmark::State& state) {
    Scene& scene = TheScene();
    if (!scene.shaders.Ready()) {
        state.SkipWithError("no shaders");
        return;
    }
    IDirect3DDevice9* device = scene.renderer->GetDevice();
    const int n = scene.view->GetGrid().Side();
    std::vector<Vertex> dots;
    std::vector<benchsupport::CellVertex> cells;
    std::vector<Vertex> buttons;
    std::vector<std::uint32_t> marks(std::size_t(n) * std::size_t(n));
    const std::vector<std::uint16_t> quadIndices = benchsupport::QuadIndices(4 * kObjects + n * n + 1000);
    const auto frame = [&] {
        dots.clear();
        cells.clear();
        buttons.clear();
        std::fill(marks.begin(), marks.end(), 0u);
        benchsupport::MarkAndPlaceUnits(n, kView, marks, [&](const map::MapObject& object, float x, float y, std::uint32_t c) {
            if ((object.GetFlags() & 0x10000) != 0) {
                return;
            }
            dots.insert(dots.end(), {{x - 1, y - 1, 0.1f, c, 0, 0}, {x + 1, y - 1, 0.1f, c, 0, 0},
                                     {x + 1, y + 1, 0.1f, c, 0, 0}, {x - 1, y + 1, 0.1f, c, 0, 0}});
        });
        WriteButtonQuads(buttons);
        benchsupport::WriteFlatCells(marks, n, kView, cells);
        benchsupport::BeginFlatScene(device, scene.shaders.vs, scene.shaders.texturePs, scene.shaders.image);
        for (const std::vector<Vertex>* quads : {&cells, &buttons, &dots}) {
            if (!quads->empty()) {
                device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, UINT(quads->size()), UINT(quads->size() / 2),
                                               quadIndices.data(), D3DFMT_INDEX16, quads->data(), sizeof(Vertex));
            }
        }
        device->EndScene();
        test::Finish(device);
    };
    benchsupport::RunFrames(state, frame);
    state.counters["buttons"] = double(buttons.size() / 4);
}
BENCHMARK(BM_Baseline_FlatUnitsPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv,
                             {{"BM_UpdateUnitButtons", "BM_Baseline_ProjectButtonQuads", 1.5},
                              {"BM_UnitsPageFrame/real_time", "BM_Baseline_FlatUnitsPage/real_time", 1.5, true}});
}
