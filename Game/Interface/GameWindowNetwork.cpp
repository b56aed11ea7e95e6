// The game window's side of a network game and its console: the chat line, the other players'
// lines and pauses, the players who leave, the end of the mission when the server goes.

#include <algorithm>

#include "BaseComponents/Log.h"
#include "BaseComponents/Trace.h"
#include "Engine/Renderer.h"
#include "GUI/WindowManager.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/GameApplication/GameProfile.h"
#include "Game/Interface/ChatText.h"
#include "Game/Interface/GameChatDialog.h"
#include "Game/Interface/GameWindow.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/managers/TimeManager.h"
#include "Network/Network.h"

namespace {

constexpr wchar_t kSetPrefix[] = L"set ";
constexpr wchar_t kClearPrefix[] = L"clear ";
// The chat line's place above the window's bottom while the orders panel is missing.
constexpr float kChatBottomMargin = 40.0f;

void AddScreenLogLine(const std::wstring& line) {
    if (render::g_renderer != nullptr) {
        render::g_renderer->AddScreenLogLine(line);
    }
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

void GameWindow::SetStartPlayers(const std::vector<std::wstring>& names) {
    m_startPlayers = names;
    m_playersWhoLeft.clear();
    m_departed.clear();
    m_playersLeft = false;
}

void GameWindow::OnNetworkText(std::int32_t sender, const std::wstring& text) {
    // The name is the sender's connection's, never one inside the packet.
    std::wstring name;
    std::vector<network::NetPeer> peers;
    network::Network::Instance().GetPeers(peers);
    for (const network::NetPeer& peer : peers) {
        if (peer.Id == sender) {
            name = peer.Name;
            break;
        }
    }
    AddScreenLogLine(name + L": " + ChatLineText(text, ChatTextLength));
}

void GameWindow::OnNetworkPause() {
    if (m_inputLocked) {
        // Taken when the lock ends, so that this peer's clock agrees with the others'.
        m_heldPause = !m_heldPause;
        return;
    }
    TogglePause();
}

void GameWindow::SetInputLocked(bool locked) {
    m_inputLocked = locked;
    if (!locked && m_heldPause) {
        m_heldPause = false;
        TogglePause();
    }
}

void GameWindow::OnPeersChanged() {
    // Only a network game has start players: a late word of a session left before must not end
    // a mission that has none.
    if (m_startPlayers.empty()) {
        return;
    }
    std::vector<network::NetPeer> peers;
    network::Network::Instance().GetPeers(peers);
    if (peers.empty()) {
        managers::EventManager::Instance().SetEvent(ServerLostEvent, managers::EventManager::EventPtr());
    }
    for (const std::wstring& name : m_startPlayers) {
        const bool listed =
            std::any_of(peers.begin(), peers.end(), [&name](const network::NetPeer& peer) { return peer.Name == name; });
        if (!listed && std::find(m_departed.begin(), m_departed.end(), name) == m_departed.end()) {
            m_departed.push_back(name);
            m_playersWhoLeft.push_back(name);
            m_playersLeft = true;
        }
    }
}

void GameWindow::AnnouncePlayersWhoLeft() {
    if (!m_playersLeft) {
        return;
    }
    m_playersLeft = false;
    if (network::Network::Instance().IsNetworkGame) {
        for (const objects::PlayerPtr& player : managers::ObjectManager::Instance().Players) {
            if (std::find(m_playersWhoLeft.begin(), m_playersWhoLeft.end(), player->Name) != m_playersWhoLeft.end()) {
                player->Flags &= ~static_cast<std::uint32_t>(objects::Player::HumanControlled);
                AddScreenLogLine(L"Player " + player->Name + L" left the game!");
            }
        }
    }
    m_playersWhoLeft.clear();
}

void GameWindow::ExecuteConsoleLine(const std::wstring& typed) {
    network::Network& network = network::Network::Instance();
    const bool networkGame = network.IsNetworkGame;
    std::wstring text = typed;
    const bool set = StartsWith(text, kSetPrefix);
    const bool clear = !set && StartsWith(text, kClearPrefix);
    if ((set || clear) && networkGame) {
        // The events drive the mission on this machine only: the peers would part ways.
        AddScreenLogLine(EventsRefusedText);
    } else if (set) {
        const std::wstring name = text.substr(std::char_traits<wchar_t>::length(kSetPrefix));
        managers::EventManager::Instance().SetEvent(name, managers::EventManager::EventPtr());
        text = L"Set event - " + name;
    } else if (clear) {
        const std::wstring name = text.substr(std::char_traits<wchar_t>::length(kClearPrefix));
        managers::EventManager::Instance().ClearEvent(name);
        text = L"Clear event - " + name;
    }
    if (networkGame) {
        network.SendText(text, 0);
    }
    AddScreenLogLine(GameApplication::Instance().GetProfile().Name + L": " + text);
}

GameChatDialog* GameWindow::GetChat() const { return static_cast<GameChatDialog*>(GetPanel(PanelChat)); }

void GameWindow::ShowChat(bool show) {
    GameChatDialog* chat = GetChat();
    if (chat == nullptr) {
        return;
    }
    gui::WindowManager& manager = gui::WindowManager::Instance();
    if (!show) {
        chat->Show(false);
        KillKeyboardFocus();
        manager.Activate(this, false);
        manager.UpdateHover(manager.GetLastMousePosition());
        return;
    }
    debug::trace(L"toggle chat %d\n") % 1;
    // Between the minimap and the orders panel, level with the panel's top; the window's edges
    // stand in for the panels that are missing.
    const gui::Rect client = GetClientRect();
    const gui::Rect& size = chat->GetLocalRect();
    const InGamePanel* minimap = GetPanel(PanelMinimap);
    const InGamePanel* orders = GetPanel(PanelOrders);
    const float left = minimap != nullptr ? minimap->GetLocalRect().Width() : 0.0f;
    const float right = orders != nullptr ? orders->GetLocalRect().Left : client.Width();
    const float top = orders != nullptr ? orders->GetLocalRect().Top
                                        : client.Height() - size.Height() - kChatBottomMargin;
    chat->MoveTo(ClientToScreen(gui::Point((left + right) / 2.0f - size.Width() / 2.0f, top)));
    chat->Activate();
}
