/*
 * Looks the handle up in the window system and passes on its SDL window only with a real display.
 */
#include "Platform/win32/WindowHandle.h"

#include "Platform/win32/SdlWindowSystem.h"

namespace win32 {

SDL_Window* GetSDLWindow(HWND window) {
    SdlWindowSystem& system = SdlWindowSystem::Instance();
    const WindowObject* object = window ? system.Find(window) : nullptr;
    return object && system.HasDisplay() ? object->sdl : nullptr;
}

}  // namespace win32
