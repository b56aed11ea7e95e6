// The game window's input actions on the demo mission's map, given as the input object hands
// them over: which ids are consumed and which stay, the conditions that stop them (armed order,
// camera lock, movie, replay playback), the bookmarks, and the camera records the keys, the wheel,
// the middle button and the Ctrl-drag post.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <list>
#include <vector>

#include "Engine/Renderer.h"
#include "Engine/ScreenLog.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/Interface/GameWindow.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/GameObjectTypes.h"
#include "GameComponents/GameObjects/core/NetCommand.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameWindowTestSupport.h"
#include "Network/Network.h"
#include "support/DemoMission.h"
#include "support/TestMapObject.h"

namespace {

using math::vec3;
using Types = objects::GameObjectTypes;
using testsupport::TestMapObject;
using testsupport::TestMapObjectPtr;

// The tests build input actions by hand, pass them through a real GameWindow and look at what
// comes out: the ids still in the list, the commands queued in the mission, the codes its owner
// was notified of, and the window's and camera's own state. The fixture joins the window to the
// mission, map and network singletons and puts back what it or a test changed on them. Run empties
// the command queue before every turn, so Records shows the last turn alone. Tests that click on
// something first place the pointer and refresh the pick, because the window acts on the picked
// object.
constexpr float kWidth = 1024.0f;
constexpr float kHeight = 768.0f;

// Fields other than the id keep their defaults; a test that needs axes or a pointer position fills
// them in afterwards.
input::GameAction Action(std::uint16_t id) {
    input::GameAction action;
    action.ID = id;
    return action;
}

// {type, object id, argument}
struct Record {
    // The order of the members matters: the expected records are written as plain braces, so {1,
    // 4, 1} means type 1, object id 4, argument 1. The command's other fields are not compared
    // here.
    std::int32_t type, objectId, argument;
    friend bool operator==(const Record&, const Record&) = default;
};
// Googletest prints records through this when a comparison fails; it finds the operator because it
// stands in the same namespace as Record.
std::ostream& operator<<(std::ostream& out, const Record& r) {
    return out << "{" << r.type << ", " << r.objectId << ", " << r.argument << "}";
}

class GameWindowActions : public ::testing::Test {
protected:
    GameWindowActions() {
        // A null object that is already set stays in place. The destructor does not take it back.
        if (!map::GetNullObject()) {
            map::SetNullObject(nullObject);
        }
        mission.MainView = &gameMap.GetView(gameMap.RegisterView(&camera));
        mission.ResetCameraView(true);
        // The aspect, 1024 / 768 = 1.333, has to be set before the projection is rebuilt, and the
        // frustum comes after the projection it depends on.
        camera.SetAspect(kWidth / kHeight);
        camera.UpdateProjection();
        camera.UpdateFrustum();
        mission.RefreshMainView(true);
        window.SetView(&camera, kWidth, kHeight);
        window.SetOwner(&root);
        // Recording keeps the camera records in the turn's list, where the tests read them.
        net.ReplayMode = network::Network::ReplayRecording;
    }
    // Runs also when an ASSERT has ended a test early, so a camera lock or replay mode set there
    // does not reach the next test. The members are still alive here: the window lets go of its
    // owner, and the map of its selection, before either is destroyed.
    ~GameWindowActions() override {
        net.ReplayMode = network::Network::ReplayNone;
        mission.CameraLocked = false;
        mission.PendingCommands.clear();
        window.SetOwner(nullptr);
        gameMap.ClearSelection();
        mission.MainView = nullptr;
    }

    // The ids left in the list after the window's turn.
    std::vector<int> Run(std::list<input::GameAction> actions) {
        mission.PendingCommands.clear();
        // The window erases what it consumes from this local copy of the list, so what remains
        // afterwards, in its old order, is what it left to others.
        window.ProcessInput(actions);
        std::vector<int> left;
        for (const input::GameAction& action : actions) {
            left.push_back(action.ID);
        }
        return left;
    }
    // Braced numbers choose this overload, a braced GameAction the one above.
    std::vector<int> Run(std::initializer_list<std::uint16_t> ids) {
        std::list<input::GameAction> actions;
        for (const std::uint16_t id : ids) {
            actions.push_back(Action(id));
        }
        return Run(std::move(actions));
    }
    std::vector<Record> Records() const {
        std::vector<Record> records;
        for (const network::NetCommand& c : mission.PendingCommands) {
            records.push_back({c.Type, c.ObjectId, c.Argument});
        }
        return records;
    }
    // Puts an own, living, selectable unit on the terrain under the given client point, so that
    // pointing at the same x and y later picks it. The ray depends on the camera, so the camera
    // must not move between this call and the pick.
    TestMapObjectPtr Unit(std::int32_t id, float x, float y) {
        vec3 ground;
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void.
        EXPECT_TRUE(gameMap.IntersectTerrain(window.PickRay(x, y), ground, 0));
        TestMapObjectPtr unit(new TestMapObject(id, 0));
        unit->PlayerId = testsupport::DemoMission::FirstPlayer;
        unit->Flags |= Types::OwnSelectable;
        unit->Flags2 = Types::Alive | Types::Own;
        unit->LocalBounds = math::box(vec3(0, 0, 0), vec3(1.5f, 1.5f, 1.5f));
        unit->MoveTo(ground + vec3(0, 1.0f, 0));
        gameMap.AddObject(unit);
        gameMap.FlushAddedObjects();
        return unit;
    }

    testsupport::DemoMission demo{L""};
    // These references are initialized in the order of declaration: camera is taken from mission
    // and must stay below it. The window comes last and so is destroyed first, before its owner
    // and the mission.
    Mission& mission = Mission::Instance();
    map::MapCamera& camera = mission.MainCamera;
    map::GameMap& gameMap = map::GameMap::Instance();
    network::Network& net = network::Network::Instance();
    map::MapObjectPtr nullObject{new TestMapObject(0, 7)};
    gamewindowtest::NotifiedRoot root;
    GameWindow window;
};

// Of the sixteen ids six are consumed: 117, 185, 199, 209, 218 and 220. The other ten must come
// back in the order they were given.
TEST_F(GameWindowActions, IdsWithoutARowStayForLaterHandlersAndTheOthersAreConsumed) {
    // Rows that need the orders panel or the minimap are consumed without effect, and a right
    // click with nothing selected sends nothing.
    EXPECT_EQ(Run({121, 117, 125, 126, 185, 183, 184, 190, 193, 199, 208, 209, 217, 218, 220, 100}),
              (std::vector<int>{121, 125, 126, 183, 184, 190, 193, 208, 217, 100}));
    EXPECT_TRUE(Records().empty());
    EXPECT_TRUE(root.Codes.empty());
}

TEST_F(GameWindowActions, CameraKeysWheelAndMouseRotationPostTheirRecords) {
    struct Case {
        std::uint16_t id;
        std::int32_t axisX, axisY, axisZ, axisLY;
        Record record;
    };
    // The keys come in pairs, press then release: the object id carries the direction as a single
    // bit (4, 8, 16, 32) and the argument is 1 or 0. In the second wheel row 10 / 3 gives 3 whole
    // steps, so -120 - 3 = -123. Id 180 carries its X axis in the object id and its Y axis in the
    // argument.
    const Case cases[] = {
        {171, 0, 0, 0, 0, {1, 4, 1}},   {172, 0, 0, 0, 0, {1, 4, 0}},   {173, 0, 0, 0, 0, {1, 8, 1}},
        {174, 0, 0, 0, 0, {1, 8, 0}},   {175, 0, 0, 0, 0, {1, 16, 1}},  {176, 0, 0, 0, 0, {1, 16, 0}},
        {177, 0, 0, 0, 0, {1, 32, 1}},  {178, 0, 0, 0, 0, {1, 32, 0}},
        // The wheel less a third of the stick's vertical axis, in whole steps.
        {179, 0, 0, 120, 0, {3, 0, 120}}, {179, 0, 0, -120, 10, {3, 0, -123}},
        {180, 3, -2, 0, 0, {4, 3, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        input::GameAction action = Action(c.id);
        action.AxisX = c.axisX;
        action.AxisY = c.axisY;
        action.AxisZ = c.axisZ;
        action.AxisLY = c.axisLY;
        EXPECT_TRUE(Run({action}).empty());
        EXPECT_EQ(Records(), (std::vector<Record>{c.record}));
        if (c.record.type != 1) {
            // The comparison above does not stop the test, so at() is used: with no command queued
            // it throws instead of reading past the end.
            EXPECT_FLOAT_EQ(mission.PendingCommands.at(0).X, GameWindow::CameraStep);
        }
    }
    // The middle button holds the rotation mode until its release.
    EXPECT_TRUE(Run({181}).empty());
    EXPECT_EQ(window.GetMouseMode(), 1);
    EXPECT_EQ(window.GetCursorId(), 14);
    Run({182});
    EXPECT_EQ(window.GetMouseMode(), 0);
}

TEST_F(GameWindowActions, TheCtrlDragKeepsTheGroundUnderThePointerAndALevelViewSendsNothing) {
    // Solves Origin.y + t * Direction.y = 0 for the plane y = 0, not the terrain. From a height of
    // 100 with Direction.y = -0.5, t is 200. A level ray would divide by zero, so it is called
    // only before the camera is levelled.
    const auto groundPlane = [&](float x, float y) {
        const math::ray ray = window.PickRay(x, y);
        return ray.Origin + ray.Direction * (-ray.Origin.y / ray.Direction.y);
    };
    // The drag below ends at (512, 384) after moving by (40, 30), so it began at (472, 354). The
    // ground seen there must end up under the new position.
    const vec3 grabbed = groundPlane(472, 354);
    input::GameAction drag = Action(169);
    drag.MPosX = 512;
    drag.MPosY = 384;
    drag.AxisX = 40;
    drag.AxisY = 30;
    // Without the press the drag does nothing.
    EXPECT_TRUE(Run({drag}).empty());
    EXPECT_TRUE(Records().empty());
    Run({168});
    EXPECT_EQ(window.GetMouseMode(), 2);
    Run({drag});
    ASSERT_EQ(Records(), (std::vector<Record>{{6, 0, 0}}));
    // Read straight after the turn, with no mission step between: the drag has already moved the
    // camera.
    const vec3 under = groundPlane(512, 384);
    EXPECT_NEAR(under.x, grabbed.x, 0.05f);
    EXPECT_NEAR(under.z, grabbed.z, 0.05f);

    // The camera looking level: the rays through the top of the screen never meet the ground.
    camera.JumpTo(camera.Eye, vec3(0, 0, 1), vec3(0, 1, 0));
    camera.UpdateViewMatrix();
    drag.MPosY = 10;
    drag.AxisY = 5;
    // The drag mode is still on from 168, so the missing record comes from the rays and not from a
    // missing press.
    Run({drag});
    EXPECT_TRUE(Records().empty());
    Run({170});
    EXPECT_EQ(window.GetMouseMode(), 0);
}

TEST_F(GameWindowActions, ALockedCameraIgnoresTheCameraInputButRecallAndCentringStillMoveIt) {
    mission.CameraLocked = true;
    input::GameAction drag = Action(169);
    drag.MPosX = 512;
    drag.MPosY = 384;
    drag.AxisX = 40;
    // Locked input is still consumed; it just has no effect.
    EXPECT_TRUE(Run({171, 173, 179, 180, 181, 168}).empty());
    EXPECT_TRUE(Run({drag}).empty());
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(window.GetMouseMode(), 0);

    // Far from the middle of the screen, so that centring on the unit has to move the camera a
    // good way.
    const TestMapObjectPtr unit = Unit(5, 900, 700);
    window.SetMousePosition(900, 700);
    window.RefreshPick();
    window.ClickSelect();
    Run({128});  // Ctrl+1
    ASSERT_EQ(window.GetGroup(1).Members.size(), 1u);
    const vec3 before = mission.GetCameraTargetPoint();
    // Both presses arrive in one turn, so no time passes between them.
    Run({138, 138});  // 1 twice: the second centres
    const vec3 after = mission.GetCameraTargetPoint();
    EXPECT_GT((after - before).Length(), 5.0f);
    EXPECT_NEAR(after.x, unit->State.Transformation.GetPosition().x, 0.5f);

    // Moves the view 30 units along both ground axes; the check within 0.5 then passes only if 216
    // really brings it back.
    mission.SetCameraView(camera.Eye + vec3(30, 0, 30), camera.Dir, camera.Up);
    mission.UpdateView();
    Run({216});  // Backspace
    EXPECT_NEAR(mission.GetCameraTargetPoint().x, unit->State.Transformation.GetPosition().x, 0.5f);
}

TEST_F(GameWindowActions, ShiftReleaseDisarmsAndALeftPressCancelsTheArmedOrderInsteadOfSelecting) {
    // Shift released disarms the orders of the panel's buttons, not the bonus target.
    window.SetArmedOrder(GameWindow::ArmedRotate);
    Run({120});
    EXPECT_EQ(window.GetArmedOrder(), 0);
    window.SetArmedOrder(GameWindow::ArmedBonusTarget);
    Run({120});
    EXPECT_EQ(window.GetArmedOrder(), GameWindow::ArmedBonusTarget);

    const TestMapObjectPtr unit = Unit(5, 500, 400);
    window.SetMousePosition(500, 400);
    window.RefreshPick();
    window.SetArmedOrder(GameWindow::ArmedMove);
    Run({111});  // the press cancels instead of selecting
    EXPECT_EQ(window.GetArmedOrder(), 0);
    // The unit is under the pointer, so an empty selection means the press was used up by the
    // cancel. The same press with nothing armed selects it at the end of the test.
    EXPECT_TRUE(gameMap.GetSelection().Empty());
    // The box waits for a free press.
    window.SetArmedOrder(GameWindow::ArmedFire);
    Run({113});
    EXPECT_FALSE(window.GetSelectionBox().Active);
    window.SetArmedOrder(0);
    Run({111});
    EXPECT_FALSE(gameMap.GetSelection().Empty());
}

TEST_F(GameWindowActions, BookmarksSaveWithShiftAndRestoreOnlyWhatWasSaved) {
    const vec3 saved = camera.Eye;
    Run({162});  // F5, nothing saved
    EXPECT_FALSE(window.GetCameraBookmark(5).Valid);
    EXPECT_NEAR((camera.Eye - saved).Length(), 0.0f, 1e-4f);
    // F10 uses slot 0, while F5 uses slot 5.
    Run({157});  // Shift+F10
    ASSERT_TRUE(window.GetCameraBookmark(0).Valid);
    mission.SetCameraView(saved + vec3(40, 0, -25), camera.Dir, camera.Up);
    // The move is about 47 units long (40 and 25 at right angles). Without it the last check would
    // pass even if nothing were restored.
    ASSERT_GT((camera.Eye - saved).Length(), 10.0f);
    Run({167});  // F10
    EXPECT_NEAR((camera.Eye - saved).Length(), 0.0f, 1e-3f);
}

TEST_F(GameWindowActions, DuringAMovieTheArrowsAndSelectionDoNothingButCancelStillOpensTheMenu) {
    Unit(5, 500, 400);
    window.SetMousePosition(500, 400);
    window.RefreshPick();
    window.SetInputLocked(true);
    // The movie lock consumes the ids it stops, unlike replay playback, which leaves them in the
    // list.
    EXPECT_TRUE(Run({171, 111, 179, 127}).empty());
    EXPECT_TRUE(Records().empty());
    EXPECT_TRUE(gameMap.GetSelection().Empty());
    EXPECT_EQ(root.Codes, (std::vector<int>{GameWindow::NotifyCancel}));
}

TEST_F(GameWindowActions, ReplayPlaybackHandlesOnlyPauseThePathSwitchAndCancel) {
    net.ReplayMode = network::Network::ReplayPlayback;
    // 122, 124 and 127 are taken; the rest stay in their order, even the selection press and the
    // camera key that are consumed in normal play.
    EXPECT_EQ(Run({171, 122, 111, 124, 216, 127, 138}), (std::vector<int>{171, 111, 216, 138}));
    EXPECT_EQ(root.Codes, (std::vector<int>{GameWindow::NotifyCancel}));
}

TEST_F(GameWindowActions, TheDebugKeysDumpTheHoveredAndTheSelectedObjectsOnlyWithTheDebugSwitchOn) {
    vec3 ground;
    ASSERT_TRUE(gameMap.IntersectTerrain(window.PickRay(512, 384), ground, 0));
    const objects::GameObjectPtr truck = managers::ObjectManager::Instance().CreateObject(
        L"Units/Vehicles/truck.dsc", demo.Players[0], objects::Transformation(ground, math::AxisY, 0.0f));
    truck->Activate();
    gameMap.AddObject(map::MapObjectPtr(truck.get()));
    gameMap.FlushAddedObjects();
    // The second truck is only selected, never added to the map, so the pick cannot meet it and
    // the hover dump covers the first truck alone.
    const objects::GameObjectPtr other = managers::ObjectManager::Instance().CreateObject(
        L"Units/Vehicles/truck.dsc", demo.Players[0], objects::Transformation(ground + vec3(40, 0, 40), math::AxisY, 0.0f));
    gameMap.SetSelection({map::MapObjectPtr(truck.get()), map::MapObjectPtr(other.get())});
    window.SetMousePosition(512, 384);
    window.RefreshPick();
    ASSERT_EQ(window.GetHoverObject().get(), truck.get());
    // A reference to the live list, so its size grows with each dump.
    const auto& lines = render::g_renderer->GetScreenLog().GetLines();
    GameApplication& application = GameApplication::Instance();
    struct Case {
        std::uint16_t id;
        bool debug;
        std::size_t lines;
    };
    // A truck's dump: the object's six lines and the unit's five.
    for (const Case& c : {Case{210, false, 0}, Case{211, false, 0}, Case{210, true, 11}, Case{211, true, 22}}) {
        application.SetDebugDrawing(c.debug);
        const std::size_t before = lines.size();
        EXPECT_TRUE(Run({c.id}).empty());
        // 210 dumps the one hovered truck, 11 lines; 211 dumps both selected trucks, 2 * 11 = 22.
        EXPECT_EQ(lines.size() - before, c.lines) << c.id << " " << c.debug;
    }
    // The fixture does not reset this switch. The checks since it was turned on are EXPECTs, which
    // let the test run on to this line.
    application.SetDebugDrawing(false);
    // The last dump ends with the second truck: its final five lines are the unit's, so the sixth
    // from the end is the last of the object's six.
    EXPECT_EQ(std::prev(lines.end(), 6)->Text, L"Ammo: " + std::to_wstring(other->Ammo));
    EXPECT_EQ(lines.back().Text, L"AimingWholeUnitState: 0");
    gameMap.ClearSelection();
}

}  // namespace
