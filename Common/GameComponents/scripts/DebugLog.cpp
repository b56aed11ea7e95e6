/*
 * Holds one process-wide atomic flag, which different threads may set and read without a lock.
 */
#include "GameComponents/scripts/DebugLog.h"

#include <atomic>

namespace scripts {
namespace {

std::atomic<bool> g_debugLog{false};

}  // namespace

void SetDebugLogEnabled(bool enabled) { g_debugLog = enabled; }

bool IsDebugLogEnabled() { return g_debugLog; }

}  // namespace scripts
