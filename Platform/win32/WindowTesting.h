#pragma once
// For tests that drive windows with SDL events of their own: the SDL id of a window's SDL
// window, to put in the events they push. Nothing here is used by the game.

#include <cstdint>

#include "Platform/win32/Types.h"

namespace win32::test {

// 0 for a handle without an SDL window.
std::uint32_t SdlWindowId(HWND window);

}  // namespace win32::test
