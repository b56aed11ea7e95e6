/*
 * Runs the lobby in which players gather, choose colour, country and alliance, chat and wait for
 * the start. Network events enter through free functions that forward to the one current lobby. On
 * the host the rows are the true state: each change ends in a slot table or a single slot being
 * sent out. On a client the rows only mirror what arrives, and m_table keeps the host's order
 * beside them, because the client shows its own row first. Row count is fixed by the mission in
 * InitDialog; later events only reassign and reorder rows.
 */
#include "Game/Interface/MultiplayerDialog.h"

#include <algorithm>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/StringTable.h"
#include "BaseComponents/math/RandomNG.h"
#include "GUI/MessageBoxDialog.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/GameApplication/GameProfile.h"
#include "Game/Interface/ChatText.h"
#include "GameCommon/MissionDescription.h"
#include "GameCommon/MissionType.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "Network/NetInterface.h"

GUI_BEGIN_MESSAGE_MAP(MultiplayerDialog, gui::Dialog)
    GUI_ON_MESSAGE(MultiplayerDialog, gui::MsgNotify, 0, MultiplayerDialog::kCancelButton, OnCancelButton),
    GUI_ON_MESSAGE(MultiplayerDialog, gui::MsgNotify, 0, MultiplayerDialog::kStartButton, OnStart),
    GUI_ON_MESSAGE(MultiplayerDialog, gui::MsgNotify, 7, MultiplayerDialog::kChatInput, OnChatEnter),
GUI_END_MESSAGE_MAP()

const std::array<const wchar_t*, 6> MultiplayerDialog::kCountries = {L"unknown", L"germany", L"japan",
                                                                      L"usa",     L"uk",      L"ussr"};

namespace {

// The last field is the Kind: 0 is a person, 1 a position the computer plays, 2 a closed one. A
// computer's slot counts as ready from the beginning, so it never holds back the start. Both slots
// carry peer id 0.
constexpr network::LobbySlot kComputerSlot{0, 0, 0, 1, 1, 1};
constexpr network::LobbySlot kClosedSlot{0, 0, -1, -1, 0, 2};
constexpr int kJoinedText = 3000;
constexpr int kLeftText = 3001;

// Not an owner, only the target of the network handlers, which are plain functions and carry no
// object of their own.
MultiplayerDialog* g_current = nullptr;

// The handlers may still be called after the lobby is destroyed; Current() is null then and the
// event is dropped. The other forwarding functions below work the same way.
void PlayersChanged() {
    if (MultiplayerDialog* lobby = MultiplayerDialog::Current()) {
        lobby->OnPlayersChanged();
    }
}

void StartGame() {
    if (MultiplayerDialog* lobby = MultiplayerDialog::Current()) {
        lobby->OnStartGame();
    }
}

void SlotTable(const std::vector<network::LobbySlot>& slots) {
    if (MultiplayerDialog* lobby = MultiplayerDialog::Current()) {
        lobby->OnSlotTable(slots);
    }
}

void LobbyCode(std::int32_t sender, std::int32_t code, std::int32_t value) {
    if (MultiplayerDialog* lobby = MultiplayerDialog::Current()) {
        lobby->OnLobbyCode(sender, code, value);
    }
}

void ChatLine(std::int32_t sender, const std::wstring& text, std::uint8_t /*flag*/) {
    if (MultiplayerDialog* lobby = MultiplayerDialog::Current()) {
        lobby->OnChatLine(sender, text);
    }
}

void BecameHost() {
    if (MultiplayerDialog* lobby = MultiplayerDialog::Current()) {
        lobby->OnBecameHost();
    }
}

std::vector<network::NetPeer> Peers() {
    std::vector<network::NetPeer> peers;
    network::Network::Instance().GetPeers(peers);
    return peers;
}

bool Listed(const std::vector<network::NetPeer>& peers, std::int32_t id) {
    return std::any_of(peers.begin(), peers.end(), [id](const network::NetPeer& p) { return p.Id == id; });
}

}  // namespace

std::uint32_t MultiplayerDialog::PaletteColour(std::int32_t index) {
    return index >= 0 && index < objects::PlayerTypes::ColorCount ? objects::PlayerTypes::ColorValues[index] : 0;
}

// An unknown colour gives the same 0 as the random item, so callers treat 0 as "no particular
// colour" and skip it when they look for taken colours.
std::int32_t MultiplayerDialog::PaletteIndex(std::uint32_t argb) {
    for (std::int32_t i = 0; i < objects::PlayerTypes::ColorCount; ++i) {
        if (objects::PlayerTypes::ColorValues[i] == argb) {
            return i;
        }
    }
    return 0;
}

MultiplayerDialog* MultiplayerDialog::Current() { return g_current; }

MultiplayerDialog::MultiplayerDialog(bool host) : gui::Dialog(kResource, nullptr), m_host(host) { g_current = this; }

MultiplayerDialog::~MultiplayerDialog() {
    // Cleared only if it still points here, so that destroying an older lobby does not cut off a
    // newer one that has already taken over.
    if (g_current == this) {
        g_current = nullptr;
    }
    // The rows are child windows and refer back to this lobby, so they are released before its own
    // window is destroyed.
    m_rows.clear();
    Destroy();
}

void MultiplayerDialog::BindControls() {
    ReplaceControl(kTemplateCheck, &m_templateCheck);
    ReplaceControl(kTemplateName, &m_templateName);
    ReplaceControl(kTemplateCountry, &m_templateCountry);
    ReplaceControl(kTemplateColour, &m_colours);
    ReplaceControl(kTemplateAlliance, &m_templateAlliance);
    ReplaceControl(kRowArea, &m_rowArea);
    ReplaceControl(kTemplateFixed, &m_templateFixed);
    ReplaceControl(kCancelButton, &m_cancel);
    ReplaceControl(kStartButton, &m_start);
    ReplaceControl(kChatInput, &m_chatInput);
    ReplaceControl(kChatLog, &m_chatLog);
    ReplaceControl(kChatScroll, &m_chatScroll);
}

// The order matters. Flags and the old table are reset before the handlers are installed, and the
// handlers are installed before any connection is made, so an event of the join finds a fresh
// lobby. The mission must be known before the rows are built, and the rows must exist before a
// table can be shown.
void MultiplayerDialog::InitDialog() {
    gui::Dialog::InitDialog();
    common::StringTable& texts = common::StringTable::Instance();
    m_joinedText = texts.GetString(kJoinedText);
    m_leftText = texts.GetString(kLeftText);

    for (gui::Window* hidden : std::initializer_list<gui::Window*>{&m_templateCheck, &m_templateName, &m_templateCountry,
                                                                   &m_colours, &m_templateAlliance, &m_rowArea,
                                                                   &m_templateFixed}) {
        // These controls are never shown themselves: they serve as templates and as the marker of
        // the area in which the rows are placed.
        hidden->Show(false);
    }
    m_chatLog.SetText(std::wstring());
    m_chatLog.OnTextChanged();
    m_chatLog.AttachScrollBar(&m_chatScroll);
    m_chatInput.SetMaxLength(kChatLength);
    m_chatInput.SetText(std::wstring());
    m_rows.clear();
    m_templateName.SetText(GameApplication::Instance().GetProfile().Name);
    m_templateName.OnTextChanged();
    // Kept in screen coordinates; PlaceRows converts it to client coordinates for each row.
    m_firstRowTop = static_cast<int>(m_rowArea.GetScreenRect().Top);

    if (m_host) {
        m_start.Enable(false);
    } else {
        m_start.Show(false);
    }
    m_serverLost = false;
    m_startFlag = false;
    m_table.clear();
    m_askedAgain = false;
    m_hostId = 0;

    network::Network& network = network::Network::Instance();
    network::NetInterface& net = network.Interface();
    network.OnPeersChanged = &PlayersChanged;
    network.OnStart = &StartGame;
    network.OnSlotTable = &SlotTable;
    network.OnLobbyCode = &LobbyCode;
    network.OnText = &ChatLine;
    network.OnBecameHost = &BecameHost;

    // Joining by address has to connect first, because the mission's name is only learned from the
    // session. With a server picked by name the mission is already known, so that connection is
    // made further down, after the rows are built.
    const bool byAddress = !m_hostAddress.empty();
    if (byAddress) {
        if (!net.Connect(m_hostAddress)) {
            Fail(kJoinFailed);
            return;
        }
        m_missionName = net.GetSessionMission();
        m_serverName = net.GetSessionName();
    }

    m_colours.Clear();
    MissionDescription description;
    if (LoadMissionPreview(MissionMulti, m_missionName, description, false)) {
        // Every row lists all of the mission's colours, so that an item means one colour in all.
        m_colours.AddItem(0, 1);
        for (const MissionDescription::PlayerDescription& player : description.Players) {
            m_colours.AddItem(PaletteColour(player.Color), 1);
        }
        // One row per position of the mission. The colours are complete by now, so a row can list
        // them as soon as it is created.
        for (std::size_t i = 0; i < description.Players.size(); ++i) {
            AddSlotRow();
        }
    }
    if (byAddress) {
        // Code 4 with -1 asks the host for the whole table; it is sent only now that there are
        // rows to receive it.
        network.SendLobbyCode(4, -1);
    }
    m_templateCountry.ResetContent();
    for (const wchar_t* country : kCountries) {
        m_templateCountry.AddString(country);
    }
    m_templateCountry.SetCurSel(0);

    // With an empty server name the lobby neither hosts nor joins here. A host publishes the
    // session's name and mission and decides about accepting players before it opens the session.
    if (!byAddress && !m_serverName.empty()) {
        if (m_host) {
            net.SetSessionName(m_serverName);
            net.SetSessionMission(m_missionName);
            network.AcceptConnections =
                std::any_of(m_rows.begin(), m_rows.end(), [](const auto& row) { return row->GetSlot().Kind == 1; });
            net.Host(static_cast<std::int32_t>(description.Players.size()));
        } else if (!net.ConnectToHost(m_serverName)) {
            Fail(kJoinFailed);
            return;
        }
    }
    m_colours.SetCurrent(0);
    m_templateAlliance.ClearTexts();
    m_templateAlliance.AddText(L"1");
    m_templateAlliance.AddText(L"2");
    m_templateAlliance.SetCurrent(0);
    m_templateFixed.Uncheck(false);
    m_templateCheck.SetEnabled(false);
}

void MultiplayerDialog::Fail(const wchar_t* message) {
    // Both failures happen inside InitDialog, so the lobby is shown explicitly to give the message
    // a window to stand over. The callers return at once afterwards, leaving the rest of the setup
    // undone.
    ShowWindow(2);
    gui::MessageBox(this, message, gui::MessageBoxDialog::ButtonOk);
    EndDialog(ResultCancel);
}

void MultiplayerDialog::AddSlotRow() {
    auto row = std::make_unique<NetPlayerInfo>(*this, m_host);
    row->CreateAsChild(0, this);
    // The reference stays valid after the move, since only the ownership passes to m_rows and the
    // row itself stays where it is.
    NetPlayerInfo& placed = *row;
    m_rows.push_back(std::move(row));
    PlaceRows();
    placed.InitDialog();
    placed.Show(true);
    // The backdrop goes behind again after each new row, otherwise it could cover the row.
    if (gui::Window* backdrop = FindChild(kBackdrop)) {
        SendChildToBack(backdrop->GetHandle());
    }
}

void MultiplayerDialog::PlaceRows() {
    const float right = m_rowArea.GetScreenRect().Right;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        NetPlayerInfo& row = *m_rows[i];
        const gui::Rect& r = row.GetLocalRect();
        // Rows are aligned to the right edge of the row area with a gap of a fifth of their
        // height: rows 50 high stand 60 apart, so the third begins 120 below the first. Must run
        // again whenever m_rows changes its order.
        const gui::Point at = ScreenToClient(
            gui::Point(right - r.Width(), static_cast<float>(m_firstRowTop) + static_cast<float>(i) * r.Height() * 1.2f));
        row.Move(0, at.X, at.Y, 0);
    }
}

std::vector<network::LobbySlot> MultiplayerDialog::GetSlotTable() const {
    // A client's rows begin with its own position, so their order differs between peers and
    // m_table is returned instead. Until a full table has arrived the sizes differ and the rows
    // have to do. The host's rows are the order itself.
    if (!m_host && m_table.size() == m_rows.size()) {
        return m_table;
    }
    std::vector<network::LobbySlot> table;
    for (const auto& row : m_rows) {
        table.push_back(row->GetSlot());
    }
    return table;
}

void MultiplayerDialog::SendTable() {
    std::vector<network::LobbySlot> table;
    for (const auto& row : m_rows) {
        table.push_back(row->GetSlot());
    }
    network::Network::Instance().SendSlotTable(table);
}

void MultiplayerDialog::UpdateStart() {
    if (m_host) {
        m_start.Enable(std::all_of(m_rows.begin(), m_rows.end(), [](const auto& row) {
            return row->GetSlot().Kind == 2 || row->GetSlot().Ready != 0;
        }));
    }
}

// The codes are 0 for colour, 1 for country, 2 for alliance and 3 for ready, matching the cases in
// OnLobbyCode. A client's change is only a wish: if the host refuses it, the table sent in reply
// sets the row back.
void MultiplayerDialog::OnOwnRowChanged(std::int32_t code, std::int32_t value) {
    if (m_host) {
        SendTable();
        UpdateStart();
    } else {
        network::Network::Instance().SendLobbyCode(code, value);
    }
}

void MultiplayerDialog::OnRowColour(std::int32_t colour) {
    UpdateColourAvailability();
    OnOwnRowChanged(0, colour);
}

void MultiplayerDialog::OnRowAlliance(std::int32_t alliance) { OnOwnRowChanged(2, alliance); }

void MultiplayerDialog::OnRowCountry(std::int32_t country) { OnOwnRowChanged(1, country); }

void MultiplayerDialog::OnRowReady(bool ready) { OnOwnRowChanged(3, ready ? 1 : 0); }

void MultiplayerDialog::OnRowKind() {
    UpdateColourAvailability();
    if (m_host) {
        SendTable();
        // New players can only take a position the computer plays.
        network::Network::Instance().AcceptConnections =
            std::any_of(m_rows.begin(), m_rows.end(), [](const auto& row) { return row->GetSlot().Kind == 1; });
        UpdateStart();
    }
}

// Everything is made available first and the taken colours are then blocked again, so a colour
// that a row has just given up becomes free without tracking who held it. Item i is the same
// colour in every selector, so one index serves them all. Index 0, random, is never blocked and
// any number of rows may hold it.
void MultiplayerDialog::UpdateColourAvailability() {
    m_colours.MakeAllAvailable();
    for (const auto& row : m_rows) {
        row->GetColourSelector().MakeAllAvailable();
    }
    for (int i = 0; i < m_colours.GetCount(); ++i) {
        const std::int32_t index = PaletteIndex(m_colours.GetColor(i));
        const bool taken = index != 0 && std::any_of(m_rows.begin(), m_rows.end(), [index](const auto& row) {
                               return row->GetSlot().Color == index;
                           });
        if (taken) {
            m_colours.SetAvailability(i, 0);
            for (const auto& row : m_rows) {
                row->GetColourSelector().SetAvailability(i, 0);
            }
        }
    }
}

NetPlayerInfo* MultiplayerDialog::RowOf(std::int32_t peerId) const {
    for (const auto& row : m_rows) {
        // The Kind has to be checked too, because computer and closed slots all carry peer id 0.
        if (row->GetSlot().Kind == 0 && row->GetSlot().PeerId == peerId) {
            return row.get();
        }
    }
    return nullptr;
}

bool MultiplayerDialog::IsMissionColour(std::int32_t colour) const {
    const std::vector<std::uint32_t>& colours = m_colours.GetColors();
    return colour > 0 && colour < objects::PlayerTypes::ColorCount &&
           std::find(colours.begin(), colours.end(), PaletteColour(colour)) != colours.end();
}

// Remembers the first host that is also in the peer list, and treats any later change as the end
// of the lobby: with m_hostId 7, a HostId of 9 or a list without 7 sets the flag. While no host is
// known yet, a HostId of 0 just means waiting for the next event.
void MultiplayerDialog::CheckHost(const std::vector<network::NetPeer>& peers) {
    if (m_host) {
        return;
    }
    const std::int32_t host = network::Network::Instance().HostId;
    if (peers.empty()) {
        m_serverLost = true;
    } else if (m_hostId == 0) {
        if (host != 0 && Listed(peers, host)) {
            m_hostId = host;
        }
    } else if (host != m_hostId || !Listed(peers, m_hostId)) {
        m_serverLost = true;
    }
}

// Rebuilds m_rows from the current peers while keeping every row object exactly once, so the
// number of positions never changes. Persons come first in the order of the peer list, then
// computer and closed positions. With rows A, B, computer and peers now B, C, the result is B, C
// (on the former computer row) and A's row as a computer.
void MultiplayerDialog::OnPlayersChanged() {
    const std::vector<network::NetPeer> peers = Peers();
    CheckHost(peers);

    std::vector<std::unique_ptr<NetPlayerInfo>> old;
    old.swap(m_rows);
    // The names are taken before any row gets a new slot, since a reassigned row no longer tells
    // who sat there.
    std::vector<std::wstring> before;
    for (const auto& row : old) {
        if (row->GetSlot().Kind == 0) {
            before.push_back(row->GetName());
        }
    }
    const auto take = [&old](auto&& which) {
        // A row taken earlier leaves a null entry in old, hence the test of row before the
        // predicate looks at it.
        const auto at = std::find_if(old.begin(), old.end(), [&](const auto& row) { return row && which(*row); });
        std::unique_ptr<NetPlayerInfo> row;
        if (at != old.end()) {
            row = std::move(*at);
        }
        return row;
    };
    for (const network::NetPeer& peer : peers) {
        if (auto row = take([&](const NetPlayerInfo& r) { return r.GetSlot().Kind == 0 && r.GetSlot().PeerId == peer.Id; })) {
            m_rows.push_back(std::move(row));
            continue;
        }
        if (m_host) {
            m_start.Enable(false);
        }
        // A newcomer replaces a computer player, never a closed position, and begins with a random
        // colour and not ready. On a client this is provisional until the host's table arrives.
        if (auto row = take([](const NetPlayerInfo& r) { return r.GetSlot().Kind == 1; })) {
            row->ApplySlot(network::LobbySlot{0, peer.Id, 0, 1, 0, 0}, m_host);
            m_rows.push_back(std::move(row));
        }
    }
    for (auto& row : old) {
        if (row) {
            // Rows that nobody took, including those of players who left, go back to the plain
            // computer slot; closed ones stay closed.
            row->ApplySlot(row->GetSlot().Kind == 2 ? kClosedSlot : kComputerSlot, m_host);
            m_rows.push_back(std::move(row));
        }
    }
    PlaceRows();
    UpdateColourAvailability();
    if (m_host) {
        SendTable();
        network::Network::Instance().AcceptConnections =
            std::any_of(m_rows.begin(), m_rows.end(), [](const auto& row) { return row->GetSlot().Kind == 1; });
        UpdateStart();
    }

    std::vector<std::wstring> after;
    for (const auto& row : m_rows) {
        if (row->GetSlot().Kind == 0) {
            after.push_back(row->GetName());
            if (std::find(before.begin(), before.end(), row->GetName()) == before.end()) {
                AddChatLine(row->GetName() + L" " + m_joinedText);
            }
        }
    }
    for (const std::wstring& name : before) {
        if (std::find(after.begin(), after.end(), name) == after.end()) {
            AddChatLine(name + L" " + m_leftText);
        }
    }
}

// Colour and country are used as indices, so they must lie inside their lists; -1 is allowed for
// country and alliance because a closed slot carries it. With six countries, -1 to 5 pass and 6 is
// rejected.
bool MultiplayerDialog::IsValidTable(const std::vector<network::LobbySlot>& slots) {
    return std::all_of(slots.begin(), slots.end(), [](const network::LobbySlot& s) {
        return s.Kind >= 0 && s.Kind <= 2 && s.Color >= 0 && s.Color < objects::PlayerTypes::ColorCount &&
               s.Country >= -1 && s.Country < static_cast<std::int32_t>(kCountries.size()) && s.AllianceId >= -1 &&
               s.AllianceId <= 2;
    });
}

void MultiplayerDialog::OnSlotTable(const std::vector<network::LobbySlot>& received) {
    network::Network& network = network::Network::Instance();
    if (!IsValidTable(received)) {
        debug::WriteLogLine(L"Lobby: a slot table out of range was dropped");
        // The flag is not reset while the lobby runs, so a host that keeps sending damaged tables
        // does not cause an endless exchange of requests.
        if (!m_askedAgain) {
            m_askedAgain = true;
            network.SendLobbyCode(4, -1);
        }
        return;
    }
    std::vector<network::LobbySlot> slots = received;
    // As many slots as rows means a full table; any other number is treated as an update of single
    // slots, such as the one OnLobbyCode sends.
    if (slots.size() == m_rows.size()) {
        const std::size_t persons = static_cast<std::size_t>(
            std::count_if(slots.begin(), slots.end(), [](const network::LobbySlot& s) { return s.Kind == 0; }));
        // The table and the peer list travel separately. Three persons in the table against two
        // known peers means that one of them is out of step, so nothing is applied and a new table
        // is requested.
        if (persons != Peers().size()) {
            network.SendLobbyCode(4, -1);
            return;
        }
        // Stored before the rotation below, so that m_table keeps the host's order for
        // GetSlotTable.
        m_table = slots;
        const std::int32_t own = network.LocalId;
        const auto mine = std::find_if(slots.begin(), slots.end(), [own](const network::LobbySlot& s) {
            return s.Kind == 0 && s.PeerId == own;
        });
        if (mine != slots.end()) {
            // Moves the own slot to the front and keeps the order of the others: A, B, own, C
            // becomes own, A, B, C.
            std::rotate(slots.begin(), mine, mine + 1);
        }
        for (std::size_t i = 0; i < slots.size(); ++i) {
            m_rows[i]->ApplySlot(slots[i], m_host);
        }
    } else {
        // Each slot goes to the next row of its peer id: a computer's or a closed position's
        // slot then moves past its row, so that several of them fill rows in order.
        const auto match = [&slots](auto count, auto peerAt, auto apply) {
            std::size_t from = 0;
            for (const network::LobbySlot& slot : slots) {
                for (std::size_t i = from; i < count; ++i) {
                    if (peerAt(i) == slot.PeerId) {
                        apply(i, slot);
                        if (slot.Kind != 0) {
                            from = i + 1;
                        }
                        break;
                    }
                }
            }
        };
        match(
            m_rows.size(), [this](std::size_t i) { return m_rows[i]->GetSlot().PeerId; },
            [this](std::size_t i, const network::LobbySlot& slot) { m_rows[i]->ApplySlot(slot, m_host); });
        // The same update goes into m_table, whose order differs from the rows', so it is matched
        // separately. Without it GetSlotTable would return outdated slots.
        match(
            m_table.size(), [this](std::size_t i) { return m_table[i].PeerId; },
            [this](std::size_t i, const network::LobbySlot& slot) { m_table[i] = slot; });
    }
    UpdateColourAvailability();
}

void MultiplayerDialog::OnLobbyCode(std::int32_t sender, std::int32_t code, std::int32_t value) {
    if (!m_host) {
        return;
    }
    NetPlayerInfo* row = RowOf(sender);
    // The wish is tried on a copy, so a refused value never reaches the row. An unknown sender has
    // no row and is refused.
    network::LobbySlot slot = row ? row->GetSlot() : network::LobbySlot{};
    bool valid = row != nullptr;
    if (valid) {
        switch (code) {
        case 0:
            valid = (value == 0 || IsMissionColour(value)) &&
                    (value == 0 || std::none_of(m_rows.begin(), m_rows.end(), [&](const auto& other) {
                         return other.get() != row && other->GetSlot().Color == value;
                     }));
            slot.Color = value;
            break;
        case 1:
            valid = value >= 0 && value < static_cast<std::int32_t>(kCountries.size());
            slot.Country = value;
            break;
        case 2:
            valid = value == 1 || value == 2;
            slot.AllianceId = value;
            break;
        case 3:
            valid = value == 0 || value == 1;
            slot.Ready = value;
            break;
        default:
            valid = false;
            break;
        }
    }
    if (!valid) {
        // Also the answer to code 4: the whole table; a refused wish gets the sender's view
        // corrected by it.
        if (!(row && code == 4 && value == -1)) {
            debug::LogFormatLine(common::format(L"Lobby: code %d (%d) of player %d refused") % code % value % sender);
        }
        SendTable();
        return;
    }
    row->ApplySlot(slot, true);
    // Sends the slot as the row now holds it. One slot is enough here, since clients merge it by
    // peer id.
    network::Network::Instance().SendSlotTable({row->GetSlot()});
    if (code == 0) {
        UpdateColourAvailability();
    }
    UpdateStart();
}

void MultiplayerDialog::AddChatLine(const std::wstring& line) {
    std::wstring text = m_chatLog.GetText() + line + L"\n";
    // Every line ends in a line break, so counting breaks counts lines. With 201 lines the loop
    // runs once and cut lands just behind the first break, dropping the oldest line.
    std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), L'\n'));
    std::size_t cut = 0;
    for (; lines > kChatLines; --lines) {
        cut = text.find(L'\n', cut) + 1;
    }
    m_chatLog.SetText(text.substr(cut));
    m_chatLog.OnTextChanged();
    m_chatLog.UpdateScrollBar();
}

void MultiplayerDialog::OnChatLine(std::int32_t sender, const std::wstring& text) {
    std::wstring name;
    for (const network::NetPeer& peer : Peers()) {
        if (peer.Id == sender) {
            name = peer.Name;
            break;
        }
    }
    AddChatLine(name + L": " + ChatLineText(text, kChatLength));
}

void MultiplayerDialog::OnChatEnter(const gui::Message& /*message*/) {
    const std::wstring text = m_chatInput.GetText();
    if (text.empty()) {
        return;
    }
    network::Network& network = network::Network::Instance();
    network.SendText(text, 0);
    // The own line takes the same path as a received one, so it gets the same name prefix and text
    // treatment.
    OnChatLine(network.LocalId, text);
    m_chatInput.SetText(std::wstring());
}

void MultiplayerDialog::OnStartGame() {
    if (!m_host) {
        // Only a flag, because this runs while network events are being delivered; OnIdle closes
        // the dialog later. The host ignores it, as OnStart ends its lobby directly.
        m_startFlag = true;
    }
}

void MultiplayerDialog::OnBecameHost() {
    if (!m_host) {
        m_serverLost = true;
    }
}

void MultiplayerDialog::OnIdle() {
    // A lost server wins over a start that is pending at the same time. The flag is cleared before
    // the modal message, so that an idle call made meanwhile does not show it twice.
    if (m_serverLost) {
        m_serverLost = false;
        gui::MessageBox(this, kServerLost, gui::MessageBoxDialog::ButtonOk);
        EndDialog(ResultCancel);
    } else if (m_startFlag) {
        m_startFlag = false;
        EndDialog(ResultOk);
    }
}

void MultiplayerDialog::OnCancelButton(const gui::Message& /*message*/) { EndDialog(ResultCancel); }

void MultiplayerDialog::OnStart(const gui::Message& /*message*/) {
    // A result other than 0 means the lobby is already ending, so a second press does not draw and
    // send again.
    if (!m_host || GetResult() != 0) {
        return;
    }
    // The pool holds the mission's colours that no row has chosen, so a random row cannot get a
    // colour already in use.
    std::vector<std::int32_t> pool;
    for (int i = 1; i < m_colours.GetCount(); ++i) {
        pool.push_back(PaletteIndex(m_colours.GetColor(i)));
    }
    for (const auto& row : m_rows) {
        const auto held = std::find(pool.begin(), pool.end(), row->GetSlot().Color);
        if (row->GetSlot().Color != 0 && held != pool.end()) {
            pool.erase(held);
        }
    }
    // Only the host draws, and the others learn the results from the table, so the local generator
    // is enough.
    math::RandomNG& random = math::RandomNG::Local();
    std::vector<network::LobbySlot> table;
    for (const auto& row : m_rows) {
        network::LobbySlot slot = row->GetSlot();
        if (slot.Color == 0 && !pool.empty()) {
            const std::size_t pick = static_cast<std::size_t>(random.Next(static_cast<std::int32_t>(pool.size())));
            slot.Color = pool[pick];
            // The last entry fills the gap: from 2, 4, 5 with pick 0, colour 2 is used and 5, 4
            // remain, so no colour is given twice.
            pool[pick] = pool.back();
            pool.pop_back();
        }
        if (slot.Country == 0) {
            // Gives 1 to 5, so the "unknown" entry at 0 is never drawn. A closed slot's -1 is left
            // alone.
            slot.Country = random.Next(5) + 1;
        }
        row->ApplySlot(slot, true);
        table.push_back(row->GetSlot());
    }
    network::Network::Instance().SendSlotTable(table);
    math::RandomNG::Synchronous().SetSeed(1);
    EndDialog(ResultOk);
}
