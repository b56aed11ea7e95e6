// The strategic map of the demo mission started from the menu in the started application, drawn
// by the Direct3D renderer on Mesa at 1024 x 768, with the player's keys and clicks pushed into
// the window manager: Tab and the minimap's button open it in the battlefield's place, Escape and
// Tab go back; the unit buttons of the strategic objects, the control groups and the cells of
// the view; the orders of the shipped airfield and of an own ship, read as the records the
// paused turn keeps; the cargo chooser; and the units page against its reference picture. The
// large resource set's sizes are checked on the game window alone at 1280 x 1024.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "Engine/Renderer.h"
#include "GUI/ControlHelpers.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/IconContainer.h"
#include "Game/Interface/MinimapDialog.h"
#include "Game/Interface/StrategicMap.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/NetCommand.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"
#include "MissionStartSupport.h"
#include "PanelWindowTestSupport.h"
#include "support/ReferencePicture.h"

namespace {

namespace fs = std::filesystem;
using math::vec3;
using Offer = StrategicMapWindow::Offer;

const fs::path kUnitsReference = fs::path(VHT_TEST_DATA_DIR) / "Interface/strategic_units.png";

// The demo's first player's light tanks, an enemy tank, the first player's destroyer, the
// airfield with its two bombers, and the harbour of no player.
constexpr std::int32_t kTank = 1;
constexpr std::int32_t kSecondTank = 4;
constexpr std::int32_t kEnemyTank = 7;
constexpr std::int32_t kDestroyer = 50;
constexpr std::int32_t kAirfield = 140;
constexpr std::int32_t kBombers[2] = {141, 142};
constexpr std::int32_t kHarbour = 160;

constexpr std::uint16_t kTab = 15;
constexpr std::uint16_t kEscape = 1;
constexpr std::uint16_t kSpace = 57;

class StrategicMapScreen : public missiontest::MissionStart {
protected:
    void SetUp() override {
        moreMedia = kMapViewMedia;
        MissionStart::SetUp();
        StartDemo();
        ASSERT_NE(Window(), nullptr);
        screen = Window()->GetStrategicMap();
        ASSERT_NE(screen, nullptr);
        // Paused, the records wait in the turn's list.
        Window()->TogglePause();
        Frames(1);
    }
    void TearDown() override {
        mission.CameraLocked = false;
        MissionStart::TearDown();
    }

    StrategicMapWindow& View() { return screen->GetView(); }
    static map::MapObjectPtr Object(std::int32_t id) { return map::GameMap::Instance().GetObject(id); }
    static objects::GameObject& Game(std::int32_t id) { return dynamic_cast<objects::GameObject&>(*Object(id)); }
    static vec3 Position(std::int32_t id) { return Object(id)->CurrentState().Transformation.GetPosition(); }
    void Open() {
        Key(kTab);
        Frames(1);
        ASSERT_TRUE(screen->IsVisible());
    }
    // The screen pixel of a view point.
    gui::Point PixelOf(const gui::Point& view) {
        const gui::Rect& r = View().GetScreenRect();
        return gui::Point(r.Left + std::trunc(r.Width() * view.X), r.Top + std::trunc(r.Height() * view.Y));
    }
    gui::Point PixelOf(const vec3& world) { return PixelOf(View().GetProjection()->WorldToView(world)); }
    UnitButton* ButtonOf(std::int32_t id) { return View().FindUnitButton(&Game(id)); }
    // The object's button clicked: the object selected when it is own.
    void SelectByButton(std::int32_t id) {
        View().UpdateUnitButtons();
        UnitButton* button = ButtonOf(id);
        ASSERT_NE(button, nullptr) << id;
        Click(*button);
    }
    std::vector<std::uint32_t> Picture() {
        m_renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                          1.0f, 0);
        gui::WindowManager::Instance().Render();
        m_renderer->RenderFrame();
        return enginetest::BackBufferPixels(m_renderer->GetDevice());
    }
    Mission& mission = Mission::Instance();
    StrategicMap* screen = nullptr;
};

TEST_F(StrategicMapScreen, TabOpensItInTheBattlefieldsPlaceAndEscapeOrTabReturnWhileAltTabDoesNothing) {
    EXPECT_FALSE(screen->IsVisible());
    // Alt+Tab never opens it.
    input::GameAction altTab = Event(input::GameAction::KeyPressed, kTab);
    altTab.Flags = input::GameAction::FlagAlt;
    Frame({altTab});
    Frames(1);
    EXPECT_FALSE(screen->IsVisible());

    for (const std::uint16_t back : {kEscape, kTab}) {
        Open();
        EXPECT_FALSE(WindowShown());
        EXPECT_EQ(&Active(), screen);
        EXPECT_TRUE(screen->IsUnitsPage());
        EXPECT_FALSE(screen->IsObjectivesPage());
        const gui::Window& objectives = *screen->FindChild(StrategicMap::kObjectivesTab);
        EXPECT_FALSE(objectives.IsDisabled());
        EXPECT_EQ(objectives.GetToolTip(), L"Objectives");
        // The tab that is down stays down when clicked.
        Click(*screen->FindChild(StrategicMap::kUnitsTab));
        EXPECT_TRUE(screen->IsUnitsPage());
        // The screen log stands at the view's bottom-left corner.
        const render::ScreenLog& log = m_renderer->GetScreenLog();
        EXPECT_EQ(log.GetX(), int(View().GetScreenRect().Left));
        EXPECT_EQ(log.GetY(), int(View().GetScreenRect().Bottom - 768.0f - 15.0f));
        // The battlefield is neither drawn nor shadowed meanwhile.
        m_renderer->SetCamera(nullptr);
        Window()->Draw(0.0001f);
        EXPECT_EQ(m_renderer->GetCamera(), nullptr);
        Key(back);
        Frames(1);
        EXPECT_FALSE(screen->IsVisible()) << back;
        EXPECT_TRUE(WindowShown());
        EXPECT_EQ(&Active(), static_cast<gui::Window*>(Window()));
        Window()->Draw(0.0001f);
        EXPECT_NE(m_renderer->GetCamera(), nullptr);
    }

    // The minimap's button opens it too.
    gui::Window& button = *Window()->GetMinimap()->FindChild(MinimapDialog::kStrategicMapButton);
    EXPECT_FALSE(button.IsDisabled());
    EXPECT_EQ(button.GetToolTip(), L"Strategic map");
    Click(button);
    Frames(1);
    EXPECT_TRUE(screen->IsVisible());
    EXPECT_FALSE(WindowShown());
    // The close button goes back.
    Click(*screen->FindChild(StrategicMap::kClose));
    Frames(1);
    EXPECT_FALSE(screen->IsVisible());
    EXPECT_TRUE(WindowShown());
}

TEST_F(StrategicMapScreen, SpacePausesOnTheMapAndThePauseTextShowsInTheViewsMiddle) {
    Open();
    const gui::Rect& r = View().GetScreenRect();
    const gui::Rect middle(r.Left + r.Width() * 0.4f, r.Top + r.Height() * 0.45f, r.Left + r.Width() * 0.6f,
                           r.Top + r.Height() * 0.55f);
    ASSERT_TRUE(Window()->IsPaused());
    const std::vector<std::uint32_t> paused = Picture();
    Key(kSpace);
    EXPECT_FALSE(Window()->IsPaused());
    EXPECT_TRUE(screen->IsVisible()) << "Space goes on to the screen";
    const std::vector<std::uint32_t> running = Picture();
    // The text lightens the middle of the view towards yellow.
    int lighter = 0;
    for (int y = int(middle.Top); y < int(middle.Bottom); ++y) {
        for (int x = int(middle.Left); x < int(middle.Right); ++x) {
            const std::uint32_t p = paused[std::size_t(y) * 1024 + std::size_t(x)];
            const std::uint32_t q = running[std::size_t(y) * 1024 + std::size_t(x)];
            lighter += ((p >> 16) & 0xFF) > ((q >> 16) & 0xFF) + 40 && (p & 0xFF) <= (q & 0xFF) + 8;
        }
    }
    EXPECT_GT(lighter, 50);
    Key(kSpace);
    EXPECT_TRUE(Window()->IsPaused());
}

TEST_F(StrategicMapScreen, TheStrategicObjectsHaveButtonsByRelationAndTheGroupsIconsWithDotsForCrowdedMembers) {
    Open();
    const StrategicMapWindow& view = View();
    EXPECT_EQ(view.GetButtonSize(), 24);
    EXPECT_EQ(view.GetGroupIconSize(), 16);
    UnitButton* airfield = ButtonOf(kAirfield);
    UnitButton* harbour = ButtonOf(kHarbour);
    ASSERT_NE(airfield, nullptr);
    ASSERT_NE(harbour, nullptr);
    EXPECT_EQ(airfield->GetToolTip(), L"Airfield");
    // Centred on the object's pixel; the strips of own objects and of no player's.
    const gui::Point at = PixelOf(Position(kAirfield));
    EXPECT_NEAR(airfield->GetScreenRect().Left, at.X - 12.0f, 1.0f);
    EXPECT_NEAR(airfield->GetScreenRect().Top, at.Y - 12.0f, 1.0f);
    const float w = gui::TextureSizeOf(view.GetPictograms()).CX;
    const float h = gui::TextureSizeOf(view.GetPictograms()).CY;
    ASSERT_GT(w, 0.0f);
    EXPECT_NEAR(airfield->GetStateRecord(0).Coords.U0, 0.5f / w, 1e-5f);
    EXPECT_NEAR(airfield->GetStateRecord(0).Coords.V0, 0.5f / h, 1e-5f) << "row 0";
    EXPECT_NEAR(harbour->GetStateRecord(0).Coords.U0, 120.0f / w + 0.5f / w, 1e-5f);
    EXPECT_NEAR(harbour->GetStateRecord(0).Coords.V0, 24.0f / h + 0.5f / h, 1e-5f) << "row 1";
    // Between pixels, a button keeps its rectangle but draws its frame in one quad, on whole
    // pixels: cut to keep the next frame's texels out, it would take four.
    {
        gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
        const gui::Rect placed = airfield->GetLocalRect();
        airfield->Move(0, placed.Left + 0.375f, placed.Top + 0.625f, 0);
        const gui::Rect between = airfield->GetScreenRect();
        batcher.Flush();
        airfield->Draw(1.0f / 4096.0f);
        std::int32_t vertices = 0;
        for (const gui::Buffer& run : batcher.GetRuns(gui::QuadBatcher::Group::B)) {
            vertices += run.GetVertexCount();
        }
        batcher.Flush();
        EXPECT_EQ(vertices, 4);
        EXPECT_EQ(airfield->GetScreenRect().Left, between.Left);
        EXPECT_NE(between.Left, std::round(between.Left));
        airfield->Move(0, placed.Left, placed.Top, 0);
    }

    // An enemy's strategic object in sight gets the third strip, after the others; out of sight it keeps its
    // button where it was until it is no longer strategic.
    objects::GameObject& enemy = Game(kEnemyTank);
    enemy.Flags |= objects::GameObject::Strategic | objects::GameObject::Visible;
    const std::size_t buttons = view.GetUnitButtons().size();
    View().UpdateUnitButtons();
    UnitButton* enemyButton = ButtonOf(kEnemyTank);
    ASSERT_NE(enemyButton, nullptr);
    ASSERT_EQ(view.GetUnitButtons().back().get(), enemyButton);
    EXPECT_NEAR(enemyButton->GetStateRecord(0).Coords.U0, 240.0f / w + 0.5f / w, 1e-5f);
    const gui::Rect before = enemyButton->GetScreenRect();
    enemy.Flags &= ~(objects::GameObject::Visible | objects::GameObject::Drawable | objects::GameObject::Cargo);
    enemy.SetCurrentPosition(Position(kEnemyTank) + vec3(80.0f, 0.0f, 80.0f));
    View().UpdateUnitButtons();
    ASSERT_EQ(ButtonOf(kEnemyTank), enemyButton);
    EXPECT_EQ(enemyButton->GetScreenRect().Left, before.Left);
    EXPECT_EQ(enemyButton->GetScreenRect().Top, before.Top);
    // Buttons of objects no longer strategic go, each tested once in the pass: the last button,
    // the enemy's, moved into the harbour's place, goes in the same pass.
    enemy.Flags &= ~objects::GameObject::Strategic;
    Game(kHarbour).Flags &= ~objects::GameObject::Strategic;
    View().UpdateUnitButtons();
    EXPECT_EQ(ButtonOf(kEnemyTank), nullptr);
    EXPECT_EQ(ButtonOf(kHarbour), nullptr);
    EXPECT_EQ(view.GetUnitButtons().size(), buttons - 1);

    // On the map's exact edge (u = 0) a button is hidden: the test is strict.
    objects::GameObject& field = Game(kAirfield);
    const vec3 home = Position(kAirfield);
    const float edge = -0.5f * view.GetProjection()->GetMapSize();
    field.SetCurrentPosition(vec3(edge, home.y, home.z));
    View().UpdateUnitButtons();
    EXPECT_FLOAT_EQ(view.GetProjection()->WorldToView(Position(kAirfield)).X, 0.0f);
    EXPECT_FALSE(airfield->IsVisible());
    field.SetCurrentPosition(home);
    View().UpdateUnitButtons();
    EXPECT_TRUE(airfield->IsVisible());

    // Group 3 of two tanks close together: the first shows the group's icon, the second a dot.
    Game(kSecondTank).SetCurrentPosition(Position(kTank) + vec3(6.0f, 0.0f, 6.0f));
    map::GameMap::Instance().SetSelection({Object(kTank), Object(kSecondTank)});
    Window()->AssignGroup(3);
    const gui::Point first = PixelOf(Position(kTank));
    const gui::Point second = PixelOf(Position(kSecondTank));
    ASSERT_LT(std::abs(first.X - second.X), 16.0f) << "the demo's tanks stand together";
    ASSERT_LT(std::abs(first.Y - second.Y), 16.0f);
    Picture();
    EXPECT_EQ(view.GetGroupMarks().Icons, 1);
    EXPECT_EQ(view.GetGroupMarks().Dots, 1);
    // Their cell is marked as own.
    const MapCellGrid& grid = view.GetGrid();
    const gui::Point tank = view.GetProjection()->WorldToView(Position(kTank));
    EXPECT_NE(grid.Cell(grid.CellOf(tank.X), grid.CellOf(tank.Y)) & MapCellGrid::FirstMark, 0u);
}

TEST_F(StrategicMapScreen, TheAirfieldFiresAtAPlaceAndStartsTheChosenBombersOneAfterTheOther) {
    Open();
    SelectByButton(kAirfield);
    ASSERT_EQ(View().GetSelectedUnit().get(), &Game(kAirfield));
    IconContainer& chooser = screen->GetChooser();
    // Two bombers of one kind: one icon of 0\2, and the start order offered.
    ASSERT_EQ(chooser.GetIcons().size(), 1u);
    EXPECT_EQ(chooser.GetIcons()[0].Id, 6);
    EXPECT_EQ(chooser.GetIcons()[0].Available, 2);
    EXPECT_EQ(chooser.GetIcons()[0].Chosen, 0);
    EXPECT_FALSE(screen->FindChild(StrategicMap::kUnloadButton)->IsDisabled());
    EXPECT_FALSE(screen->FindChild(StrategicMap::kStartPlanesButton)->IsDisabled());
    EXPECT_FALSE(screen->GetStopButton().IsDisabled());
    EXPECT_TRUE(screen->FindChild(1068)->IsDisabled());

    // Start with an empty choice: nothing leaves, the red ring still shows.
    const gui::Point target = PixelOf(Position(kAirfield) + vec3(200.0f, 0.0f, 150.0f));
    Click(screen->GetOrderButton(StrategicMapWindow::ModeStartPlanes));
    EXPECT_EQ(screen->GetOrderMode(), StrategicMapWindow::ModeStartPlanes);
    MoveTo(target);
    EXPECT_EQ(View().GetOffer(), Offer::OfferStartPlanes);
    EXPECT_TRUE(Records([&] { ClickAt(1, target); }).empty());
    EXPECT_EQ(View().GetMarkerFrame(), 0);
    EXPECT_EQ(View().GetMarkerTexture()->GetData()->GetName(), TacticalMapWindow::RedCircle);
    EXPECT_EQ(screen->GetOrderMode(), 0) << "an order resets the mode";

    // Two chosen: two StartPlane records, the first replacing the queue, the choice reset.
    const gui::Rect& icons = chooser.GetClientRect();
    const gui::Point icon(icons.Left + 20.0f, icons.Top + 20.0f);
    ClickAt(0, icon);
    ClickAt(0, icon);
    ClickAt(0, icon);
    EXPECT_EQ(chooser.GetIcons()[0].Chosen, 2) << "never more than there are";
    Click(screen->GetOrderButton(StrategicMapWindow::ModeStartPlanes));
    const std::vector<network::NetCommand> started = Records([&] { ClickAt(1, target); });
    ASSERT_EQ(started.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(started[i].Type, StrategicMapWindow::StartPlaneCommand);
        EXPECT_EQ(started[i].ObjectId, kAirfield);
        EXPECT_EQ(started[i].Argument, kBombers[i]);
        EXPECT_EQ(started[i].Queue, int(i));
    }
    EXPECT_EQ(chooser.GetIcons()[0].Chosen, 0);

    // The airfield cannot fire or move: a right click with no mode offers nothing.
    MoveTo(target);
    EXPECT_EQ(View().GetOffer(), Offer::OfferNone);
    EXPECT_TRUE(Records([&] { ClickAt(1, target); }).empty());

    // The stop button sends StopAll.
    const std::vector<network::NetCommand> stopped = Records([&] { Click(screen->GetStopButton()); });
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0].Type, 7);
    EXPECT_EQ(stopped[0].ObjectId, kAirfield);
    EXPECT_EQ(stopped[0].Argument, -1);

    // A click on the view's ground selects nothing any more.
    ClickAt(0, target);
    EXPECT_EQ(View().GetSelectedUnit()->GetId(), 0);
    EXPECT_TRUE(screen->GetStopButton().IsDisabled());
}

TEST_F(StrategicMapScreen, AnOwnShipMovesATankFiresAtAPlaceAndAnEnemyAndOtherSidesButtonsSelectNothing) {
    // The harbour is of no player: its button selects nothing and goes up again.
    Open();
    SelectByButton(kHarbour);
    EXPECT_EQ(View().GetSelectedUnit()->GetId(), 0);
    EXPECT_FALSE(ButtonOf(kHarbour)->IsPressed());

    Game(kDestroyer).Flags |= objects::GameObject::Strategic;
    SelectByButton(kDestroyer);
    ASSERT_EQ(View().GetSelectedUnit().get(), &Game(kDestroyer));
    auto& ship = dynamic_cast<objects::Unit&>(Game(kDestroyer));
    // The move: to a point of open water beside the ship, as the pointer shows it.
    const vec3 goal = Position(kDestroyer) + vec3(40.0f, 0.0f, 0.0f);
    const gui::Point at = PixelOf(goal);
    ASSERT_TRUE(ship.CanMove());
    MoveTo(at);
    ASSERT_EQ(View().GetOffer(), Offer::OfferMove);
    std::vector<network::NetCommand> sent = Records([&] { ClickAt(1, at); });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type, StrategicMapWindow::MoveCommand);
    EXPECT_EQ(sent[0].ObjectId, kDestroyer);
    EXPECT_EQ(sent[0].Argument, -1);
    EXPECT_EQ(sent[0].Queue, 0);
    EXPECT_NEAR(sent[0].X, goal.x, View().GetProjection()->GetMapSize() / View().GetScreenRect().Width() + 0.5f);
    EXPECT_EQ(View().GetMarkerTexture()->GetData()->GetName(), TacticalMapWindow::GreenCircle);

    // A tank made strategic (as a script can) fires at a place beyond its gun's dead zone:
    // AttackPlace (16) and the red ring; at an enemy's button, with no mode, AttackObject (15)
    // aimed at the enemy's bounds.
    Game(kTank).Flags |= objects::GameObject::Strategic;
    SelectByButton(kTank);
    ASSERT_EQ(View().GetSelectedUnit().get(), &Game(kTank));
    Click(screen->GetOrderButton(StrategicMapWindow::ModeFire));
    const gui::Point place = PixelOf(Position(kTank) + vec3(0.0f, 0.0f, 90.0f));
    MoveTo(place);
    ASSERT_EQ(View().GetOffer(), Offer::OfferAttackPlace);
    sent = Records([&] { ClickAt(1, place); });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type, StrategicMapWindow::AttackPlaceCommand);
    EXPECT_EQ(sent[0].ObjectId, kTank);
    EXPECT_EQ(sent[0].Argument, -1);
    EXPECT_EQ(View().GetMarkerTexture()->GetData()->GetName(), TacticalMapWindow::RedCircle);
    EXPECT_EQ(screen->GetOrderMode(), 0);

    objects::GameObject& enemy = Game(kEnemyTank);
    enemy.Flags |= objects::GameObject::Strategic | objects::GameObject::Visible;
    enemy.SetCurrentPosition(Position(kTank) + vec3(90.0f, 0.0f, 90.0f));
    View().UpdateUnitButtons();
    const gui::Rect& foe = ButtonOf(kEnemyTank)->GetScreenRect();
    const gui::Point onFoe((foe.Left + foe.Right) / 2, (foe.Top + foe.Bottom) / 2);
    MoveTo(onFoe);
    ASSERT_EQ(View().GetHoveredUnit().get(), &enemy);
    ASSERT_EQ(View().GetOffer(), Offer::OfferAttackObject);
    sent = Records([&] { ClickAt(1, onFoe); });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type, StrategicMapWindow::AttackObjectCommand);
    EXPECT_EQ(sent[0].Argument, kEnemyTank);
    const vec3 aim = enemy.GetLocalBoundsOrigin();
    EXPECT_EQ(vec3(sent[0].X, sent[0].Y, sent[0].Z), aim);
    // A click on the enemy's button selects nothing and the button stays up.
    Click(*ButtonOf(kEnemyTank));
    EXPECT_EQ(View().GetSelectedUnit()->GetId(), 0);
    EXPECT_FALSE(ButtonOf(kEnemyTank)->IsPressed());

    // A double click centres the battlefield's camera there and returns to it.
    const vec3 there = View().GetProjection()->ViewToWorld(0.3f, 0.6f);
    const gui::Point dbl = PixelOf(gui::Point(0.3f, 0.6f));
    // The second press of a double click: the first press and release, then the double click.
    ClickAt(0, dbl);
    Frame({Event(input::GameAction::KeyPressed, input::key::DBLCLICK0, int(dbl.X), int(dbl.Y))});
    Frames(2);
    EXPECT_FALSE(screen->IsVisible());
    EXPECT_TRUE(WindowShown());
    const vec3 target = mission.GetCameraTargetPoint();
    EXPECT_NEAR(target.x, there.x, 4.0f);
    EXPECT_NEAR(target.z, there.z, 4.0f);
}

TEST_F(StrategicMapScreen, TheChooserCountsByKindKeepsItsChoiceOnARebuildStepsByTensWithShiftAndWraps) {
    Open();
    IconContainer& chooser = screen->GetChooser();
    auto& field = dynamic_cast<objects::Unit&>(Game(kAirfield));
    ASSERT_EQ(field.Passengers.GetCount(), 2);
    chooser.SetUnits(field);
    const gui::Rect& client = chooser.GetClientRect();
    const gui::Point first(client.Left + 20.0f, client.Top + 20.0f);
    ClickAt(0, first);
    ClickAt(0, first);
    EXPECT_EQ(chooser.GetIcons()[0].Chosen, 2);
    // One bomber leaves: the choice stays within what is left.
    const objects::GameObjectPtr gone = field.Passengers.GetLast();
    field.Passengers.RemoveLast(1);
    chooser.SetUnits(field);
    EXPECT_EQ(chooser.GetIcons()[0].Available, 1);
    EXPECT_EQ(chooser.GetIcons()[0].Chosen, 1);
    field.Passengers.Insert(gone, -1);

    // Shift steps by ten, stopping at what there is; the right button takes back.
    chooser.Clear();
    for (int i = 0; i < 23; ++i) {
        chooser.AddIcon(3);
    }
    MoveTo(first);
    ClickAt(0, first, input::GameAction::FlagShift);
    EXPECT_EQ(chooser.GetIcons()[0].Chosen, 10);
    ClickAt(0, first, input::GameAction::FlagShift);
    ClickAt(0, first, input::GameAction::FlagShift);
    EXPECT_EQ(chooser.GetIcons()[0].Chosen, 23);
    ClickAt(1, first);
    EXPECT_EQ(chooser.GetIcons()[0].Chosen, 22);
    ClickAt(1, first, input::GameAction::FlagShift);
    ClickAt(1, first, input::GameAction::FlagShift);
    ClickAt(1, first, input::GameAction::FlagShift);
    EXPECT_EQ(chooser.GetIcons()[0].Chosen, 0);

    // Ids of 100 on take an icon twice as wide from the row id - 100, its second and third
    // frames; the icons wrap to a new row of 40 when the next would pass the right edge.
    chooser.Clear();
    const gui::Size texels = gui::TextureSizeOf(Window()->GetIconTexture(1));
    ASSERT_GT(texels.CX, 0.0f);
    chooser.AddIcon(100);
    const IconContainer::Icon& wide = chooser.GetIcons()[0];
    EXPECT_EQ(wide.Width, 80.0f);
    EXPECT_FLOAT_EQ(wide.Normal[0], 80.0f / texels.CX);
    EXPECT_FLOAT_EQ(wide.Normal[2], 160.0f / texels.CX);
    EXPECT_FLOAT_EQ(wide.Hover[2], 240.0f / texels.CX);
    EXPECT_FLOAT_EQ(wide.Normal[1], 0.0f);
    const float width = chooser.GetLocalRect().Width() - chooser.GetInsets().Left - chooser.GetInsets().Right;
    float x = 80.0f;
    int id = 0;
    while (x + 40.0f <= width) {
        chooser.AddIcon(id++);
        x += 40.0f;
    }
    chooser.AddIcon(id);
    const IconContainer::Icon& wrapped = chooser.GetIcons().back();
    EXPECT_EQ(wrapped.X, 0.0f);
    EXPECT_EQ(wrapped.Y, 40.0f);
    EXPECT_FLOAT_EQ(wrapped.Normal[1], 40.0f * float(id) / texels.CY);
    // The counts: chosen\available, in white at the icon's bottom-right corner.
    EXPECT_EQ(chooser.GetSelection().front(), (std::pair<float, float>(100.0f, 0.0f)));
}

TEST_F(StrategicMapScreen, TheUnitsPageOfTheDemoLooksAsItsReference) {
    Open();
    map::GameMap::Instance().SetSelection({Object(kTank), Object(kSecondTank)});
    Window()->AssignGroup(3);
    SelectByButton(kAirfield);
    MoveTo(gui::Point(1010, 760));
    Frames(1);
    testsupport::ExpectLooksAsReference(kUnitsReference, Picture(), 1024, 768);
}

// The large resource set on a 1280 x 1024 screen: buttons of 32 and group icons of 20.
class LargeStrategicMap : public paneltest::PanelWindow {
protected:
    LargeStrategicMap() : PanelWindow(1280, 1024, 1) {}
};

TEST_F(LargeStrategicMap, TheLargeSetHasButtonsOf32AndGroupIconsOf20) {
    StrategicMap* screen = window->GetStrategicMap();
    ASSERT_NE(screen, nullptr);
    window->SetViewMode(GameWindow::ViewStrategicMap);
    screen->Update();
    StrategicMapWindow& view = screen->GetView();
    EXPECT_EQ(view.GetButtonSize(), 32);
    EXPECT_EQ(view.GetGroupIconSize(), 20);
    UnitButton* airfield = view.FindUnitButton(&dynamic_cast<objects::GameObject&>(*Object(kAirfield)));
    ASSERT_NE(airfield, nullptr);
    EXPECT_EQ(airfield->GetScreenRect().Width(), 32.0f);
    // The view is square and clear of the column of controls.
    const gui::Rect& r = view.GetScreenRect();
    EXPECT_EQ(r.Width(), r.Height());
    EXPECT_LE(r.Right, screen->FindChild(StrategicMap::kUnitsTab)->GetScreenRect().Left);
    window->SetViewMode(GameWindow::ViewBattlefield);
    EXPECT_FALSE(screen->IsVisible());
    EXPECT_TRUE(static_cast<const gui::Window*>(window.get())->IsVisible());
}

}  // namespace
