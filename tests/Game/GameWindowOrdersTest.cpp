// The game window's orders on the shipped demo mission, with the game's own units: the records a
// right click, an armed order, Shift and Ctrl with the right button post, the marks they leave,
// and the cursor that tells beforehand what a click would do.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "Engine/WindowModeSwitcher.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/VisualConfirm.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/NetCommand.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"
#include "GameWindowTestSupport.h"
#include "support/DemoMission.h"
#include "support/ShippedMedia.h"

namespace {

using math::vec3;
using testsupport::DemoMission;

constexpr float kWidth = 1024.0f;
constexpr float kHeight = 768.0f;

// Shipped ids: the first player's light tanks, its truck, the second player's tank, the house
// of the first player, its riflemen and grenadier, and the sapper.
constexpr std::int32_t kTank = 1;
constexpr std::int32_t kSecondTank = 4;
constexpr std::int32_t kEnemyTank = 7;
constexpr std::int32_t kTruck = 17;
constexpr std::int32_t kHouse = 120;

// The renderer on Mesa, made before the mission so that its objects draw with it: the pick meets
// the terrain patches the view has loaded.
struct MesaRenderer {
    MesaRenderer() {
        poly::CreateVFS();
        testsupport::MountShippedFolders({L"Effects/", L"Fonts/"});
        renderer = std::make_unique<render::d3dRender::d3dRenderer>();
        render::g_renderer = renderer.get();
        renderer->Init(window, render::VideoMode(int(kWidth), int(kHeight), 1, 3, render::VideoMode::SwapDiscard,
                                                 true, 51, 60));
    }
    ~MesaRenderer() { render::g_renderer = nullptr; }
    render::WindowModeSwitcher window{reinterpret_cast<win32::HWND>(0x100), true};
    std::unique_ptr<render::d3dRender::d3dRenderer> renderer;
};

input::GameAction Action(std::uint16_t id) {
    input::GameAction action;
    action.ID = id;
    return action;
}

class GameWindowOrders : public ::testing::Test {
protected:
    GameWindowOrders() {
        testsupport::MountShippedFolders({L"Cursors/"});
        demo->Activate();
        demo->Step(4);
        // The enemy tank in sight.
        demo->Find(kEnemyTank)->Flags |= objects::GameObject::Visible;
        if (!map::GetNullObject()) {
            map::SetNullObject(map::MapObjectPtr(managers::GetNullGameObject().get()));
        }
        mission.MainView = &gameMap.GetView(gameMap.RegisterView(&camera));
        camera.SetViewport(mesa.renderer->GetViewport());
        window = std::make_unique<GameWindow>();
        window->SetView(&camera, kWidth, kHeight);
        window->SetOwner(&root);
        LookAt(vec3(-70.0f, 0.0f, 30.0f));
        gui::WindowManager::Instance().SetHover(window.get());
    }
    ~GameWindowOrders() override {
        gui::WindowManager::Instance().SetHover(nullptr);
        mission.PendingCommands.clear();
        gameMap.ClearSelection();
        window->SetOwner(nullptr);
        window.reset();
        mission.MainView = nullptr;
    }

    // The camera 150 above and 90 south of the ground point, looking at it.
    void LookAt(vec3 point) {
        gameMap.GetSurfaceHeight(point, point.y);
        const vec3 eye = point + vec3(0.0f, 150.0f, -90.0f);
        camera.JumpTo(eye, math::Normalize(point - eye), vec3(0.0f, 1.0f, 0.0f));
        camera.UpdateViewMatrix();
        camera.UpdateFrustum();
        mission.RefreshMainView(true);
    }
    // The client point a world point shows at (the pick ray's inverse).
    std::pair<float, float> ScreenOf(const vec3& world) const {
        const vec3 v = math::TransformCoord(world, camera.View);
        const float x = v.x * camera.Projection.m[0][0] / v.z;
        const float y = v.y * camera.Projection.m[1][1] / v.z;
        return {(x + 1.0f) * 0.5f * kWidth, (1.0f - y) * 0.5f * kHeight};
    }
    // The pointer over the world point, the pick refreshed (and with it the cursor).
    void PointAt(const vec3& world) {
        const auto [x, y] = ScreenOf(world);
        window->SetMousePosition(x, y);
        window->RefreshPick();
    }
    void PointAtGround(float x, float z) {
        vec3 ground(x, 0.0f, z);
        gameMap.GetSurfaceHeight(ground, ground.y);
        PointAt(ground);
    }
    // The centre of the object's bounds in the world.
    vec3 CentreOf(std::int32_t id) const {
        const map::MapObjectPtr object = gameMap.GetObject(id);
        return math::TransformCoord(object->GetLocalBounds().Origin, object->CurrentState().Transformation.Matrix);
    }
    vec3 PositionOf(std::int32_t id) const { return gameMap.GetObject(id)->CurrentState().Transformation.GetPosition(); }
    void Select(std::initializer_list<std::int32_t> ids) {
        std::vector<map::MapObjectPtr> list;
        for (const std::int32_t id : ids) {
            list.push_back(gameMap.GetObject(id));
        }
        gameMap.SetSelection(list);
    }
    // The window's turn with the actions; the records it posted.
    std::vector<network::NetCommand> Run(std::initializer_list<std::uint16_t> ids) {
        mission.PendingCommands.clear();
        std::list<input::GameAction> actions;
        for (const std::uint16_t id : ids) {
            actions.push_back(Action(id));
        }
        window->ProcessInput(actions);
        EXPECT_TRUE(actions.empty());
        return mission.PendingCommands;
    }
    std::size_t Marks(VisualConfirmContainer::MarkList list) const {
        return window->GetOrderMarks() == nullptr ? 0 : window->GetOrderMarks()->GetList(list).Marks.size();
    }

    MesaRenderer mesa;
    std::unique_ptr<DemoMission> demo = DemoMission::Shipped(mesa.renderer.get());
    Mission& mission = Mission::Instance();
    map::MapCamera& camera = mission.MainCamera;
    map::GameMap& gameMap = map::GameMap::Instance();
    gamewindowtest::NotifiedRoot root;
    std::unique_ptr<GameWindow> window;
};

TEST_F(GameWindowOrders, ARightClickOnTheGroundMovesOneUnitToThePointAndAGroupKeepingItsShape) {
    ASSERT_NE(window->GetOrderMarks(), nullptr);
    Select({kTank});
    PointAtGround(-60.0f, 60.0f);
    ASSERT_TRUE(window->IsPickedPointValid());
    const vec3 point = window->GetPickedPoint();
    EXPECT_EQ(window->GetCursorId(), 2);
    std::vector<network::NetCommand> sent = Run({117});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type, 12);
    EXPECT_EQ(sent[0].ObjectId, kTank);
    EXPECT_EQ(sent[0].Queue, 0);
    EXPECT_EQ(vec3(sent[0].X, sent[0].Y, sent[0].Z), point);
    EXPECT_EQ(Marks(VisualConfirmContainer::MoveMarks), 1u);

    // Three: each keeps its offset from the group's centre.
    Select({kTank, kSecondTank, kTruck});
    window->RefreshPick();
    sent = Run({117});
    ASSERT_EQ(sent.size(), 3u);
    const vec3 centre = (PositionOf(kTank) + PositionOf(kSecondTank) + PositionOf(kTruck)) * (1.0f / 3.0f);
    for (const network::NetCommand& record : sent) {
        SCOPED_TRACE(record.ObjectId);
        EXPECT_EQ(record.Type, 12);
        const vec3 expected = PositionOf(record.ObjectId) + (point - centre);
        EXPECT_NEAR(record.X, expected.x, 1e-3f);
        EXPECT_NEAR(record.Z, expected.z, 1e-3f);
    }
    EXPECT_EQ(Marks(VisualConfirmContainer::MoveMarks), 4u);

    // Shift queues the context order.
    sent = Run({118});
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].Queue, 1);
}

TEST_F(GameWindowOrders, APointNoSelectedUnitCanReachSendsNothing) {
    // Deep water south of the coast: no tank drives there.
    LookAt(vec3(-100.0f, 0.0f, -420.0f));
    Select({kTank, kSecondTank});
    PointAtGround(-100.0f, -420.0f);
    ASSERT_TRUE(window->IsPickedPointValid());
    EXPECT_TRUE(window->IsPointUnreachable());
    EXPECT_EQ(window->GetCursorId(), 15);
    EXPECT_FALSE(window->GetContextOrder());
    EXPECT_TRUE(Run({117, 119}).empty());
    window->SetArmedOrder(GameWindow::ArmedMove);
    EXPECT_TRUE(Run({117}).empty());
}

TEST_F(GameWindowOrders, AScatterMoveSpreadsTheUnitsWithinARadiusOfTheirCount) {
    struct Case {
        std::vector<std::int32_t> ids;
        float radius;
    };
    const Case cases[] = {{{1, 4, 10, 17, 80, 81, 82, 83}, 10.0f}, {{1, 4}, 3.0f}};
    LookAt(vec3(0.0f, 0.0f, 0.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids.size());
        std::vector<map::MapObjectPtr> list;
        for (const std::int32_t id : c.ids) {
            list.push_back(gameMap.GetObject(id));
        }
        gameMap.SetSelection(list);
        PointAtGround(0.0f, 0.0f);
        const vec3 point = window->GetPickedPoint();
        const std::vector<network::NetCommand> sent = Run({119});
        ASSERT_EQ(sent.size(), c.ids.size());
        bool spread = false;
        for (const network::NetCommand& record : sent) {
            EXPECT_EQ(record.Type, 12);
            EXPECT_LE(std::fabs(record.X - point.x), c.radius);
            EXPECT_LE(std::fabs(record.Z - point.z), c.radius);
            EXPECT_EQ(record.Y, point.y);
            spread = spread || std::fabs(record.X - sent[0].X) > 0.1f;
        }
        EXPECT_TRUE(spread);
    }
    // Not while an order is armed.
    window->SetArmedOrder(GameWindow::ArmedMove);
    EXPECT_TRUE(Run({119}).empty());
}

TEST_F(GameWindowOrders, FireSendsTheHouseAtThePointAndTheArmedUnitsAtTheTargetInItsOwnFrame) {
    Select({kHouse, kTank, kTruck});
    PointAt(CentreOf(kEnemyTank));
    ASSERT_EQ(window->GetHoverObject()->GetId(), kEnemyTank);
    window->SetArmedOrder(GameWindow::ArmedFire);
    window->RefreshPick();
    EXPECT_EQ(window->GetCursorId(), 3);
    const vec3 picked = window->GetPickedPoint();
    const std::vector<network::NetCommand> sent = Run({117});
    // In the selection's order (by id); the truck has no gun: nothing for it.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Type, 15);
    EXPECT_EQ(sent[0].ObjectId, kTank);
    EXPECT_EQ(sent[0].Argument, kEnemyTank);
    const vec3 local = math::TransformCoord(
        picked, gameMap.GetObject(kEnemyTank)->CurrentState().Transformation.Inverse);
    EXPECT_NEAR(sent[0].X, local.x, 1e-3f);
    EXPECT_NEAR(sent[0].Y, local.y, 1e-3f);
    EXPECT_NEAR(sent[0].Z, local.z, 1e-3f);
    EXPECT_EQ(sent[1].Type, 16);
    EXPECT_EQ(sent[1].ObjectId, kHouse);
    EXPECT_EQ(sent[1].Argument, 1);
    EXPECT_EQ(vec3(sent[1].X, sent[1].Y, sent[1].Z), picked);
    EXPECT_EQ(Marks(VisualConfirmContainer::TargetMarks), 1u);
    // Executed, it is disarmed.
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedNone);
}

TEST_F(GameWindowOrders, ShiftRightQueuesTheArmedMoveAndKeepsItArmedAPlainRightClickDisarms) {
    Select({kTank});
    PointAtGround(-60.0f, 60.0f);
    window->SetArmedOrder(GameWindow::ArmedMove);
    std::vector<network::NetCommand> sent = Run({118});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type, 12);
    EXPECT_EQ(sent[0].Queue, 1);
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedMove);
    sent = Run({117});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Queue, 0);
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedNone);
    // Assault the same way, as id 13; a left press disarms without a record.
    window->SetArmedOrder(GameWindow::ArmedAssault);
    sent = Run({118});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type, 13);
    EXPECT_TRUE(Run({111}).empty());
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedNone);
}

TEST_F(GameWindowOrders, TheCursorTellsWhatTheRightButtonWouldDo) {
    // Context orders' cursors.
    const std::pair<std::int32_t, std::int32_t> byId[] = {{15, 3}, {16, 5}, {18, 16}, {21, 17}, {28, 19},
                                                          {12, 2}, {29, 20}, {30, 21}, {31, 22}, {36, 23}};
    for (const auto& [id, cursor] : byId) {
        EXPECT_EQ(GameWindow::ContextOrderCursor(id), cursor) << id;
    }
    // Nothing selected: red over a visible enemy, else the standard cursor.
    PointAt(CentreOf(kEnemyTank));
    ASSERT_EQ(window->GetHoverObject()->GetId(), kEnemyTank);
    EXPECT_EQ(window->GetCursorId(), 1);
    PointAtGround(-60.0f, 60.0f);
    EXPECT_EQ(window->GetCursorId(), 0);
    // A tank over the enemy offers the attack, over the ground the move.
    Select({kTruck, kTank});
    PointAt(CentreOf(kEnemyTank));
    ASSERT_TRUE(window->GetContextOrder());
    EXPECT_EQ(window->GetContextOrder()->CommandId, 15);
    EXPECT_EQ(window->GetCursorId(), 3);
    const std::vector<network::NetCommand> sent = Run({117});
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].Type, 15);
    EXPECT_EQ(sent[0].Argument, kEnemyTank);
    PointAtGround(-60.0f, 60.0f);
    EXPECT_EQ(window->GetCursorId(), 2);
    // Armed orders show their own cursors.
    const std::pair<std::int32_t, std::int32_t> armed[] = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 2}, {9, 2},
                                                           {10, 19}, {11, 20}, {12, 21}, {13, 22}, {14, 23}};
    for (const auto& [order, cursor] : armed) {
        window->SetArmedOrder(order);
        window->RefreshPick();
        EXPECT_EQ(window->GetCursorId(), cursor) << order;
    }
    // Not while a mouse mode runs.
    window->SetArmedOrder(GameWindow::ArmedNone);
    Run({181});
    window->RefreshPick();
    EXPECT_EQ(window->GetCursorId(), 14);
}

}  // namespace
