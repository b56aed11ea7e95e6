#pragma once
// The multiplayer session of the game: whether a network game runs, the replay mode, and the
// replay of the session. For now only the state the application sets and reads; no session is
// ever opened, so IsNetworkGame stays false.

#include <cstdint>
#include <string>

namespace network {

class Network {
public:
    // Process-wide instance, created on first use; "Dead Reference Detected" after exit.
    static Network& Instance();

    // Prepares the peer interface (start-up, once).
    void InitSession();
    // Leaves the session: clears IsNetworkGame.
    void Close();
    // Only in recording mode (ReplayMode 1): writes the session's replay into "Replays/".
    void SaveReplay(const std::wstring& fileName);
    // Only in playback mode (ReplayMode 3): opens the replay of that name in "Replays/".
    void LoadReplay(const std::wstring& fileName);

    bool IsNetworkGame = false;
    // 0 none, 1 recording, 3 playback; set by the application at start-up.
    std::int32_t ReplayMode = 0;
};

}  // namespace network
