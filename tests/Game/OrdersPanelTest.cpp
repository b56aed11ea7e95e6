// The orders panel of the game window on the shipped demo mission, drawn by the Direct3D renderer
// on Mesa at 1024 x 768 with the shipped interface: the buttons each selection shows and enables,
// arming an order by a click and carrying it out with the right button, the immediate orders, the
// order keys, the places soldiers sent into a trench take, the two forms of the panel and the
// picture of the open panel. Orders are read as the records posted to the mission.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <list>
#include <map>
#include <set>
#include <vector>

#include "Game/Interface/ButtonsDialog.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/VisualConfirm.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/GameObjects/infantry/Trench.h"
#include "PanelWindowTestSupport.h"
#include "support/ReferencePicture.h"
#include "support/TestMapObject.h"

namespace {

namespace fs = std::filesystem;
using math::vec3;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
const fs::path kReference = fs::path(VHT_TEST_DATA_DIR) / "Interface/orders_1024x768.png";

// Shipped ids: the first player's light tanks, a truck that can tow (towing nothing when the
// mission starts), the locomotive pulling its wagon, the neutral supply truck, riflemen of the
// squad and its grenadier, the sapper, a mine, the observer, the player's house, a trench.
constexpr std::int32_t kTank = 1;
constexpr std::int32_t kSecondTank = 4;
constexpr std::int32_t kTowingTruck = 10;
constexpr std::int32_t kLocomotive = 26;
constexpr std::int32_t kSupplyTruck = 180;
constexpr std::int32_t kSquad[] = {80, 81, 82, 83};
constexpr std::int32_t kSapper = 172;
constexpr std::int32_t kMine = 23;
constexpr std::int32_t kObserver = 174;
constexpr std::int32_t kHouse = 120;
constexpr std::int32_t kTrench = 170;

class OrdersPanel : public paneltest::PanelWindow {
protected:
    OrdersPanel() {
        orders = window->GetOrdersPanel();
        EXPECT_NE(orders, nullptr);
    }
    // The selection as the player's box leaves it: the panel follows.
    void Select(std::initializer_list<std::int32_t> ids) {
        std::vector<map::MapObjectPtr> list;
        for (const std::int32_t id : ids) {
            list.push_back(Object(id));
        }
        map::GameMap::Instance().SetSelection(list);
        orders->UpdateButtons();
    }
    std::size_t Marks(VisualConfirmContainer::MarkList list) const {
        return window->GetOrderMarks() == nullptr ? 0 : window->GetOrderMarks()->GetList(list).Marks.size();
    }
    // The ids of the fifteen buttons that are shown, and of those enabled among them.
    std::set<int> ShownIds() const {
        std::set<int> ids;
        for (gui::ButtonBase* button : orders->SelectionButtons()) {
            if (button->IsVisible()) {
                ids.insert(button->GetId());
            }
        }
        return ids;
    }
    std::set<int> EnabledShownIds() const {
        std::set<int> ids;
        for (gui::ButtonBase* button : orders->SelectionButtons()) {
            if (button->IsVisible() && !button->IsDisabled()) {
                ids.insert(button->GetId());
            }
        }
        return ids;
    }
    gui::Window& Control(int id) const { return *orders->FindChild(id); }

    ButtonsDialog* orders = nullptr;
};

TEST_F(OrdersPanel, TheButtonsShownAndEnabledFollowWhatTheSelectionOffers) {
    ASSERT_NE(orders, nullptr);
    struct Case {
        const char* selection;
        std::vector<std::int32_t> ids;
        std::set<int> shown;
        std::set<int> enabled;
    };
    // Move, Fire, Assault, Ground attack, Rotate and Stop.
    const std::set<int> tank = {1019, 1018, 1021, 1038, 1020, 1023};
    const auto with = [](std::set<int> ids, std::initializer_list<int> more) {
        ids.insert(more);
        return ids;
    };
    const Case cases[] = {
        {"nothing", {}, {}, {}},
        {"a tank", {kTank}, tank, tank},
        // The supply truck is empty-handed here: Unload offered, not available.
        {"the supply truck and a tank", {kSupplyTruck, kTank}, with(tank, {1117, 1044}), with(tank, {1117})},
        {"the sapper and a rifleman", {kSapper, kSquad[0]}, with(tank, {1043, 1053, 1187}), with(tank, {1043, 1053, 1187})},
        {"a rifleman alone: no scatter", {kSquad[0]}, tank, tank},
        {"the observer", {kObserver}, with(tank, {1204}), with(tank, {1204})},
        // Binoculars keep the place they share with the mines.
        {"the sapper and the observer", {kSapper, kObserver}, with(tank, {1053, 1187, 1204}), with(tank, {1053, 1187, 1204})},
        {"a truck towing nothing", {kTowingTruck}, {1019, 1020, 1021, 1023, 1044}, {1019, 1020, 1021, 1023}},
        {"the locomotive with its wagon", {kLocomotive}, {1019, 1021, 1023, 1044}, {1019, 1021, 1023, 1044}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        std::vector<map::MapObjectPtr> list;
        for (const std::int32_t id : c.ids) {
            list.push_back(Object(id));
        }
        map::GameMap::Instance().SetSelection(list);
        orders->UpdateButtons();
        EXPECT_EQ(ShownIds(), c.shown);
        EXPECT_EQ(EnabledShownIds(), c.enabled);
        // The menu, pause and hide buttons whatever the selection.
        for (const int id : {ButtonsDialog::kMenuButton, ButtonsDialog::kPauseButton, ButtonsDialog::kHideButton}) {
            EXPECT_TRUE(Control(id).IsVisible()) << id;
        }
    }
    // A map object that is no game object, amid units of two kinds, offers nothing of its own.
    const testsupport::TestMapObjectPtr plain(new testsupport::TestMapObject(9001, 0));
    map::GameMap::Instance().SetSelection({Object(kSapper), plain, Object(kSquad[0]), Object(kSquad[1])});
    orders->UpdateButtons();
    EXPECT_EQ(ShownIds(), with(tank, {1043, 1053, 1187}));
    map::GameMap::Instance().ClearSelection();
}

TEST_F(OrdersPanel, AClickArmsAnOrderThatTheNextRightClickOnTheGroundCarriesOut) {
    ASSERT_NE(orders, nullptr);
    Select({kTank, kSecondTank});
    UnitOrderButton& move = orders->GetOrderButton(ButtonsDialog::Move);
    UnitOrderButton& fire = orders->GetOrderButton(ButtonsDialog::Fire);
    Click(move);
    EXPECT_TRUE(move.IsPressed());
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedMove);
    // A second click keeps it down and armed.
    Click(move);
    EXPECT_TRUE(move.IsPressed());
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedMove);
    // Arming Fire releases Move.
    Click(fire);
    EXPECT_FALSE(move.IsPressed());
    EXPECT_TRUE(fire.IsPressed());
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedFire);
    // A press on Move let go elsewhere leaves Move up and Fire armed.
    const gui::Rect& r = move.GetScreenRect();
    Press((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Release(100, 100);
    EXPECT_FALSE(move.IsPressed());
    EXPECT_TRUE(fire.IsPressed());
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedFire);

    Click(move);
    const vec3 tank = Object(kTank)->CurrentState().Transformation.GetPosition();
    LookAt(tank);
    PointAt(tank + vec3(10.0f, 0.0f, 10.0f));
    ASSERT_TRUE(window->IsPickedPointValid());
    ASSERT_FALSE(window->IsPointUnreachable());
    // Shift keeps it armed and down.
    std::vector<network::NetCommand> sent = Run({118});
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Queue, 1);
    EXPECT_TRUE(move.IsPressed());
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedMove);
    sent = Run({117});
    ASSERT_EQ(sent.size(), 2u);
    std::set<std::int32_t> moved;
    for (const network::NetCommand& record : sent) {
        EXPECT_EQ(record.Type, 12);
        EXPECT_EQ(record.Queue, 0);
        moved.insert(record.ObjectId);
    }
    EXPECT_EQ(moved, (std::set<std::int32_t>{kTank, kSecondTank}));
    EXPECT_FALSE(move.IsPressed());
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedNone);
}

TEST_F(OrdersPanel, TheImmediateButtonsPostTheirOrdersForTheSelectionAtOnce) {
    ASSERT_NE(orders, nullptr);
    // Stop: units only, with the armed order released.
    Select({kTank, kHouse});
    Click(orders->GetOrderButton(ButtonsDialog::Move));
    std::vector<network::NetCommand> sent = ClickOn(orders->GetStopButton());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type, 7);
    EXPECT_EQ(sent[0].ObjectId, kTank);
    EXPECT_EQ(sent[0].Argument, -1);
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedNone);
    EXPECT_FALSE(orders->GetOrderButton(ButtonsDialog::Move).IsPressed());

    // Unload: the locomotive unhitches, the house unloads, queued while Shift is held.
    Select({kLocomotive, kHouse});
    struct Shift {
        std::uint16_t action;
        std::int32_t queue;
    };
    for (const Shift shift : {Shift{218, 1}, Shift{219, 0}}) {
        Run({shift.action});
        sent = ClickOn(orders->GetUnloadButton());
        ASSERT_EQ(sent.size(), 2u);
        std::map<std::int32_t, std::int32_t> types;
        for (const network::NetCommand& record : sent) {
            types[record.ObjectId] = record.Type;
            EXPECT_EQ(record.Queue, shift.queue);
        }
        EXPECT_EQ(types, (std::map<std::int32_t, std::int32_t>{{kLocomotive, 19}, {kHouse, 24}}));
    }

    // Search mines: the sapper, with no known mine near, searches.
    Select({kSapper, kSquad[0]});
    sent = ClickOn(orders->GetSearchMinesButton());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type, 26);
    EXPECT_EQ(sent[0].ObjectId, kSapper);
    // Standing on a mine its player knows, it disarms.
    auto* sapper = dynamic_cast<objects::GameObject*>(Object(kSapper).get());
    auto* mine = dynamic_cast<objects::GameObject*>(Object(kMine).get());
    ASSERT_TRUE(sapper != nullptr && mine != nullptr && sapper->Player);
    sapper->SetCurrentTransformation(mine->CurrentState().Transformation);
    sapper->Player->FoundMines.push_back(objects::GameObjectPtr(mine));
    sent = ClickOn(orders->GetSearchMinesButton());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type, 27);

    // Scatter: each soldier five away from the group's centre.
    // (The second of the squad stands midway between the first and the third.)
    Select({kSquad[0], kSquad[2], kSquad[3]});
    sent = ClickOn(orders->GetScatterButton());
    ASSERT_EQ(sent.size(), 3u);
    vec3 centre(0.0f, 0.0f, 0.0f);
    for (const std::int32_t id : {kSquad[0], kSquad[2], kSquad[3]}) {
        centre += Object(id)->CurrentState().Transformation.GetPosition() * (1.0f / 3.0f);
    }
    for (const network::NetCommand& record : sent) {
        SCOPED_TRACE(record.ObjectId);
        EXPECT_EQ(record.Type, 12);
        const vec3 from = Object(record.ObjectId)->CurrentState().Transformation.GetPosition();
        const vec3 to(record.X, record.Y, record.Z);
        EXPECT_NEAR((to - from).Length(), 5.0f, 1e-3f);
        EXPECT_GT((to - centre).Length(), (from - centre).Length());
    }
}

TEST_F(OrdersPanel, TwoSoldiersOnOneSpotScatterToWhereTheyStand) {
    ASSERT_NE(orders, nullptr);
    auto* second = dynamic_cast<objects::GameObject*>(Object(kSquad[1]).get());
    auto* first = dynamic_cast<objects::GameObject*>(Object(kSquad[0]).get());
    ASSERT_TRUE(first != nullptr && second != nullptr);
    second->SetCurrentTransformation(first->CurrentState().Transformation);
    Select({kSquad[0], kSquad[1]});
    const std::vector<network::NetCommand> sent = ClickOn(orders->GetScatterButton());
    ASSERT_EQ(sent.size(), 2u);
    const vec3 spot = first->CurrentState().Transformation.GetPosition();
    for (const network::NetCommand& record : sent) {
        EXPECT_EQ(vec3(record.X, record.Y, record.Z), spot);
    }
}

TEST_F(OrdersPanel, TheOrderKeysPressTheButtonsOnlyWhenTheyAreEnabledAndInputIsFree) {
    ASSERT_NE(orders, nullptr);
    Select({kLocomotive});
    EXPECT_TRUE(Run({185}).empty());
    EXPECT_TRUE(orders->GetOrderButton(ButtonsDialog::Move).IsPressed());
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedMove);
    std::vector<network::NetCommand> sent = Run({200});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type, 7);
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedNone);
    sent = Run({194});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type, 19);
    EXPECT_EQ(sent[0].Queue, 0);
    // The locomotive refuels nothing nor fires: those keys do nothing.
    Run({202, 186});
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedNone);
    // Locked input: neither keys nor buttons.
    window->SetInputLocked(true);
    EXPECT_TRUE(Run({185, 200, 194}).empty());
    Click(orders->GetOrderButton(ButtonsDialog::Move));
    EXPECT_TRUE(ClickOn(orders->GetStopButton()).empty());
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedNone);
    EXPECT_FALSE(orders->GetOrderButton(ButtonsDialog::Move).IsPressed());
    window->SetInputLocked(false);
}

TEST_F(OrdersPanel, SoldiersSentIntoATrenchTakeThePlacesMarkedForThem) {
    ASSERT_NE(orders, nullptr);
    auto* trench = dynamic_cast<objects::Trench*>(Object(kTrench).get());
    ASSERT_NE(trench, nullptr);
    ASSERT_FALSE(trench->Segments.empty());
    const objects::Trench::TrenchSegment& segment = trench->Segments.front();
    const vec3 middle = segment.From + segment.Dir * 0.5f;
    Select({kSquad[0], kSquad[1], kSquad[2], kSquad[3]});
    LookAt(middle);
    PointAt(middle);
    ASSERT_EQ(window->GetHoverObject()->GetId(), kTrench);
    ASSERT_NE(window->GetContextOrder(), nullptr);
    ASSERT_EQ(window->GetTrenchPlanner().Positions.size(), 4u);
    EXPECT_EQ(Marks(VisualConfirmContainer::PathMarks), 4u);
    std::vector<vec3> planned;
    for (const objects::TrenchPlace& place : window->GetTrenchPlanner().Positions) {
        planned.push_back(place.Position);
    }

    const std::vector<network::NetCommand> sent = Run({117});
    ASSERT_EQ(sent.size(), 4u);
    std::set<std::int32_t> soldiers;
    std::set<float> places;
    for (const network::NetCommand& record : sent) {
        EXPECT_EQ(record.Type, 34);
        EXPECT_EQ(record.Argument, kTrench);
        EXPECT_EQ(record.X, record.Z);
        soldiers.insert(record.ObjectId);
        places.insert(record.X);
        const vec3 place = trench->Positions[static_cast<std::size_t>(record.X)].Position;
        EXPECT_NE(std::find(planned.begin(), planned.end(), place), planned.end());
    }
    EXPECT_EQ(soldiers.size(), 4u);
    EXPECT_EQ(places.size(), 4u);
    EXPECT_EQ(Marks(VisualConfirmContainer::PathMarks), 0u);
    EXPECT_TRUE(window->GetTrenchPlanner().Positions.empty());
}

TEST_F(OrdersPanel, HideAndShowSwapTheFormsWhichTheLayoutKeepsInTheCorner) {
    ASSERT_NE(orders, nullptr);
    auto* closed = window->GetPanel(GameWindow::PanelClosedOrders);
    ASSERT_NE(closed, nullptr);
    EXPECT_TRUE(orders->IsVisible());
    EXPECT_TRUE(orders->Shown);
    EXPECT_FALSE(closed->IsVisible());
    const gui::Rect& open = orders->GetScreenRect();
    EXPECT_EQ(open.Right, kWidth);
    EXPECT_EQ(open.Bottom, kHeight);
    EXPECT_EQ(window->GetInformationAnchor().X, kWidth - 10.0f);
    EXPECT_EQ(window->GetInformationAnchor().Y, open.Top - 10.0f);

    Click(Control(ButtonsDialog::kHideButton));
    EXPECT_FALSE(orders->IsVisible());
    EXPECT_FALSE(orders->Shown);
    EXPECT_TRUE(closed->IsVisible());
    EXPECT_TRUE(closed->Shown);
    EXPECT_EQ(window->GetInformationAnchor().Y, closed->GetScreenRect().Top - 10.0f);
    // A movie hides both and restores the closed one.
    window->ShowPanels(false);
    EXPECT_FALSE(orders->IsVisible());
    EXPECT_FALSE(closed->IsVisible());
    window->ShowPanels(true);
    EXPECT_FALSE(orders->IsVisible());
    EXPECT_TRUE(closed->IsVisible());
    Click(*closed->FindChild(ClosedButtonsDialog::kShowButton));
    EXPECT_TRUE(orders->IsVisible());
    EXPECT_FALSE(closed->IsVisible());

    // Resized, the window keeps both in its bottom-right corner.
    window->SetWindowPos(0, 0.0f, 0.0f, 800.0f, 600.0f, 0);
    for (gui::Window* panel : {static_cast<gui::Window*>(orders), static_cast<gui::Window*>(closed)}) {
        EXPECT_EQ(panel->GetScreenRect().Right, 800.0f);
        EXPECT_EQ(panel->GetScreenRect().Bottom, 600.0f);
    }
}

TEST_F(OrdersPanel, RecallingAGroupOrLosingTheSelectionDisarmsTheOrder) {
    ASSERT_NE(orders, nullptr);
    Select({kSquad[0]});
    window->AssignGroup(3);
    Select({kTank});
    Click(orders->GetOrderButton(ButtonsDialog::Move));
    ASSERT_EQ(window->GetArmedOrder(), GameWindow::ArmedMove);
    // The tank is stopped, the group selected, and the panel shows the soldier's orders.
    std::vector<network::NetCommand> sent = Run({140});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type, 7);
    EXPECT_EQ(sent[0].ObjectId, kTank);
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedNone);
    EXPECT_FALSE(orders->GetOrderButton(ButtonsDialog::Move).IsPressed());
    EXPECT_TRUE(orders->GetOrderButton(ButtonsDialog::Move).IsVisible());

    // The soldier can no longer be selected: the selection empties, the order goes, the buttons hide.
    Click(orders->GetOrderButton(ButtonsDialog::Fire));
    ASSERT_EQ(window->GetArmedOrder(), GameWindow::ArmedFire);
    Object(kSquad[0])->SetFlags(objects::GameObject::OwnSelectable, false);
    window->PruneSelection();
    EXPECT_TRUE(map::GameMap::Instance().GetSelection().Empty());
    EXPECT_EQ(window->GetArmedOrder(), GameWindow::ArmedNone);
    EXPECT_FALSE(orders->GetOrderButton(ButtonsDialog::Fire).IsPressed());
    EXPECT_TRUE(ShownIds().empty());
}

TEST_F(OrdersPanel, TheOpenPanelWithTwoTanksSelectedLooksAsItsReference) {
    ASSERT_NE(orders, nullptr);
    Select({kTank, kSecondTank});
    Step();
    Step();
    testsupport::ExpectLooksAsReference(kReference, BackBufferPixels(), kWidth, kHeight);
}

}  // namespace
