/*
 * Shows the orders that the selected objects offer and sends the player's choice on, either to the
 * game window or straight to the mission. UpdateButtons matches each object's order descriptions
 * against m_table, which InitDialog must have filled, and derives from the matching rows which
 * buttons are shown and enabled. Order buttons report through OnOrder, which arms or disarms the
 * window, and raising one with notification comes back the same way. The immediate orders first
 * raise the order buttons, then post one record per suitable object. The closed panel shares the
 * menu, pause and swap actions.
 */
#include "Game/Interface/ButtonsDialog.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "BaseComponents/math/Vector.h"
#include "Engine/sound/SoundManager.h"
#include "Game/Interface/GameObjectCast.h"
#include "Game/Interface/GameWindow.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/GameObjectTypes.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"

namespace {

using Types = objects::GameObjectTypes;

// Command ids of the panel's rows and orders.
enum Command : std::int32_t {
    CommandStopAll = 7,
    CommandMove = 12,
    // CommandMineDisarm below has no row in the button table: SearchMines picks it in place of
    // CommandMineSearch for a soldier near a known mine.
    CommandAssault = 13,
    CommandRotate = 14,
    CommandAttackObject = 15,
    CommandAttackPlace = 16,
    CommandConnect = 19,
    CommandUnloadAll = 24,
    CommandMine = 25,
    CommandMineSearch = 26,
    CommandMineDisarm = 27,
    CommandRefuel = 28,
    CommandSupply = 29,
    CommandHeal = 30,
    CommandRepair = 31,
    CommandBinocularView = 36,
};

constexpr wchar_t kOrderSound[] = L"Button_Click4";

// Returns a copy, so the loops that post orders do not walk the live selection set.
std::vector<map::MapObjectPtr> Selection() {
    const map::ObjectSet& selection = map::GameMap::Instance().GetSelection();
    return std::vector<map::MapObjectPtr>(selection.begin(), selection.end());
}

bool IsUnit(const map::MapObject& object) { return object.GetKind() == Types::KindUnit; }
bool IsSoldier(const map::MapObject& object) { return (object.GetFlags() & Types::Soldier) != 0; }

void Play(const wchar_t* scheme) { sound::SoundManager::Instance().PlaySound(scheme); }

}  // namespace

// The pressed bit is set rather than flipped and no base method runs, so a second press leaves the
// button down. Uncheck is what brings it up again.
void UnitOrderButton::OnPress() {
    m_stateBits |= BitPressed;
    m_pending = true;
}

// ---- ButtonsDialog ------------------------------------------------------------------------------

GUI_BEGIN_MESSAGE_MAP(ButtonsDialog, InGamePanel)
    GUI_ON_MESSAGE(ButtonsDialog, gui::MsgNotify, 4, 1019, OnOrder),
    GUI_ON_MESSAGE(ButtonsDialog, gui::MsgNotify, 4, 1018, OnOrder),
    GUI_ON_MESSAGE(ButtonsDialog, gui::MsgNotify, 4, 1021, OnOrder),
    GUI_ON_MESSAGE(ButtonsDialog, gui::MsgNotify, 4, 1038, OnOrder),
    GUI_ON_MESSAGE(ButtonsDialog, gui::MsgNotify, 4, 1020, OnOrder),
    GUI_ON_MESSAGE(ButtonsDialog, gui::MsgNotify, 4, 1043, OnOrder),
    GUI_ON_MESSAGE(ButtonsDialog, gui::MsgNotify, 4, 1083, OnOrder),
    GUI_ON_MESSAGE(ButtonsDialog, gui::MsgNotify, 4, 1117, OnOrder),
    GUI_ON_MESSAGE(ButtonsDialog, gui::MsgNotify, 4, 1183, OnOrder),
    GUI_ON_MESSAGE(ButtonsDialog, gui::MsgNotify, 4, 1182, OnOrder),
    GUI_ON_MESSAGE(ButtonsDialog, gui::MsgNotify, 4, 1204, OnOrder),
    GUI_ON_MESSAGE(ButtonsDialog, gui::MsgNotify, 0, ButtonsDialog::kStopButton, OnStop),
    GUI_ON_MESSAGE(ButtonsDialog, gui::MsgNotify, 0, ButtonsDialog::kSearchMinesButton, OnSearchMines),
    GUI_ON_MESSAGE(ButtonsDialog, gui::MsgNotify, 0, ButtonsDialog::kUnloadButton, OnUnload),
    GUI_ON_MESSAGE(ButtonsDialog, gui::MsgNotify, 0, ButtonsDialog::kScatterButton, OnScatter),
    GUI_ON_MESSAGE(ButtonsDialog, gui::MsgNotify, 0, ButtonsDialog::kMenuButton, OnMenu),
    GUI_ON_MESSAGE(ButtonsDialog, gui::MsgNotify, 0, ButtonsDialog::kPauseButton, OnPause),
    GUI_ON_MESSAGE(ButtonsDialog, gui::MsgNotify, 0, ButtonsDialog::kHideButton, OnHide),
GUI_END_MESSAGE_MAP()

ButtonsDialog::ButtonsDialog(gui::Window* owner) : InGamePanel(kResource, owner) {}

bool ButtonsDialog::PreCreate(gui::WindowCreateParams& params) {
    // Only the controls draw: the backdrop is a picture under them.
    params.Flags |= gui::WindowNoBackground;
    return InGamePanel::PreCreate(params);
}

void ButtonsDialog::BindControls() {
    for (int i = 0; i < OrderButtonCount; ++i) {
        // One index ties together the control id, the button and its armed order: index 2 is
        // control 1021, Assault and armed order 3. The arrays in the header must therefore keep
        // the order of the enum.
        ReplaceControl(kOrderIds[i], &m_orders[i]);
    }
    ReplaceControl(kStopButton, &m_stop);
    ReplaceControl(kMenuButton, &m_menu);
    ReplaceControl(kPauseButton, &m_pause);
    ReplaceControl(kHideButton, &m_hide);
    ReplaceControl(kUnloadButton, &m_unload);
    ReplaceControl(kSearchMinesButton, &m_searchMines);
    ReplaceControl(kScatterButton, &m_scatter);
    ReplaceControl(kBackdrop, &m_backdrop);
}

void ButtonsDialog::InitDialog() {
    InGamePanel::InitDialog();
    // The buttons stay hidden until UpdateButtons finds a selection that offers them.
    ShowButtons(false);
    m_table.clear();
    // The unload button has two rows because it serves two commands, unhitching and unloading;
    // either one is enough to show it. No command id appears twice, which the lookup in
    // UpdateButtons relies on.
    const std::pair<gui::ButtonBase*, std::int32_t> rows[] = {
        {&m_orders[Move], CommandMove},         {&m_orders[Fire], CommandAttackObject},
        {&m_orders[Assault], CommandAssault},   {&m_orders[GroundAttack], CommandAttackPlace},
        {&m_orders[Rotate], CommandRotate},     {&m_orders[Mines], CommandMine},
        {&m_searchMines, CommandMineSearch},    {&m_unload, CommandConnect},
        {&m_unload, CommandUnloadAll},          {&m_stop, CommandStopAll},
        {&m_orders[Refuel], CommandRefuel},     {&m_orders[Supply], CommandSupply},
        {&m_orders[Heal], CommandHeal},         {&m_orders[Repair], CommandRepair},
        {&m_orders[Binoculars], CommandBinocularView}};
    // UpdateButtons sizes its flag arrays by kTableRows and indexes them by table row, so the two
    // counts must agree.
    static_assert(std::size(rows) == kTableRows);
    m_table.assign(std::begin(rows), std::end(rows));
}

// Menu, pause and hide are left out, so hiding the selection's buttons does not take them away.
// The pointers refer to members of this dialog and are good only while it exists.
std::vector<gui::ButtonBase*> ButtonsDialog::SelectionButtons() {
    std::vector<gui::ButtonBase*> buttons;
    for (UnitOrderButton& order : m_orders) {
        buttons.push_back(&order);
    }
    buttons.insert(buttons.end(), {&m_stop, &m_searchMines, &m_unload, &m_scatter});
    return buttons;
}

void ButtonsDialog::ShowButtons(bool show) {
    for (gui::ButtonBase* button : SelectionButtons()) {
        button->Show(show);
    }
}

void ButtonsDialog::EnableButtons(bool enable) {
    for (gui::ButtonBase* button : SelectionButtons()) {
        button->Enable(enable);
    }
}

// Works in steps: mark the table rows the objects offer, fold the rows into one state per button,
// settle the shared places, then apply the result. Working on local flags first keeps a button
// from flickering through states in between.
void ButtonsDialog::UpdateButtons() {
    const map::ObjectSet& selection = map::GameMap::Instance().GetSelection();
    if (selection.Empty()) {
        ShowButtons(false);
        return;
    }
    // Per row of the table: whether an object offers its order, and whether one can give it now.
    std::array<bool, kTableRows> offered{};
    std::array<bool, kTableRows> available{};
    // Scatter has no table row: it is shown from two soldiers up, whatever orders the objects
    // offer. The count is taken before the cast, so it does not depend on the cast succeeding.
    int soldiers = 0;
    GameObjectCast asGame;
    for (const map::MapObjectPtr& object : selection) {
        if (IsSoldier(*object)) {
            ++soldiers;
        }
        objects::GameObject* game = asGame(*object);
        if (game == nullptr) {
            continue;
        }
        game->GetOrderCommandDescs(m_orderMenu);
        for (const objects::GameObjectOrderCommandDescPtr& order : m_orderMenu) {
            for (std::size_t row = 0; row < m_table.size(); ++row) {
                if (m_table[row].second == order->CommandId) {
                    offered[row] = true;
                    // One able object is enough: if the first has the order disabled and the
                    // second has it enabled, the row ends available, and a later disabled one does
                    // not undo that.
                    available[row] = available[row] || order->Enabled != 0;
                    break;
                }
            }
        }
    }
    // Releases the last object's descriptions but keeps the vector's capacity for the next update.
    m_orderMenu.clear();
    // Each button ends shown when an object offers one of its rows and enabled when one can give
    // it now, as if all were shown and enabled first; each is touched once.
    const auto holds = [this](const std::array<bool, kTableRows>& set, const gui::ButtonBase* button) {
        // Scans all rows instead of stopping at the button's first one: for a selection that
        // offers only unhitching, the unload button is set by its first row although its second is
        // false.
        for (std::size_t row = 0; row < m_table.size(); ++row) {
            if (set[row] && m_table[row].first == button) {
                return true;
            }
        }
        return false;
    };
    std::array<bool, OrderButtonCount> orderShown{};
    std::array<bool, OrderButtonCount> orderEnabled{};
    for (int i = 0; i < OrderButtonCount; ++i) {
        orderShown[i] = holds(offered, &m_orders[i]);
        orderEnabled[i] = holds(available, &m_orders[i]);
    }
    // Buttons that share a place: the second of each pair keeps it.
    for (const auto& [hidden, kept] : {std::pair{Supply, Refuel}, std::pair{Heal, Repair}, std::pair{Mines, Binoculars}}) {
        // The pair conflicts only when both are offered; Supply alone stays visible. The enabled
        // flag goes too, because PressOrder tests only whether a button is disabled and would
        // otherwise still press the hidden one.
        if (orderShown[hidden] && orderShown[kept]) {
            orderShown[hidden] = false;
            orderEnabled[hidden] = false;
        }
    }
    const auto set = [](gui::ButtonBase& button, bool shown, bool enabled) {
        // Equality here means the present state is the opposite of the wanted one, so Enable is
        // called only on a real change.
        if (button.IsDisabled() == enabled) {
            button.Enable(enabled);
        }
        button.Show(shown);
    };
    for (int i = 0; i < OrderButtonCount; ++i) {
        set(m_orders[i], orderShown[i], orderEnabled[i]);
    }
    for (gui::Button* button : {&m_stop, &m_searchMines, &m_unload}) {
        set(*button, holds(offered, button), holds(available, button));
    }
    set(m_scatter, soldiers > 1, true);
}

int ButtonsDialog::IndexOfArmed(std::int32_t armed) const {
    // Returns the position in kArmedOrders, which is also the button's index: 9 gives 5, the Mines
    // button. Values that no order button arms, such as 0 or 15, give -1.
    const auto* found = std::find(std::begin(kArmedOrders), std::end(kArmedOrders), armed);
    return found == std::end(kArmedOrders) ? -1 : static_cast<int>(found - std::begin(kArmedOrders));
}

// A button raised here notifies OnOrder, which sets the window's armed order to none. Callers that
// want an order armed must therefore set it after this call.
void ButtonsDialog::UncheckOtherOrders(std::int32_t armed) {
    for (int i = 0; i < OrderButtonCount; ++i) {
        if (kArmedOrders[i] != armed) {
            m_orders[i].Uncheck(true);
        }
    }
}

void ButtonsDialog::UncheckOrder(std::int32_t armed) {
    if (const int i = IndexOfArmed(armed); i >= 0) {
        m_orders[i].Uncheck(true);
    }
}

// Checking with notification leads through OnOrder, so the window is armed as by a click. True
// means the button was pressed; with input locked, OnOrder raises it again and arms nothing.
bool ButtonsDialog::PressOrder(std::int32_t armed) {
    const int i = IndexOfArmed(armed);
    if (i < 0 || m_orders[i].IsDisabled()) {
        return false;
    }
    m_orders[i].Check(true);
    return true;
}

void ButtonsDialog::OnOrder(const gui::Message& message) {
    const auto* id = std::find(std::begin(kOrderIds), std::end(kOrderIds), static_cast<int>(message.Id));
    if (id == std::end(kOrderIds)) {
        return;
    }
    const auto i = static_cast<std::size_t>(id - std::begin(kOrderIds));
    // A click while input is locked arms nothing: the button goes back up at once.
    if (m_orders[i].IsPressed() && GetGameWindow() != nullptr && GetGameWindow()->IsInputLocked()) {
        // Raised without notification, so OnOrderButtonChanged does not run and the window's armed
        // order stays as it was.
        m_orders[i].Uncheck(false);
        return;
    }
    OnOrderButtonChanged(m_orders[i], kArmedOrders[i]);
}

// Runs after the button has changed, so its pressed state tells which way it went: down arms the
// given order, up clears whatever the window has armed.
void ButtonsDialog::OnOrderButtonChanged(UnitOrderButton& button, std::int32_t armed) {
    GameWindow* window = GetGameWindow();
    if (window == nullptr) {
        return;
    }
    if (button.IsPressed()) {
        Play(kOrderSound);
        // Each button that goes up writes 0 first.
        UncheckOtherOrders(armed);
        window->SetArmedOrder(armed);
    } else {
        window->SetArmedOrder(GameWindow::ArmedNone);
    }
}

void ButtonsDialog::Post(std::int32_t type, std::int32_t objectId, std::int32_t argument, std::int32_t queue, float x,
                         float y, float z) const {
    // The immediate orders share this path; only scatter gives a real position, the others pass
    // zeros.
    Mission::Instance().PostCommand(objects::MakeCommandRecord(type, objectId, argument, queue, math::vec3(x, y, z)));
}

void ButtonsDialog::StopAll() {
    if (m_stop.IsDisabled()) {
        return;
    }
    // No order has the value for none, so this raises all the order buttons and ends an aim the
    // player had begun.
    UncheckOtherOrders(GameWindow::ArmedNone);
    for (const map::MapObjectPtr& object : Selection()) {
        if (IsUnit(*object)) {
            Post(CommandStopAll, object->GetId(), -1, 0, 0.0f, 0.0f, 0.0f);
        }
    }
}

void ButtonsDialog::Unload(std::int32_t queue) {
    if (m_unload.IsDisabled()) {
        return;
    }
    Play(kOrderSound);
    UncheckOtherOrders(GameWindow::ArmedNone);
    for (const map::MapObjectPtr& object : Selection()) {
        // The kind is checked before the cast, and an object that is not a unit leaves the pointer
        // null. It then counts as unconnected and still gets an unload record, unlike in StopAll,
        // which skips it.
        const auto* unit = IsUnit(*object) ? dynamic_cast<const objects::Unit*>(object.get()) : nullptr;
        // A towing or towed unit unhitches; everything else unloads.
        const bool connected = unit != nullptr && unit->IsConnected();
        Post(connected ? CommandConnect : CommandUnloadAll, object->GetId(), 0, queue, 0.0f, 0.0f, 0.0f);
    }
}

void ButtonsDialog::SearchMines() {
    if (m_searchMines.IsDisabled()) {
        return;
    }
    Play(kOrderSound);
    UncheckOtherOrders(GameWindow::ArmedNone);
    for (const map::MapObjectPtr& object : Selection()) {
        const auto* soldier = IsUnit(*object) ? dynamic_cast<const objects::Soldier*>(object.get()) : nullptr;
        // The choice is made soldier by soldier, so one click can send some to disarm and others
        // to search. Objects that are not soldiers, or cannot search, get no record.
        if (soldier != nullptr && soldier->CanSearchMines()) {
            Post(soldier->IsNearKnownMine() ? CommandMineDisarm : CommandMineSearch, object->GetId(), -1, 0, 0.0f, 0.0f,
                 0.0f);
        }
    }
}

void ButtonsDialog::ScatterSoldiers() {
    if (m_scatter.IsDisabled()) {
        return;
    }
    Play(kOrderSound);
    UncheckOtherOrders(GameWindow::ArmedNone);
    std::vector<map::MapObjectPtr> soldiers = Selection();
    std::erase_if(soldiers, [](const map::MapObjectPtr& object) { return !IsSoldier(*object); });
    // The selection may have changed since the button was last updated, so the count is checked
    // again. A lone soldier would be his own centre and have no direction to move in.
    if (soldiers.size() < 2) {
        return;
    }
    math::vec3 sum(0.0f, 0.0f, 0.0f);
    for (const map::MapObjectPtr& soldier : soldiers) {
        sum += soldier->CurrentState().Transformation.GetPosition();
    }
    // The centre is fixed before any order is posted. With soldiers at x 0 and 4 it is 2, so they
    // are sent to -5 and 9: each moves ScatterDistance outward from his own place.
    const math::vec3 centre = sum * (1.0f / static_cast<float>(soldiers.size()));
    for (const map::MapObjectPtr& soldier : soldiers) {
        const math::vec3 position = soldier->CurrentState().Transformation.GetPosition();
        // Two on one spot both get the zero direction and stay where they are.
        const math::vec3 target = position + math::Normalize(position - centre) * ScatterDistance;
        Post(CommandMove, soldier->GetId(), 0, 0, target.x, target.y, target.z);
    }
}

void ButtonsDialog::OnStop(const gui::Message& /*message*/) {
    if (Live()) {
        // StopAll makes no sound itself, unlike the other immediate orders, so the click sound is
        // played here and a direct call stays silent.
        Play(kOrderSound);
        StopAll();
    }
}

void ButtonsDialog::OnSearchMines(const gui::Message& /*message*/) {
    if (Live()) {
        SearchMines();
    }
}

void ButtonsDialog::OnUnload(const gui::Message& /*message*/) {
    if (Live()) {
        // Any nonzero flag becomes exactly 1 in the record.
        Unload(QueueFlag != 0 ? 1 : 0);
    }
}

void ButtonsDialog::OnScatter(const gui::Message& /*message*/) {
    if (Live()) {
        ScatterSoldiers();
    }
}

// Menu, pause and hide act without the Live() test that guards the order handlers above.
void ButtonsDialog::OnMenu(const gui::Message& /*message*/) { OpenGameMenu(); }
void ButtonsDialog::OnPause(const gui::Message& /*message*/) { PauseGame(); }
void ButtonsDialog::OnHide(const gui::Message& /*message*/) { SwapOrdersPanels(); }

// ---- ClosedButtonsDialog ------------------------------------------------------------------------

GUI_BEGIN_MESSAGE_MAP(ClosedButtonsDialog, InGamePanel)
    GUI_ON_MESSAGE(ClosedButtonsDialog, gui::MsgNotify, 0, ClosedButtonsDialog::kMenuButton, OnMenu),
    GUI_ON_MESSAGE(ClosedButtonsDialog, gui::MsgNotify, 0, ClosedButtonsDialog::kPauseButton, OnPause),
    GUI_ON_MESSAGE(ClosedButtonsDialog, gui::MsgNotify, 0, ClosedButtonsDialog::kShowButton, OnShowPanel),
GUI_END_MESSAGE_MAP()

ClosedButtonsDialog::ClosedButtonsDialog(gui::Window* owner) : InGamePanel(kResource, owner) {}

// The backdrop has the same control id as in the open panel, but the menu and pause buttons have
// their own, so the constants of the two classes are not interchangeable.
void ClosedButtonsDialog::BindControls() {
    ReplaceControl(kMenuButton, &m_menu);
    ReplaceControl(kPauseButton, &m_pause);
    ReplaceControl(kShowButton, &m_show);
    ReplaceControl(kBackdrop, &m_backdrop);
}

void ClosedButtonsDialog::OnMenu(const gui::Message& /*message*/) { OpenGameMenu(); }
void ClosedButtonsDialog::OnPause(const gui::Message& /*message*/) { PauseGame(); }
// The same call as the open panel's hide button makes, so one swap serves both directions.
void ClosedButtonsDialog::OnShowPanel(const gui::Message& /*message*/) { SwapOrdersPanels(); }
