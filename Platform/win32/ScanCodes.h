#pragma once
// The PC keyboard's scan code of an SDL scancode: the set-1 code, extended (0xE0-prefixed) keys
// + 0x80. Keyboard messages carry it in their lParam, and DirectInput numbers its keys by it.

#include "Platform/win32/Types.h"

namespace win32 {

// 0 for keys that have no scan code.
BYTE PcScanCode(int sdlScancode);

}  // namespace win32
