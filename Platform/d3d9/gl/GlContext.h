#pragma once
// The GL 4.5 core context a device draws with: surfaceless through EGL when headless, or the
// context of an SDL window.

#include <memory>
#include <string>

struct SDL_Window;

namespace d3d9::gl {

class GlContext {
public:
    // Null with the reason in `error` when no context can be made.
    static std::unique_ptr<GlContext> CreateHeadless(std::string* error);
    static std::unique_ptr<GlContext> CreateForWindow(SDL_Window* window, std::string* error);
    ~GlContext();

    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Makes the context current on its own window (or on no surface).
    void MakeCurrent();
    // Makes it current on `window` (an SDL window of the same pixel format) for presenting there.
    bool MakeCurrentOn(SDL_Window* window);
    void SwapWindow(SDL_Window* window);
    void SetSwapInterval(int interval);

    SDL_Window* Window() const { return m_window; }

private:
    GlContext() = default;

    void* m_eglContext = nullptr;
    void* m_sdlContext = nullptr;
    SDL_Window* m_window = nullptr;
};

}  // namespace d3d9::gl
