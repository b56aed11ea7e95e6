#include "Platform/win32/WindowDisplay.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/win32/SdlWindowSystem.h"
#include "Platform/win32/Utf8.h"

namespace win32 {
namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Each driver asked again on its own: SDL keeps no word of the drivers it passed over on its way
// to the fallback, and its message after a failed hinted driver is not to be trusted. The video
// subsystem is left on the driver it had.
std::string AskDrivers(const std::vector<std::string>& drivers) {
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string fallback = current ? current : "";
    std::string reasons;
    for (const std::string& driver : drivers) {
        SDL_VideoQuit();
        const std::string reason =
            SDL_VideoInit(driver.c_str()) == 0 ? driver + " opened only when asked again" : SDL_GetError();
        reasons += (reasons.empty() ? "" : "; ") + reason;
    }
    SDL_VideoQuit();
    if (!fallback.empty()) {
        SDL_VideoInit(fallback.c_str());
    }
    return reasons;
}

}  // namespace

WindowDisplay CheckWindowDisplay() {
    SdlWindowSystem& system = SdlWindowSystem::Instance();
    const bool video = system.EnsureVideo();
    const std::string x11 = Variable("DISPLAY");
    const std::string wayland = Variable("WAYLAND_DISPLAY");
    const std::string chosen = Variable("SDL_VIDEODRIVER");
    WindowDisplay display;
    display.name = Utf8ToWideLossy(!x11.empty() ? x11 : wayland);
    if (video && system.HasDisplay()) {
        display.visible = true;
        return display;
    }
    std::string reason;
    if (video && !chosen.empty()) {
        reason = "SDL_VIDEODRIVER=" + chosen + " names a driver that draws no visible window";
    } else if (!chosen.empty()) {
        reason = AskDrivers({chosen});
    } else if (x11.empty() && wayland.empty()) {
        reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    } else {
        std::vector<std::string> drivers;
        if (!x11.empty()) {
            drivers.push_back("x11");
        }
        if (!wayland.empty()) {
            drivers.push_back("wayland");
        }
        reason = AskDrivers(drivers);
    }
    display.reason = Utf8ToWideLossy(reason);
    return display;
}

}  // namespace win32
