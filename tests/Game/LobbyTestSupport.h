#pragma once
// The lobby and the game selector's network modes run modally on the real window manager (see
// the selector's fixture) over sessions on 127.0.0.1: the process's own network is the lobby's,
// the other players are network::Network objects of the test or bare peers. The modal loops
// turn a script of waits: each frame delivers every network's events, lets the interface's
// clock run on, and runs the next step once its condition holds; a step that waits too long
// fails the test and quits the loops, so that nothing can hang.

#include <chrono>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "BaseComponents/StringTable.h"
#include "GameSelectorTestSupport.h"
#include "Network/Network.h"
#include "support/NetSessions.h"

namespace lobbytest {

struct Step {
    std::function<bool()> until;
    std::function<void()> then;
};

class WaitScript : public gui::FrameUpdateFunctor {
public:
    void operator()() override {
        network::Network::Instance().DeliverEvents();
        for (network::Network* other : others) {
            other->DeliverEvents();
        }
        gui::WindowManager::Instance().AdvanceTimers(timerStep);
        std::list<input::GameAction> none;
        gui::WindowManager::Instance().ProcessInput(none);
        const auto now = std::chrono::steady_clock::now();
        if (next == steps.size()) {
            ADD_FAILURE() << "the dialog still runs after the script's " << steps.size() << " steps";
            gui::WindowManager::Instance().Quit = true;
            return;
        }
        if (!started) {
            started = true;
            since = now;
        }
        Step& step = steps[next];
        if (!step.until || step.until()) {
            ++next;
            started = false;
            step.then();
        } else if (now - since > std::chrono::seconds(30)) {
            ADD_FAILURE() << "step " << next << " waited in vain";
            gui::WindowManager::Instance().Quit = true;
        }
    }

    std::vector<Step> steps;
    std::size_t next = 0;
    std::vector<network::Network*> others;
    float timerStep = 0.25f;

private:
    bool started = false;
    std::chrono::steady_clock::time_point since;
};

// What the test's own players heard, by player number.
inline std::map<int, std::vector<std::vector<network::LobbySlot>>> g_tables;
inline std::map<int, std::vector<std::wstring>> g_texts;
inline std::map<int, std::vector<std::pair<std::int32_t, std::int32_t>>> g_codes;

template <int N>
void KeepTable(const std::vector<network::LobbySlot>& slots) {
    g_tables[N].push_back(slots);
}
template <int N>
void KeepText(std::int32_t /*sender*/, const std::wstring& text, std::uint8_t /*flag*/) {
    g_texts[N].push_back(text);
}
template <int N>
void KeepCode(std::int32_t /*sender*/, std::int32_t code, std::int32_t value) {
    g_codes[N].push_back({code, value});
}
template <int N>
void Listen(network::Network& player) {
    player.OnSlotTable = &KeepTable<N>;
    player.OnText = &KeepText<N>;
    player.OnLobbyCode = &KeepCode<N>;
}

class LobbyTest : public selectortest::GameSelectorTest {
protected:
    LobbyTest() {
        testsupport::UseLoopbackSessions();
        common::StringTable::Instance().Open((std::filesystem::path(VHT_SOURCE_DIR) / "Locale.lng").wstring());
        gui::WindowManager::Instance().SetFrameCallback(&wait);
        g_tables.clear();
        g_texts.clear();
        g_codes.clear();
    }

    // The process's own player, on a free port unless it is to find a host on `port`.
    static void StartOwnPlayer(std::uint32_t port = 0) {
        network::Network& own = network::Network::Instance();
        own.InitSession();
        own.Interface().SetPort(port);
        own.Interface().SetPlayerName(L"Tester");
    }
    static std::int32_t OwnId() { return network::Network::Instance().LocalId; }
    static std::vector<network::NetPeer> OwnPeers() {
        std::vector<network::NetPeer> peers;
        network::Network::Instance().GetPeers(peers);
        return peers;
    }

    void Waits(std::vector<Step> steps) { wait.steps = std::move(steps); }

    WaitScript wait;
};

}  // namespace lobbytest
