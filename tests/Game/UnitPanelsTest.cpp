// The unit panels of the game window on the shipped demo mission, drawn by the Direct3D renderer
// on Mesa with the shipped interface: the statistics of the object under the pointer, the
// behaviour of the selection and the records its controls post, the crew and passenger icons
// and ordering a member out, the bonuses used at once or at a point of the map, the places of
// the panels on three screens, and the picture of the statistics and behaviour panels.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <set>
#include <vector>

#include "Game/Interface/BehaviourDialog.h"
#include "Game/Interface/BonusPanel.h"
#include "Game/Interface/ButtonsDialog.h"
#include "Game/Interface/IconPanel.h"
#include "Game/Interface/StatisticDialog.h"
#include "Game/Interface/TileFrame.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "PanelWindowTestSupport.h"
#include "support/ReferencePicture.h"

namespace {

namespace fs = std::filesystem;
using math::vec3;

const fs::path kReference = fs::path(VHT_TEST_DATA_DIR) / "Interface/panels_1024x768.png";

// Shipped ids: the first player's light tanks, a truck of the player, the neutral supply truck,
// the ammunition dump, the player's house with its two riflemen, the squad's riflemen.
constexpr std::int32_t kTank = 1;
constexpr std::int32_t kSecondTank = 4;
constexpr std::int32_t kTruck = 10;
constexpr std::int32_t kSupplyTruck = 180;
constexpr std::int32_t kAmmoDump = 21;
constexpr std::int32_t kHouse = 120;
constexpr std::int32_t kSquad[] = {80, 81, 82, 83};
// Board, from the object commands' records.
constexpr std::int32_t kBoard = 21;

objects::GameObject& Game(const map::MapObjectPtr& object) { return dynamic_cast<objects::GameObject&>(*object); }
objects::Unit& UnitOf(const map::MapObjectPtr& object) { return dynamic_cast<objects::Unit&>(*object); }
vec3 PositionOf(const map::MapObjectPtr& object) { return object->CurrentState().Transformation.GetPosition(); }

class UnitPanels : public paneltest::PanelWindow {
protected:
    explicit UnitPanels(int width = 1024, int height = 768, int set = 0) : PanelWindow(width, height, set) {
        statistics = window->GetStatisticsPanel();
        behaviour = window->GetBehaviourPanel();
        icons = window->GetIconPanel();
        bonuses = window->GetBonusPanel();
    }
    // The selection as a box leaves it: the behaviour panel follows.
    void Select(std::initializer_list<std::int32_t> ids) {
        std::vector<map::MapObjectPtr> list;
        for (const std::int32_t id : ids) {
            list.push_back(Object(id));
        }
        map::GameMap::Instance().SetSelection(list);
        behaviour->Update(map::GameMap::Instance().GetFirstSelected());
    }
    static void RightClick(const gui::Window& w) {
        const gui::Rect& r = w.GetScreenRect();
        const int x = int((r.Left + r.Right) / 2);
        const int y = int((r.Top + r.Bottom) / 2);
        input::GameAction move = Event(input::GameAction::MouseMoved, 0, x, y);
        move.AxisX = 1;
        Frame({move, Event(input::GameAction::KeyPressed, input::key::MBTN0 + 1, x, y)});
        Frame({move, Event(input::GameAction::KeyReleased, input::key::MBTN0 + 1, x, y)});
    }
    // Epochs until `done` holds, at most `limit`.
    template <class Done>
    bool AdvanceUntil(const Done& done, int limit = 900) {
        for (int i = 0; i < limit && !done(); ++i) {
            Advance();
        }
        return done();
    }
    std::vector<int> Looks() {
        std::vector<int> looks;
        for (int i = 0; i < BehaviourDialog::ControlCount; ++i) {
            looks.push_back(behaviour->GetControl(static_cast<BehaviourDialog::Control>(i)).GetCheck());
        }
        return looks;
    }
    std::vector<bool> Enabled() {
        std::vector<bool> enabled;
        for (int i = 0; i < BehaviourDialog::ControlCount; ++i) {
            enabled.push_back(!behaviour->GetControl(static_cast<BehaviourDialog::Control>(i)).IsDisabled());
        }
        return enabled;
    }
    static scripts::BonusPtr Bonus(std::int32_t kind, std::int32_t targeting, std::int32_t uses) {
        scripts::BonusPtr bonus(new scripts::Bonus(kind, targeting, 0));
        bonus->Uses = uses;
        return bonus;
    }

    StatisticDialog* statistics = nullptr;
    BehaviourDialog* behaviour = nullptr;
    IconPanel* icons = nullptr;
    BonusPanel* bonuses = nullptr;
};

// ---- Statistics ---------------------------------------------------------------------------------

TEST_F(UnitPanels, TheStatisticsShowTheBarsEachKindOfObjectHas) {
    ASSERT_NE(statistics, nullptr);
    using B = StatisticDialog;
    const auto visible = [this] {
        std::set<int> bars;
        for (int i = 0; i < B::BarCount; ++i) {
            if (statistics->GetBar(static_cast<B::Bar>(i)).IsVisible()) {
                bars.insert(i);
            }
        }
        return bars;
    };
    // The health colour by the share left.
    objects::GameObject& tank = Game(Object(kTank));
    const struct {
        float share;
        render::ColorValue colour;
    } health[] = {{0.3f, B::HealthRed}, {0.4f, B::HealthYellow}, {0.5f, B::HealthGreen}};
    for (const auto& c : health) {
        SCOPED_TRACE(c.share);
        tank.Health = tank.GetMaxHealth() * c.share;
        statistics->Update(Object(kTank));
        EXPECT_TRUE(statistics->IsShowing());
        const render::ColorValue& colour = statistics->GetBar(B::Health).GetColor();
        EXPECT_EQ(colour.R, c.colour.R);
        EXPECT_EQ(colour.G, c.colour.G);
        EXPECT_EQ(statistics->NumberText(B::Health), std::to_wstring(static_cast<int>(tank.Health)));
    }
    EXPECT_EQ(statistics->GetName().GetText(), tank.GetName());
    EXPECT_EQ(visible(), (std::set<int>{B::Health, B::Ammo1, B::Ammo2, B::Fuel, B::Experience}));
    EXPECT_EQ(statistics->GetNumber(B::Ammo1).Maximum, UnitOf(Object(kTank)).GetMaxAmmo1());
    EXPECT_EQ(statistics->GetNumber(B::Experience).Maximum, B::MaxExperience);

    // The supply truck's stock is its one ammunition: the second bar is empty and unnumbered.
    statistics->Update(Object(kSupplyTruck));
    EXPECT_EQ(statistics->GetNumber(B::Ammo1).Maximum, 400);
    EXPECT_EQ(statistics->NumberText(B::Ammo1), std::to_wstring(Game(Object(kSupplyTruck)).Ammo));
    double minimum = 0.0, maximum = 1.0;
    statistics->GetBar(B::Ammo2).GetRange(minimum, maximum);
    EXPECT_EQ(maximum, 0.0);
    EXPECT_EQ(statistics->NumberText(B::Ammo2), L"");

    // A truck has no guns: its ammunition bars show, but a maximum of 0 prints no number.
    statistics->Update(Object(kTruck));
    EXPECT_TRUE(statistics->GetBar(B::Ammo1).IsVisible());
    EXPECT_EQ(statistics->GetNumber(B::Ammo1).Maximum, 0);
    EXPECT_EQ(statistics->NumberText(B::Ammo1), L"");
    EXPECT_NE(statistics->NumberText(B::Fuel), L"");

    // A house with neither ammunition nor fuel: nothing.
    statistics->Update(Object(kHouse));
    EXPECT_FALSE(statistics->IsShowing());
    EXPECT_EQ(statistics->GetName().GetText(), L"");
    EXPECT_TRUE(visible().empty());

    // A depot of fuel only: the fuel bar alone under its name.
    objects::GameObject& dump = Game(Object(kAmmoDump));
    dump.Desc->Ammo = 0;
    dump.Desc->Fuel = 300;
    dump.Fuel = 120.0f;
    statistics->Update(Object(kAmmoDump));
    EXPECT_TRUE(statistics->IsShowing());
    EXPECT_EQ(visible(), (std::set<int>{B::Fuel}));
    EXPECT_EQ(statistics->NumberText(B::Fuel), L"120");
    EXPECT_EQ(statistics->GetName().GetText(), dump.GetName());

    // The dead show nothing.
    tank.Flags |= objects::GameObject::Dying;
    statistics->Update(Object(kTank));
    EXPECT_FALSE(statistics->IsShowing());
    tank.Flags &= ~objects::GameObject::Dying;
}

TEST_F(UnitPanels, TheStatisticsFollowThePointerAndAreEmptiedOnceOverTheGround) {
    ASSERT_NE(statistics, nullptr);
    const vec3 tank = PositionOf(Object(kTank));
    LookAt(tank);
    PointAt(tank + vec3(0.0f, 1.0f, 0.0f));
    ASSERT_EQ(window->GetHoverObjectInWindow()->GetId(), kTank);
    Advance();
    EXPECT_TRUE(statistics->IsShowing());
    EXPECT_EQ(statistics->GetName().GetText(), Game(Object(kTank)).GetName());

    PointAt(tank + vec3(30.0f, 0.0f, 30.0f));
    ASSERT_EQ(window->GetHoverObjectInWindow()->GetId(), 0);
    Advance();
    EXPECT_FALSE(statistics->IsShowing());
    // Once: the next frames over the ground leave the panel alone.
    statistics->Update(Object(kSecondTank));
    Advance();
    EXPECT_TRUE(statistics->IsShowing());
    // The pointer leaving the window empties it.
    window->SetHover(false);
    EXPECT_FALSE(statistics->IsShowing());

    // The line at its bottom shows the tooltips of the panels' controls once the window shows.
    window->Show(false);
    window->Show(true);
    Select({kTank});
    const gui::Rect& r = behaviour->GetControl(BehaviourDialog::Firing).GetScreenRect();
    gui::WindowManager::Instance().UpdateHover(gui::Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    EXPECT_EQ(statistics->GetToolTipLine().GetText(), L"Fire freely or hold fire");
}

// ---- Behaviour ----------------------------------------------------------------------------------

TEST_F(UnitPanels, TheBehaviourControlsShowWhatTheSelectionHasInCommon) {
    ASSERT_NE(behaviour, nullptr);
    using D = BehaviourDialog;
    // Nothing selected when the mission starts.
    EXPECT_EQ(Enabled(), std::vector<bool>(4, false));
    EXPECT_EQ(Looks(), std::vector<int>(4, -1));

    // Two tanks that differ in firing only; no soldier among them: no posture.
    UnitOf(Object(kSecondTank)).FiringBehaviour = 1;
    Select({kTank, kSecondTank});
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(Looks(), (std::vector<int>{0, -1, -1, 0}));

    // Three soldiers: all four, standing.
    Select({kSquad[0], kSquad[1], kSquad[2]});
    EXPECT_EQ(Enabled(), std::vector<bool>(4, true));
    EXPECT_EQ(Looks(), (std::vector<int>{0, 0, 0, 0}));
    // One crouching: no posture look.
    UnitOf(Object(kSquad[1])).SoldierBehaviour = 2;
    Select({kSquad[0], kSquad[1], kSquad[2]});
    EXPECT_EQ(Looks(), (std::vector<int>{0, 0, -1, 0}));
    UnitOf(Object(kSquad[1])).SoldierBehaviour = 3;

    // The window hands over its selection: a click on the ground clears it and all four go.
    const vec3 tank = PositionOf(Object(kTank));
    LookAt(tank);
    PointAt(tank + vec3(0.0f, 1.0f, 0.0f));
    Run({111});
    ASSERT_EQ(map::GameMap::Instance().GetSelection().Size(), 1u);
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, false, true}));
    PointAt(tank + vec3(30.0f, 0.0f, 30.0f));
    Run({111});
    EXPECT_TRUE(map::GameMap::Instance().GetSelection().Empty());
    EXPECT_EQ(Enabled(), std::vector<bool>(4, false));
    EXPECT_EQ(Looks(), std::vector<int>(4, -1));

    // The tables of looks and arguments.
    EXPECT_EQ(D::ArgumentOf(D::Moving, 1), 1);
    EXPECT_EQ(D::ArgumentOf(D::Moving, -1), 2);
    EXPECT_EQ(D::ArgumentOf(D::Posture, 0), 3);
    EXPECT_EQ(D::ArgumentOf(D::Posture, 1), 2);
    EXPECT_EQ(D::ArgumentOf(D::Posture, 2), 1);
    EXPECT_EQ(D::ArgumentOf(D::Style, 1), 1);
    EXPECT_EQ(D::LookOf(D::Posture, 0), -1);
    EXPECT_EQ(D::LookOf(D::Firing, 7), -2);
}

TEST_F(UnitPanels, AChangedControlPostsItsOrderForEverySelectedObjectWhichTheTurnCarriesOut) {
    ASSERT_NE(behaviour, nullptr);
    Select({kSquad[0], kSquad[1], kSquad[2]});
    // Standing, a click crouches.
    std::vector<network::NetCommand> sent = ClickOn(behaviour->GetControl(BehaviourDialog::Posture));
    ASSERT_EQ(sent.size(), 3u);
    std::set<std::int32_t> soldiers;
    for (const network::NetCommand& record : sent) {
        EXPECT_EQ(record.Type, 10);
        EXPECT_EQ(record.Argument, 2);
        EXPECT_EQ(record.Queue, 0);
        soldiers.insert(record.ObjectId);
    }
    EXPECT_EQ(soldiers, (std::set<std::int32_t>{kSquad[0], kSquad[1], kSquad[2]}));
    EXPECT_TRUE(AdvanceUntil([this] {
        return std::all_of(std::begin(kSquad), std::begin(kSquad) + 3,
                           [](std::int32_t id) { return UnitOf(Object(id)).SoldierBehaviour == 2; });
    }, 50));

    // The other three rows, for the tanks.
    Select({kTank, kSecondTank});
    const struct {
        BehaviourDialog::Control control;
        std::int32_t type;
        std::int32_t argument;
    } rows[] = {{BehaviourDialog::Moving, 8, 1}, {BehaviourDialog::Firing, 9, 1}, {BehaviourDialog::Style, 11, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        sent = ClickOn(behaviour->GetControl(row.control));
        ASSERT_EQ(sent.size(), 2u);
        for (const network::NetCommand& record : sent) {
            EXPECT_EQ(record.Type, row.type);
            EXPECT_EQ(record.Argument, row.argument);
        }
    }
    // A disabled control posts nothing.
    EXPECT_TRUE(ClickOn(behaviour->GetControl(BehaviourDialog::Posture)).empty());
}

// ---- Icons --------------------------------------------------------------------------------------

TEST_F(UnitPanels, TheIconsShowTheCrewOfTheOneSelectedUnitOrTheSoldiersOfAHouse) {
    ASSERT_NE(icons, nullptr);
    Select({kTank});
    Advance();
    EXPECT_TRUE(icons->IsVisible());
    ASSERT_EQ(icons->GetIconCount(), UnitOf(Object(kTank)).Crew.Members.size());
    ASSERT_GT(icons->GetIconCount(), 0u);
    for (std::size_t i = 0; i < icons->GetIconCount(); ++i) {
        EXPECT_EQ(icons->GetIcon(i).GetKind(), IconButton::Crew);
        EXPECT_EQ(icons->GetIcon(i).GetMember(), UnitOf(Object(kTank)).Crew.Members[i]);
        EXPECT_EQ(icons->GetIcon(i).GetScreenRect().Width(), 32.0f);
    }
    // The icon under the pointer shows its member in the statistics panel.
    const gui::Rect& r = icons->GetIcon(0).GetScreenRect();
    gui::WindowManager::Instance().UpdateHover(gui::Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    Step();
    Advance();
    EXPECT_EQ(window->GetHoverObjectInWindow().get(), icons->GetIcon(0).GetMember().get());
    EXPECT_EQ(statistics->GetName().GetText(), icons->GetIcon(0).GetMember()->GetName());

    Select({kTank, kSecondTank});
    Advance();
    EXPECT_FALSE(icons->IsVisible());
    Select({kHouse});
    Advance();
    EXPECT_TRUE(icons->IsVisible());
    EXPECT_EQ(icons->GetIconCount(), 2u);
    Select({kSquad[0]});
    Advance();
    EXPECT_FALSE(icons->IsVisible());
    Select({});
    Advance();
    EXPECT_FALSE(icons->IsVisible());
}

TEST_F(UnitPanels, ARightClickOrdersAMemberOutAndTheCrewWaitsForThePassengers) {
    ASSERT_NE(icons, nullptr);
    const map::MapObjectPtr truck = Object(kTruck);
    // Two riflemen of the squad walk over to the truck and board it.
    for (const std::int32_t id : {kSquad[0], kSquad[1]}) {
        network::NetCommand board;
        board.Type = kBoard;
        board.ObjectId = id;
        board.Argument = kTruck;
        mission.PendingCommands.push_back(board);
    }
    ASSERT_TRUE(AdvanceUntil([&truck] { return UnitOf(truck).Passengers.GetCount() == 2; }, 3000));
    Select({kTruck});
    Advance();
    ASSERT_TRUE(icons->IsVisible());
    const std::size_t crew = UnitOf(truck).Crew.Members.size();
    ASSERT_EQ(icons->GetIconCount(), crew + 2);
    const auto enabledKinds = [this] {
        std::vector<bool> enabled;
        for (std::size_t i = 0; i < icons->GetIconCount(); ++i) {
            enabled.push_back(!icons->GetIcon(i).IsDisabled());
        }
        return enabled;
    };
    std::vector<bool> expected(crew, false);
    expected.insert(expected.end(), {true, true});
    EXPECT_EQ(enabledKinds(), expected);

    // A disabled crew icon does nothing.
    mission.PendingCommands.clear();
    RightClick(icons->GetIcon(0));
    EXPECT_TRUE(mission.PendingCommands.empty());
    EXPECT_EQ(icons->GetIconCount(), crew + 2);

    // A passenger leaves: its record, its icon gone at once, the member on the ground after the
    // turn, the crew still waiting for the other.
    for (int left = 1; left <= 2; ++left) {
        SCOPED_TRACE(left);
        const objects::GameObjectPtr member = icons->GetIcon(crew).GetMember();
        mission.PendingCommands.clear();
        RightClick(icons->GetIcon(crew));
        ASSERT_EQ(mission.PendingCommands.size(), 1u);
        const network::NetCommand record = mission.PendingCommands[0];
        EXPECT_EQ(record.Type, 23);
        EXPECT_EQ(record.ObjectId, kTruck);
        EXPECT_EQ(record.Argument, member->GetId());
        EXPECT_EQ(icons->GetIconCount(), crew + 2 - static_cast<std::size_t>(left));
        ASSERT_TRUE(AdvanceUntil([&member] { return (member->Flags & objects::GameObject::Cargo) == 0; }));
        Advance();
        EXPECT_EQ(icons->GetIconCount(), crew + 2 - static_cast<std::size_t>(left));
        EXPECT_EQ(enabledKinds()[0], left == 2);
    }
}

// ---- Bonuses ------------------------------------------------------------------------------------

TEST_F(UnitPanels, AnImmediateBonusIsUsedInTheTurnUntilItsUsesRunOut) {
    ASSERT_NE(bonuses, nullptr);
    EXPECT_FALSE(bonuses->IsVisible());
    mission.AddBonus(Bonus(0, scripts::Bonus::UseAtOnce, 2));
    mission.AddBonus(Bonus(scripts::Bonus::ValueKind, scripts::Bonus::UseAtOnce, -1));
    Advance();
    ASSERT_TRUE(bonuses->IsVisible());
    ASSERT_EQ(bonuses->GetButtonCount(), 2u);
    EXPECT_EQ(bonuses->GetButton(0).CountText(), L"2");
    EXPECT_EQ(bonuses->GetButton(1).CountText(), L"");
    EXPECT_EQ(bonuses->GetButton(0).GetScreenRect().Width(), 48.0f);

    // The use leaves as a record; the bonus is used when the turn runs it.
    std::vector<network::NetCommand> sent = ClickOn(bonuses->GetButton(0));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type, Mission::BonusCommand);
    EXPECT_EQ(sent[0].ObjectId, 0);
    EXPECT_EQ(mission.Bonuses[0]->Uses, 2);
    EXPECT_FALSE(bonuses->GetButton(0).IsPressed());
    ASSERT_TRUE(AdvanceUntil([this] { return mission.Bonuses[0]->Uses == 1; }, 50));
    Advance();
    EXPECT_EQ(bonuses->GetButton(0).CountText(), L"1");
    ClickOn(bonuses->GetButton(0));
    ASSERT_TRUE(AdvanceUntil([this] { return mission.Bonuses.size() == 1; }, 50));
    Advance();
    ASSERT_EQ(bonuses->GetButtonCount(), 1u);
    EXPECT_EQ(bonuses->GetButton(0).GetBonus()->Kind, scripts::Bonus::ValueKind);
}

TEST_F(UnitPanels, AnAimedBonusWaitsForAPointOfTheMap) {
    ASSERT_NE(bonuses, nullptr);
    mission.AddBonus(Bonus(1, scripts::Bonus::UseAtPoint, 1));
    mission.AddBonus(Bonus(2, scripts::Bonus::UseAtPoint, 3));
    Advance();
    ASSERT_EQ(bonuses->GetButtonCount(), 2u);
    BonusButton& first = bonuses->GetButton(0);
    BonusButton& second = bonuses->GetButton(1);

    // Twice: the aim is taken back, nothing used.
    EXPECT_TRUE(ClickOn(first).empty());
    EXPECT_TRUE(first.IsPressed());
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedBonusTarget);
    EXPECT_TRUE(ClickOn(first).empty());
    EXPECT_FALSE(first.IsPressed());
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedNone);

    // Another aimed bonus takes the aim over.
    ClickOn(first);
    ClickOn(second);
    EXPECT_FALSE(first.IsPressed());
    EXPECT_TRUE(second.IsPressed());
    EXPECT_EQ(bonuses->GetArmed(), &second);
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedBonusTarget);

    // The map's click uses it there.
    const vec3 tank = PositionOf(Object(kTank));
    LookAt(tank);
    PointAt(tank + vec3(20.0f, 0.0f, 20.0f));
    ASSERT_TRUE(window->IsPickedPointValid());
    const std::vector<network::NetCommand> sent = Run({117});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type, Mission::BonusCommand);
    EXPECT_EQ(sent[0].ObjectId, 1);
    EXPECT_EQ(sent[0].Argument, 2);
    EXPECT_EQ(vec3(sent[0].X, sent[0].Y, sent[0].Z), window->GetPickedPoint());
    EXPECT_FALSE(second.IsPressed());
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedNone);
    ASSERT_TRUE(AdvanceUntil([this] { return mission.Bonuses[1]->Uses == 2; }, 50));
}

TEST_F(UnitPanels, ABonusRecordThatNoLongerMatchesItsBonusIsDropped) {
    mission.AddBonus(Bonus(0, scripts::Bonus::UseAtOnce, 1));
    mission.AddBonus(Bonus(3, scripts::Bonus::UseAtPoint, 1));
    const network::NetCommand good = Mission::BonusRecord(0, *mission.Bonuses[0], vec3());
    // Another use earlier in the turn took it: the second record finds the aimed one at index 0.
    network::NetCommand late = good;
    EXPECT_TRUE(mission.ExecuteNetCommand(good, 0));
    ASSERT_EQ(mission.Bonuses.size(), 1u);
    EXPECT_FALSE(mission.ExecuteNetCommand(late, 0));
    network::NetCommand beyond = Mission::BonusRecord(5, *mission.Bonuses[0], vec3(1.0f, 2.0f, 3.0f));
    EXPECT_FALSE(mission.ExecuteNetCommand(beyond, 0));
    network::NetCommand nowhere = Mission::BonusRecord(0, *mission.Bonuses[0], vec3());
    nowhere.X = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(mission.ExecuteNetCommand(nowhere, 0));
    EXPECT_EQ(mission.Bonuses[0]->Uses, 1);
    // A record of another peer names no object of its: it runs too.
    EXPECT_TRUE(mission.ExecuteNetCommand(Mission::BonusRecord(0, *mission.Bonuses[0], vec3(1.0f, 0.0f, 1.0f)), 77));
    EXPECT_TRUE(mission.Bonuses.empty());
}

// ---- Layout and picture -------------------------------------------------------------------------

// Where every panel stands on a screen: statistics bottom left beside the minimap, the
// orders panel bottom right with the behaviour panel left of it, the icons above the statistics,
// the bonuses top left, and the tile frame between statistics and behaviour when there is one.
void ExpectLayout(GameWindow& window, float w, float h, bool tile) {
    const gui::Rect& statistics = window.GetStatisticsPanel()->GetScreenRect();
    const gui::Rect& orders = window.GetOrdersPanel()->GetScreenRect();
    const gui::Rect& behaviour = window.GetBehaviourPanel()->GetScreenRect();
    // The statistics panel shares the minimap's right frame.
    const InGamePanel& minimap = *window.GetPanel(GameWindow::PanelMinimap);
    const float minimapWidth = minimap.GetLocalRect().Width();
    EXPECT_EQ(statistics.Left, minimapWidth - minimap.GetInsets().Right);
    EXPECT_EQ(statistics.Bottom, h);
    EXPECT_EQ(orders.Right, w);
    EXPECT_EQ(orders.Bottom, h);
    EXPECT_EQ(behaviour.Right, orders.Left);
    EXPECT_EQ(behaviour.Bottom, h);
    EXPECT_EQ(window.GetBonusPanel()->GetScreenRect().Left, 20.0f);
    EXPECT_EQ(window.GetBonusPanel()->GetScreenRect().Top, 20.0f);
    map::GameMap::Instance().SetSelection({map::GameMap::Instance().GetObject(kTank)});
    window.UpdateMission();
    const gui::Rect& icons = window.GetIconPanel()->GetScreenRect();
    EXPECT_EQ(icons.Left, minimapWidth + 5.0f);
    EXPECT_EQ(icons.Bottom, statistics.Top - 5.0f);
    TileFrame* frame = window.GetTileFrame();
    ASSERT_EQ(frame != nullptr, tile);
    if (frame != nullptr) {
        const gui::Rect& r = frame->GetScreenRect();
        EXPECT_EQ(r.Left, statistics.Right);
        EXPECT_EQ(r.Right, behaviour.Left + 1.0f);
        EXPECT_EQ(r.Bottom, h);
        // Extended, not stretched: as many texels of the band as pixels.
        gui::Rect texels;
        ASSERT_TRUE(frame->GetTextureRect(texels));
        EXPECT_EQ(texels.Width(), r.Width());
    }
}

TEST_F(UnitPanels, ThePanelsStandInTheirPlacesOnAScreen1024Wide) {
    ASSERT_NE(statistics, nullptr);
    ExpectLayout(*window, 1024.0f, 768.0f, false);
    EXPECT_EQ(statistics->GetScreenRect().Height(), 84.0f);
}

class LargeSetPanels : public UnitPanels {
protected:
    LargeSetPanels() : UnitPanels(1280, 1024, 1) {}
};

TEST_F(LargeSetPanels, TheLargeSetHasLargerIconsAndNoTileFrameAt1280) {
    ASSERT_NE(statistics, nullptr);
    ExpectLayout(*window, 1280.0f, 1024.0f, false);
    EXPECT_EQ(statistics->GetScreenRect().Height(), 112.0f);
    ASSERT_GT(icons->GetIconCount(), 0u);
    EXPECT_EQ(icons->GetIconSize(), 40);
    EXPECT_EQ(icons->GetIcon(0).GetScreenRect().Width(), 40.0f);
}

class WideScreenPanels : public UnitPanels {
protected:
    WideScreenPanels() : UnitPanels(1280, 768, 0) {}
};

TEST_F(WideScreenPanels, AScreenWiderThanTheSetHasTheTileFrameInTheGap) {
    ASSERT_NE(statistics, nullptr);
    ExpectLayout(*window, 1280.0f, 768.0f, true);
    // Resized, the frame follows the gap.
    window->SetWindowPos(0, 0.0f, 0.0f, 1200.0f, 768.0f, 0);
    const gui::Rect& r = window->GetTileFrame()->GetScreenRect();
    EXPECT_EQ(r.Right, window->GetBehaviourPanel()->GetScreenRect().Left + 1.0f);
}

TEST_F(UnitPanels, TheStatisticsAndBehaviourOfATankLookAsTheirReference) {
    ASSERT_NE(statistics, nullptr);
    const vec3 tank = PositionOf(Object(kTank));
    LookAt(tank);
    PointAt(tank + vec3(0.0f, 1.0f, 0.0f));
    Run({111});
    ASSERT_EQ(map::GameMap::Instance().GetSelection().Size(), 1u);
    Step();
    Step();
    ASSERT_TRUE(statistics->IsShowing());
    testsupport::ExpectLooksAsReference(kReference, BackBufferPixels(), width, height);
}

}  // namespace
