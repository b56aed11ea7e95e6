#pragma once
// The root screen: the one top-level screen of the game, built from interface resource 1 and
// shown by the application for the whole run. Its pages of menu buttons (0 main, 1 game, 2
// network, 3 new game, 4 picture) lead to the settings, profile and game selection dialogs,
// which it runs modally over itself. Starting, loading and saving missions and network play
// come with the mission's window and the lobby: until then their buttons say so plainly.

#include <string>

#include "GUI/Dialog.h"

class StartDialog : public gui::Dialog {
public:
    static constexpr int kResource = 1;

    enum Control : int {
        kGameButton = 1000,
        kSettingsButton = 1001,
        kExitButton = 1002,
        kContinueButton = 1003,
        kPlaceholderButton = 1084,
        kMainPicture = 1091,
        kPicturePageFrame = 1090,
        kShowButton = 1092,
        kPicture = 1093,
        kPictureBackButton = 1094,
        kHideButton = 1095,
        kNetworkButton = 1096,
        kPictureButton = 1097,
        kNewGameButton = 1099,
        kLoadButton = 1100,
        kSaveButton = 1101,
        kGameBackButton = 1102,
        kCampaignButton = 1103,
        kSingleMissionButton = 1104,
        kNewGameBackButton = 1105,
        kHostButton = 1106,
        kJoinButton = 1107,
        kNetworkLoadButton = 1108,
        kNetworkBackButton = 1109,
        kNetworkNote = 1205,
    };
    enum Page : int { PageMain = 0, PageGame = 1, PageNetwork = 2, PageNewGame = 3, PagePicture = 4 };

    // Without owner.
    StartDialog();
    ~StartDialog() override;

    GUI_DECLARE_MESSAGE_MAP();

    // Positions A and B of the settings button, control 1084 disabled, page 0.
    void InitDialog() override;
    // Every control of the table must be in the resource: a resource without one fails here,
    // naming it, rather than a page that cannot be left.
    void BindControls() override;
    // Menu music while shown; the game's sounds wait meanwhile.
    void OnShow(bool show) override;

    // Only when no profile was loaded at start-up: the first profile folder whose profile loads,
    // else a new profile named through the name dialog.
    void ChooseProfile();
    // After the window size or the fullscreen mode changed: centred in the client area.
    void OnResize();
    // Every frame: the mission window updates the mission's presentation.
    void UpdateGame();
    // Every frame: advances a loaded mission unless the game clock is paused.
    void StepGame();
    // Before a frame is drawn: the mission window prepares the map's draw lists.
    void RenderShadows();
    // At mission start in the action-playback modes: the mission window is driven by recorded
    // input.
    void SetActionPlayback();
    // The mouse entered (true) or left (false) the main window.
    void SetEdgeScrolling(bool enabled);

    // Sets every control's visibility and enabled state for `page`.
    void ShowPage(int page);
    int GetPage() const { return m_page; }
    // True when no mission is loaded or the player agreed to leave it.
    bool ConfirmLeaveGame();

    virtual void OnNewGame(const gui::Message& message);
    virtual void OnLoadGame(const gui::Message& message);
    virtual void OnGameMenuBack(const gui::Message& message);
    virtual void OnCampaign(const gui::Message& message);
    virtual void OnSingleMission(const gui::Message& message);
    virtual void OnNewGameBack(const gui::Message& message);
    virtual void OnGamePage(const gui::Message& message);
    virtual void OnNetworkPage(const gui::Message& message);
    virtual void OnSettings(const gui::Message& message);
    virtual void OnPicturePage(const gui::Message& message);
    // Logs "Mission terminated" and asks the application to quit.
    virtual void OnExit(const gui::Message& message);
    virtual void OnNetworkLoad(const gui::Message& message);
    virtual void OnNetworkBack(const gui::Message& message);
    virtual void OnPictureBack(const gui::Message& message);
    virtual void OnHidePicture(const gui::Message& message);
    virtual void OnShowPicture(const gui::Message& message);

    // Offered by the join screen; from the configuration.
    std::wstring HostAddress;

private:
    gui::Window& Control(int id) const;
    void ShowControl(int id, bool visible);
    void EnableControl(int id, bool enabled);
    bool HasSavedGames() const;
    // Runs the game selector in `mode`; true when it ended with OK.
    bool RunSelector(int mode);
    void ClickSound() const;

    int m_page = PageMain;
    gui::Rect m_settingsAtA;
    gui::Rect m_settingsAtB;
    bool m_actionPlayback = false;
    bool m_edgeScrolling = false;
};
