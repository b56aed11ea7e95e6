/*
 * Answers mode enumeration from a list set by tests or, when that is empty, from SDL's first
 * display. The list is rebuilt or copied on every call, so no position is kept between calls.
 */
#include "Platform/win32/DisplaySettings.h"

#include <SDL.h>

namespace win32 {

namespace {

std::vector<DEVMODEW>& TestModes() {
    static std::vector<DEVMODEW> modes;
    return modes;
}

DEVMODEW MakeMode(DWORD width, DWORD height, DWORD bits, DWORD frequency) {
    return DEVMODEW{sizeof(DEVMODEW), DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY,
                    bits, width, height, frequency};
}

std::vector<DEVMODEW> SystemModes() {
    std::vector<DEVMODEW> modes;
    // Asking SDL for displays makes sense only once its video subsystem runs; otherwise the list
    // stays empty and the fixed sizes below fill it.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetNumVideoDisplays() > 0) {
        const int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(0, i, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
                continue;
            // SDL counts the bits that carry colour (24 for X8R8G8B8); the system counts storage.
            modes.push_back(MakeMode(DWORD(mode.w), DWORD(mode.h), DWORD(SDL_BYTESPERPIXEL(mode.format)) * 8,
                                     DWORD(mode.refresh_rate > 0 ? mode.refresh_rate : 0)));
        }
    }
    // Also covers a display whose modes were all skipped. Here the numbers 0 to 6 succeed and 7
    // ends the enumeration.
    if (modes.empty()) {
        static const DWORD sizes[][2] = {{640, 480},   {800, 600},  {1024, 768}, {1280, 720},
                                         {1280, 1024}, {1600, 900}, {1920, 1080}};
        for (const auto& size : sizes)
            modes.push_back(MakeMode(size[0], size[1], 32, 60));
    }
    return modes;
}

}  // namespace

BOOL EnumDisplaySettingsW(const wchar_t*, DWORD modeNum, DEVMODEW* mode) {
    if (!mode)
        return FALSE;
    const std::vector<DEVMODEW> modes = TestModes().empty() ? SystemModes() : TestModes();
    if (modeNum >= modes.size())
        return FALSE;
    *mode = modes[modeNum];
    // Modes set by a test may leave this field unfilled.
    mode->dmSize = sizeof(DEVMODEW);
    return TRUE;
}

namespace test {

void SetDisplayModes(std::vector<DEVMODEW> modes) { TestModes() = std::move(modes); }

}  // namespace test

}  // namespace win32
