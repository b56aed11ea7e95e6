// A frame of the game window on Mesa at 1024 x 768 over the demo map with 200 trucks of the
// player in view, all of them selected so that every status bar is drawn: the window's update
// (camera, view, pick, animations, fog of war), its shadow pass and its drawing through the
// interface (ground, objects, bars, particles), against the same frame without the window: the
// view prepared, the animations, the shadow pass, the ground, the objects and the particles
// drawn alone. The difference is the window's own share of a frame.
//
// The rasteriser works on its own threads: both frames wait for it, the ratio is of the main
// thread's CPU time (what the game's thread spends building and submitting the frame).
//
// A pointer move over the enemy's tank with the 200 trucks selected: the pick and the cursor,
// every truck asked for its context order, against the pick alone (the pointer elsewhere, so
// that no cursor is chosen). Reported; the move must stay under 2 ms.
//
// The orders panel's buttons for the 200 selected trucks: every truck's order menu asked, the
// fifteen buttons shown, enabled, disabled and hidden by it, against the same menus collected
// into a flat array and fifteen flags set from it.
//
// The window's frame with its panels, the pointer over the enemy's tank: the statistics panel
// describing it, the behaviour panel showing the 200 trucks' orders, two bonuses on the bonus
// panel, the icon panel asked each frame (hidden: more than one is selected), against the same
// frame with those panels hidden and no bonus listed. The panels' share of the frame stays under
// 10 %.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "GUI/WindowManager.h"
#include "GameWindowScene.h"
#include "Game/Interface/BehaviourDialog.h"
#include "Game/Interface/BonusPanel.h"
#include "Game/Interface/ButtonsDialog.h"
#include "Game/Interface/StatisticDialog.h"
#include "Game/Interface/GameWindow.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/ViewCache.h"
#include "GameComponents/partsys/PartSysManager.h"
#include "Ratios.h"

namespace {

using benchscene::kHeight;
using benchscene::kWidth;
constexpr std::int32_t kUnits = 200;
constexpr math::vec3 kEnemyAt{-60.0f, 6.0f, 60.0f};

// The placed objects, made before the scene they stand in.
struct Placed {
    std::vector<map::MapObjectPtr> trucks;
    objects::GameObjectPtr enemy;
};

struct Scene : Placed, benchscene::GameWindowScene {
    Scene()
        : GameWindowScene([this](testsupport::DemoMission& demo) {
              managers::ObjectManager& manager = managers::ObjectManager::Instance();
              map::GameMap& gameMap = map::GameMap::Instance();
              for (std::int32_t i = 0; i < kUnits; ++i) {
                  const math::vec3 at(-130.0f + 6.0f * static_cast<float>(i % 20), 6.0f,
                                      10.0f + 8.0f * static_cast<float>(i / 20));
                  const objects::GameObjectPtr truck = manager.CreateObject(
                      L"Units/Vehicles/truck.dsc", demo.Players[0], objects::Transformation(at, math::AxisY, 0.1f * i));
                  truck->Flags |= objects::GameObject::Visible | objects::GameObject::Seen;
                  gameMap.AddObject(map::MapObjectPtr(truck.get()));
                  trucks.emplace_back(truck.get());
              }
              enemy = manager.CreateObject(L"Units/Tanks/tank_light.dsc", demo.Players[1],
                                           objects::Transformation(kEnemyAt, math::AxisY, 0.0f));
              enemy->Flags |= objects::GameObject::Visible | objects::GameObject::Seen;
              gameMap.AddObject(map::MapObjectPtr(enemy.get()));
          }) {
        map::GameMap::Instance().SetSelection(trucks);
        orders = std::make_unique<ButtonsDialog>(game.get());
        orders->Open();
    }
    ~Scene() {
        orders.reset();
        map::GameMap::Instance().ClearSelection();
        trucks.clear();
        enemy.reset();
    }

    std::unique_ptr<ButtonsDialog> orders;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void WindowFrame(Scene& scene) { scene.WindowFrame(); }

void BM_GameWindowFrame(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        WindowFrame(scene);
    }
    state.counters["selected"] = static_cast<double>(map::GameMap::Instance().GetSelection().Size());
    state.counters["in view"] = static_cast<double>(Mission::Instance().MainView->Units.Size());
}
BENCHMARK(BM_GameWindowFrame)->Unit(benchmark::kMillisecond);

// Baseline: the map view and its objects drawn alone, shadows and particles included.
void BM_Baseline_MapViewAndObjects(benchmark::State& state) {
    Scene& scene = TheScene();
    Mission& mission = Mission::Instance();
    map::GameMap& gameMap = map::GameMap::Instance();
    map::ViewCache& view = *mission.MainView;
    partsys::PartSysManager& particles = partsys::PartSysManager::Instance();
    for (auto _ : state) {
        Scene::Stale();
        gameMap.PrepareView(view);
        view.UpdateAnimations();
        scene.renderer->BeginShadowMap(render::TexturePtr());
        view.RenderShadow();
        scene.renderer->EndShadowMap();
        scene.Clear();
        scene.renderer->SetCamera(&mission.MainCamera);
        gameMap.Render(view);
        view.Render();
        particles.Update();
        particles.FillBuffers();
        particles.DrawBuffers();
        scene.renderer->RenderFrame();
        scene.Finish();
    }
}
BENCHMARK(BM_Baseline_MapViewAndObjects)->Unit(benchmark::kMillisecond);

// The client point where the enemy's tank shows.
std::pair<float, float> EnemyOnScreen(const Scene& scene) {
    const map::MapCamera& camera = Mission::Instance().MainCamera;
    const math::vec3 at = scene.enemy->CurrentState().Transformation.GetPosition() + math::vec3(0.0f, 1.0f, 0.0f);
    const math::vec3 v = math::TransformCoord(at, camera.View);
    return {(v.x * camera.Projection.m[0][0] / v.z + 1.0f) * 0.5f * kWidth,
            (1.0f - v.y * camera.Projection.m[1][1] / v.z) * 0.5f * kHeight};
}

// The pointer moves a pixel to and fro over the tank.
template <class Each>
void MoveOverEnemy(benchmark::State& state, Scene& scene, const Each& each) {
    Mission::Instance().UpdateView();
    // In sight of the trucks.
    scene.enemy->Flags |= objects::GameObject::Visible;
    const auto [x, y] = EnemyOnScreen(scene);
    float dx = 0.0f;
    for (auto _ : state) {
        dx = 1.0f - dx;
        scene.game->SetMousePosition(x + dx, y);
        scene.game->RefreshPick();
        each();
    }
    state.counters["hover"] = static_cast<double>(scene.game->GetHoverObject()->GetId() == scene.enemy->Id);
}

void BM_PointerMoveWithCursor(benchmark::State& state) {
    Scene& scene = TheScene();
    gui::WindowManager::Instance().SetHover(scene.game.get());
    MoveOverEnemy(state, scene, [] {});
    state.counters["cursor"] = static_cast<double>(scene.game->GetCursorId());
    gui::WindowManager::Instance().SetHover(nullptr);
}
BENCHMARK(BM_PointerMoveWithCursor)->Unit(benchmark::kMicrosecond);

void BM_Baseline_PointerMovePickOnly(benchmark::State& state) {
    Scene& scene = TheScene();
    gui::WindowManager::Instance().SetHover(nullptr);
    MoveOverEnemy(state, scene, [] {});
}
BENCHMARK(BM_Baseline_PointerMovePickOnly)->Unit(benchmark::kMicrosecond);

void BM_OrdersPanelUpdate(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        scene.orders->UpdateButtons();
    }
    state.counters["shown"] = static_cast<double>(scene.orders->GetOrderButton(ButtonsDialog::Move).IsVisible());
}
BENCHMARK(BM_OrdersPanelUpdate)->Unit(benchmark::kMicrosecond);

// Baseline: the same menus into one flat array of (command id, available) and fifteen flags of
// offered and available from it, by a table lookup of the command id.
void BM_Baseline_OrderMenusIntoFlags(benchmark::State& state) {
    TheScene();
    std::vector<objects::GameObject*> units;
    for (const map::MapObjectPtr& object : map::GameMap::Instance().GetSelection()) {
        units.push_back(static_cast<objects::GameObject*>(object.get()));
    }
    constexpr std::int32_t kIds[15] = {12, 15, 13, 16, 14, 25, 26, 19, 24, 7, 28, 29, 30, 31, 36};
    std::vector<std::pair<std::int32_t, bool>> flat;
    objects::OrderCommandDescList menu;
    for (auto _ : state) {
        flat.clear();
        for (objects::GameObject* unit : units) {
            menu.clear();
            unit->GetOrderCommandDescs(menu);
            for (const objects::GameObjectOrderCommandDescPtr& order : menu) {
                flat.emplace_back(order->CommandId, order->Enabled != 0);
            }
        }
        bool offered[15] = {};
        bool available[15] = {};
        for (const auto& [id, enabled] : flat) {
            for (int i = 0; i < 15; ++i) {
                if (kIds[i] == id) {
                    offered[i] = true;
                    available[i] = available[i] || enabled;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(offered);
        benchmark::DoNotOptimize(available);
    }
}
BENCHMARK(BM_Baseline_OrderMenusIntoFlags)->Unit(benchmark::kMicrosecond);

// The window's own panels, made once for the panel frames (the benchmarks before them run
// without), with the pointer resting on the enemy's tank.
Scene& PanelScene() {
    Scene& scene = TheScene();
    static const bool made = [&scene] {
        scene.game->CreatePanels();
        scene.game->BuildHitMask();
        scene.enemy->Flags |= objects::GameObject::Visible;
        gui::WindowManager::Instance().SetHover(scene.game.get());
        const auto [x, y] = EnemyOnScreen(scene);
        scene.game->SetMousePosition(x, y);
        scene.game->GetBehaviourPanel()->Update(map::GameMap::Instance().GetFirstSelected());
        return true;
    }();
    (void)made;
    return scene;
}

void SetPanelsShown(Scene& scene, bool shown) {
    Mission& mission = Mission::Instance();
    mission.ClearTurnState();
    if (shown) {
        for (std::int32_t kind : {0, 1}) {
            scripts::BonusPtr bonus(new scripts::Bonus(kind, kind == 0 ? scripts::Bonus::UseAtOnce : scripts::Bonus::UseAtPoint, 0));
            bonus->Uses = 3;
            mission.AddBonus(bonus);
        }
    }
    scene.game->GetStatisticsPanel()->Show(shown);
    scene.game->GetBehaviourPanel()->Show(shown);
}

void PanelFrames(benchmark::State& state, bool shown) {
    Scene& scene = PanelScene();
    SetPanelsShown(scene, shown);
    for (auto _ : state) {
        WindowFrame(scene);
    }
    state.counters["described"] = static_cast<double>(scene.game->GetStatisticsPanel()->IsShowing());
    state.counters["bonuses"] = static_cast<double>(scene.game->GetBonusPanel()->GetButtonCount());
}

void BM_GameWindowFrameWithPanels(benchmark::State& state) { PanelFrames(state, true); }
BENCHMARK(BM_GameWindowFrameWithPanels)->Unit(benchmark::kMillisecond);

void BM_Baseline_GameWindowFramePanelsHidden(benchmark::State& state) { PanelFrames(state, false); }
BENCHMARK(BM_Baseline_GameWindowFramePanelsHidden)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The window's share of a frame under 15 %: at most 1 / 0.85 of the frame without it; the
    // panels' share under 10 %.
    // The pointer move is judged by its own time (under 2 ms); its ratio to the pick is shown.
    return benchratios::Main(argc, argv,
                             {{"BM_GameWindowFrame", "BM_Baseline_MapViewAndObjects", 1.18},
                              {"BM_PointerMoveWithCursor", "BM_Baseline_PointerMovePickOnly", 0.0},
                              {"BM_OrdersPanelUpdate", "BM_Baseline_OrderMenusIntoFlags", 1.3},
                              {"BM_GameWindowFrameWithPanels", "BM_Baseline_GameWindowFramePanelsHidden", 1.11}});
}
