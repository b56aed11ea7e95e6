#pragma once
// Clocks: the millisecond tick and the high-resolution performance counter, plus Sleep.
// Tests can replace the counter with a source of their own to drive timers deterministically.

#include <cstdint>
#include <functional>

#include "Platform/win32/Types.h"

namespace win32 {

DWORD timeGetTime();
BOOL QueryPerformanceCounter(LARGE_INTEGER* value);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* value);
void Sleep(DWORD milliseconds);

// Replaces the performance counter (and the millisecond tick derived from it) with `counter`,
// ticking at `frequency` per second. An empty function restores the real clock.
void SetPerformanceCounterSource(std::function<std::int64_t()> counter, std::int64_t frequency);

// Replaces the wait of Sleep with `handler`, so that a test's fake clock can advance by the time
// asked for instead. An empty function restores the real wait.
void SetSleepHandler(std::function<void(DWORD)> handler);

}  // namespace win32
