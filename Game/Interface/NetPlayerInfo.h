#pragma once
// One row of the lobby (interface resource 19): a position of the mission with who plays it (a
// person of the session, the computer, or nobody), its colour, country, alliance and ready box.
// The controls change only the row's own slot; the lobby hears of each change and decides what
// the others learn. Only the host's rows can turn a position over to the computer or close it.

#include <cstdint>

#include "GUI/Button.h"
#include "GUI/CheckControl.h"
#include "GUI/ComboBox.h"
#include "GUI/Dialog.h"
#include "GUI/Label.h"
#include "GUI/TextSelector.h"
#include "Game/Interface/RandomColorSelector.h"
#include "Network/NetPacket.h"

class MultiplayerDialog;

class NetPlayerInfo : public gui::Dialog {
public:
    static constexpr int kResource = 19;
    static constexpr int kSlotButton = 1176;
    static constexpr int kName = 1177;
    static constexpr int kColour = 1178;
    static constexpr int kCountry = 1179;
    static constexpr int kAlliance = 1180;
    static constexpr int kReady = 1181;
    // The ready box's looks.
    static constexpr int kLookReady = 0;
    static constexpr int kLookNotReady = 1;

    static constexpr const wchar_t* kComputer = L"Computer";
    static constexpr const wchar_t* kClosed = L"disabled";

    NetPlayerInfo(MultiplayerDialog& lobby, bool host);
    ~NetPlayerInfo() override;

    GUI_DECLARE_MESSAGE_MAP();

    void InitDialog() override;
    void BindControls() override;
    void OnColour(const gui::Message& message);
    void OnAlliance(const gui::Message& message);
    void OnCountry(const gui::Message& message);
    void OnSlotButton(const gui::Message& message);
    void OnReady(const gui::Message& message);

    // The computer's look, with the lists filled again.
    void Reset();
    // The slot copied in and shown as its kind wants, for this peer's lobby.
    void ApplySlot(const network::LobbySlot& slot, bool host);

    const network::LobbySlot& GetSlot() const { return m_slot; }
    std::uint32_t GetDisplayColour() const { return m_displayColour; }
    const std::wstring& GetName() const { return m_name.GetText(); }
    RandomColorSelector& GetColourSelector() { return m_colour; }

private:
    void SetName(const std::wstring& name);
    void ShowColour();
    // The alliance and country of the slot shown; the editable controls enabled as said.
    void ShowChoices(bool editable);

    gui::Button m_slotButton;
    gui::Label m_name;
    gui::ComboBox m_country;
    RandomColorSelector m_colour;
    gui::TextSelector m_alliance;
    gui::CheckControl m_ready;
    network::LobbySlot m_slot{0, 0, 0, 1, 0, 1};
    std::uint32_t m_displayColour = RandomColorSelector::kRandomLook;
    bool m_host;
    MultiplayerDialog& m_lobby;
};
