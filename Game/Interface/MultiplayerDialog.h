#pragma once
// The lobby of a network game (interface resource 16): one row per position of the chosen
// multiplayer mission, a chat, and for the host a Start button. The host owns the table of
// slots: it applies every change, checks every wish a player sends (lobby codes), sends the
// table to all and starts once every open position is ready. A client sends wishes for its own
// row only and shows the tables the host sends, its own position first.
//
// The network layer's slots reach the lobby that runs now; they run in DeliverEvents on the
// main thread, and the lost-server and start flags hand over to OnIdle, which ends the lobby.
// A client lobby ends as "Server lost!" when the host leaves, also when the session moved to
// another player: such a lobby has no host to start it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GUI/Button.h"
#include "GUI/CheckControl.h"
#include "GUI/ComboBox.h"
#include "GUI/Dialog.h"
#include "GUI/EditBox.h"
#include "GUI/FixedButton.h"
#include "GUI/Label.h"
#include "GUI/MultiStringLabel.h"
#include "GUI/Picture.h"
#include "GUI/ScrollBar.h"
#include "GUI/TextSelector.h"
#include "Game/Interface/NetPlayerInfo.h"
#include "Game/Interface/RandomColorSelector.h"
#include "Network/NetPacket.h"
#include "Network/Network.h"

class MultiplayerDialog : public gui::Dialog {
public:
    static constexpr int kResource = 16;
    static constexpr int kBackdrop = 1133;
    static constexpr int kRowArea = 1134;
    static constexpr int kTemplateCheck = 1135;
    static constexpr int kTemplateName = 1136;
    static constexpr int kTemplateCountry = 1137;
    static constexpr int kTemplateAlliance = 1138;
    static constexpr int kTemplateColour = 1139;
    static constexpr int kTemplateFixed = 1141;
    static constexpr int kChatLog = 1143;
    static constexpr int kChatScroll = 1144;
    static constexpr int kStartButton = 1145;
    static constexpr int kCancelButton = 1146;
    static constexpr int kChatInput = 1188;

    static constexpr int kChatLength = 80;
    // The chat log keeps this many of the last lines.
    static constexpr std::size_t kChatLines = 200;
    static constexpr const wchar_t* kJoinFailed = L"Join failed!";
    static constexpr const wchar_t* kServerLost = L"Server lost!";

    // The items of every country box; a slot's country is the index.
    static const std::array<const wchar_t*, 6> kCountries;
    // The player colour of a palette index (0, "random", for none); the first index of a colour
    // (0 for none).
    static std::uint32_t PaletteColour(std::int32_t index);
    static std::int32_t PaletteIndex(std::uint32_t argb);

    // The lobby that the network's slots reach, or null.
    static MultiplayerDialog* Current();

    explicit MultiplayerDialog(bool host);
    ~MultiplayerDialog() override;

    GUI_DECLARE_MESSAGE_MAP();

    void InitDialog() override;
    void BindControls() override;
    void OnIdle() override;
    // Enter belongs to the chat: it neither starts nor leaves the lobby.
    void OnOK() override {}
    void OnCancelButton(const gui::Message& message);
    void OnStart(const gui::Message& message);
    void OnChatEnter(const gui::Message& message);

    // Set by the creator before the modal run: the mission and server chosen in the game
    // selector, or the address of a host to join.
    void SetMissionName(const std::wstring& name) { m_missionName = name; }
    void SetServerName(const std::wstring& name) { m_serverName = name; }
    void SetHostAddress(const std::wstring& address) { m_hostAddress = address; }
    const std::wstring& GetMissionName() const { return m_missionName; }

    // The slots in the host's order: the mission's players are assigned from it alike on every
    // peer.
    std::vector<network::LobbySlot> GetSlotTable() const;

    // What the rows tell their lobby.
    void OnRowColour(std::int32_t colour);
    void OnRowCountry(std::int32_t country);
    void OnRowAlliance(std::int32_t alliance);
    void OnRowReady(bool ready);
    // A change of the local row: the host applies it and sends the table, a client asks the host
    // with the lobby code.
    void OnOwnRowChanged(std::int32_t code, std::int32_t value);
    void OnRowKind();
    void UpdateColourAvailability();

    // The network's slots, forwarded to the current lobby.
    void OnPlayersChanged();
    void OnStartGame();
    void OnSlotTable(const std::vector<network::LobbySlot>& slots);
    void OnLobbyCode(std::int32_t sender, std::int32_t code, std::int32_t value);
    void OnChatLine(std::int32_t sender, const std::wstring& text);
    void OnBecameHost();

    bool IsHost() const { return m_host; }
    const std::vector<std::unique_ptr<NetPlayerInfo>>& GetRows() const { return m_rows; }
    // The random item and the mission's colours, as every row's selector lists them.
    const std::vector<std::uint32_t>& GetMissionColours() const { return m_colours.GetColors(); }
    const std::wstring& GetChatText() const { return m_chatLog.GetText(); }

private:
    void AddSlotRow();
    // Each row at its place by its index in the list.
    void PlaceRows();
    void SendTable();
    // Host: Start enabled exactly when every open position is ready.
    void UpdateStart();
    void AddChatLine(const std::wstring& line);
    NetPlayerInfo* RowOf(std::int32_t peerId) const;
    bool IsMissionColour(std::int32_t colour) const;
    // A client's check of a table from the host.
    static bool IsValidTable(const std::vector<network::LobbySlot>& slots);
    void CheckHost(const std::vector<network::NetPeer>& peers);
    // Ends the lobby as Cancel after the message, shown over the lobby.
    void Fail(const wchar_t* message);

    gui::CheckControl m_templateCheck;
    gui::Label m_templateName;
    gui::ComboBox m_templateCountry;
    RandomColorSelector m_colours;
    gui::TextSelector m_templateAlliance;
    gui::Picture m_rowArea;
    gui::FixedButton m_templateFixed;
    gui::Button m_cancel;
    gui::Button m_start;
    gui::EditBox m_chatInput;
    gui::MultiStringLabel m_chatLog;
    gui::ScrollBar m_chatScroll;
    std::vector<std::unique_ptr<NetPlayerInfo>> m_rows;
    int m_firstRowTop = 0;
    bool m_host;
    std::wstring m_missionName;
    std::wstring m_serverName;
    std::wstring m_hostAddress;
    bool m_serverLost = false;
    bool m_startFlag = false;
    std::wstring m_joinedText;
    std::wstring m_leftText;
    // A client's last full table from the host, in the host's order.
    std::vector<network::LobbySlot> m_table;
    // A damaged table is asked for again once.
    bool m_askedAgain = false;
    // The host as this client first saw it among the players (0 before).
    std::int32_t m_hostId = 0;
};
