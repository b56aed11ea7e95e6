// The demo's battle frame on Mesa at 1024 x 768: the shipped demo mission loaded through the game
// window, with light tanks of the first player added around the mission camera's target until
// 200 units stand in the view, drawn as the application draws a frame (the window's update, the
// shadow pass, the ground, the objects, the particles and the interface, presented), against the
// rasteriser's floor: one full-screen textured quad through the same device, presented. Wall
// times: the rasteriser works on threads of its own and both wait for it. Target: 4 times the
// floor. The CPU column is the main thread's own work (the driver's vertex work and binning
// included), which the rasteriser's threads do not add to.
//
// Printed after the run: the device's draw calls of one frame by kind with their primitives.
// The table of the frame's passes: the device's timestamps before each effect of the sorted
// draw queue and after the last (the shadow map's pass and the frame's), read back once the
// frame is done, summed over the effects of each pass and printed after the run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/SeatRecords.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/ViewCache.h"
#include "Network/Network.h"
#include "Platform/d3d9/Testing.h"
#include "Platform/d3d9/d3dx/d3dx.h"
#include "PassTable.h"
#include "OfflineGameStart.h"
#include "Ratios.h"
#include "TexturedQuad.h"
#include "support/ShippedMedia.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace d3d9;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr std::size_t kUnits = 200;

const char* const kQuadPixelShader = R"(
in vec2 uv;
uniform sampler2D quadTexture;
void main() { d3d_FragColor = texture(quadTexture, uv); }
)";

struct Scene {
    Scene() {
        poly::CreateVFS();
        testsupport::MountShippedFolders({L"Effects/", L"Fonts/", L"Descs/", L"Models/", L"ModelTextures/",
                                          L"Particles/", L"MapTextures/", L"Decals/", L"Scripts", L"Textures/",
                                          L"Sounds/", L"WaterTextures/", L"Missions/"});
        renderer = benchsupport::StartOfflineGame(window, work.Path(), kWidth, kHeight);
        // As the game's window does once it has a renderer: the map's fog of war is drawn.
        map::RegisterWarFogSource();
        managers::TimeManager::Instance().SetEpoch(0);
        math::RandomNG::Synchronous().SetSeed(1);
        game = std::make_unique<GameWindow>();
        game->Create(gui::WindowCreateParams{gui::WindowOverlapped | gui::WindowVisible,
                                             gui::Rect(0, 0, kWidth, kHeight), nullptr, GameWindow::ControlId});
        loaded = game->LoadMission(MissionCampaign, L"Demo", L"", poly::PolyContext());
        if (!loaded) {
            return;
        }
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
        AddTanks();
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
        quad.Create(renderer->GetDevice(), 1024, benchsupport::kQuadVertexShader, kQuadPixelShader);
    }
    ~Scene() {
        quad.Release();
        tanks.clear();
        game.reset();
        gui::WindowManager::Instance().DestroyAll();
        gui::WindowManager::Instance().GetQuadBatcher().Release();
        Mission::Instance().SetFixedStep(false);
        delete renderer;
        render::g_renderer = nullptr;
    }

    // Tanks of the first player in rows around the camera's target until the view holds 200 units.
    void AddTanks() {
        Mission& mission = Mission::Instance();
        map::GameMap& gameMap = map::GameMap::Instance();
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        const objects::PlayerPtr player = manager.Players.empty() ? objects::PlayerPtr() : manager.Players.front();
        const math::vec3 target = mission.MainView->Target;
        for (int i = 0; i < 400 && mission.MainView->Units.Size() < kUnits; ++i) {
            math::vec3 at(target.x - 57.0f + 6.0f * static_cast<float>(i % 20),
                          0.0f, target.z - 30.0f + 7.0f * static_cast<float>(i / 20));
            float height = 0.0f;
            if (gameMap.GetSurfaceHeight(at, height)) {
                at.y = height;
            }
            const objects::GameObjectPtr tank = manager.CreateObject(L"Units/Tanks/tank_light.dsc", player,
                                                                     objects::Transformation(at, math::AxisY, 0.0f));
            tank->Flags |= objects::GameObject::Visible | objects::GameObject::Seen;
            gameMap.AddObject(map::MapObjectPtr(tank.get()));
            tanks.push_back(tank);
            if (i % 10 == 9) {
                gameMap.FlushAddedObjects();
                mission.RefreshMainView(false);
                Frame();
            }
        }
        gameMap.FlushAddedObjects();
    }

    // A frame as the application draws it between two epochs, up to its present.
    void Draw() {
        game->UpdateMission();
        game->RenderShadows();
        renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                        1.0f, 0);
        gui::WindowManager::Instance().Render();
        renderer->RenderFrame();
    }
    void Frame() {
        Draw();
        renderer->Present();
        test::Finish(renderer->GetDevice());
    }

    testsupport::TempDir work;
    render::WindowModeSwitcher window{reinterpret_cast<win32::HWND>(0x100), true};
    render::d3dRender::d3dRenderer* renderer = nullptr;
    std::unique_ptr<GameWindow> game;
    std::vector<objects::GameObjectPtr> tanks;
    benchsupport::TexturedQuad quad;
    bool loaded = false;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// With VHT_BATTLE_FRAME_SHOT set, the first frame the benchmark draws is also saved there as a
// bitmap, read back before it is presented: two builds' pictures of the same frame compare byte
// for byte.
void SaveShot(Scene& scene, const char* path) {
    scene.Draw();
    IDirect3DDevice9* device = scene.renderer->GetDevice();
    IDirect3DSurface9* back = nullptr;
    ID3DXBuffer* file = nullptr;
    if (device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) == D3D_OK &&
        D3DXSaveSurfaceToFileInMemory(&file, D3DXIFF_BMP, back, nullptr, nullptr) == D3D_OK) {
        if (std::FILE* out = std::fopen(path, "wb")) {
            std::fwrite(file->GetBufferPointer(), 1, file->GetBufferSize(), out);
            std::fclose(out);
        }
    }
    if (file) file->Release();
    if (back) back->Release();
    scene.renderer->Present();
    test::Finish(device);
}

// The table printed after the run.
std::string g_table;

// The device's draw calls of one frame by kind, with the primitives they draw.
std::string CountDraws(Scene& scene) {
    IDirect3DDevice9* device = scene.renderer->GetDevice();
    test::EnableCallLog(device, true);
    scene.Frame();
    test::EnableCallLog(device, false);
    std::map<std::string, std::pair<int, std::uint64_t>> kinds;
    for (const test::DeviceCall& call : test::TakeCallLog(device)) {
        if (call.method.rfind("Draw", 0) != 0) {
            continue;
        }
        // The primitive count: the indexed draws' fourth argument, DrawPrimitive's third, the
        // draws from memory's second.
        const std::size_t at = call.method.rfind("DrawIndexed", 0) == 0 ? 3 : call.method == "DrawPrimitive" ? 2 : 1;
        auto& [draws, primitives] = kinds[call.method];
        ++draws;
        primitives += call.args.size() > at ? call.args[at] : 0;
    }
    std::string out = "draw calls of one frame\n";
    for (const auto& [method, count] : kinds) {
        char line[160];
        std::snprintf(line, sizeof line, "  %-24s %6d calls %8llu primitives\n", method.c_str(), count.first,
                      static_cast<unsigned long long>(count.second));
        out += line;
    }
    return out;
}

void TablePasses(Scene& scene) {
    if (scene.loaded) {
        g_table = CountDraws(scene);
        g_table += benchsupport::CountModelFragments(*scene.renderer, [&] { scene.Frame(); });
        // The table's first queue is the shadow pass's: each tabled frame draws its map again.
        g_table += benchsupport::TimeFramePasses(*scene.renderer, 10, [&] {
            scene.renderer->GetShadowState().ForgetDrawnMap();
            scene.Draw();
            scene.renderer->Present();
        });
    }
}

void BM_DemoBattleFrame200Units(benchmark::State& state) {
    Scene& scene = TheScene();
    if (!scene.loaded) {
        state.SkipWithError("the demo mission did not load");
        return;
    }
    static bool shot = false;
    if (const char* path = std::getenv("VHT_BATTLE_FRAME_SHOT"); path && !shot) {
        shot = true;
        SaveShot(scene, path);
    }
    for (auto _ : state) {
        scene.Frame();
    }
    // Once, before the baseline's device states.
    static bool tabled = false;
    if (!tabled) {
        tabled = true;
        TablePasses(scene);
    }
    state.counters["units in view"] = static_cast<double>(Mission::Instance().MainView->Units.Size());
}
BENCHMARK(BM_DemoBattleFrame200Units)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame with every tank's drawn placement a little further each frame, as between two
// epochs of driving (to and fro, so that the tanks stay in the view): the passes that keep what
// stood still draw again. Printed beside the frame without a target.
void BM_DemoBattleFrame200UnitsMoving(benchmark::State& state) {
    Scene& scene = TheScene();
    if (!scene.loaded) {
        state.SkipWithError("the demo mission did not load");
        return;
    }
    std::vector<math::mat4x4> standing;
    for (const objects::GameObjectPtr& tank : scene.tanks) {
        standing.push_back(static_cast<objects::Unit&>(*tank).NextUnitState().RenderTransform.Matrix);
    }
    float step = 0.05f;
    for (auto _ : state) {
        for (const objects::GameObjectPtr& tank : scene.tanks) {
            auto& unit = static_cast<objects::Unit&>(*tank);
            unit.CurrentUnitState().RenderTransform.Matrix.m[3][0] += step;
            unit.NextUnitState().RenderTransform.Matrix.m[3][0] += step;
            unit.Flags |= objects::GameObject::RenderPlacementStale;
        }
        // As an epoch's writes of the states tell the frame.
        objects::SeatRecords::Changed();
        step = -step;
        scene.Frame();
    }
    for (std::size_t i = 0; i < scene.tanks.size(); ++i) {
        auto& unit = static_cast<objects::Unit&>(*scene.tanks[i]);
        unit.CurrentUnitState().RenderTransform.Matrix = standing[i];
        unit.NextUnitState().RenderTransform.Matrix = standing[i];
        unit.Flags |= objects::GameObject::RenderPlacementStale;
    }
    objects::SeatRecords::Changed();
    scene.Frame();
}
BENCHMARK(BM_DemoBattleFrame200UnitsMoving)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shadow map's pass of the same frame alone (its clear and its casters), to the end of its
// drawing, drawn every time as if its casters had moved: printed beside the frame without a
// target.
void BM_DemoBattleShadowPass(benchmark::State& state) {
    Scene& scene = TheScene();
    if (!scene.loaded) {
        state.SkipWithError("the demo mission did not load");
        return;
    }
    for (auto _ : state) {
        scene.renderer->GetShadowState().ForgetDrawnMap();
        scene.game->RenderShadows();
        test::Finish(scene.renderer->GetDevice());
    }
}
BENCHMARK(BM_DemoBattleShadowPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the rasteriser's floor, one full-screen textured quad, presented.
void BM_Baseline_FullScreenTexturedQuad(benchmark::State& state) {
    Scene& scene = TheScene();
    if (!scene.quad.vs) {
        state.SkipWithError("no quad");
        return;
    }
    IDirect3DDevice9* device = scene.renderer->GetDevice();
    // Clip space: the unit quad stretched over the screen.
    const D3DMATRIX fill = {{{2, 0, 0, 0, 0, -2, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1}}};
    const float* m = &fill.m[0][0];
    const int stage = 0;
    for (auto _ : state) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        scene.quad.Bind(device);
        device->SetUniformF(GetUniformId("matWorld"), m, 16);
        device->SetUniformI(GetUniformId("quadTexture"), &stage, 1);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        test::Finish(device);
    }
}
BENCHMARK(BM_Baseline_FullScreenTexturedQuad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    const int result = benchratios::Main(
        argc, argv,
        {{"BM_DemoBattleFrame200Units/real_time", "BM_Baseline_FullScreenTexturedQuad/real_time", 4.0, true}});
    std::fputs(g_table.c_str(), stdout);
    return result;
}
