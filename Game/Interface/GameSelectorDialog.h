#pragma once
// The dialog through which the player picks what to play or where to save (interface resource
// 10): a multiplayer mission to host and the server's name, a server of the local network to
// join, a saved game to load, a name to save the running game under, a single-player mission or
// a campaign. Its creator runs it modally and, after OK, reads the chosen name: the mission
// folder to host, the mission the joined server announces, the save file ("_" + name + ".sav")
// of the saves folder, the mission folder or the campaign name; in the network modes also the
// server name. After Cancel in a network mode the creator calls CloseNetwork.
//
// Each opening in a network mode starts a fresh peer, so that nothing of a cancelled host or
// join or of an earlier game is left behind; the port the network was given is kept.
//
// A typed save name must be one file name component: the names become files of the saves
// folder. The file system finds files without regard to case, so an existing save that differs
// from the typed name only in case is the same file and the player is asked before it is
// replaced.

#include <string>

#include "GUI/Button.h"
#include "GUI/EditBox.h"
#include "GUI/MultiStringLabel.h"
#include "GUI/Picture.h"
#include "Game/Interface/CentredDialog.h"
#include "Game/Interface/ServerListBox.h"

class GameSelectorDialog : public CentredDialog {
public:
    enum Mode : int {
        ModeHost = 0,
        ModeJoin = 1,
        ModeLoad = 2,
        ModeSave = 3,
        ModeMission = 4,
        ModeCampaign = 5,
    };

    static constexpr int kResource = 10;
    static constexpr int kHostButton = 1126;
    static constexpr int kJoinButton = 1124;
    static constexpr int kLoadButton = 1123;
    static constexpr int kSaveButton = 1125;
    static constexpr int kStartButton = 1132;
    static constexpr int kCancelButton = 1120;
    static constexpr int kHostTitle = 1113;
    static constexpr int kJoinTitle = 1077;
    static constexpr int kLoadTitle = 1115;
    static constexpr int kSaveTitle = 1150;
    static constexpr int kMissionTitle = 1116;
    static constexpr int kPreview = 1118;
    static constexpr int kNameBox = 1119;
    static constexpr int kList = 1122;
    static constexpr int kInfo = 1121;

    static constexpr const wchar_t* kOverwriteQuestion = L"Overwrite old game?";
    static constexpr const wchar_t* kEnterServerName = L"Enter the server name!";
    static constexpr const wchar_t* kJoinFailed = L"Join failed!";
    // Seconds between refreshes of the server list and between searches.
    static constexpr float kRefreshInterval = 1.0f;
    static constexpr float kSearchInterval = 2.0f;

    explicit GameSelectorDialog(Mode mode);
    ~GameSelectorDialog() override;

    GUI_DECLARE_MESSAGE_MAP();

    // Rebuilt on every opening: the mode's controls, the list and the default preview.
    void InitDialog() override;
    void BindControls() override;
    // Enter goes the way of the mode's button while that is enabled, so that it always yields
    // the same result as the button.
    void OnOK() override;

    void OnSelChange(const gui::Message& message);
    void OnListDblClick(const gui::Message& message);
    void OnHost(const gui::Message& message);
    void OnJoin(const gui::Message& message);
    // The refresh of the server list, or a new search when the last one has ended.
    void OnTimer(const gui::Message& message) override;
    void OnLoad(const gui::Message& message);
    void OnSave(const gui::Message& message);
    void OnStart(const gui::Message& message);
    void OnCancelButton(const gui::Message& message);
    void OnNameChanged(const gui::Message& message);
    // Enter in the name box.
    void OnNameEntered(const gui::Message& message);

    Mode GetMode() const { return m_mode; }
    const std::wstring& GetChosenName() const { return m_chosenName; }
    // Of the network modes.
    const std::wstring& GetServerName() const { return m_serverName; }
    // After a network mode: a joiner closes its peer, a host leaves the session it made.
    void CloseNetwork();

    // The network modes' start: a fresh peer named after the profile, open to connections.
    // Also the join by a configured address, which shows no selector.
    static void StartNetwork();

    // Whether a typed name can name a save file: not empty, one file name component.
    static bool IsSaveName(const std::wstring& name);

private:
    // The edit box and the information text emptied, the preview back to the default image.
    void ClearInfo();
    void SetInfo(const std::wstring& text);
    void FillSaves();
    void FillMissions();
    void FillCampaigns();
    void FillServers();
    // The preview and information of a multiplayer mission; `prefix` goes before "Players: ".
    void ShowMultiMission(const std::wstring& mission, const std::wstring& prefix);
    // The button of the mode's action.
    gui::Button* ActionButton();
    // The mode's action, as its button runs it.
    void RunAction();

    gui::Button m_host;
    gui::Button m_join;
    gui::Button m_load;
    gui::Button m_save;
    gui::Button m_start;
    gui::Button m_cancel;
    gui::Picture m_hostTitle;
    gui::Picture m_joinTitle;
    gui::Picture m_loadTitle;
    gui::Picture m_saveTitle;
    gui::Picture m_missionTitle;
    gui::Picture m_preview;
    gui::EditBox m_name;
    ServerListBox m_list;
    gui::MultiStringLabel m_info;
    Mode m_mode;
    std::wstring m_chosenName;
    int m_refreshTimer = -1;
    int m_searchTimer = -1;
    // The preview's texture rectangle of the first opening (u0, v0, u1, v1).
    float m_initialRect[4] = {};
    std::wstring m_serverName;
};
