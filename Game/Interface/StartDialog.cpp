/*
 * Runs the game's root menu and the life of the mission window behind it. The buttons switch pages
 * or set the mission file, the kind of game and, for network games, the lobby's slots, and then go
 * through StartGame, LoadGameWindow and RunGameWindow; a saved game enters at LoadGameWindow.
 * While a mission loads, a loading screen stands in for the menu and the window's notifications
 * move its bar and assign the players. When a mission ends or restarts, the window's notification
 * is only recorded, and UpdateGame or StepGame carries it out once no call into the window is
 * running. That rule, kept by m_pendingEnd and m_windowCalls, is what allows the window to be
 * destroyed here.
 */
#include "Game/Interface/StartDialog.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/IniFile.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/Progress.h"
#include "BaseComponents/StringUtils.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/Renderer.h"
#include "Engine/sound/SoundManager.h"
#include "GUI/MessageBoxDialog.h"
#include "GUI/WindowManager.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/GameApplication/GameProfile.h"
#include "Game/Interface/GameSelectorDialog.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/MultiplayerDialog.h"
#include "Game/Interface/NewProfileDialog.h"
#include "Game/Interface/ProgressBarMorph.h"
#include "Game/Interface/SettingsDialog.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionType.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/partsys/PartSysManager.h"
#include "Network/NetInterface.h"
#include "Network/Network.h"

namespace {

// Two separate music channels, so that OnShow can fade one out while it starts the other.
constexpr int kMusicMenu = 0;
constexpr int kMusicMission = 1;

// The save button's tooltip in a network game.
constexpr int kNoNetworkSaveTip = 2004;
constexpr wchar_t kNoNetworkLoad[] =
    L"Saved network games cannot be resumed together; load it from the Game page to play it alone.";

bool MissionLoaded() { return Mission::Instance().IsLoaded(); }

GameProfile& Profile() { return GameApplication::Instance().GetProfile(); }

// Writes the current profile's name to the application's ini file. An unnamed profile writes
// nothing, so the name stored before stays in place.
void StoreProfileName() {
    const std::wstring& name = Profile().Name;
    if (name.empty()) {
        return;
    }
    common::IniFile ini(GameApplication::Instance().GetIniPath());
    ini.section = L"PlayerProfile";
    ini.SetString(L"Name", name);
}

// The mission type a kind of game loads as.
std::int32_t MissionTypeOf(std::int32_t kind) {
    // Hosted and joined games both fall to the default and load as multiplayer missions; the
    // difference between them matters only to the network session, not to the map.
    switch (kind) {
    case StartDialog::KindSingle:
        return MissionSingle;
    case StartDialog::KindCampaign:
        return MissionCampaign;
    default:
        return MissionMulti;
    }
}

common::Timer& GameTimer() { return managers::TimeManager::Instance().GetTimer(); }

}  // namespace

// The loading screen of one load: over the whole client area, the root screen hidden, the
// registered progress for as long as it lives, and unregistered before it goes, however the
// load ends.
class StartDialog::LoadingScreen {
public:
    // The order matters: the screen must exist before it is registered as the current progress,
    // and its range is set before the first position is given. The root is hidden before the
    // screen is shown, and m_loading is set last, so RaiseLoadingBar reaches only a screen that is
    // fully set up.
    explicit LoadingScreen(StartDialog& root) : m_root(root) {
        m_screen.Create(gui::WindowCreateParams{gui::WindowOverlapped | gui::WindowVisible,
                                                GameApplication::Instance().GetClientArea(), nullptr, 0});
        m_registered.emplace(&m_screen);
        m_screen.SetRange(0.0, kLoadRange);
        m_screen.Reset();
        m_root.Show(false);
        m_screen.Show(true);
        m_screen.SetPosition(0.0);
        m_root.m_loading = &m_screen;
    }
    // The root's pointer is cleared first, so that a notification arriving from here on finds no
    // bar to move. The registration is then ended while the screen it points to is still alive.
    ~LoadingScreen() {
        m_root.m_loading = nullptr;
        m_registered.reset();
    }
    LoadingScreen(const LoadingScreen&) = delete;
    LoadingScreen& operator=(const LoadingScreen&) = delete;

    ProgressBarMorph& Screen() { return m_screen; }

private:
    StartDialog& m_root;
    ProgressBarMorph m_screen;
    std::optional<common::CurrentProgress::Scope> m_registered;
};

// Marks, for as long as it lives, that a call into the mission window is on the stack.
// RunPendingEnd does nothing while the count is above zero, so the window cannot be destroyed
// beneath its own method. It is a count and not a flag because calls nest: a frame drawn during a
// load takes it from 1 to 2 and back to 1, and the end still waits. The destructor lowers it on
// exceptions too.
class StartDialog::WindowCall {
public:
    explicit WindowCall(StartDialog& root) : m_root(root) { ++m_root.m_windowCalls; }
    ~WindowCall() { --m_root.m_windowCalls; }
    WindowCall(const WindowCall&) = delete;
    WindowCall& operator=(const WindowCall&) = delete;

private:
    StartDialog& m_root;
};

// The menu's buttons all notify with code 0 and are told apart by control id. The mission window's
// notifications share one control id and are told apart by code, so LoadGameWindow must create the
// window with GameWindow::ControlId for them to arrive here.
GUI_BEGIN_MESSAGE_MAP(StartDialog, gui::Dialog)
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kGameButton, OnGamePage),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kNetworkButton, OnNetworkPage),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kSettingsButton, OnSettings),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kPictureButton, OnPicturePage),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kExitButton, OnExit),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kContinueButton, OnContinue),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kNewGameButton, OnNewGame),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kLoadButton, OnLoadGame),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kSaveButton, OnSaveGame),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kGameBackButton, OnGameMenuBack),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kCampaignButton, OnCampaign),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kSingleMissionButton, OnSingleMission),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kNewGameBackButton, OnNewGameBack),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kHostButton, OnHostGame),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kJoinButton, OnJoinGame),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kNetworkLoadButton, OnNetworkLoad),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kNetworkBackButton, OnNetworkBack),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kPictureBackButton, OnPictureBack),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kHideButton, OnHidePicture),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kShowButton, OnShowPicture),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, GameWindow::NotifyCancel, GameWindow::ControlId, OnGameMenu),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, GameWindow::NotifyGameEnded, GameWindow::ControlId, OnGameEnded),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, GameWindow::NotifyMissionOver, GameWindow::ControlId, OnMissionOver),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, GameWindow::NotifyRestart, GameWindow::ControlId, OnRestartMission),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, GameWindow::NotifyMapLoaded, GameWindow::ControlId, OnMapLoaded),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, GameWindow::NotifyInterfaceReady, GameWindow::ControlId,
                   OnInterfaceReady),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, GameWindow::NotifyPlayersLoaded, GameWindow::ControlId,
                   AssignPlayers),
GUI_END_MESSAGE_MAP()

StartDialog::StartDialog() : gui::Dialog(kResource, nullptr) {}

// The mission window goes first, while the other members of this dialog are still there for
// anything it calls back during its destruction.
StartDialog::~StartDialog() { m_gameWindow.reset(); }

// Looks a control up by id and throws when the resource lacks it, so callers can use the reference
// without a check.
gui::Window& StartDialog::Control(int id) const {
    gui::Window* control = FindChild(id);
    if (!control) {
        throw common::failure(L"The root screen's resource has no control %d") % id;
    }
    return *control;
}

void StartDialog::ShowControl(int id, bool visible) { Control(id).Show(visible); }

void StartDialog::EnableControl(int id, bool enabled) { Control(id).SetEnabled(enabled); }

// Looks up each control the pages use and drops the result: a resource that lacks one fails here
// with its id, and not later when some page is first shown. An id newly used by ShowPage belongs
// in this list too.
void StartDialog::BindControls() {
    for (const int id : {kGameButton, kSettingsButton, kExitButton, kContinueButton, kPlaceholderButton, kMainPicture,
                         kPicturePageFrame, kHideButton, kPicture, kPictureBackButton, kShowButton, kNetworkButton,
                         kPictureButton, kNewGameButton, kLoadButton, kSaveButton, kGameBackButton, kCampaignButton,
                         kSingleMissionButton, kNewGameBackButton, kHostButton, kJoinButton, kNetworkLoadButton,
                         kNetworkBackButton}) {
        Control(id);
    }
}

void StartDialog::InitDialog() {
    gui::Dialog::InitDialog();
    // The settings button has two places: its own on the main page, and the placeholder's row on
    // the game page. Both are worked out before ShowPage first moves the button. With the button
    // at left 40 and a placeholder at top 200 and 30 high, the second place keeps left 40 and
    // spans 200 to 230.
    m_settingsAtA = Control(kSettingsButton).GetLocalRect();
    const gui::Rect& placeholder = Control(kPlaceholderButton).GetLocalRect();
    m_settingsAtB = gui::Rect(m_settingsAtA.Left, placeholder.Top, m_settingsAtA.Right,
                              placeholder.Top + placeholder.Height());
    EnableControl(kPlaceholderButton, false);
    ShowPage(PageMain);
}

// Tells whether the saves folder holds at least one entry, by comparing the first position of the
// listing with its end. A folder that cannot be listed counts as empty, which leaves the load
// button disabled instead of stopping the menu.
bool StartDialog::HasSavedGames() const {
    // Only a named profile has a saves folder; asking an unnamed one would make Players/Saves.
    if (Profile().Name.empty()) {
        return false;
    }
    try {
        const poly::PolyContext saves = Profile().GetSavesContext();
        return saves.EnumEntries() != poly::PolyContext::EnumEnd();
    } catch (const common::exception& e) {
        debug::WriteLogLine(L"Can't list the saved games: " + e.GetMessage());
        return false;
    }
}

// Sets every control of the menu from two inputs, the page and whether a mission is loaded, and
// keeps nothing from the page before. It can therefore be called again with m_page to refresh the
// menu after the profile or the saved games changed.
void StartDialog::ShowPage(int page) {
    m_page = page;
    const bool loaded = MissionLoaded();
    for (const int id : {kGameButton, kNetworkButton, kPictureButton, kExitButton, kMainPicture}) {
        ShowControl(id, page == PageMain);
    }
    gui::Window& settings = Control(kSettingsButton);
    if (page == PageMain) {
        settings.Move(0, m_settingsAtA.Left, m_settingsAtA.Top, 0);
        settings.Show(true);
    } else if (page == PageGame && loaded) {
        settings.Move(0, m_settingsAtB.Left, m_settingsAtB.Top, 0);
        settings.Show(true);
    } else {
        settings.Show(false);
    }
    ShowControl(kContinueButton, page == PageGame && loaded);
    ShowControl(kNewGameButton, page == PageGame);
    // Disabled only when a mission is loaded and the application's mode is not 0; without a
    // mission the mode does not matter.
    EnableControl(kNewGameButton, !(loaded && GameApplication::Instance().GetMode() != 0));
    ShowControl(kLoadButton, page == PageGame);
    // The page is tested first, so the saves folder is listed only when the load button is really
    // on show.
    EnableControl(kLoadButton, page == PageGame && HasSavedGames());
    ShowControl(kSaveButton, page == PageGame);
    // One player's file cannot resume the turns of all: network games are not saved.
    const bool networkGame = network::Network::Instance().IsNetworkGame;
    EnableControl(kSaveButton, page == PageGame && loaded && !networkGame);
    Control(kSaveButton).SetToolTipId(networkGame ? kNoNetworkSaveTip : 0);
    ShowControl(kPlaceholderButton, page == PageGame && !loaded);
    ShowControl(kGameBackButton, page == PageGame);
    for (const int id : {kCampaignButton, kSingleMissionButton, kNewGameBackButton}) {
        ShowControl(id, page == PageNewGame);
    }
    for (const int id : {kHostButton, kJoinButton, kNetworkLoadButton, kNetworkBackButton}) {
        ShowControl(id, page == PageNetwork);
    }
    for (const int id : {kPicturePageFrame, kPicture, kShowButton, kHideButton, kPictureBackButton}) {
        ShowControl(id, page == PagePicture);
    }
}

// Returns true when no game stands in the way: at once without a loaded mission, otherwise after
// the player said Yes and the game was taken down. Callers change page only on true.
bool StartDialog::ConfirmLeaveGame() {
    if (!MissionLoaded()) {
        return true;
    }
    // Only Yes leaves: a box ended otherwise (the program quitting) keeps the game as it was.
    if (gui::MessageBox(this, L"Leave the game?", gui::MessageBoxDialog::ButtonYes | gui::MessageBoxDialog::ButtonNo) !=
        ResultYes) {
        return false;
    }
    // The recorded end is dropped with the window, or the next frame would end or restart a game
    // that is already gone. The campaign position goes back to 0 as well, so a campaign left
    // halfway begins at its first mission when it is chosen again.
    m_gameWindow.reset();
    m_pendingEnd = 0;
    m_nextMission = 0;
    GameApplication::Instance().OnMissionEnded();
    CloseNetworkSession();
    return true;
}

void StartDialog::CloseNetworkSession() {
    // Also when the layer has cleared its flag already (the session was ended under this
    // peer): the peer itself is let go.
    network::Network& network = network::Network::Instance();
    // The kind of game started here decides, not the network layer's own flag. Single and campaign
    // games fall through both branches and only have their slots cleared.
    if (m_kind == KindHost) {
        // Closing would hand the session to another player, whose game then has no host and
        // never ends: the host ends it for everyone.
        network.EndGame();
        network.Interface().Leave();
    } else if (m_kind == KindJoin) {
        network.Close();
    }
    m_slots.clear();
}

void StartDialog::ClickSound() const { sound::SoundManager::Instance().PlaySound(L"Button_Click1"); }

// Runs the selector in the given mode and returns false unless it ended with OK; the name is then
// left untouched. A null name is allowed for callers that only need to know whether something was
// chosen, as OnNetworkLoad does.
bool StartDialog::RunSelector(int mode, std::wstring* name) {
    GameSelectorDialog selector(static_cast<GameSelectorDialog::Mode>(mode));
    if (selector.DoModal() != ResultOk) {
        return false;
    }
    if (name) {
        *name = selector.GetChosenName();
    }
    return true;
}

// Used wherever control returns from a mission or a failed load. It shows the dialog again, which
// LoadingScreen or OnContinue had hidden, and rebuilds the page for the present state.
void StartDialog::ShowMenu(int page) {
    Show(true);
    ShowPage(page);
}

void StartDialog::OnGamePage(const gui::Message& /*message*/) {
    ClickSound();
    ShowPage(PageGame);
}

void StartDialog::OnNewGameBack(const gui::Message& message) { OnGamePage(message); }

void StartDialog::OnNetworkPage(const gui::Message& /*message*/) {
    ClickSound();
    ShowPage(PageNetwork);
}

void StartDialog::OnPicturePage(const gui::Message& /*message*/) {
    ClickSound();
    ShowPage(PagePicture);
}

void StartDialog::OnNetworkBack(const gui::Message& /*message*/) {
    ClickSound();
    ShowPage(PageMain);
}

void StartDialog::OnPictureBack(const gui::Message& message) { OnNetworkBack(message); }

// Leaving is confirmed before the page changes: on No the game page stays and the paused mission
// can still be continued.
void StartDialog::OnNewGame(const gui::Message& /*message*/) {
    ClickSound();
    if (ConfirmLeaveGame()) {
        ShowPage(PageNewGame);
    }
}

void StartDialog::OnGameMenuBack(const gui::Message& /*message*/) {
    ClickSound();
    if (ConfirmLeaveGame()) {
        ShowPage(PageMain);
    }
}

void StartDialog::OnHidePicture(const gui::Message& /*message*/) {
    ClickSound();
    ShowControl(kPicture, false);
}

void StartDialog::OnShowPicture(const gui::Message& /*message*/) {
    ClickSound();
    ShowControl(kPicture, true);
}

void StartDialog::OnSingleMission(const gui::Message& /*message*/) {
    ClickSound();
    std::wstring name;
    if (!RunSelector(GameSelectorDialog::ModeMission, &name)) {
        return;
    }
    m_missionFile = name;
    m_kind = KindSingle;
    // A campaign played before in this run must not take over this mission's end.
    m_campaign = false;
    StartGame();
}

void StartDialog::OnCampaign(const gui::Message& /*message*/) {
    ClickSound();
    std::wstring name;
    if (!RunSelector(GameSelectorDialog::ModeCampaign, &name)) {
        return;
    }
    // Another campaign starts at its first mission.
    if (name != m_campaignName) {
        m_nextMission = 0;
    }
    m_campaignName = name;
    try {
        // The list is read anew on each choice, so the lookup below works on the campaigns as they
        // are now. A list that cannot be read is told to the player, and nothing is started.
        CampaignList::Load(m_campaigns);
    } catch (const common::exception& e) {
        gui::MessageBox(this, e.GetMessage(), gui::MessageBoxDialog::ButtonOk);
        return;
    }
    if (!CampaignList::Find(m_campaigns, m_campaignName)) {
        gui::MessageBox(this, L"There is no campaign named " + common::AbbreviateForMessage(m_campaignName) + L".",
                        gui::MessageBoxDialog::ButtonOk);
        return;
    }
    if (!TakeNextCampaignMission()) {
        // Played through: the next choice starts it over.
        m_nextMission = 0;
        ShowMenu(PageGame);
        return;
    }
    m_kind = KindCampaign;
    m_campaign = true;
    StartGame();
}

// Puts the campaign's mission at m_nextMission into m_missionFile, or returns false when there is
// none left. In a campaign of three missions, positions 0 to 2 give a mission and 3 returns false.
// The position is not advanced here; StartGame does that once the mission has loaded.
bool StartDialog::TakeNextCampaignMission() {
    const CampaignData* campaign = CampaignList::Find(m_campaigns, m_campaignName);
    if (!campaign || m_nextMission < 0 || static_cast<std::size_t>(m_nextMission) >= campaign->Data.size()) {
        return false;
    }
    m_missionFile = campaign->Data[static_cast<std::size_t>(m_nextMission)].Name;
    return true;
}

void StartDialog::OnLoadGame(const gui::Message& /*message*/) {
    ClickSound();
    std::wstring file;
    if (RunSelector(GameSelectorDialog::ModeLoad, &file)) {
        LoadSavedGame(file);
    }
}

// Starts a saved game by file name. The name must first be found, letter for letter, among the
// files of the profile's saves folder; folders are passed over. A missing file or an unreadable
// folder is reported and changes neither the kind of game nor the present window.
void StartDialog::LoadSavedGame(const std::wstring& file) {
    poly::PolyContext saves;
    bool listed = false;
    try {
        saves = Profile().GetSavesContext();
        for (auto entry = saves.EnumEntries(); entry != poly::PolyContext::EnumEnd() && !listed; ++entry) {
            listed = !entry->isFolder && entry->name == file;
        }
    } catch (const common::exception& e) {
        Mission::Instance().Report(L"Can't list the saved games: " + e.GetMessage());
        return;
    }
    if (!listed) {
        Mission::Instance().Report(L"There is no saved game " + common::AbbreviateForMessage(file));
        return;
    }
    // A saved game holds no campaign position: it is played as a single mission.
    m_kind = KindSingle;
    m_campaign = false;
    // A non-empty name makes LoadGameWindow read the saved game instead of a mission file, and
    // makes a later restart go back to that save. It is cleared again when the load fails.
    m_savedGame = file;
    gui::WindowManager::Instance().GetQuadBatcher().ClearInstancePool();
    if (!LoadGameWindow(false)) {
        m_savedGame.clear();
        return;
    }
    RunGameWindow();
}

void StartDialog::OnSaveGame(const gui::Message& /*message*/) {
    ClickSound();
    std::wstring file;
    // The mission is asked for after the selector has closed, since it may have ended while the
    // selector was open; then there is nothing to save.
    if (!RunSelector(GameSelectorDialog::ModeSave, &file) || !MissionLoaded()) {
        return;
    }
    // The old file stays until the new one is complete; the game goes on either way.
    try {
        Mission::Instance().SaveGame(file, Profile().GetSavesContext());
        return;
    } catch (const common::io_error& e) {
        // File errors are told with their kind and path, which the general message below does not
        // add. This handler has to stand before the one for common::exception to be the one
        // chosen.
        gui::MessageBox(this, L"Can't save the game " + file + L": " + e.GetKindText() + L" (" + e.GetPath() + L")",
                        gui::MessageBoxDialog::ButtonOk);
    } catch (const common::exception& e) {
        gui::MessageBox(this, L"Can't save the game " + file + L": " + e.GetMessage(), gui::MessageBoxDialog::ButtonOk);
    } catch (const std::exception& e) {
        gui::MessageBox(this, L"Can't save the game " + file + L": " + common::FromAnsi(e.what(), std::strlen(e.what())),
                        gui::MessageBoxDialog::ButtonOk);
    }
}

void StartDialog::OnHostGame(const gui::Message& /*message*/) {
    ClickSound();
    GameSelectorDialog selector(GameSelectorDialog::ModeHost);
    MultiplayerDialog lobby(true);
    HostGame(selector, lobby);
}

void StartDialog::OnJoinGame(const gui::Message& /*message*/) {
    ClickSound();
    GameSelectorDialog selector(GameSelectorDialog::ModeJoin);
    MultiplayerDialog lobby(false);
    JoinGame(selector, lobby);
}

// Goes round between the mission selector and the lobby until the lobby ends with OK. Cancel in
// the lobby closes the network, stops accepting players and shows the selector again; any other
// result leaves for the menu. Cancel in the selector leaves too.
void StartDialog::HostGame(GameSelectorDialog& selector, MultiplayerDialog& lobby) {
    network::Network& network = network::Network::Instance();
    for (;;) {
        if (selector.DoModal() != ResultOk) {
            selector.CloseNetwork();
            return;
        }
        lobby.SetMissionName(selector.GetChosenName());
        lobby.SetServerName(selector.GetServerName());
        const int result = lobby.DoModal();
        if (result == ResultOk) {
            break;
        }
        selector.CloseNetwork();
        network.AcceptConnections = false;
        if (result != ResultCancel) {
            return;
        }
    }
    // The start is sent to the others only after the lobby was accepted, and before this machine
    // begins its own load; WaitForPeers later brings all of them together.
    network.SendStart();
    StartNetworkGame(KindHost, selector.GetChosenName(), lobby);
}

// Works like HostGame, with a second way in: when HostAddress is set, the selector is skipped and
// the lobby joins that address directly. The mission name is taken from the joined session in both
// cases, and a name that is not a plain mission folder name closes the network and returns to the
// network page.
void StartDialog::JoinGame(GameSelectorDialog& selector, MultiplayerDialog& lobby) {
    network::Network& network = network::Network::Instance();
    for (;;) {
        if (HostAddress.empty()) {
            if (selector.DoModal() != ResultOk) {
                selector.CloseNetwork();
                return;
            }
            lobby.SetMissionName(selector.GetChosenName());
            lobby.SetServerName(selector.GetServerName());
        } else {
            // The selector is not shown, so the fresh peer it would start is started here: a
            // session left before must not be joined again through a closed peer.
            GameSelectorDialog::StartNetwork();
            lobby.SetHostAddress(HostAddress);
        }
        const int result = lobby.DoModal();
        if (result == ResultOk) {
            break;
        }
        selector.CloseNetwork();
        network.AcceptConnections = false;
        // With a given address there is no selector to go back to, so Cancel ends the join as
        // well.
        if (result != ResultCancel || !HostAddress.empty()) {
            return;
        }
    }
    // The mission of the joined session, by address and from the list alike: the layer admits
    // only one folder name, and the selector's choice is what the server announced before.
    const std::wstring mission = network.Interface().GetSessionMission();
    if (!network::IsMissionFolderName(mission)) {
        debug::WriteLogLine(L"The joined session names no mission folder");
        network.Close();
        ShowMenu(PageNetwork);
        return;
    }
    math::RandomNG::Synchronous().SetSeed(1);
    StartNetworkGame(KindJoin, mission, lobby);
}

void StartDialog::StartNetworkGame(std::int32_t kind, const std::wstring& mission, const MultiplayerDialog& lobby) {
    m_missionFile = mission;
    m_kind = kind;
    // A campaign played before in this run must not take over this mission's end.
    m_campaign = false;
    // The slots must be in place before StartGame, because AssignPlayers matches the map's players
    // against them when the window reports the players loaded.
    m_slots = lobby.GetSlotTable();
    StartGame();
}

// A saved game is one player's: it cannot resume the turns of a network game.
void StartDialog::OnNetworkLoad(const gui::Message& /*message*/) {
    ClickSound();
    if (RunSelector(GameSelectorDialog::ModeLoad)) {
        gui::MessageBox(this, kNoNetworkLoad, gui::MessageBoxDialog::ButtonOk);
    }
}

void StartDialog::OnSettings(const gui::Message& /*message*/) {
    ClickSound();
    {
        SettingsDialog settings(0);
        settings.DoModal();
    }
    // The name is stored whatever way the dialog ended, since a profile can be switched, created
    // or deleted in it before either button is pressed. The inner block destroys the dialog first.
    StoreProfileName();
    // The profile may have changed, and with it its saved games.
    ShowPage(m_page);
}

void StartDialog::OnExit(const gui::Message& /*message*/) {
    ClickSound();
    debug::WriteLogLine(L"Mission terminated");
    m_gameWindow.reset();
    m_pendingEnd = 0;
    GameApplication::Instance().Quit();
}

// Takes up the game OnGameMenu had paused. The window is shown before the menu is hidden, and the
// mission resumes last, so no mission time passes while the menu is still up.
void StartDialog::OnContinue(const gui::Message& /*message*/) {
    ClickSound();
    if (!m_gameWindow) {
        debug::WriteLogLine(L"No mission window to continue");
        return;
    }
    m_gameWindow->Show(true);
    Show(false);
    Mission::Instance().Resume();
}

// Chooses the profile at start-up: the first in the list that loads is used, otherwise the player
// is asked for a new name. With a damaged A and a good B, A is logged and B becomes current. A
// list that cannot be read counts as empty and leads straight to the name dialog.
void StartDialog::ChooseProfile() {
    GameProfile& profile = Profile();
    std::vector<std::wstring> names;
    try {
        names = GameProfile::ListProfiles();
    } catch (const common::exception& e) {
        debug::WriteLogLine(L"Can't list the player profiles: " + e.GetMessage());
    }
    // A folder whose profile is missing or damaged is passed over: it must not end the start-up.
    for (const std::wstring& name : names) {
        try {
            profile.Load(name);
            StoreProfileName();
            ShowPage(m_page);
            return;
        } catch (const common::exception& e) {
            debug::WriteLogLine(L"Can't load the player profile " + common::AbbreviateForMessage(name) + L": " +
                                e.GetMessage());
        } catch (const std::exception& e) {
            debug::WriteLogLine(L"Can't load the player profile " + common::AbbreviateForMessage(name) + L": " +
                                common::ToWide(e.what()));
        }
        // Clears whatever the failed load left in the shared profile, so that it reaches neither
        // the next attempt nor the new profile.
        profile.SetDefaults(L"");
    }
    // Only OK makes a profile: a quit while the dialog runs leaves none behind.
    NewProfileDialog dialog(0);
    if (dialog.DoModal() != ResultOk) {
        return;
    }
    // Built and saved apart from the application's profile: if saving throws, the current profile
    // and the stored name are unchanged.
    GameProfile made;
    made.SetDefaults(dialog.GetName());
    made.Save();
    profile = made;
    StoreProfileName();
    ShowPage(m_page);
}

// Switches the sound with the menu. Shown, the menu's music starts, the mission's fades and the
// sounds pause. Hidden with a mission loaded, the music crosses back to the mission's. Hidden
// without one, as at the start of a first load, the sounds resume and the music is left as it is.
void StartDialog::OnShow(bool show) {
    sound::SoundManager& sounds = sound::SoundManager::Instance();
    if (show) {
        sounds.PlayMusic(kMusicMenu, L"music/brief01.ogg");
        sounds.FadeMusic(kMusicMission);
        sounds.StartMusic(kMusicMenu);
        sounds.PauseAll();
    } else if (!MissionLoaded()) {
        sounds.ResumeAll();
    } else {
        sounds.FadeMusic(kMusicMenu);
        sounds.StartMusic(kMusicMission);
    }
}

void StartDialog::OnResize() {
    const gui::Rect client = GameApplication::Instance().GetClientArea();
    const float width = client.Width();
    const float height = client.Height();
    const gui::Rect& r = GetLocalRect();
    // Centres the menu without resizing it: an 800 by 600 dialog in a client area of 1920 by 1080
    // goes to 560, 240. The mission window, when there is one, fills the whole area instead.
    Move(0, (width - r.Width()) / 2.0f, (height - r.Height()) / 2.0f, 0);
    if (m_gameWindow) {
        m_gameWindow->SetWindowPos(0, 0.0f, 0.0f, width, height, 0);
    }
}

void StartDialog::UpdateGame() {
    // Must stay outside the WindowCall below, whose count would hold the end back. It may destroy
    // or replace the window, so the pointer is tested only afterwards.
    RunPendingEnd();
    if (m_gameWindow) {
        WindowCall call(*this);
        m_gameWindow->UpdateMission();
    }
}

void StartDialog::StepGame() {
    // A pending end comes first because it can unload the mission or start another; only then is
    // it asked whether a loaded, unpaused mission is there to advance.
    RunPendingEnd();
    Mission& mission = Mission::Instance();
    if (!mission.IsLoaded() || mission.IsPaused()) {
        return;
    }
    // The decals wait in frames that run epochs.
    map::GameMap::Instance().Decals.Suspended = mission.Advance();
    partsys::PartSysManager::Instance().Update();
    if (m_gameWindow) {
        WindowCall call(*this);
        m_gameWindow->PruneSelection();
        m_gameWindow->PruneGroups();
        if (network::Network::Instance().IsPlayingBack()) {
            m_gameWindow->PollCursor();
        }
    }
}

void StartDialog::RenderShadows() {
    if (m_gameWindow) {
        WindowCall call(*this);
        m_gameWindow->RenderShadows();
    }
}

void StartDialog::SetActionPlayback() {
    if (m_gameWindow) {
        m_gameWindow->SetActionPlayback(true);
    } else {
        debug::WriteLogLine(L"Action playback asked for without a mission window");
    }
}

// ---- Starting and ending missions ----------------------------------------------------------

void StartDialog::StartGame() {
    // Without this, a saved game played earlier would be loaded in place of m_missionFile, and a
    // restart would return to it.
    m_savedGame.clear();
    // The menu's textures may go while the mission loads.
    gui::WindowManager::Instance().GetQuadBatcher().ClearInstancePool();
    if (!LoadGameWindow(true)) {
        // The others would wait for this player's load for ever.
        CloseNetworkSession();
        return;
    }
    // Counted once it runs: a mission that did not load is tried again next time.
    if (m_kind == KindCampaign) {
        // While the first mission runs the position is already 1, so when it ends
        // TakeNextCampaignMission takes the second. A restart calls LoadGameWindow directly and is
        // not counted again.
        ++m_nextMission;
    }
    if (!network::Network::Instance().IsNetworkGame) {
        RunBriefing();
    }
    debug::WriteLogLine(L"OnStartGame");
    RunGameWindow();
}

// Replaces the mission window with a new one and loads m_missionFile or, when set, m_savedGame
// into it under a loading screen. On success the window exists but is still hidden, and
// RunGameWindow shows it. On failure there is no window, the menu is back on the game page and
// false is returned. With beginTurns the network turns are started and the other players waited
// for.
bool StartDialog::LoadGameWindow(bool beginTurns) {
    m_gameWindow.reset();
    m_pendingEnd = 0;
    m_gameWindow = std::make_unique<GameWindow>();
    m_gameWindow->SetOwner(GetTopLevel());
    m_gameWindow->Create(gui::WindowCreateParams{gui::WindowOverlapped, GameApplication::Instance().GetClientArea(),
                                                 nullptr, GameWindow::ControlId});
    bool loaded = false;
    try {
        // Held over the whole load, so that an end recorded meanwhile waits and cannot destroy the
        // window being loaded. It is declared before the loading screen and so outlives it.
        WindowCall call(*this);
        LoadingScreen loading(*this);
        try {
            if (m_savedGame.empty()) {
                loaded = m_gameWindow->LoadMission(MissionTypeOf(m_kind), m_missionFile, std::wstring(), poly::GetVFS());
            } else {
                loaded = m_gameWindow->LoadMission(MissionUnspecified, std::wstring(), m_savedGame,
                                                   Profile().GetSavesContext());
            }
        } catch (const common::exception& e) {
            // Reported as the mission reports its own load failures.
            Mission::Instance().Report(L"Can't start the mission " + common::AbbreviateForMessage(m_missionFile) +
                                       L": " + e.GetMessage());
        }
        // Waits inside the loading screen's scope, so that the screen stays up until every player
        // is ready.
        if (loaded && beginTurns) {
            WaitForPeers(loading.Screen());
        }
        if (loaded) {
            loading.Screen().End(0);
        }
    } catch (...) {
        // For exceptions the inner handler does not take, such as one from the wait for the peers.
        // The loading screen is already gone by then, so the menu can be shown before the
        // exception goes on to the caller.
        m_gameWindow.reset();
        ShowMenu(PageGame);
        throw;
    }
    if (!loaded) {
        m_gameWindow.reset();
        ShowMenu(PageGame);
        return false;
    }
    return true;
}

// Starts the turns and goes round until all peers are ready, with the game timer held so that the
// wait does not count as game time. It also runs for games without a network; only the messages
// about other players are limited to network games.
void StartDialog::WaitForPeers(ProgressBarMorph& screen) {
    network::Network& network = network::Network::Instance();
    common::Timer& timer = GameTimer();
    network.StartGame();
    timer.Hold(true);
    std::vector<std::wstring> announced;
    std::vector<network::NetPeer> peers;
    const std::int32_t own = network.LocalId;
    // The players are told of after each check, the last one to load too.
    for (bool ready = false; !ready;) {
        ready = network.AllPeersReady();
        network.GetPeers(peers);
        for (const network::NetPeer& peer : peers) {
            if (network.IsNetworkGame && peer.Id != own && network.IsPeerAtTurn(peer.Id) &&
                std::find(announced.begin(), announced.end(), peer.Name) == announced.end()) {
                // Players are remembered by name, so each name is announced once however many
                // rounds the wait takes. This machine's own player is left out.
                announced.push_back(peer.Name);
                render::g_renderer->AddScreenLogLine(peer.Name + L" loading finished");
            }
        }
        if (ready) {
            break;
        }
        screen.ShowWaitingText();
        screen.SetCapOn(false);
        screen.SetPosition(kLoadRange);
    }
    timer.Hold(false);
}

// Shows the strategic map before play, with the mission paused around it. The WindowCall keeps a
// pending end from destroying the window while the map runs inside it. The window must already be
// loaded.
void StartDialog::RunBriefing() {
    Mission& mission = Mission::Instance();
    mission.Pause();
    {
        WindowCall call(*this);
        m_gameWindow->StartStrategicMap();
    }
    debug::WriteLogLine(L"PreResume");
    mission.Resume();
    debug::WriteLogLine(L"PostResume");
}

void StartDialog::RunGameWindow() {
    GameApplication::Instance().OnMissionStarted();
    m_gameWindow->Show(true);
    debug::WriteLogLine(L"Mission Started");
}

void StartDialog::StopMission() {
    debug::WriteLogLine(L"Mission terminated");
    GameTimer().Stop();
}

// Ends a game for good: the timer stops, the network session is closed and the window destroyed. A
// restart uses StopMission alone, because the session goes on and LoadGameWindow replaces the
// window itself.
void StartDialog::EndMission() {
    StopMission();
    CloseNetworkSession();
    m_gameWindow.reset();
}

// Carries out the end the mission window asked for. It does nothing while a call into the window
// is running; the request stays recorded and a later frame picks it up.
void StartDialog::RunPendingEnd() {
    if (m_pendingEnd == 0 || m_windowCalls > 0) {
        return;
    }
    // Cleared before it is acted on, because starting the next mission can run frames that come
    // back here, and the same end must not run twice.
    const int code = std::exchange(m_pendingEnd, 0);
    switch (code) {
    case GameWindow::NotifyGameEnded:
        EndMission();
        ShowMenu(PageGame);
        break;
    case GameWindow::NotifyMissionOver:
        EndMission();
        // When the first of two campaign missions ends, the position is 1 and the second starts at
        // once; when that one ends, the position is 2, none is left and the menu opens. Other
        // games have m_campaign false and go straight to the menu.
        if (m_campaign && TakeNextCampaignMission()) {
            StartGame();
        } else {
            // The campaign is over: choosing it again starts it over.
            m_nextMission = 0;
            ShowMenu(PageGame);
        }
        break;
    case GameWindow::NotifyRestart:
        StopMission();
        // A network session is left as it is. Outside one the turns start afresh, so that no
        // order of the run before reaches the same objects of this one.
        // A loaded game restarts from its saved game, without a briefing.
        if (LoadGameWindow(!network::Network::Instance().IsNetworkGame && m_savedGame.empty())) {
            if (m_savedGame.empty() && !network::Network::Instance().IsNetworkGame) {
                RunBriefing();
            }
            RunGameWindow();
        }
        break;
    default:
        break;
    }
}

// Opens the menu over a running game. The window is hidden but kept, so OnContinue can show it
// again and ConfirmLeaveGame can still refuse to give it up.
void StartDialog::OnGameMenu(const gui::Message& /*message*/) {
    Mission::Instance().Pause();
    if (m_gameWindow) {
        m_gameWindow->Show(false);
    }
    ShowMenu(PageGame);
}

// This and the two handlers below only record the request, because the notification comes from the
// mission window itself, which must not be destroyed during its own call. If several arrive before
// the next frame, the last one counts.
void StartDialog::OnGameEnded(const gui::Message& /*message*/) { m_pendingEnd = GameWindow::NotifyGameEnded; }

void StartDialog::OnMissionOver(const gui::Message& /*message*/) { m_pendingEnd = GameWindow::NotifyMissionOver; }

void StartDialog::OnRestartMission(const gui::Message& /*message*/) { m_pendingEnd = GameWindow::NotifyRestart; }

// Outside a load m_loading is null and the notification is passed over.
void StartDialog::RaiseLoadingBar(double position) {
    if (m_loading) {
        m_loading->SetCapOn(false);
        m_loading->SetPosition(position);
    }
}

// The loaded map raises the bar to 95 percent of the range, 190 in a range of 200, and leaves the
// rest for the interface, which fills it.
void StartDialog::OnMapLoaded(const gui::Message& /*message*/) { RaiseLoadingBar(kLoadRange * 0.95); }

void StartDialog::OnInterfaceReady(const gui::Message& /*message*/) { RaiseLoadingBar(kLoadRange); }

// Settles who controls each player of the loaded map. In a network game the lobby slots decide,
// matched by colour: kind 2 removes the player, kind 0 gives it to a peer, and other kinds take
// the human flag away. Players without a slot stay as the map has them. Outside a network only the
// map's current player is human controlled.
void StartDialog::AssignPlayers(const gui::Message& /*message*/) {
    network::Network& network = network::Network::Instance();
    managers::ObjectManager& objects = managers::ObjectManager::Instance();
    Mission& mission = Mission::Instance();
    mission.PeerPlayers.clear();
    if (network.IsNetworkGame) {
        m_assignedNames.clear();
        std::vector<network::NetPeer> peers;
        network.GetPeers(peers);
        const std::int32_t own = network.LocalId;
        objects::PlayerPtr current;
        for (auto it = objects.Players.begin(); it != objects.Players.end();) {
            const objects::PlayerPtr player = *it;
            const auto slot = std::find_if(m_slots.begin(), m_slots.end(), [&](const network::LobbySlot& s) {
                return s.Color == player->Color;
            });
            if (slot == m_slots.end()) {
                ++it;
                continue;
            }
            if (slot->Kind == 2) {
                // Removing returns the position of the next player, so the loop goes on from there
                // without a step of its own; the other branches step forward themselves.
                it = objects.RemovePlayer(it);
                continue;
            }
            if (slot->Kind == 0 && slot->PeerId == own) {
                current = player;
            }
            if (slot->Kind == 0) {
                player->Flags |= objects::Player::HumanControlled;
                // The records of that peer run for this player's objects only.
                mission.PeerPlayers[slot->PeerId] = player->Id;
            } else {
                player->Flags &= ~static_cast<std::uint32_t>(objects::Player::HumanControlled);
            }
            player->AllianceId = slot->AllianceId;
            player->Country = slot->Country;
            const auto peer = std::find_if(peers.begin(), peers.end(), [&](const network::NetPeer& p) {
                return p.Id == slot->PeerId;
            });
            // A peer no longer in the list leaves the player with the map's name and out of the
            // names given to the window, though its slot still marks the player as human
            // controlled.
            if (slot->Kind == 0 && peer != peers.end()) {
                player->Name = peer->Name;
                m_assignedNames.push_back(peer->Name);
            }
            ++it;
        }
        // When no slot belongs to this machine, the null player becomes the current one, so a
        // player is set in either case. After that no further connections are accepted.
        objects.SetCurrentPlayer(current ? current : objects.GetNullPlayer());
        network.AcceptConnections = false;
        if (m_gameWindow) {
            m_gameWindow->SetStartPlayers(m_assignedNames);
        }
        return;
    }
    for (const objects::PlayerPtr& player : objects.Players) {
        if ((player->Flags & objects::Player::IsCurrent) != 0) {
            player->Flags |= objects::Player::HumanControlled;
        } else {
            player->Flags &= ~static_cast<std::uint32_t>(objects::Player::HumanControlled);
        }
    }
}

// The setting is stored even when there is no mission window; a window that exists takes it at
// once.
void StartDialog::SetEdgeScrolling(bool enabled) {
    m_edgeScrolling = enabled;
    if (m_gameWindow) {
        m_gameWindow->SetEdgeScrollingEnabled(enabled);
    }
}
