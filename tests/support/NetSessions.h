#pragma once
// Sessions of network::Network objects on 127.0.0.1, on free ports, with short time-outs.

#include <memory>
#include <string>
#include <vector>

#include "Network/Network.h"
#include "LoopbackTuning.h"
#include "WaitFor.h"

namespace testsupport {

inline std::unique_ptr<network::Network> MakePlayer(const std::wstring& name) {
    auto n = std::make_unique<network::Network>();
    n->InitSession();
    n->Interface().SetPort(0);
    n->Interface().SetPlayerName(name);
    return n;
}

inline std::unique_ptr<network::Network> HostSession(const std::wstring& mission = L"Demo", std::int32_t slots = 4) {
    auto n = MakePlayer(L"Host");
    n->Interface().SetSessionName(L"Battle");
    n->Interface().SetSessionMission(mission);
    n->Interface().Host(slots);
    return n;
}

// Joins by address; false from the join is a test failure of the caller's (check IsNetworkGame).
inline std::unique_ptr<network::Network> JoinSession(network::Network& host, const std::wstring& name) {
    auto n = MakePlayer(name);
    n->Interface().SetPort(host.Interface().GetLocalPort());
    n->Interface().Connect(L"127.0.0.1");
    return n;
}

// Until every one of `players` lists all of them.
inline bool AllListed(const std::vector<network::Network*>& players) {
    return WaitFor([&] {
        for (network::Network* n : players) {
            std::vector<network::NetPeer> peers;
            n->GetPeers(peers);
            if (peers.size() != players.size() || n->LocalId == -1) {
                return false;
            }
        }
        return true;
    });
}

}  // namespace testsupport
