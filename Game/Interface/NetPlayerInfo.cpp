/*
 * Keeps one lobby slot and the controls that show it in step, in both directions. ApplySlot copies
 * a slot in and sets the controls from it. The handlers go the other way: they write the choice
 * into m_slot first and call m_lobby after, so the lobby finds the new value through GetSlot.
 * Reset fills the lists from which ApplySlot later selects by index, and InitDialog runs it once
 * the controls are bound. m_host decides whether the slot button acts and whether a computer row
 * can be edited.
 */
#include "Game/Interface/NetPlayerInfo.h"

#include <vector>

#include "Game/Interface/MultiplayerDialog.h"
#include "Network/NetInterface.h"
#include "Network/Network.h"

GUI_BEGIN_MESSAGE_MAP(NetPlayerInfo, gui::Dialog)
    GUI_ON_MESSAGE(NetPlayerInfo, gui::MsgNotify, 20, NetPlayerInfo::kColour, OnColour),
    GUI_ON_MESSAGE(NetPlayerInfo, gui::MsgNotify, 20, NetPlayerInfo::kAlliance, OnAlliance),
    GUI_ON_MESSAGE(NetPlayerInfo, gui::MsgNotify, 0, NetPlayerInfo::kSlotButton, OnSlotButton),
    GUI_ON_MESSAGE(NetPlayerInfo, gui::MsgNotify, 8, NetPlayerInfo::kCountry, OnCountry),
    GUI_ON_MESSAGE(NetPlayerInfo, gui::MsgNotify, 4, NetPlayerInfo::kReady, OnReady),
GUI_END_MESSAGE_MAP()

namespace {

constexpr network::LobbySlot kComputerSlot{0, 0, 0, 1, 1, 1};
constexpr network::LobbySlot kClosedSlot{0, 0, -1, -1, 0, 2};

}  // namespace

NetPlayerInfo::NetPlayerInfo(MultiplayerDialog& lobby, bool host)
    : gui::Dialog(kResource, &lobby), m_host(host), m_lobby(lobby) {}

// Destroy runs in the destructor's body, while the member controls bound to the window still
// exist.
NetPlayerInfo::~NetPlayerInfo() { Destroy(); }

void NetPlayerInfo::BindControls() {
    ReplaceControl(kSlotButton, &m_slotButton);
    ReplaceControl(kName, &m_name);
    ReplaceControl(kCountry, &m_country);
    ReplaceControl(kColour, &m_colour);
    ReplaceControl(kAlliance, &m_alliance);
    ReplaceControl(kReady, &m_ready);
}

void NetPlayerInfo::InitDialog() {
    BindControls();
    Reset();
}

void NetPlayerInfo::SetName(const std::wstring& name) {
    m_name.SetText(name);
    m_name.OnTextChanged();
}

// Of the slot only Color is touched here, so a caller that changes who holds the row must assign
// m_slot first, as OnSlotButton does. Each list is emptied before it is filled, so repeated calls
// add no duplicates.
void NetPlayerInfo::Reset() {
    SetName(kComputer);
    m_slot.Color = 0;
    m_displayColour = RandomColorSelector::kRandomLook;
    m_ready.SetCheck(kLookReady);
    m_ready.SetEnabled(m_host);
    m_colour.Clear();
    for (const std::uint32_t colour : m_lobby.GetMissionColours()) {
        m_colour.AddItem(colour, 1);
    }
    m_colour.SetCurrent(0);
    m_colour.SetEnabled(m_host);
    m_alliance.ClearTexts();
    m_alliance.AddText(L"1");
    m_alliance.AddText(L"2");
    m_alliance.SetCurrent(0);
    m_alliance.SetEnabled(m_host);
    m_country.ResetContent();
    for (const wchar_t* country : MultiplayerDialog::kCountries) {
        m_country.AddString(country);
    }
    m_country.SetCurSel(0);
    m_country.SetEnabled(m_host);
    m_slotButton.Enable(m_host);
}

// Color 0 is the random choice: GetDisplayColour then gives kRandomLook, while the selector still
// looks up the palette's entry for index 0.
void NetPlayerInfo::ShowColour() {
    const std::uint32_t colour = MultiplayerDialog::PaletteColour(m_slot.Color);
    m_displayColour = m_slot.Color == 0 ? RandomColorSelector::kRandomLook : colour;
    m_colour.SetCurrent(m_colour.FindColor(colour));
}

void NetPlayerInfo::ShowChoices(bool editable) {
    ShowColour();
    // Alliances count from 1 and list items from 0: AllianceId 2 selects item 1, the text "2".
    // OnAlliance adds the 1 back.
    m_alliance.SetCurrent(m_slot.AllianceId - 1);
    m_country.SetCurSel(m_slot.Country);
    for (gui::Window* control : {static_cast<gui::Window*>(&m_colour), static_cast<gui::Window*>(&m_alliance),
                                 static_cast<gui::Window*>(&m_country), static_cast<gui::Window*>(&m_ready)}) {
        control->SetEnabled(editable);
    }
}

void NetPlayerInfo::ApplySlot(const network::LobbySlot& slot, bool host) {
    m_slot = slot;
    m_host = host;
    switch (slot.Kind) {
    case 1:
        SetName(kComputer);
        m_slot.Ready = 1;
        m_ready.SetCheck(kLookReady);
        ShowChoices(host);
        m_slotButton.Enable(host);
        break;
    case 2:
        SetName(kClosed);
        m_slot.Ready = 0;
        m_ready.SetCheck(kLookNotReady);
        ShowChoices(false);
        m_slotButton.Enable(host);
        break;
    // A person's row. If no peer has the slot's id, the name and ready look stay as they were.
    // Only the person's own row can be edited, and the host gets no slot button on its own row, so
    // it cannot drop itself.
    default: {
        network::Network& network = network::Network::Instance();
        std::vector<network::NetPeer> peers;
        network.GetPeers(peers);
        const bool own = slot.PeerId == network.LocalId;
        for (const network::NetPeer& peer : peers) {
            if (peer.Id == slot.PeerId) {
                SetName(peer.Name);
                m_ready.SetCheck(slot.Ready ? kLookReady : kLookNotReady);
                break;
            }
        }
        ShowChoices(own);
        m_slotButton.Enable(host && !own);
        break;
    }
    }
}

void NetPlayerInfo::OnColour(const gui::Message& /*message*/) {
    const int item = m_colour.GetCurrent();
    if (item < 0) {
        return;
    }
    // The slot holds a palette index, not the colour value, so the choice is converted here and
    // ShowColour converts it back for display.
    m_slot.Color = MultiplayerDialog::PaletteIndex(m_colour.GetColor(item));
    ShowColour();
    m_lobby.OnRowColour(m_slot.Color);
}

void NetPlayerInfo::OnAlliance(const gui::Message& /*message*/) {
    const int item = m_alliance.GetCurrent();
    if (item < 0) {
        return;
    }
    m_slot.AllianceId = item + 1;
    m_lobby.OnRowAlliance(m_slot.AllianceId);
}

void NetPlayerInfo::OnCountry(const gui::Message& /*message*/) {
    const int item = m_country.GetList().GetCurSel();
    if (item < 0) {
        return;
    }
    m_slot.Country = item;
    m_lobby.OnRowCountry(m_slot.Country);
}

void NetPlayerInfo::OnReady(const gui::Message& /*message*/) {
    // The look's number runs opposite to the flag: kLookReady is 0 but is stored as Ready 1.
    m_slot.Ready = m_ready.GetCheck() == kLookReady ? 1 : 0;
    m_lobby.OnRowReady(m_slot.Ready != 0);
}

void NetPlayerInfo::OnSlotButton(const gui::Message& /*message*/) {
    if (!m_host) {
        return;
    }
    // The shown name tells the row's state. A person or a closed row turns into the computer, and
    // a computer row closes, so further clicks switch between computer and closed.
    if (m_name.GetText() != kComputer) {
        if (m_slot.Kind == 0) {
            // The peer must go before m_slot is overwritten, since its id is read from there.
            network::NetInterface::Instance().DestroyPeer(m_slot.PeerId);
        }
        m_slot = kComputerSlot;
        Reset();
    } else {
        SetName(kClosed);
        m_slot = kClosedSlot;
        m_displayColour = RandomColorSelector::kRandomLook;
        m_colour.SetCurrent(0);
        m_colour.SetEnabled(false);
        m_ready.SetCheck(kLookNotReady);
        m_ready.SetEnabled(false);
        m_alliance.SetEnabled(false);
        m_country.SetCurSel(0);
        m_country.SetEnabled(false);
    }
    m_lobby.OnRowKind();
}
