/*
 * Fills one dialog for six modes and turns what the player picks or types into m_chosenName and,
 * for hosting and joining, m_serverName. InitDialog shows the mode's controls and fills the list;
 * after that OnSelChange and OnNameChanged keep the chosen name and the state of the mode's button
 * up to date. Button, Enter and double-click lead to the same handler for a mode, which ends the
 * dialog with ResultOk. The names must be final before EndDialog, because the creator reads them
 * afterwards. Joining also runs two timers that renew the list and the search.
 */
#include "Game/Interface/GameSelectorDialog.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/FileName.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/StringUtils.h"
#include "BaseComponents/poly/PolyContext.h"
#include "GUI/MessageBoxDialog.h"
#include "GUI/WindowManager.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/GameApplication/GameProfile.h"
#include "GameCommon/CampaignList.h"
#include "GameCommon/MissionDescription.h"
#include "GameCommon/MissionType.h"
#include "Network/NetInterface.h"
#include "Network/Network.h"

GUI_BEGIN_MESSAGE_MAP(GameSelectorDialog, CentredDialog)
    GUI_ON_MESSAGE(GameSelectorDialog, gui::MsgNotify, 0, GameSelectorDialog::kCancelButton, OnCancelButton),
    GUI_ON_MESSAGE(GameSelectorDialog, gui::MsgNotify, 0, GameSelectorDialog::kHostButton, OnHost),
    GUI_ON_MESSAGE(GameSelectorDialog, gui::MsgNotify, 0, GameSelectorDialog::kJoinButton, OnJoin),
    GUI_ON_MESSAGE(GameSelectorDialog, gui::MsgNotify, 0, GameSelectorDialog::kLoadButton, OnLoad),
    GUI_ON_MESSAGE(GameSelectorDialog, gui::MsgNotify, 0, GameSelectorDialog::kSaveButton, OnSave),
    GUI_ON_MESSAGE(GameSelectorDialog, gui::MsgNotify, 0, GameSelectorDialog::kStartButton, OnStart),
    GUI_ON_MESSAGE(GameSelectorDialog, gui::MsgTargeted, 0, 0, OnTimer),
    GUI_ON_MESSAGE(GameSelectorDialog, gui::MsgNotify, 14, GameSelectorDialog::kList, OnSelChange),
    GUI_ON_MESSAGE(GameSelectorDialog, gui::MsgNotify, 18, GameSelectorDialog::kList, OnListDblClick),
    GUI_ON_MESSAGE(GameSelectorDialog, gui::MsgNotify, 8, GameSelectorDialog::kNameBox, OnNameChanged),
    GUI_ON_MESSAGE(GameSelectorDialog, gui::MsgNotify, 7, GameSelectorDialog::kNameBox, OnNameEntered),
GUI_END_MESSAGE_MAP()

namespace {

constexpr wchar_t kSaveExtension[] = L".sav";

// The session name and the raw bytes of the instance GUID together identify a server in the list.
// The assertion keeps the byte copy valid: should either side change its size, the build stops
// instead of the copy running over.
ServerEntry EntryOf(const network::HostInfo& host) {
    ServerEntry entry{host.SessionName, {}};
    static_assert(sizeof(entry.Guid) == sizeof(host.Instance.bytes));
    std::memcpy(entry.Guid.data(), host.Instance.bytes, sizeof(entry.Guid));
    return entry;
}

std::vector<network::HostInfo> FoundHosts() {
    std::vector<network::HostInfo> hosts;
    network::NetInterface::Instance().GetHosts(hosts);
    return hosts;
}

// The campaigns, or none with a log line when the list does not read: the dialog stays usable.
std::vector<CampaignData> ReadCampaigns() {
    std::vector<CampaignData> campaigns;
    try {
        CampaignList::Load(campaigns);
    } catch (const common::exception& e) {
        debug::WriteLogLine(e.GetMessage());
        campaigns.clear();
    }
    return campaigns;
}

}  // namespace

GameSelectorDialog::GameSelectorDialog(Mode mode) : CentredDialog(kResource, nullptr), m_mode(mode) {}

// The body of a destructor runs before the members are destroyed, so the window is taken down
// while the controls it was bound to still exist.
GameSelectorDialog::~GameSelectorDialog() { Destroy(); }

// Both slash kinds are refused: "a/b" or "a\b" would lead into another folder, while "my game"
// passes. Other characters the file system may reject are not checked here.
bool GameSelectorDialog::IsSaveName(const std::wstring& name) {
    return !name.empty() && name.find_first_of(L"/\\") == std::wstring::npos;
}

void GameSelectorDialog::BindControls() {
    ReplaceControl(kHostButton, &m_host);
    ReplaceControl(kJoinButton, &m_join);
    ReplaceControl(kLoadButton, &m_load);
    ReplaceControl(kSaveButton, &m_save);
    ReplaceControl(kCancelButton, &m_cancel);
    ReplaceControl(kStartButton, &m_start);
    ReplaceControl(kNameBox, &m_name);
    ReplaceControl(kSaveTitle, &m_saveTitle);
    ReplaceControl(kMissionTitle, &m_missionTitle);
    ReplaceControl(kLoadTitle, &m_loadTitle);
    ReplaceControl(kJoinTitle, &m_joinTitle);
    ReplaceControl(kHostTitle, &m_hostTitle);
    ReplaceControl(kList, &m_list);
    ReplaceControl(kPreview, &m_preview);
    ReplaceControl(kInfo, &m_info);
}

void GameSelectorDialog::InitDialog() {
    CentredDialog::InitDialog();
    // -1 stands for no timer. The ids of an earlier opening are forgotten here, and ModeJoin alone
    // sets new ones below.
    m_refreshTimer = -1;
    m_searchTimer = -1;
    m_chosenName.clear();

    const bool choosesGame = m_mode == ModeMission || m_mode == ModeCampaign;
    m_host.Show(m_mode == ModeHost);
    m_join.Show(m_mode == ModeJoin);
    m_load.Show(m_mode == ModeLoad);
    m_save.Show(m_mode == ModeSave);
    m_start.Show(choosesGame);
    m_hostTitle.Show(m_mode == ModeHost);
    m_joinTitle.Show(m_mode == ModeJoin);
    m_loadTitle.Show(m_mode == ModeLoad);
    m_saveTitle.Show(m_mode == ModeSave);
    m_missionTitle.Show(choosesGame);
    // In the other modes the box is only a display of the picked row, filled by OnSelChange.
    m_name.SetEnabled(m_mode == ModeHost || m_mode == ModeSave);
    m_list.ResetContent();
    m_name.SetText(std::wstring());
    SetInfo(std::wstring());

    // Nothing is picked yet, so the action stays closed until OnSelChange or OnNameChanged finds a
    // usable name.
    ActionButton()->Enable(false);
    switch (m_mode) {
    case ModeHost:
        StartNetwork();
        m_name.SetText(GameApplication::Instance().GetProfile().DefaultServerName);
        FillMissions();
        break;
    case ModeJoin:
        StartNetwork();
        m_refreshTimer = SetTimer(kRefreshInterval);
        m_searchTimer = SetTimer(kSearchInterval);
        // The first search starts at once; without it the list would have nothing to show until
        // the search timer first fires after kSearchInterval.
        network::NetInterface::Instance().EnumHosts();
        break;
    case ModeLoad:
    case ModeSave:
        FillSaves();
        break;
    case ModeMission:
        FillMissions();
        break;
    case ModeCampaign:
        FillCampaigns();
        break;
    }

    // Four values within 100 * FLT_EPSILON of zero, about 0.000012, mean that the rectangle has
    // not been stored yet. It is taken on the first opening only, because showing a mission sets
    // the preview to 0, 0, 1, 1, and a later opening would otherwise keep that as the default.
    const bool unsaved = std::all_of(std::begin(m_initialRect), std::end(m_initialRect),
                                     [](float v) { return std::fabs(v) <= 100.0f * FLT_EPSILON; });
    if (unsaved) {
        std::copy(m_preview.GetTexCoords(), m_preview.GetTexCoords() + 4, m_initialRect);
    }
    m_preview.SetTexture(GetTexture());
    m_preview.SetTexRect(m_initialRect[0], m_initialRect[1], m_initialRect[2], m_initialRect[3]);
}

void GameSelectorDialog::StartNetwork() {
    network::Network& network = network::Network::Instance();
    // Read before InitSession and set again after it, so that the new session keeps the configured
    // port.
    const std::uint32_t port = network.Interface().GetPort();
    network.InitSession();
    network.Interface().SetPort(port);
    network.AcceptConnections = true;
    network.Interface().SetPlayerName(GameApplication::Instance().GetProfile().Name);
}

void GameSelectorDialog::CloseNetwork() {
    if (m_mode == ModeJoin) {
        network::NetInterface::Instance().Close();
    } else {
        network::NetInterface::Instance().Leave();
    }
}

void GameSelectorDialog::FillSaves() {
    poly::PolyContext saves;
    try {
        saves = GameApplication::Instance().GetProfile().GetSavesContext();
    } catch (const common::exception& e) {
        debug::WriteLogLine(e.GetMessage());
        // The list stays empty, but the dialog goes on: in ModeSave a name can still be typed.
        return;
    }
    for (auto entry = saves.EnumEntries(); entry != poly::PolyContext::EnumEnd(); ++entry) {
        const std::wstring& name = entry->name;
        // "_" + at least one character + ".sav": "_.sav" names no game.
        if (!entry->isFolder && name.size() >= 6 && name[0] == L'_' && common::HasExtension(name, kSaveExtension)) {
            // Cuts the leading "_" and the four characters of the extension: "_abc.sav" has 8
            // characters, so substr(1, 3) leaves "abc". OnLoad and OnSave put both parts back.
            m_list.AddString(name.substr(1, name.size() - 5));
        }
    }
}

void GameSelectorDialog::FillMissions() {
    const MissionType kind = m_mode == ModeHost ? MissionMulti : MissionSingle;
    poly::PolyContext missions;
    try {
        missions = OpenMissionTypeFolder(kind);
    } catch (const common::path_not_found_error&) {
        // A missing folder just means an empty list. Only this exception is caught; others go on
        // to the caller.
        return;
    }
    for (auto entry = missions.EnumEntries(); entry != poly::PolyContext::EnumEnd(); ++entry) {
        MissionDescription description;
        // A description that does not read is logged there and its mission left out.
        if (entry->isFolder && LoadMissionPreview(kind, entry->name, description, false)) {
            m_list.AddString(entry->name);
        }
    }
}

void GameSelectorDialog::FillCampaigns() {
    for (const CampaignData& campaign : ReadCampaigns()) {
        m_list.AddString(campaign.Name);
    }
}

// InitDialog, OnSelChange and OnOK reach the button through this switch, which has to agree with
// the one in RunAction. ModeMission and ModeCampaign share the start button through the default
// case.
gui::Button* GameSelectorDialog::ActionButton() {
    switch (m_mode) {
    case ModeHost:
        return &m_host;
    case ModeJoin:
        return &m_join;
    case ModeLoad:
        return &m_load;
    case ModeSave:
        return &m_save;
    default:
        return &m_start;
    }
}

void GameSelectorDialog::RunAction() {
    // An empty message is enough, since these handlers ignore their argument.
    const gui::Message none;
    switch (m_mode) {
    case ModeHost:
        OnHost(none);
        break;
    case ModeJoin:
        OnJoin(none);
        break;
    case ModeLoad:
        OnLoad(none);
        break;
    case ModeSave:
        OnSave(none);
        break;
    default:
        OnStart(none);
        break;
    }
}

void GameSelectorDialog::OnOK() {
    // RunAction itself does not look at the button, so this test is what keeps Enter from running
    // an action that is not available yet.
    if (!ActionButton()->IsDisabled()) {
        RunAction();
    }
}

void GameSelectorDialog::SetInfo(const std::wstring& text) {
    m_info.SetText(text);
    m_info.OnTextChanged();
}

void GameSelectorDialog::ClearInfo() {
    m_name.SetText(std::wstring());
    SetInfo(std::wstring());
    m_preview.SetTexture(GetTexture());
    m_preview.SetTexRect(m_initialRect[0], m_initialRect[1], m_initialRect[2], m_initialRect[3]);
}

void GameSelectorDialog::ShowMultiMission(const std::wstring& mission, const std::wstring& prefix) {
    MissionDescription description;
    // For a two-player mission "Delta" a joiner sees "Delta", then "Players: 2", then the
    // description, each on its own line; a host, whose prefix is empty, sees it from "Players: 2"
    // on. The picture fills the whole preview, hence the full texture rectangle.
    if (LoadMissionPreview(MissionMulti, mission, description, true)) {
        m_preview.SetTexture(description.BriefingPicture);
        m_preview.SetTexRect(0.0f, 0.0f, 1.0f, 1.0f);
        SetInfo(prefix + L"Players: " + std::to_wstring(description.Players.size()) + L"\n" +
                description.BriefDescription);
    } else {
        ClearInfo();
    }
}

void GameSelectorDialog::OnSelChange(const gui::Message& /*message*/) {
    // The previous preview's texture can go.
    gui::WindowManager::Instance().GetQuadBatcher().ClearInstancePool();
    gui::Button* action = ActionButton();
    const std::wstring text = m_list.GetItemText(m_list.GetCurSel());
    if (m_mode == ModeHost) {
        // The edit box keeps the server name.
        m_chosenName = text;
        action->Enable(!text.empty());
        if (!text.empty()) {
            ShowMultiMission(text, std::wstring());
        }
        return;
    }
    if (m_mode == ModeJoin) {
        m_name.SetText(text);
        action->Enable(!text.empty());
        if (text.empty()) {
            return;
        }
        const int row = m_list.GetCurSel();
        const std::vector<ServerEntry>& entries = m_list.GetEntries();
        if (row >= 0 && static_cast<std::size_t>(row) < entries.size()) {
            // A list entry holds only the name and GUID, so the mission is looked up among the
            // hosts found now. The entry is compared rather than the displayed text, as two
            // servers may carry the same name.
            for (const network::HostInfo& host : FoundHosts()) {
                if (EntryOf(host) == entries[static_cast<std::size_t>(row)]) {
                    m_chosenName = host.MissionName;
                    break;
                }
            }
        }
        ShowMultiMission(m_chosenName, m_chosenName + L"\n");
        return;
    }
    m_chosenName = text;
    m_name.SetText(text);
    // A picked row must pass the same name check as a typed one when saving; in the other modes
    // any text will do.
    action->Enable(m_mode == ModeSave ? IsSaveName(text) : !text.empty());
    if (text.empty()) {
        return;
    }
    // Only missions and campaigns have something to show here; for loading and saving the name is
    // all.
    if (m_mode == ModeMission) {
        MissionDescription description;
        if (LoadMissionPreview(MissionSingle, text, description, true)) {
            m_preview.SetTexture(description.BriefingPicture);
            m_preview.SetTexRect(0.0f, 0.0f, 1.0f, 1.0f);
            SetInfo(description.BriefDescription);
        } else {
            ClearInfo();
        }
    } else if (m_mode == ModeCampaign) {
        // The list is read anew on each selection, and campaign points into this local vector, so
        // it must not be kept past this block. A name that is not found empties the text.
        const std::vector<CampaignData> campaigns = ReadCampaigns();
        const CampaignData* campaign = CampaignList::Find(campaigns, text);
        SetInfo(campaign ? campaign->Description : std::wstring());
    }
}

void GameSelectorDialog::OnNameChanged(const gui::Message& /*message*/) {
    // Hosting needs both a server name and a picked mission. With a name but no mission the button
    // is left as it was, which is disabled after InitDialog.
    if (m_mode == ModeHost) {
        if (m_name.GetText().empty()) {
            m_host.Enable(false);
        } else if (!m_list.GetItemText(m_list.GetCurSel()).empty()) {
            m_host.Enable(true);
        }
        return;
    }
    if (m_mode != ModeSave) {
        return;
    }
    // Typing takes over from the list: the row is deselected so that it does not suggest a choice
    // other than the text in the box.
    m_list.SetCurSel(-1);
    m_chosenName = m_name.GetText();
    m_save.Enable(IsSaveName(m_chosenName));
}

// Goes through OnOK, not RunAction, so that a disabled button also stops Enter in the box.
void GameSelectorDialog::OnNameEntered(const gui::Message& /*message*/) { OnOK(); }

void GameSelectorDialog::OnListDblClick(const gui::Message& /*message*/) {
    // A double-click below the last row or in an empty list picks nothing. The button's state is
    // not asked here, so the handlers check for themselves what they need.
    if (m_list.GetCurSel() >= 0) {
        RunAction();
    }
}

void GameSelectorDialog::OnHost(const gui::Message& /*message*/) {
    if (GetResult() != 0) {
        return;
    }
    GameProfile& profile = GameApplication::Instance().GetProfile();
    // Can be reached with an empty box, since picking a mission enables the button whatever the
    // box holds. The profile's name then serves as the server name; if that is empty too, the
    // player is told and the dialog stays open.
    if (m_name.GetText().empty()) {
        if (profile.Name.empty()) {
            gui::MessageBox(this, kEnterServerName, gui::MessageBoxDialog::ButtonOk);
            return;
        }
        m_name.SetText(profile.Name);
    }
    m_serverName = m_name.GetText();
    // Kept in the profile, from which InitDialog fills the box the next time a game is hosted.
    profile.DefaultServerName = m_serverName;
    network::NetInterface::Instance().SetSessionMission(m_chosenName);
    EndDialog(ResultOk);
}

void GameSelectorDialog::OnJoin(const gui::Message& /*message*/) {
    if (GetResult() != 0) {
        return;
    }
    // StartNetwork set this flag; if it has been cleared since, the join is refused and the dialog
    // stays open.
    if (!network::Network::Instance().AcceptConnections) {
        gui::MessageBox(this, kJoinFailed, gui::MessageBoxDialog::ButtonOk);
        return;
    }
    if (!m_name.GetText().empty()) {
        m_serverName = m_name.GetText();
    }
    EndDialog(ResultOk);
}

void GameSelectorDialog::OnTimer(const gui::Message& message) {
    const gui::DefTimerData* timer = message.Get<gui::DefTimerData>();
    if (!timer || m_mode != ModeJoin) {
        return;
    }
    network::NetInterface& net = network::NetInterface::Instance();
    if (timer->TimerId == m_refreshTimer) {
        FillServers();
    } else if (timer->TimerId == m_searchTimer && !net.IsEnumerating()) {
        net.EnumHosts();
    }
}

// Rebuilds the list about once a second while joining without losing the player's choice. The
// selected entry is copied before the reset and found again by its value, because its row may have
// moved as servers came and went.
void GameSelectorDialog::FillServers() {
    const int row = m_list.GetCurSel();
    const std::vector<ServerEntry>& entries = m_list.GetEntries();
    const ServerEntry selected =
        row >= 0 && static_cast<std::size_t>(row) < entries.size() ? entries[static_cast<std::size_t>(row)] : ServerEntry{};
    m_list.ResetContent();
    bool kept = false;
    for (const network::HostInfo& host : FoundHosts()) {
        const ServerEntry entry = EntryOf(host);
        kept = kept || entry == selected;
        m_list.AddServer(entry);
    }
    // The selected server is gone, or none was selected: the name and preview of a server no
    // longer listed must not stay on show.
    if (!kept) {
        ClearInfo();
    }
    m_list.SelectServer(selected);
}

void GameSelectorDialog::OnLoad(const gui::Message& /*message*/) {
    // Once ended, a click or key of the same frame must not name the file again.
    if (GetResult() != 0) {
        return;
    }
    // Restores the file name that FillSaves shortened: "abc" becomes "_abc.sav".
    m_chosenName = L"_" + m_chosenName + kSaveExtension;
    EndDialog(ResultOk);
}

void GameSelectorDialog::OnSave(const gui::Message& /*message*/) {
    // The name is checked again because a double-click gets here without regard to the button.
    if (GetResult() != 0 || !IsSaveName(m_chosenName)) {
        return;
    }
    // The chosen name stays the typed one until the dialog ends: after a "No" the next try
    // starts from it again.
    std::wstring file = L"_" + m_chosenName;
    // "abc" and a typed "abc.sav" both give "_abc.sav"; without the test the second would become
    // "_abc.sav.sav".
    if (!common::HasExtension(file, kSaveExtension)) {
        file += kSaveExtension;
    }
    // Stays false when the folder cannot be read, so the dialog then ends without a question.
    // Folders do not count, and the search stops at the first match.
    bool exists = false;
    try {
        const poly::PolyContext saves = GameApplication::Instance().GetProfile().GetSavesContext();
        for (auto entry = saves.EnumEntries(); entry != poly::PolyContext::EnumEnd() && !exists; ++entry) {
            exists = !entry->isFolder && common::EqualNoCase(entry->name, file);
        }
    } catch (const common::exception& e) {
        // Saving will tell what is wrong with the folder.
        debug::WriteLogLine(e.GetMessage());
    }
    if (exists && gui::MessageBox(this, kOverwriteQuestion, gui::MessageBoxDialog::ButtonYes |
                                                                gui::MessageBoxDialog::ButtonNo) == ResultNo) {
        return;
    }
    m_chosenName = file;
    EndDialog(ResultOk);
}

// Nothing to add to the name: OnSelChange stored the mission folder or campaign name as the list
// shows it.
void GameSelectorDialog::OnStart(const gui::Message& /*message*/) { EndDialog(ResultOk); }

void GameSelectorDialog::OnCancelButton(const gui::Message& /*message*/) { EndDialog(ResultCancel); }
