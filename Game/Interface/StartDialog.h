#pragma once
// The root screen: the one top-level screen of the game, built from interface resource 1 and
// shown by the application for the whole run. Its pages of menu buttons (0 main, 1 game, 2
// network, 3 new game, 4 picture) lead to the settings, profile and game selection dialogs,
// which it runs modally over itself. It starts single and campaign missions in a GameWindow of
// its own behind the loading screen, and ends, restarts and continues them as that window
// reports. It hosts and joins network games through the game selector and the lobby, and gives
// the mission's players to the lobby's positions. Loading and saving games come with the saved
// games: until then their buttons say so plainly.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GUI/Dialog.h"
#include "GameCommon/CampaignList.h"
#include "Network/NetPacket.h"

class GameSelectorDialog;
class GameWindow;
class MultiplayerDialog;
class ProgressBarMorph;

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
    };
    enum Page : int { PageMain = 0, PageGame = 1, PageNetwork = 2, PageNewGame = 3, PagePicture = 4 };
    // What the current or next mission is.
    enum Kind : std::int32_t { KindSingle = 0, KindCampaign = 1, KindHost = 2, KindJoin = 3 };
    // The loading screen's range and its last steps: the map loaded, the panels made.
    static constexpr double kLoadRange = 20.0;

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
    // Every frame: advances a loaded mission unless the game clock is paused, then the
    // particles and the mission window's selection.
    void StepGame();
    // Before a frame is drawn: the mission window prepares the map's draw lists.
    void RenderShadows();
    // At mission start in the action-playback modes: the mission window is driven by recorded
    // input.
    void SetActionPlayback();

    // Loads the mission file as the kind says, behind the loading screen, and shows the mission
    // window. A mission that does not load leaves no window and shows page 1.
    void StartGame();
    // The mouse entered (true) or left (false) the main window: the mission window's edge
    // scrolling follows.
    void SetEdgeScrolling(bool enabled);

    // Sets every control's visibility and enabled state for `page`.
    void ShowPage(int page);
    int GetPage() const { return m_page; }
    // True when no mission is loaded or the player agreed to leave it.
    bool ConfirmLeaveGame();

    // Shows the paused mission again and lets its clock run.
    virtual void OnContinue(const gui::Message& message);
    virtual void OnNewGame(const gui::Message& message);
    virtual void OnLoadGame(const gui::Message& message);
    // Saves the running mission under a name the selector asks for (outside network games).
    virtual void OnSaveGame(const gui::Message& message);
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
    // The network page's Host and Join: the game selector, then the lobby, then the mission.
    virtual void OnHostGame(const gui::Message& message);
    virtual void OnJoinGame(const gui::Message& message);
    virtual void OnNetworkLoad(const gui::Message& message);
    virtual void OnNetworkBack(const gui::Message& message);
    virtual void OnPictureBack(const gui::Message& message);
    virtual void OnHidePicture(const gui::Message& message);
    virtual void OnShowPicture(const gui::Message& message);

    // The mission window's reports (control id 500). The player asked for the menu: the clock
    // is held and page 1 shows.
    virtual void OnGameMenu(const gui::Message& message);
    // Leave to the menu, go on to the campaign's next mission, restart. The mission window that
    // sent them is still running its own code: they are acted on at the next frame step, once
    // that code has returned.
    virtual void OnGameEnded(const gui::Message& message);
    virtual void OnMissionOver(const gui::Message& message);
    virtual void OnRestartMission(const gui::Message& message);
    // The loading screen's last two steps: 95 per cent once the map is loaded, all once the
    // panels exist.
    virtual void OnMapLoaded(const gui::Message& message);
    virtual void OnInterfaceReady(const gui::Message& message);
    // The mission's players exist: outside a network game each is a person's exactly when it
    // is the current player. In a network game each takes the first lobby position of its
    // colour: a closed one removes it, any other gives it its alliance, country and the name of
    // the position's player, and the position of this peer makes it the current player.
    virtual void AssignPlayers(const gui::Message& message);

    // The host's flow: selector and lobby until the lobby starts the game or the selector is
    // left. A cancelled lobby goes back to the selector.
    void HostGame(GameSelectorDialog& selector, MultiplayerDialog& lobby);
    // The client's flow: with a host address the lobby joins it at once and a cancel ends the
    // join; else the selector's server, and a cancelled lobby goes back to the selector. The
    // mission loaded is the one the joined session offers.
    void JoinGame(GameSelectorDialog& selector, MultiplayerDialog& lobby);

    // ---- Read by the application and the tests ----------------------------------------------
    GameWindow* GetGameWindow() const { return m_gameWindow.get(); }
    ProgressBarMorph* GetLoadingScreen() const { return m_loading; }
    std::int32_t GetKind() const { return m_kind; }
    const std::wstring& GetMissionFile() const { return m_missionFile; }
    // The saved game the running mission was loaded from; empty for a mission started anew.
    const std::wstring& GetSavedGame() const { return m_savedGame; }
    bool IsCampaign() const { return m_campaign; }
    const std::vector<network::LobbySlot>& GetSlotTable() const { return m_slots; }
    const std::vector<std::wstring>& GetAssignedNames() const { return m_assignedNames; }
    std::int32_t GetNextMission() const { return m_nextMission; }

    // Offered by the join screen; from the configuration.
    std::wstring HostAddress;

private:
    class LoadingScreen;
    // Counts the calls into the mission window in progress.
    class WindowCall;

    gui::Window& Control(int id) const;
    void ShowControl(int id, bool visible);
    void EnableControl(int id, bool enabled);
    bool HasSavedGames() const;
    // Runs the game selector in `mode`; true when it ended with OK (a selector that could not
    // run counts as cancelled), with the chosen name in `name`.
    bool RunSelector(int mode, std::wstring* name = nullptr);
    void ClickSound() const;
    // The root screen shown on `page`.
    void ShowMenu(int page);
    // Both releasing the loading bar's cap and setting its position, while a mission loads.
    void RaiseLoadingBar(double position);

    // A new mission window over the client area, reporting to this screen, and the mission
    // file loaded into it behind the loading screen; with `beginTurns` the turns begin afresh
    // and, in a network game, the screen waits until every other player has loaded too. False,
    // with neither window nor loading screen left and page 1 shown, when no mission is loaded.
    bool LoadGameWindow(bool beginTurns);
    // The saved game `file` of the profile's saves folder in a new mission window, resumed:
    // no briefing, no wait for peers. Only a file the folder lists is loaded.
    void LoadSavedGame(const std::wstring& file);
    void WaitForPeers(ProgressBarMorph& screen);
    // The briefing on the strategic map, with the clock held while it runs.
    void RunBriefing();
    // The mission window shown and the recordings started.
    void RunGameWindow();
    // "Mission terminated" and the game clock stopped.
    void StopMission();
    // StopMission, the network session closed, no window.
    void EndMission();
    // As host the session is ended for everyone; as client this peer leaves it.
    void CloseNetworkSession();
    // The lobby's table taken and the network mission started.
    void StartNetworkGame(std::int32_t kind, const std::wstring& mission, const MultiplayerDialog& lobby);
    // The campaign's mission at the next-mission index becomes the mission file; false when
    // the campaign has no such mission or there is no campaign of that name.
    bool TakeNextCampaignMission();
    // What OnGameEnded, OnMissionOver and OnRestartMission asked for, once no call into the
    // mission window is in progress.
    void RunPendingEnd();

    std::unique_ptr<GameWindow> m_gameWindow;
    // While a mission loads; owned by the LoadingScreen of that load.
    ProgressBarMorph* m_loading = nullptr;
    int m_windowCalls = 0;
    int m_pendingEnd = 0;
    std::int32_t m_kind = KindSingle;
    std::wstring m_missionFile;
    // Set while the mission comes from a saved game: a restart loads that file again.
    std::wstring m_savedGame;
    // The lobby's positions of the network game, in the host's order, and the names of the
    // players given to the mission's players.
    std::vector<network::LobbySlot> m_slots;
    std::vector<std::wstring> m_assignedNames;
    std::vector<CampaignData> m_campaigns;
    bool m_campaign = false;
    std::wstring m_campaignName;
    std::int32_t m_nextMission = 0;

    int m_page = PageMain;
    gui::Rect m_settingsAtA;
    gui::Rect m_settingsAtB;
    bool m_edgeScrolling = false;
};
