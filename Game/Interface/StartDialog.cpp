#include "Game/Interface/StartDialog.h"

#include <exception>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/IniFile.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/StringUtils.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/sound/SoundManager.h"
#include "GUI/MessageBoxDialog.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/GameApplication/GameProfile.h"
#include "Game/Interface/GameSelectorDialog.h"
#include "Game/Interface/NewProfileDialog.h"
#include "Game/Interface/SettingsDialog.h"
#include "GameCommon/Mission.h"

namespace {

constexpr int kMusicMenu = 0;
constexpr int kMusicMission = 1;

// What the buttons whose flows are not built yet say meanwhile.
constexpr wchar_t kMissionsNotBuilt[] = L"Starting missions is not built yet.";
constexpr wchar_t kLoadingNotBuilt[] = L"Loading saved games is not built yet.";

bool MissionLoaded() { return Mission::Instance().IsLoaded(); }

GameProfile& Profile() { return GameApplication::Instance().GetProfile(); }

void StoreProfileName() {
    const std::wstring& name = Profile().Name;
    if (name.empty()) {
        return;
    }
    common::IniFile ini(GameApplication::Instance().GetIniPath());
    ini.section = L"PlayerProfile";
    ini.SetString(L"Name", name);
}

}  // namespace

GUI_BEGIN_MESSAGE_MAP(StartDialog, gui::Dialog)
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kGameButton, OnGamePage),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kNetworkButton, OnNetworkPage),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kSettingsButton, OnSettings),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kPictureButton, OnPicturePage),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kExitButton, OnExit),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kNewGameButton, OnNewGame),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kLoadButton, OnLoadGame),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kGameBackButton, OnGameMenuBack),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kCampaignButton, OnCampaign),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kSingleMissionButton, OnSingleMission),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kNewGameBackButton, OnNewGameBack),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kNetworkLoadButton, OnNetworkLoad),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kNetworkBackButton, OnNetworkBack),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kPictureBackButton, OnPictureBack),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kHideButton, OnHidePicture),
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kShowButton, OnShowPicture),
GUI_END_MESSAGE_MAP()

StartDialog::StartDialog() : gui::Dialog(kResource, nullptr) {}

StartDialog::~StartDialog() = default;

gui::Window& StartDialog::Control(int id) const {
    gui::Window* control = FindChild(id);
    if (!control) {
        throw common::failure(L"The root screen's resource has no control %d") % id;
    }
    return *control;
}

void StartDialog::ShowControl(int id, bool visible) { Control(id).Show(visible); }

void StartDialog::EnableControl(int id, bool enabled) { Control(id).SetEnabled(enabled); }

void StartDialog::BindControls() {
    for (const int id : {kGameButton, kSettingsButton, kExitButton, kContinueButton, kPlaceholderButton, kMainPicture,
                         kPicturePageFrame, kHideButton, kPicture, kPictureBackButton, kShowButton, kNetworkButton,
                         kPictureButton, kNewGameButton, kLoadButton, kSaveButton, kGameBackButton, kCampaignButton,
                         kSingleMissionButton, kNewGameBackButton, kHostButton, kJoinButton, kNetworkLoadButton,
                         kNetworkBackButton, kNetworkNote}) {
        Control(id);
    }
}

void StartDialog::InitDialog() {
    gui::Dialog::InitDialog();
    m_settingsAtA = Control(kSettingsButton).GetLocalRect();
    const gui::Rect& placeholder = Control(kPlaceholderButton).GetLocalRect();
    m_settingsAtB = gui::Rect(m_settingsAtA.Left, placeholder.Top, m_settingsAtA.Right,
                              placeholder.Top + placeholder.Height());
    EnableControl(kPlaceholderButton, false);
    ShowPage(PageMain);
}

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
    EnableControl(kNewGameButton, !(loaded && GameApplication::Instance().GetMode() != 0));
    ShowControl(kLoadButton, page == PageGame);
    EnableControl(kLoadButton, page == PageGame && HasSavedGames());
    ShowControl(kSaveButton, page == PageGame);
    EnableControl(kSaveButton, page == PageGame && loaded);
    ShowControl(kPlaceholderButton, page == PageGame && !loaded);
    ShowControl(kGameBackButton, page == PageGame);
    for (const int id : {kCampaignButton, kSingleMissionButton, kNewGameBackButton}) {
        ShowControl(id, page == PageNewGame);
    }
    for (const int id : {kHostButton, kJoinButton, kNetworkLoadButton, kNetworkBackButton, kNetworkNote}) {
        ShowControl(id, page == PageNetwork);
    }
    // Hosting and joining come with the lobby; the note says so.
    EnableControl(kHostButton, false);
    EnableControl(kJoinButton, false);
    for (const int id : {kPicturePageFrame, kPicture, kShowButton, kHideButton, kPictureBackButton}) {
        ShowControl(id, page == PagePicture);
    }
}

bool StartDialog::ConfirmLeaveGame() {
    if (!MissionLoaded()) {
        return true;
    }
    // Only Yes leaves: a box ended otherwise (the program quitting) keeps the game as it was.
    if (gui::MessageBox(this, L"Leave the game?", gui::MessageBoxDialog::ButtonYes | gui::MessageBoxDialog::ButtonNo) !=
        ResultYes) {
        return false;
    }
    GameApplication::Instance().OnMissionEnded();
    return true;
}

void StartDialog::ClickSound() const { sound::SoundManager::Instance().PlaySound(L"Button_Click1"); }

bool StartDialog::RunSelector(int mode) {
    GameSelectorDialog selector(static_cast<GameSelectorDialog::Mode>(mode));
    return selector.DoModal() == ResultOk;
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
    if (RunSelector(GameSelectorDialog::ModeMission)) {
        gui::MessageBox(this, kMissionsNotBuilt, gui::MessageBoxDialog::ButtonOk);
    }
}

void StartDialog::OnCampaign(const gui::Message& /*message*/) {
    ClickSound();
    if (RunSelector(GameSelectorDialog::ModeCampaign)) {
        gui::MessageBox(this, kMissionsNotBuilt, gui::MessageBoxDialog::ButtonOk);
    }
}

void StartDialog::OnLoadGame(const gui::Message& /*message*/) {
    ClickSound();
    if (RunSelector(GameSelectorDialog::ModeLoad)) {
        gui::MessageBox(this, kLoadingNotBuilt, gui::MessageBoxDialog::ButtonOk);
    }
}

// What a saved network game would start is not settled: the choice is not used.
void StartDialog::OnNetworkLoad(const gui::Message& /*message*/) {
    ClickSound();
    RunSelector(GameSelectorDialog::ModeLoad);
}

void StartDialog::OnSettings(const gui::Message& /*message*/) {
    ClickSound();
    {
        SettingsDialog settings(0);
        settings.DoModal();
    }
    StoreProfileName();
    // The profile may have changed, and with it its saved games.
    ShowPage(m_page);
}

void StartDialog::OnExit(const gui::Message& /*message*/) {
    ClickSound();
    debug::WriteLogLine(L"Mission terminated");
    GameApplication::Instance().Quit();
}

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
        profile.SetDefaults(L"");
    }
    // Only OK makes a profile: a quit while the dialog runs leaves none behind.
    NewProfileDialog dialog(0);
    if (dialog.DoModal() != ResultOk) {
        return;
    }
    GameProfile made;
    made.SetDefaults(dialog.GetName());
    made.Save();
    profile = made;
    StoreProfileName();
    ShowPage(m_page);
}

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
    const win32::RECT& client = GameApplication::Instance().GetClientRect();
    const float width = static_cast<float>(client.right - client.left);
    const float height = static_cast<float>(client.bottom - client.top);
    const gui::Rect& r = GetLocalRect();
    Move(0, (width - r.Width()) / 2.0f, (height - r.Height()) / 2.0f, 0);
}

void StartDialog::UpdateGame() {}

void StartDialog::StepGame() {}

void StartDialog::RenderShadows() {}

void StartDialog::SetActionPlayback() { m_actionPlayback = true; }

void StartDialog::SetEdgeScrolling(bool enabled) { m_edgeScrolling = enabled; }
