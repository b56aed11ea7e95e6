#include "Game/Interface/GameSelectorDialog.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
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

GUI_BEGIN_MESSAGE_MAP(GameSelectorDialog, CentredDialog)
    GUI_ON_MESSAGE(GameSelectorDialog, gui::MsgNotify, 0, GameSelectorDialog::kCancelButton, OnCancelButton),
    GUI_ON_MESSAGE(GameSelectorDialog, gui::MsgNotify, 0, GameSelectorDialog::kLoadButton, OnLoad),
    GUI_ON_MESSAGE(GameSelectorDialog, gui::MsgNotify, 0, GameSelectorDialog::kSaveButton, OnSave),
    GUI_ON_MESSAGE(GameSelectorDialog, gui::MsgNotify, 0, GameSelectorDialog::kStartButton, OnStart),
    GUI_ON_MESSAGE(GameSelectorDialog, gui::MsgNotify, 14, GameSelectorDialog::kList, OnSelChange),
    GUI_ON_MESSAGE(GameSelectorDialog, gui::MsgNotify, 18, GameSelectorDialog::kList, OnListDblClick),
    GUI_ON_MESSAGE(GameSelectorDialog, gui::MsgNotify, 8, GameSelectorDialog::kNameBox, OnNameChanged),
    GUI_ON_MESSAGE(GameSelectorDialog, gui::MsgNotify, 7, GameSelectorDialog::kNameBox, OnNameEntered),
GUI_END_MESSAGE_MAP()

namespace {

constexpr wchar_t kSaveExtension[] = L".sav";

bool IsNetworkMode(GameSelectorDialog::Mode mode) {
    return mode == GameSelectorDialog::ModeHost || mode == GameSelectorDialog::ModeJoin;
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

GameSelectorDialog::~GameSelectorDialog() { Destroy(); }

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
    m_name.SetEnabled(m_mode == ModeSave);
    m_list.ResetContent();

    if (gui::Button* action = ActionButton()) {
        action->Enable(false);
    }
    switch (m_mode) {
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
    default:
        break;
    }

    const bool unsaved = std::all_of(std::begin(m_initialRect), std::end(m_initialRect),
                                     [](float v) { return std::fabs(v) <= 100.0f * FLT_EPSILON; });
    if (unsaved) {
        std::copy(m_preview.GetTexCoords(), m_preview.GetTexCoords() + 4, m_initialRect);
    }
    m_name.SetText(std::wstring());
    SetInfo(std::wstring());
    m_preview.SetTexture(GetTexture());
    m_preview.SetTexRect(m_initialRect[0], m_initialRect[1], m_initialRect[2], m_initialRect[3]);

    if (IsNetworkMode(m_mode)) {
        // Hosting and joining come with the lobby: told, never a dialog that silently does nothing.
        m_host.Enable(false);
        m_join.Enable(false);
        SetInfo(kNetworkNotBuilt);
        debug::WriteLogLine(kNetworkNotBuilt);
    }
}

void GameSelectorDialog::FillSaves() {
    poly::PolyContext saves;
    try {
        saves = GameApplication::Instance().GetProfile().GetSavesContext();
    } catch (const common::exception& e) {
        debug::WriteLogLine(e.GetMessage());
        return;
    }
    for (auto entry = saves.EnumEntries(); entry != poly::PolyContext::EnumEnd(); ++entry) {
        const std::wstring& name = entry->name;
        // "_" + at least one character + ".sav": "_.sav" names no game.
        if (!entry->isFolder && name.size() >= 6 && name[0] == L'_' && common::HasExtension(name, kSaveExtension)) {
            m_list.AddString(name.substr(1, name.size() - 5));
        }
    }
}

void GameSelectorDialog::FillMissions() {
    poly::PolyContext missions;
    try {
        missions = OpenMissionTypeFolder(MissionSingle);
    } catch (const common::path_not_found_error&) {
        return;
    }
    for (auto entry = missions.EnumEntries(); entry != poly::PolyContext::EnumEnd(); ++entry) {
        MissionDescription description;
        // A description that does not read is logged there and its mission left out.
        if (entry->isFolder && LoadMissionPreview(MissionSingle, entry->name, description, false)) {
            m_list.AddString(entry->name);
        }
    }
}

void GameSelectorDialog::FillCampaigns() {
    for (const CampaignData& campaign : ReadCampaigns()) {
        m_list.AddString(campaign.Name);
    }
}

gui::Button* GameSelectorDialog::ActionButton() {
    switch (m_mode) {
    case ModeLoad:
        return &m_load;
    case ModeSave:
        return &m_save;
    case ModeMission:
    case ModeCampaign:
        return &m_start;
    default:
        return nullptr;
    }
}

void GameSelectorDialog::RunAction() {
    const gui::Message none;
    switch (m_mode) {
    case ModeLoad:
        OnLoad(none);
        break;
    case ModeSave:
        OnSave(none);
        break;
    case ModeMission:
    case ModeCampaign:
        OnStart(none);
        break;
    default:
        break;
    }
}

void GameSelectorDialog::OnOK() {
    gui::Button* action = ActionButton();
    if (action && !action->IsDisabled()) {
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

void GameSelectorDialog::OnSelChange(const gui::Message& /*message*/) {
    // The previous preview's texture can go.
    gui::WindowManager::Instance().GetQuadBatcher().ClearInstancePool();
    gui::Button* action = ActionButton();
    if (!action) {
        return;
    }
    const std::wstring text = m_list.GetItemText(m_list.GetCurSel());
    m_chosenName = text;
    m_name.SetText(text);
    action->Enable(m_mode == ModeSave ? IsSaveName(text) : !text.empty());
    if (text.empty()) {
        return;
    }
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
        const std::vector<CampaignData> campaigns = ReadCampaigns();
        const CampaignData* campaign = CampaignList::Find(campaigns, text);
        SetInfo(campaign ? campaign->Description : std::wstring());
    }
}

void GameSelectorDialog::OnNameChanged(const gui::Message& /*message*/) {
    if (m_mode != ModeSave) {
        return;
    }
    m_list.SetCurSel(-1);
    m_chosenName = m_name.GetText();
    m_save.Enable(IsSaveName(m_chosenName));
}

void GameSelectorDialog::OnNameEntered(const gui::Message& /*message*/) { OnOK(); }

void GameSelectorDialog::OnListDblClick(const gui::Message& /*message*/) {
    if (m_list.GetCurSel() >= 0) {
        RunAction();
    }
}

void GameSelectorDialog::OnLoad(const gui::Message& /*message*/) {
    // Once ended, a click or key of the same frame must not name the file again.
    if (GetResult() != 0) {
        return;
    }
    m_chosenName = L"_" + m_chosenName + kSaveExtension;
    EndDialog(ResultOk);
}

void GameSelectorDialog::OnSave(const gui::Message& /*message*/) {
    if (GetResult() != 0 || !IsSaveName(m_chosenName)) {
        return;
    }
    // The chosen name stays the typed one until the dialog ends: after a "No" the next try
    // starts from it again.
    std::wstring file = L"_" + m_chosenName;
    if (!common::HasExtension(file, kSaveExtension)) {
        file += kSaveExtension;
    }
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

void GameSelectorDialog::OnStart(const gui::Message& /*message*/) { EndDialog(ResultOk); }

void GameSelectorDialog::OnCancelButton(const gui::Message& /*message*/) { EndDialog(ResultCancel); }
