#pragma once
// Players of network games as processes of their own: each a GamePeer (the whole application in
// a working folder of its own, see tests/Game/GamePeer.cpp) driven by steps written to its input,
// read through the state lines it prints. The steps of the menu that the tests and the benchmark
// share: hosting the demo, joining it from the server list, a line typed in the lobby's chat.

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"
#include "WaitFor.h"

namespace testsupport {

// The menu's and the dialogs' control ids, and the keys the players use.
namespace peerui {
constexpr int kGameButton = 1000;
constexpr int kNetworkButton = 1096;
constexpr int kNewGameButton = 1099;
constexpr int kGameBackButton = 1102;
constexpr int kSingleMissionButton = 1104;
constexpr int kHostButton = 1106;
constexpr int kJoinButton = 1107;
constexpr int kServerName = 1119;
constexpr int kSelectorJoin = 1124;
constexpr int kSelectorHost = 1126;
constexpr int kSelectorStart = 1132;
constexpr int kLobbyStart = 1145;
constexpr int kChatInput = 1188;
constexpr int kEnter = 28;
constexpr int kEscapeScan = 1;
constexpr int kSpaceScan = 57;
}  // namespace peerui

struct GroundPoint {
    float x = 0;
    float z = 0;
};

class GamePeer {
public:
    // Started in `dir`/`name` as the player `name`; `options` as GamePeer takes them.
    GamePeer(const std::string& program, const TempDir& dir, const std::string& name,
             const std::vector<std::string>& options = {})
        : m_name(name) {
        // A player that has gone must not take the test with it as its input is written.
        signal(SIGPIPE, SIG_IGN);
        Args args{program, (dir / name).string(), name};
        args.insert(args.end(), options.begin(), options.end());
        m_process = std::make_unique<Process>(args);
    }

    const std::string& Name() const { return m_name; }
    void Steps(const std::string& lines) { m_process->Write(lines); }
    std::string Output() { return m_process->Output(); }
    Process& Child() { return *m_process; }

    // Until `text` has been printed `times` times, or the player has gone.
    bool WaitFor(const std::string& text, std::chrono::seconds limit, std::size_t times = 1) {
        ::WaitFor([&] { return Count(text) >= times || m_process->Exited(); },
                  std::chrono::duration_cast<std::chrono::milliseconds>(limit));
        return Count(text) >= times;
    }
    std::size_t Count(const std::string& text) {
        const std::string output = Output();
        std::size_t n = 0;
        for (auto at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) {
            ++n;
        }
        return n;
    }
    // The first whole line that starts with `prefix`, without its end; empty when none.
    std::string Line(const std::string& prefix) {
        const std::string output = "\n" + Output();
        const auto at = output.find("\n" + prefix);
        if (at == std::string::npos) {
            return std::string();
        }
        const auto end = output.find('\n', at + 1);
        return output.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    }
    // A field "key=value" of a line, as a number.
    static long Field(const std::string& line, const std::string& key) {
        const auto at = line.find(" " + key + "=");
        return at == std::string::npos ? -1 : std::strtol(line.c_str() + at + key.size() + 2, nullptr, 10);
    }
    // The ground position of object `id` in a state line.
    static GroundPoint PositionIn(const std::string& state, int id) {
        GroundPoint p;
        for (const std::string& key : {"units=" + std::to_string(id) + ":", "," + std::to_string(id) + ":"}) {
            const auto at = state.find(key);
            if (at != std::string::npos) {
                std::istringstream in(state.substr(at + key.size()));
                char colon = 0;
                in >> p.x >> colon >> p.z;
                break;
            }
        }
        return p;
    }

    // Network, Host, the demo as "LAN"; the port it hosts on, 0 when it did not host.
    int HostDemo(std::chrono::seconds limit) {
        using namespace peerui;
        Steps(Click(kNetworkButton) + Click(kHostButton) + "row Demo\nerase " + std::to_string(kServerName) +
              "\ntype LAN\n" + Click(kSelectorHost));
        return WaitFor("hosting port=", limit) ? static_cast<int>(Field(" " + Line("hosting "), "port")) : 0;
    }
    // Network, Join, the server "LAN" from the list.
    void JoinFromList() {
        using namespace peerui;
        Steps(Click(kNetworkButton) + Click(kJoinButton) + "row LAN\n" + Click(kSelectorJoin));
    }
    // Game, New game, Single mission, the demo.
    void StartSingleDemo() {
        using namespace peerui;
        Steps(Click(kGameButton) + Click(kNewGameButton) + Click(kSingleMissionButton) + "row Demo\n" +
              Click(kSelectorStart));
    }
    static std::string Click(int id) { return "click " + std::to_string(id) + "\n"; }
    // A line typed in the lobby's chat.
    static std::string LobbyChat(const std::string& text) {
        return Click(peerui::kChatInput) + "type " + text + "\nkey " + std::to_string(peerui::kEnter) + "\n";
    }

private:
    std::string m_name;
    std::unique_ptr<Process> m_process;
};

}  // namespace testsupport
