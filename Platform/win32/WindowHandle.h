#pragma once
// Which SDL window stands behind a window handle, for platform code that draws into a window (the
// graphics device). Only windows of a real display are offered: without one (the offscreen
// driver, a handle the window layer did not make) there is none and the device runs headless.
// Main thread only, as the windows are.

#include "Platform/win32/Types.h"

struct SDL_Window;

namespace win32 {

// The SDL window of `window`, or null (null handles included).
SDL_Window* GetSDLWindow(HWND window);

}  // namespace win32
