#pragma once
// The strategic map: the full-screen dialog that takes the battlefield's place when the player
// opens it (Tab, or the minimap's button). It holds the view of the whole map
// (StrategicMapWindow) and, on its units page, the order buttons, the stop button and the cargo
// chooser (IconContainer) for the strategic object selected on the view; on its objectives page
// the current player's objectives (ObjectiveListBox) with the chosen one's text in the list's
// place on demand, the briefing speech button, and the view shows the briefing picture with the
// objectives' icons. The objective chosen is the one the game window tracks. Before a mission
// the screen runs modally as the briefing, with the clock held, until its Start button ends it.
// Escape, Tab and the close button go back to the battlefield; Space pauses. A top-level dialog
// without owner; while it is shown it is the active window and takes the keys. Main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GUI/Button.h"
#include "GUI/FixedButton.h"
#include "GUI/Label.h"
#include "GUI/Picture.h"
#include "GUI/ScrollBar.h"
#include "Game/Interface/IconContainer.h"
#include "Game/Interface/InGamePanel.h"
#include "Game/Interface/ObjectiveListBox.h"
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
    // Every frame while shown: the view's unit buttons on the units page; on the objectives page
    // the end of the speech and the list rebuilt when an objective changed.
    void Update();
    bool IsUnitsPage() const { return m_unitsTab.IsPressed(); }
    bool IsObjectivesPage() const { return m_objectivesTab.IsPressed(); }
    // The modal briefing runs.
    bool IsBriefing() const { return m_briefing; }
    // The screen shown modally on its objectives page with the speech playing until Start (or
    // the dialog's Enter and Escape) ends it; then the units page, hidden.
    void RunBriefing();
    // Each turn of the briefing's loop: the speech's end and the objectives' changes.
    void OnIdle() override;
    void ShowObjectivesPage();
    // On: the current player's briefing sound as the interface stream; off: the stream stopped
    // when this screen started it.
    void PlayBriefing(bool on);
    bool IsSpeechPlaying() const { return m_speechPlaying; }
    // The list rebuilt from the current player's objectives when one came, went or changed its
    // state, without the disabled ones and those of a state outside the five; the selection kept
    // unless its objective left the list.
    void RefreshObjectiveList();
    // The objective (or none) chosen in the list, its text in the description, and tracked.
    void SelectObjective(const scripts::MissionObjectivePtr& objective);
    // The objective chosen in the list while the objectives page shows, else null.
    scripts::MissionObjectivePtr GetSelectedObjective() const;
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
    ObjectiveListBox& GetObjectiveList() { return m_objectiveList; }
    ObjectiveDescription& GetObjectiveText() { return m_objectiveText; }
    GameWindow* GetScreenGameWindow() const { return m_game; }

private:
    void OnClose(const gui::Message& message);
    void OnStop(const gui::Message& message);
    void OnUnitsTab(const gui::Message& message);
    void OnObjectivesTab(const gui::Message& message);
    void OnStart(const gui::Message& message);
    void OnSpeech(const gui::Message& message);
    void OnObjectiveSelected(const gui::Message& message);
    void OnObjectiveOpened(const gui::Message& message);
    // The list's item whose data is the objective; -1 without.
    int FindObjectiveItem(const scripts::MissionObjective* objective) const;
    void OnOrderButton(const gui::Message& message);
    void UncheckOrders();
    gui::Window* Control(int id) const { return FindChild(id); }
    void ShowBriefingPicture();
    void ShowControl(int id, bool show) const;
    void EnableControl(int id, bool enable) const;

    bool m_speechPlaying = false;
    GameWindow* m_game;
    gui::Label m_caption;
    gui::Label m_hint;
    gui::Label m_unitName;
    gui::Button m_close;
    gui::Button m_start;
    TabButton m_objectivesTab;
    TabButton m_unitsTab;
    gui::FixedButton m_speech;
    gui::Picture m_speechPicture;
    StrategicMapWindow m_view;
    ObjectiveListBox m_objectiveList;
    ObjectiveDescription m_objectiveText;
    gui::ScrollBar m_objectiveScroll;
    std::array<OrderButton, 7> m_orders{OrderButton(1), OrderButton(2), OrderButton(3), OrderButton(4),
                                        OrderButton(5), OrderButton(6), OrderButton(7)};
    gui::Button m_stop;
    IconContainer m_chooser;
    std::int32_t m_orderMode = 0;
    bool m_briefing = false;
    // The states of the current player's objectives when the list was last built.
    std::map<const scripts::MissionObjective*, std::pair<scripts::MissionObjectivePtr, std::int32_t>> m_stateCache;
};
