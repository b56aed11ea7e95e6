// The game window's pick and selection on the demo mission's map: what lies under the pointer,
// click and Shift-click, the rubber-band box and its cancel, same-class double clicks, the
// control groups and the pruning once per step.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Game/Interface/GameWindow.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/GameObjectTypes.h"
#include "GameComponents/map/GameMap.h"
#include "GameWindowTestSupport.h"
#include "support/DemoMission.h"
#include "support/TestMapObject.h"

namespace {

using math::vec3;
using Types = objects::GameObjectTypes;
using testsupport::TestMapObject;
using testsupport::TestMapObjectPtr;

constexpr float kWidth = 1024.0f;
constexpr float kHeight = 768.0f;
constexpr std::int32_t kLocalPlayer = testsupport::DemoMission::FirstPlayer;
constexpr std::int32_t kEnemyPlayer = testsupport::DemoMission::SecondPlayer;

std::vector<std::int32_t> Selected() {
    std::vector<std::int32_t> ids;
    for (const map::MapObjectPtr& object : map::GameMap::Instance().GetSelection()) {
        ids.push_back(object->GetId());
    }
    return ids;
}

class GameWindowSelection : public ::testing::Test {
protected:
    GameWindowSelection() {
        if (!map::GetNullObject()) {
            map::SetNullObject(nullObject);
        }
        // The mission's main view over the map, as the mission's own map load registers it.
        mission.MainView = &gameMap.GetView(gameMap.RegisterView(&camera));
        mission.ResetCameraView(true);
        camera.SetAspect(kWidth / kHeight);
        camera.UpdateProjection();
        camera.UpdateFrustum();
        mission.RefreshMainView(true);  // the patches in view come into memory
        window.SetView(&camera, kWidth, kHeight);
    }
    ~GameWindowSelection() override {
        gameMap.ClearSelection();
        mission.MainView = nullptr;
    }

    // The ground under a screen point.
    vec3 GroundAt(float x, float y) {
        vec3 hit;
        EXPECT_TRUE(gameMap.IntersectTerrain(window.PickRay(x, y), hit, 0)) << x << ", " << y;
        return hit;
    }
    // A unit standing on the ground under the screen point.
    TestMapObjectPtr Unit(std::int32_t id, float x, float y, std::int32_t player = kLocalPlayer) {
        TestMapObjectPtr unit(new TestMapObject(id, 0));
        unit->PlayerId = player;
        unit->Flags |= Types::OwnSelectable;
        unit->Flags2 = Types::Alive | (player == kLocalPlayer ? Types::Own : Types::Hostile);
        unit->LocalBounds = math::box(vec3(0, 0, 0), vec3(1.5f, 1.5f, 1.5f));
        unit->MoveTo(GroundAt(x, y) + vec3(0, 1.0f, 0));
        gameMap.AddObject(unit);
        gameMap.FlushAddedObjects();
        return unit;
    }
    void PointAt(float x, float y) {
        window.SetMousePosition(x, y);
        window.RefreshPick();
    }
    // A left press: the click selection, then the box begins; the drag; the release.
    void Drag(float x0, float y0, float x1, float y1, bool adds = false) {
        PointAt(x0, y0);
        if (adds) {
            window.ToggleClickSelect();
        } else {
            window.ClickSelect();
        }
        window.BeginBoxSelection(adds);
        window.SetMousePosition(x1, y1);
        window.UpdateBoxSelection();
    }

    // The demo map without objects; its first player is the local one.
    testsupport::DemoMission demo{L""};
    Mission& mission = Mission::Instance();
    map::MapCamera& camera = mission.MainCamera;
    map::GameMap& gameMap = map::GameMap::Instance();
    map::MapObjectPtr nullObject{new TestMapObject(0, 7)};
    GameWindow window;
};

TEST_F(GameWindowSelection, ThePickFindsTheGroundAndTheVisibleObjectUnderThePointer) {
    EXPECT_EQ(GameWindow::Current(), &window);
    const TestMapObjectPtr own = Unit(5, 400, 380);
    const TestMapObjectPtr hidden = Unit(6, 600, 380, kEnemyPlayer);
    hidden->Flags &= ~map::ObjectVisible;

    PointAt(200, 500);
    ASSERT_TRUE(window.IsPickedPointValid());
    const vec3 ground = GroundAt(200, 500);
    EXPECT_NEAR((window.GetPickedPoint() - ground).Length(), 0.0f, 1e-3f);
    EXPECT_EQ(window.GetHoverObject()->GetId(), 0);

    PointAt(400, 380);
    EXPECT_EQ(window.GetHoverObject().get(), own.get());
    EXPECT_NE(own->Flags & Types::Highlighted, 0u);
    // An enemy the player does not see never hovers.
    PointAt(600, 380);
    EXPECT_EQ(window.GetHoverObject()->GetId(), 0);
    EXPECT_EQ(own->Flags & Types::Highlighted, 0u);
    EXPECT_EQ(hidden->Flags & Types::Highlighted, 0u);
    // Toward the sky nothing is hit: the hover object keeps its value.
    PointAt(400, 380);
    math::BaseCamera sky;
    sky.SetView(camera.Eye, vec3(0, 1, 0), vec3(0, 0, 1));
    window.SetView(&sky, kWidth, kHeight);
    PointAt(400, 380);
    EXPECT_FALSE(window.IsPickedPointValid());
    EXPECT_EQ(window.GetHoverObject().get(), own.get());
    EXPECT_NE(own->Flags & Types::Highlighted, 0u);
}

TEST_F(GameWindowSelection, ClicksSelectOwnUnitsLeaveEnemiesAloneAndTheGroundClears) {
    Unit(5, 400, 380);
    Unit(7, 300, 380);
    Unit(6, 600, 380, kEnemyPlayer);

    PointAt(400, 380);
    window.ClickSelect();
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{5}));
    PointAt(600, 380);  // the enemy
    window.ClickSelect();
    window.ToggleClickSelect();
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{5}));
    PointAt(300, 380);
    window.ToggleClickSelect();
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{5, 7}));
    window.ToggleClickSelect();
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{5}));
    // Locked input (a movie) changes nothing.
    window.SetInputLocked(true);
    PointAt(200, 500);
    window.ClickSelect();
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{5}));
    window.SetInputLocked(false);
    window.ClickSelect();
    EXPECT_TRUE(Selected().empty());
}

TEST_F(GameWindowSelection, TheBoxSelectsOwnUnitsAsItGrowsAndCancelRestoresTheClickSelection) {
    Unit(5, 400, 380);
    Unit(7, 450, 400);
    Unit(6, 430, 390, kEnemyPlayer);
    Unit(8, 800, 600);

    // The press over unit 8 selects it first; a drag of 5 pixels changes nothing beyond that.
    Drag(800, 600, 805, 660);
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{8}));
    window.EndBoxSelection();
    EXPECT_FALSE(window.GetSelectionBox().Active);

    // From empty ground over units 5 and 7 (the enemy stays out), then back to cover 5 alone.
    Drag(360, 340, 480, 430);
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{5, 7}));
    window.SetMousePosition(420, 385);
    window.RefreshPick();  // the pick follows the box while it is active
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{5}));
    window.EndBoxSelection();
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{5}));

    // Shift-drag adds; Esc during a drag restores what the drag began with.
    PointAt(800, 600);
    window.ClickSelect();
    Drag(360, 340, 480, 430, true);
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{5, 7, 8}));
    window.CancelBoxSelection();
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{8}));
    EXPECT_FALSE(window.GetSelectionBox().Active);
    for (const map::MapObjectPtr& id : {gameMap.GetObject(5), gameMap.GetObject(7)}) {
        EXPECT_EQ(id->GetFlags() & map::ObjectSelected, 0u);
    }
}

using gamewindowtest::NotifiedRoot;

TEST_F(GameWindowSelection, CancelUndoesADragAndTellsTheRootScreen) {
    NotifiedRoot root;
    window.SetOwner(&root);
    Unit(5, 400, 380);
    Unit(8, 800, 600);
    PointAt(800, 600);
    window.ClickSelect();
    Drag(360, 340, 480, 430, true);
    ASSERT_EQ(Selected(), (std::vector<std::int32_t>{5, 8}));
    window.Cancel();
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{8}));
    EXPECT_FALSE(window.GetSelectionBox().Active);
    EXPECT_EQ(root.Codes, (std::vector<int>{GameWindow::NotifyCancel}));
    // Without a drag only the root screen hears of it.
    window.Cancel();
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{8}));
    EXPECT_EQ(root.Codes.size(), 2u);
    window.SetOwner(nullptr);
}

TEST_F(GameWindowSelection, ADoubleClickWithCtrlSelectsTheUnitsOfTheSameClassInView) {
    const auto classed = [&](std::int32_t id, float x, float y, std::int32_t leaf, std::int32_t player = kLocalPlayer) {
        Unit(id, x, y, player)->LeafId = leaf;
    };
    classed(5, 400, 380, 31);
    classed(7, 200, 300, 31);
    classed(9, 700, 500, 32);
    classed(6, 600, 380, 31, kEnemyPlayer);
    PointAt(400, 380);
    window.SelectSameClass(false);
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{5, 7}));
    PointAt(700, 500);
    window.SelectSameClass(true);
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{5, 7, 9}));
    // An enemy's class is not the player's to select.
    PointAt(600, 380);
    window.SelectSameClass(false);
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{5, 7, 9}));
}

TEST_F(GameWindowSelection, GroupsMoveTheirMembersAndASecondRecallCentresTheCamera) {
    const TestMapObjectPtr a = Unit(5, 400, 380);
    const TestMapObjectPtr b = Unit(7, 300, 380);
    // Ctrl+3 with an empty selection keeps group 3.
    PointAt(400, 380);
    window.ClickSelect();
    window.AssignGroup(3);
    window.ClickSelect();
    PointAt(200, 500);
    window.ClickSelect();
    window.AssignGroup(3);
    ASSERT_EQ(window.GetGroup(3).Members.size(), 1u);
    EXPECT_EQ(window.GetGroupNumber(*a), 3);

    // Ctrl+3 then Ctrl+4 on the same units moves them.
    PointAt(300, 380);
    window.ClickSelect();
    PointAt(400, 380);
    window.ToggleClickSelect();
    window.AssignGroup(3);
    window.AssignGroup(4);
    EXPECT_TRUE(window.GetGroup(3).Members.empty());
    EXPECT_EQ(window.GetGroup(4).Members.size(), 2u);
    EXPECT_EQ(window.GetGroupNumber(*a), 4);
    EXPECT_EQ(window.GetGroupNumber(*b), 4);

    // The game timer stands still here: the second press always centres.
    window.ClickSelect();
    PointAt(200, 500);
    window.ClickSelect();
    const vec3 before = mission.GetCameraTargetPoint();
    window.RecallGroup(4);
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{5, 7}));
    EXPECT_NEAR((mission.GetCameraTargetPoint() - before).Length(), 0.0f, 1e-3f);
    window.RecallGroup(4);
    const vec3 centre = (a->State.Transformation.GetPosition() + b->State.Transformation.GetPosition()) * 0.5f;
    const vec3 target = mission.GetCameraTargetPoint();
    EXPECT_NEAR(target.x, centre.x, 0.5f);
    EXPECT_NEAR(target.z, centre.z, 0.5f);
}

TEST_F(GameWindowSelection, PruningDropsBoardedUnitsFromTheSelectionAndTheDeadFromGroups) {
    const TestMapObjectPtr a = Unit(5, 400, 380);
    const TestMapObjectPtr b = Unit(7, 300, 380);
    PointAt(400, 380);
    window.ClickSelect();
    PointAt(300, 380);
    window.ToggleClickSelect();
    window.AssignGroup(1);

    a->Flags |= Types::Cargo;  // boarded a vehicle
    window.PruneSelection();
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{7}));
    b->Flags |= Types::Dying;
    window.PruneGroups();
    ASSERT_EQ(window.GetGroup(1).Members.size(), 1u);
    EXPECT_EQ(window.GetGroup(1).Members[0].get(), a.get());
    EXPECT_EQ(window.GetGroupNumber(*b), -1);
    a->Flags2 &= ~Types::Own;  // captured
    window.PruneGroups();
    EXPECT_TRUE(window.GetGroup(1).Members.empty());
}

TEST(GameWindowBars, RowsFollowTheObjectsSideSuppliesAndHealth) {
    using Row = GameWindow::BarRow;
    GameWindow::BarSource unit;
    unit.Kind = 0;
    unit.Seen = true;
    unit.Sided = true;
    unit.MaxHealth = 100.0f;
    unit.Crew = 5000.0f;
    struct Case {
        float health;
        std::uint32_t colour;
    };
    for (const Case c : {Case{50, GameWindow::HealthGreen}, Case{40, GameWindow::HealthYellow},
                         Case{30, GameWindow::HealthRed}}) {
        unit.Health = c.health;
        const std::vector<Row> rows = GameWindow::MakeBarRows(unit);
        ASSERT_EQ(rows.size(), 3u);  // frame, crew, health
        EXPECT_EQ(rows.back().Colour, c.colour) << c.health;
        EXPECT_FLOAT_EQ(rows.back().Fraction, c.health / 100.0f);
        EXPECT_EQ(rows.back().Height, 3);
        EXPECT_EQ(rows[1].Colour, GameWindow::CrewColour);
        EXPECT_FLOAT_EQ(rows[1].Fraction, 0.5f);
        EXPECT_EQ(rows[0].Colour, GameWindow::FrameColour);
        EXPECT_EQ(rows[0].Height, 5);
    }
    // "Ammo" 0 and ammunition of kind 1 only: one gold row; fuel below it.
    unit.MaxAmmo1 = 40;
    unit.Ammo1 = 10;
    unit.MaxFuel = 200.0f;
    unit.Fuel = 50.0f;
    std::vector<Row> rows = GameWindow::MakeBarRows(unit);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].Colour, GameWindow::Ammo1Colour);
    EXPECT_FLOAT_EQ(rows[1].Fraction, 0.25f);
    EXPECT_EQ(rows[2].Colour, GameWindow::FuelColour);
    EXPECT_EQ(rows[0].Height, 2 + 2 + 2 + 3);
    // The descriptor's "Ammo" takes the place of both kinds.
    unit.DescAmmo = 8;
    unit.Ammo = 2;
    unit.MaxAmmo2 = 5;
    rows = GameWindow::MakeBarRows(unit);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_FLOAT_EQ(rows[1].Fraction, 0.25f);

    // An enemy shows red health alone; an unseen one nothing; a neutral house yellow, an
    // enemy's red, a house out of sight nothing.
    GameWindow::BarSource enemy = unit;
    enemy.Hostile = true;
    rows = GameWindow::MakeBarRows(enemy);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Colour, GameWindow::HealthRed);
    enemy.Seen = false;
    EXPECT_TRUE(GameWindow::MakeBarRows(enemy).empty());
    GameWindow::BarSource house;
    house.Kind = 4;
    house.Seen = true;
    house.Visible = true;
    house.Health = 90.0f;
    house.MaxHealth = 100.0f;
    EXPECT_EQ(GameWindow::MakeBarRows(house).at(1).Colour, GameWindow::HealthYellow);
    house.Hostile = true;
    EXPECT_EQ(GameWindow::MakeBarRows(house).at(1).Colour, GameWindow::HealthRed);
    house.Visible = false;
    EXPECT_TRUE(GameWindow::MakeBarRows(house).empty());
    GameWindow::BarSource tree = house;
    tree.Kind = 6;
    tree.Visible = true;
    EXPECT_TRUE(GameWindow::MakeBarRows(tree).empty());
}

}  // namespace
