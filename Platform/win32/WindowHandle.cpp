#include "Platform/win32/WindowHandle.h"

#include <map>
#include <mutex>

namespace win32 {

namespace {

// Input and sound threads may ask for the window of a handle; registration is on the main thread.
struct Registry {
    std::mutex lock;
    std::map<HWND, SDL_Window*> windows;
};

Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

void RegisterSDLWindow(HWND window, SDL_Window* sdlWindow) {
    if (!window)
        return;
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    if (sdlWindow)
        registry.windows[window] = sdlWindow;
    else
        registry.windows.erase(window);
}

void UnregisterSDLWindow(HWND window) {
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.windows.erase(window);
}

SDL_Window* GetSDLWindow(HWND window) {
    if (!window)
        return nullptr;
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto found = registry.windows.find(window);
    return found == registry.windows.end() ? nullptr : found->second;
}

}  // namespace win32
