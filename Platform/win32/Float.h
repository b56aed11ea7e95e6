#pragma once
// The runtime library's floating-point control word in its portable form: precision and
// rounding. Precision applies to the x87 unit only; rounding to both the x87 unit and SSE.

#include "Platform/win32/Types.h"

namespace win32 {

constexpr UINT _MCW_PC = 0x00030000;
constexpr UINT _PC_64 = 0x00000000;
constexpr UINT _PC_53 = 0x00010000;
constexpr UINT _PC_24 = 0x00020000;

constexpr UINT _MCW_RC = 0x00000300;
constexpr UINT _RC_NEAR = 0x00000000;
constexpr UINT _RC_DOWN = 0x00000100;
constexpr UINT _RC_UP = 0x00000200;
constexpr UINT _RC_CHOP = 0x00000300;

// Sets the bits of `mask` (only _MCW_PC and _MCW_RC are honoured) to those of `value` and
// returns the resulting control word; a mask of 0 only reads it.
UINT _control87(UINT value, UINT mask);

}  // namespace win32
