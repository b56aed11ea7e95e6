#pragma once
// The orders panel in the bottom-right corner of the battlefield, in its two forms. The open one
// shows the orders the selection offers: eleven order buttons arm an order of the game window,
// which the next click on the map carries out; the stop, search-mines, unload and scatter
// buttons post their orders at once; the menu, pause and hide buttons are always there. The
// closed form keeps only the menu, pause and show buttons.
//
// Every order leaves as command records through the mission (Mission::PostCommand), a turn later
// on every peer: nothing here changes a game object. Main thread only.

#include <cstdint>
#include <utility>
#include <vector>

#include "Game/Interface/InGamePanel.h"
#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GUI/Button.h"
#include "GUI/FixedButton.h"
#include "GUI/Picture.h"

// A button that only ever goes down when pressed: a click on a button already down arms its
// order again; only the game window or another order takes it up.
class UnitOrderButton : public gui::FixedButton {
public:
    void OnPress() override;
};

class ButtonsDialog : public InGamePanel {
public:
    static constexpr int kResource = 4;
    // The order buttons and the armed order of the game window each arms, in the panel's order.
    enum OrderButton : int { Move, Fire, Assault, GroundAttack, Rotate, Mines, Refuel, Supply, Heal, Repair, Binoculars, OrderButtonCount };
    static constexpr int kOrderIds[OrderButtonCount] = {1019, 1018, 1021, 1038, 1020, 1043, 1083, 1117, 1183, 1182, 1204};
    static constexpr std::int32_t kArmedOrders[OrderButtonCount] = {1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14};
    static constexpr int kStopButton = 1023;
    static constexpr int kSearchMinesButton = 1053;
    static constexpr int kUnloadButton = 1044;
    static constexpr int kScatterButton = 1187;
    static constexpr int kMenuButton = 1036;
    static constexpr int kPauseButton = 1022;
    static constexpr int kHideButton = 1040;
    static constexpr int kBackdrop = 1041;
    // How far Scatter sends each soldier from the group's centre.
    static constexpr float ScatterDistance = 5.0f;
    // The rows of the button table.
    static constexpr std::size_t kTableRows = 15;

    explicit ButtonsDialog(gui::Window* owner);
    GUI_DECLARE_MESSAGE_MAP();

    bool PreCreate(gui::WindowCreateParams& params) override;
    void BindControls() override;
    // The controls bound, the selection's buttons hidden, the button table filled.
    void InitDialog() override;

    // The buttons for the current selection: those its objects offer shown, those they can give
    // now enabled; an empty selection hides them all.
    void UpdateButtons();
    // The fifteen buttons that depend on the selection.
    void ShowButtons(bool show);
    void EnableButtons(bool enable);
    // Every order button but the one arming `armed` up, with notification (0: all of them).
    void UncheckOtherOrders(std::int32_t armed);
    // The button arming `armed` up, with notification.
    void UncheckOrder(std::int32_t armed);
    // The button arming `armed` pressed as a click presses it, when it is enabled; false when it
    // is not (or there is none).
    bool PressOrder(std::int32_t armed);
    void OnOrderButtonChanged(UnitOrderButton& button, std::int32_t armed);

    // The immediate orders; each does nothing while its button is disabled.
    void StopAll();
    void Unload(std::int32_t queue);
    void SearchMines();
    void ScatterSoldiers();

    // The queue flag the unload button gives its orders (Shift held).
    std::uint8_t QueueFlag = 0;

    UnitOrderButton& GetOrderButton(int index) { return m_orders[index]; }
    gui::Button& GetStopButton() { return m_stop; }
    gui::Button& GetSearchMinesButton() { return m_searchMines; }
    gui::Button& GetUnloadButton() { return m_unload; }
    gui::Button& GetScatterButton() { return m_scatter; }
    // The fifteen in the table's order, then scatter.
    std::vector<gui::ButtonBase*> SelectionButtons();
    // {button, command id}: the fifteen rows; lookups take the first row of an id.
    const std::vector<std::pair<gui::ButtonBase*, std::int32_t>>& GetButtonTable() const { return m_table; }

private:
    void OnOrder(const gui::Message& message);
    void OnStop(const gui::Message& message);
    void OnSearchMines(const gui::Message& message);
    void OnUnload(const gui::Message& message);
    void OnScatter(const gui::Message& message);
    void OnMenu(const gui::Message& message);
    void OnPause(const gui::Message& message);
    void OnHide(const gui::Message& message);
    void Post(std::int32_t type, std::int32_t objectId, std::int32_t argument, std::int32_t queue, float x, float y,
              float z) const;
    int IndexOfArmed(std::int32_t armed) const;

    UnitOrderButton m_orders[OrderButtonCount];
    gui::Button m_stop;
    gui::Button m_searchMines;
    gui::Button m_unload;
    gui::Button m_scatter;
    gui::Button m_menu;
    gui::Button m_pause;
    gui::Button m_hide;
    gui::Picture m_backdrop;
    std::vector<std::pair<gui::ButtonBase*, std::int32_t>> m_table;
    // The order menu of one selected object at a time, kept for its room.
    std::vector<objects::GameObjectOrderCommandDescPtr> m_orderMenu;
};

class ClosedButtonsDialog : public InGamePanel {
public:
    static constexpr int kResource = 8;
    static constexpr int kMenuButton = 1035;
    static constexpr int kPauseButton = 1034;
    static constexpr int kShowButton = 1039;
    static constexpr int kBackdrop = 1041;

    explicit ClosedButtonsDialog(gui::Window* owner);
    GUI_DECLARE_MESSAGE_MAP();
    void BindControls() override;

private:
    void OnMenu(const gui::Message& message);
    void OnPause(const gui::Message& message);
    void OnShowPanel(const gui::Message& message);

    gui::Button m_menu;
    gui::Button m_pause;
    gui::Button m_show;
    gui::Picture m_backdrop;
};
