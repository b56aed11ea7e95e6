#pragma once
// The network layer's readers of outside input as the fuzz programs drive them: the packets of
// other players, and network replays.
//
// Packets: the input is a sequence of packets, each a 16-bit little-endian length and that many
// bytes (the last one cut where the input ends). Each reaches a game that joined a session hosted
// by a bare peer, as if that peer had sent it; then the game's turns run a few steps. Made once,
// so that the state a packet leaves (turns waiting, players' turns) meets the next input.
//
// Replays: the input is a replay file, loaded and played back to its end.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "Network/Network.h"
#include "FuzzPeerReaders.h"
#include "FuzzReaders.h"
#include "NetSessions.h"
#include "RawPeer.h"
#include "TestGameAdapter.h"

namespace fuzz {

struct PacketSession {
    testsupport::RawPeer host;
    std::unique_ptr<network::Network> game;
    testsupport::TestGameAdapter adapter;
    math::RandomNG random{1};
    std::int32_t hostId = 0;
};

namespace slots {
inline void SlotTable(const std::vector<network::LobbySlot>&) {}
inline void Text(std::int32_t, const std::wstring&, std::uint8_t) {}
inline void Signal() {}
inline void LobbyCode(std::int32_t, std::int32_t, std::int32_t) {}
}  // namespace slots

inline PacketSession& Session() {
    static PacketSession* const session = [] {
        testsupport::UseLoopbackSessions();
        auto* s = new PacketSession;
        s->host.Host(u"Demo");
        s->game = testsupport::MakePlayer(L"Fuzz");
        s->game->Interface().SetPort(s->host.GetLocalPort());
        s->game->Interface().Connect(L"127.0.0.1");
        WaitFor([&] {
            std::vector<network::NetPeer> peers;
            s->game->GetPeers(peers);
            return peers.size() == 2 && s->game->LocalId != -1;
        });
        std::vector<network::NetPeer> peers;
        s->game->GetPeers(peers);
        for (const network::NetPeer& p : peers) {
            if (p.Id != s->game->LocalId) {
                s->hostId = p.Id;
            }
        }
        s->game->UseAdapter(&s->adapter);
        s->game->UseGenerator(&s->random);
        s->game->OnSlotTable = &slots::SlotTable;
        s->game->OnText = &slots::Text;
        s->game->OnStart = &slots::Signal;
        s->game->OnPause = &slots::Signal;
        s->game->OnLobbyCode = &slots::LobbyCode;
        return s;
    }();
    return *session;
}

inline void ReadPackets(const std::uint8_t* data, std::size_t size) {
    PacketSession& s = Session();
    network::Network& game = *s.game;
    // Every input starts the game anew: its draws are those the input's turns can carry.
    s.random.SetSeed(1);
    game.StartGame();
    for (std::size_t at = 0; at + 2 <= size;) {
        const std::size_t length = std::min<std::size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
        game.Receive(s.hostId, data + at + 2, length);
        at += 2 + length;
    }
    game.DeliverEvents();
    std::vector<network::NetCommand> pending;
    Expecting([&] {
        game.AllPeersReady();
        for (std::int32_t epoch = 0; epoch < 4; ++epoch) {
            if (game.TurnStep(epoch)) {
                game.EndTurn(pending);
            }
        }
    });
    s.adapter.ran.clear();
}

inline void ReadNetReplay(const std::uint8_t* data, std::size_t size) {
    WriteInput("input.replay", data, size);
    testsupport::TestGameAdapter adapter;
    math::RandomNG random(1);
    network::Network player;
    player.UseAdapter(&adapter);
    player.UseGenerator(&random);
    player.ReplayMode = 3;
    Expecting([&] {
        network::LoadReplayFile(FolderContext(), L"input.replay", player.Replayer);
        player.StartGame();
        std::vector<network::NetCommand> pending;
        // Each turn uses up at least one record; the last two steps find the end and end it.
        for (std::int32_t epoch = 0; player.ReplayMode == 3; ++epoch) {
            player.TurnStep(epoch);
            player.EndTurn(pending);
        }
    });
}

}  // namespace fuzz
