#pragma once
// The peer layer's limits for sessions of a test on 127.0.0.1.

#include "Platform/dplay/Tuning.h"

namespace testsupport {

// Enumeration on 127.0.0.1 only; joins and silent players time out quickly.
inline void UseLoopbackSessions() {
    dplay::Tuning& tuning = dplay::GetTuning();
    tuning = dplay::Tuning{};
    tuning.enumerationTargets = {"127.0.0.1"};
    tuning.joinTimeoutMs = 300;
    tuning.silentTimeoutMs = 1500;
    tuning.connectTimeoutMs = 5000;
}

}  // namespace testsupport
