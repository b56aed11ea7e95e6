#pragma once
// The script profiler's clock, shared with the state's creation.

#include <cstdint>

namespace scripts {

// Computes the process-wide seconds per performance-counter tick on first use.
void InitialiseProfilerClock();

// Seconds from `startCounter` to now on the performance counter.
double SecondsSince(std::int64_t startCounter);

}  // namespace scripts
