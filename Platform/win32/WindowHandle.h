#pragma once
// Which SDL window stands behind a window handle. The window layer registers each SDL window it
// makes under its HWND and unregisters it before destroying it; platform code that draws into a
// window (the graphics device) looks the SDL window up here. A handle that is not registered has
// no SDL window: the graphics device then runs headless.

#include "Platform/win32/Types.h"

struct SDL_Window;

namespace win32 {

void RegisterSDLWindow(HWND window, SDL_Window* sdlWindow);
void UnregisterSDLWindow(HWND window);

// The SDL window registered for `window`, or null (null handles included).
SDL_Window* GetSDLWindow(HWND window);

}  // namespace win32
