/*
 * Reads the calling thread's x87 control word, replaces the fields chosen by the mask and loads it
 * back, copying a new rounding mode into MXCSR as well so that both units round alike. Precision
 * needs a conversion table because the portable codes run in the opposite order to the hardware's;
 * rounding needs only shifts. The returned word is built from the x87 value alone.
 */
#include "Platform/win32/Float.h"

#include <cstdint>

namespace win32 {
namespace {

// x87 control word fields.
constexpr std::uint16_t kX87Precision = 0x0300;
constexpr std::uint16_t kX87Rounding = 0x0C00;
// MXCSR rounding field.
constexpr std::uint32_t kSseRounding = 0x6000;

std::uint16_t ReadX87() {
    std::uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

void WriteX87(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }

std::uint32_t ReadSse() {
    std::uint32_t word;
    asm volatile("stmxcsr %0" : "=m"(word));
    return word;
}

void WriteSse(std::uint32_t word) { asm volatile("ldmxcsr %0" : : "m"(word)); }

// x87 precision codes: 0 single, 2 double, 3 extended.
UINT PrecisionFromX87(std::uint16_t word) {
    switch ((word & kX87Precision) >> 8) {
    case 0:
        return _PC_24;
    case 2:
        return _PC_53;
    // Code 3, and the remaining code 1, read as extended.
    default:
        return _PC_64;
    }
}

std::uint16_t PrecisionToX87(UINT value) {
    switch (value & _MCW_PC) {
    case _PC_24:
        return 0x0000;
    case _PC_53:
        return 0x0200;
    default:
        return 0x0300;
    }
}

}  // namespace

UINT _control87(UINT value, UINT mask) {
    std::uint16_t x87 = ReadX87();
    if (mask & _MCW_PC) {
        x87 = static_cast<std::uint16_t>((x87 & ~kX87Precision) | PrecisionToX87(value));
    }
    if (mask & _MCW_RC) {
        // The portable rounding codes sit in the same order as the hardware's.
        const std::uint16_t rounding = static_cast<std::uint16_t>((value & _MCW_RC) << 2);
        // For _RC_UP, 0x200 << 2 gives 0x800 here and 0x200 << 5 gives 0x4000 in MXCSR.
        x87 = static_cast<std::uint16_t>((x87 & ~kX87Rounding) | rounding);
        WriteSse((ReadSse() & ~kSseRounding) | (static_cast<std::uint32_t>(value & _MCW_RC) << 5));
    }
    // A pure read, mask 0, loads nothing back.
    if (mask & (_MCW_PC | _MCW_RC)) {
        WriteX87(x87);
    }
    return PrecisionFromX87(x87) | ((x87 & kX87Rounding) >> 2);
}

}  // namespace win32
