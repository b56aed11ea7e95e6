/*
 * Steps one process-wide 32-bit linear congruential state and returns bits 16 to 30 of it.
 */
#include "Platform/win32/Rand.h"

#include <cstdint>

namespace win32 {
namespace {
std::uint32_t g_seed = 1;
}

int rand15() {
    // The unsigned wrap modulo 2^32 is part of the sequence; seed 1 gives 41 first.
    g_seed = g_seed * 214013u + 2531011u;
    return static_cast<int>((g_seed >> 16) & 0x7FFF);
}

void srand15(unsigned int seed) { g_seed = seed; }

}  // namespace win32
