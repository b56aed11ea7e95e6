#pragma once
// Process-wide limits of the peer layer, read when a session starts. The defaults are the game's;
// tests shorten the time-outs and keep the LAN query on the loopback address.

#include <string>
#include <vector>

#include "Platform/dplay/DPlay.h"

namespace dplay {

struct Tuning {
    // An incoming link that has not joined or linked by then is dropped.
    DWORD joinTimeoutMs = 5000;
    // A link that has been silent this long is dropped.
    DWORD silentTimeoutMs = 10000;
    // A synchronous Connect gives up after this.
    DWORD connectTimeoutMs = 10000;
    // Where the LAN query goes (dotted IPv4 addresses), on the session's port.
    std::vector<std::string> enumerationTargets = {"255.255.255.255", "127.0.0.1"};
    // Answers to the LAN query per source address and second.
    unsigned enumerationAnswersPerSecond = 10;
};

Tuning& GetTuning();

}  // namespace dplay
