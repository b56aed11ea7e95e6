#pragma once
// The strategic map: the full-screen dialog that takes the battlefield's place when the player
// opens it (Tab, or the minimap's button). It holds the view of the whole map
// (StrategicMapWindow) and, on its units page, the order buttons, the stop button and the cargo
// chooser (IconContainer) for the strategic object selected on the view. The objectives page
// waits for the mission objectives: its tab stays disabled and says so. Escape, Tab and the
// close button go back to the battlefield; Space pauses. A top-level dialog without owner; while
// it is shown it is the active window and takes the keys. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "GUI/Button.h"
#include "GUI/FixedButton.h"
#include "GUI/Label.h"
#include "Game/Interface/IconContainer.h"
#include "Game/Interface/InGamePanel.h"
#include "Game/Interface/StrategicMapWindow.h"
#include "GameComponents/GameObjects/core/GameObject.h"

class GameWindow;

class StrategicMap : public InGamePanel {
public:
    static constexpr int kResource = 12;
    static constexpr int kView = 1071;
    static constexpr int kCaption = 1072;
    static constexpr int kHint = 1073;
    static constexpr int kUnitName = 1069;
    static constexpr int kClose = 1070;
    static constexpr int kStart = 1112;
    static constexpr int kSpeech = 1110;
    static constexpr int kSpeechPicture = 1111;
    static constexpr int kObjectivesTab = 1052;
    static constexpr int kUnitsTab = 1054;
    static constexpr int kObjectiveList = 1087;
    static constexpr int kObjectiveText = 1088;
    static constexpr int kObjectiveScroll = 1089;
    static constexpr int kStop = 1064;
    static constexpr int kChooser = 1074;
    static constexpr int kChooserScroll = 1075;
    // The order buttons in the order of their numbers 1 to 7.
    static constexpr int kOrderIds[7] = {1066, 1067, 1068, 1065, 1076, 1085, 1086};
    static constexpr int kMoveButton = 1066;
    static constexpr int kFireButton = 1067;
    static constexpr int kUnloadButton = 1065;
    static constexpr int kStartPlanesButton = 1076;
    // The hint of the disabled objectives tab (Locale.lng).
    static constexpr int kObjectivesHintId = 2420;
    static constexpr std::uint32_t kStopCommand = 7;
    // Key codes the screen takes before its controls.
    static constexpr int KeyEscape = 1;
    static constexpr int KeyTab = 15;
    static constexpr int KeySpace = 57;

    // A tab goes down on the press and stays down: clicking it again only shows its page again.
    class TabButton : public gui::FixedButton {
    public:
        GUI_DECLARE_MESSAGE_MAP();
        void OnLButtonDown(const gui::Message& message) override;
        void OnLButtonUp(const gui::Message& message) override;
        void OnLButtonDblClk(const gui::Message& message) override;
    };

    class OrderButton : public gui::FixedButton {
    public:
        explicit OrderButton(std::int32_t number = 0) : Number(number) {}
        std::int32_t Number;
    };

    explicit StrategicMap(GameWindow* gameWindow);
    GUI_DECLARE_MESSAGE_MAP();

    // A top-level dialog, never a child.
    bool PreCreate(gui::WindowCreateParams& params) override;
    void BindControls() override;
    void InitDialog() override;
    // Every frame while shown: the view's unit buttons on the units page.
    void Update();
    bool IsUnitsPage() const { return m_unitsTab.IsPressed(); }
    bool IsObjectivesPage() const { return m_objectivesTab.IsPressed(); }
    // The modal briefing runs (never yet: the briefing comes with the mission objectives).
    bool IsBriefing() const { return m_briefing; }
    std::int32_t GetOrderMode() const { return m_orderMode; }
    // Every other order button up; the mode the button's number when it is down, else 0.
    void SetOrderMode(OrderButton* button);
    void ShowUnitsPage();
    // The buttons and the chooser for the unit, or for none.
    void ShowUnit(const objects::GameObjectPtr& unit);
    // The chooser rebuilt from the unit's cargo, keeping the choice.
    void RefreshCargo(const objects::GameObject& unit);
    // The members of the unit's cargo of the chosen kinds, up to the chosen numbers, in the
    // cargo's order.
    std::vector<objects::GameObjectPtr> GetCargoChoice(const objects::GameObject& unit) const;
    void ClearCargoChoice();
    void SetHint(const std::wstring& text);
    void RemoveDeadButtons() { m_view.RemoveDeadButtons(); }
    // The screen log at the view's bottom-left corner.
    void PlaceScreenLog() const;
    // Shown: the tooltips in the hint line and the units page; hidden: no tooltip line.
    void OnShow(bool show) override;
    // Escape and Tab (without Alt) go back to the battlefield; Space pauses and goes on.
    bool PreTranslateMessage(const gui::Message& message) override;

    StrategicMapWindow& GetView() { return m_view; }
    IconContainer& GetChooser() { return m_chooser; }
    OrderButton& GetOrderButton(int number) { return m_orders[static_cast<std::size_t>(number - 1)]; }
    gui::Button& GetStopButton() { return m_stop; }
    gui::Label& GetHintLine() { return m_hint; }
    GameWindow* GetScreenGameWindow() const { return m_game; }

private:
    void OnClose(const gui::Message& message);
    void OnStop(const gui::Message& message);
    void OnUnitsTab(const gui::Message& message);
    void OnOrderButton(const gui::Message& message);
    void UncheckOrders();
    gui::Window* Control(int id) const { return FindChild(id); }
    void ShowControl(int id, bool show) const;
    void EnableControl(int id, bool enable) const;

    GameWindow* m_game;
    gui::Label m_caption;
    gui::Label m_hint;
    gui::Label m_unitName;
    gui::Button m_close;
    gui::Button m_start;
    TabButton m_objectivesTab;
    TabButton m_unitsTab;
    StrategicMapWindow m_view;
    std::array<OrderButton, 7> m_orders{OrderButton(1), OrderButton(2), OrderButton(3), OrderButton(4),
                                        OrderButton(5), OrderButton(6), OrderButton(7)};
    gui::Button m_stop;
    IconContainer m_chooser;
    std::int32_t m_orderMode = 0;
    bool m_briefing = false;
};
