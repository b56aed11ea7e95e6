/*
 * Creates and owns one OpenGL 4.5 core context, either without any surface through EGL or for an
 * SDL window. Which of the two handles is set decides how the other methods act: the window
 * operations do nothing on a headless context. Both factories return the context already current,
 * or null with a reason in `error` if one was passed.
 */
#include "Platform/d3d9/gl/GlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include "Platform/d3d9/gl/Gl.h"

namespace d3d9::gl {

namespace {

// One EGL display serves every headless device of the process; it stays initialised.
EGLDisplay HeadlessDisplay(std::string* error) {
    // The initialiser runs once per process, so a failure is remembered too and later calls do not
    // try again.
    static EGLDisplay display = [] {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay)
            return EGL_NO_DISPLAY;
        EGLDisplay found = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (found == EGL_NO_DISPLAY || !eglInitialize(found, &major, &minor))
            return EGL_NO_DISPLAY;
        return found;
    }();
    // Outside the initialiser, so each failing caller gets the message and not just the first.
    if (display == EGL_NO_DISPLAY && error)
        *error = "no surfaceless EGL display";
    return display;
}

// Asks the current context, so one must be current. 4.6 passes and 3.3 does not.
bool HasGl45() {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return major > 4 || (major == 4 && minor >= 5);
}

}  // namespace

std::unique_ptr<GlContext> GlContext::CreateHeadless(std::string* error) {
    EGLDisplay display = HeadlessDisplay(error);
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    // EGL's default API is OpenGL ES, so desktop GL has to be bound before the context is created.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        if (error)
            *error = "EGL has no desktop GL";
        return nullptr;
    }
    // Robust buffer access: a draw that reads past its buffers (bad indices in a model file) reads
    // zeros instead of faulting.
    const EGLint robust[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                             EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                             EGL_CONTEXT_OPENGL_ROBUST_ACCESS, EGL_TRUE, EGL_NONE};
    const EGLint plain[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, robust);
    // Robust access is optional; a driver that refuses it gets a second request without it.
    if (context == EGL_NO_CONTEXT)
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, plain);
    if (context == EGL_NO_CONTEXT) {
        if (error)
            *error = "no GL 4.5 core context from EGL";
        return nullptr;
    }
    std::unique_ptr<GlContext> result(new GlContext);
    // Must be set before MakeCurrent, which picks its path by the handle that is set.
    result->m_eglContext = context;
    result->MakeCurrent();
    return result;
}

// SDL reads these attributes when it creates the context, so they come first. The window is only
// borrowed and must outlive the result, whose destructor still uses it.
std::unique_ptr<GlContext> GlContext::CreateForWindow(SDL_Window* window, std::string* error) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_ROBUST_ACCESS_FLAG);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        // The attributes persist between calls, so the flag has to be cleared or the retry would
        // ask for the same thing.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
        context = SDL_GL_CreateContext(window);
    }
    if (!context) {
        if (error)
            *error = std::string("no GL 4.5 core context for the window: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<GlContext> result(new GlContext);
    result->m_sdlContext = context;
    result->m_window = window;
    result->MakeCurrent();
    // Version queries need a current context, hence the check after MakeCurrent. On failure the
    // unique_ptr deletes the context on return.
    if (!HasGl45()) {
        if (error)
            *error = "the window's GL context is older than 4.5";
        return nullptr;
    }
    return result;
}

// Unbinds before destroying, since EGL puts off destroying a context that is still current. The
// shared display is left initialised for other headless contexts.
GlContext::~GlContext() {
    if (m_eglContext) {
        EGLDisplay display = HeadlessDisplay(nullptr);
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, static_cast<EGLContext>(m_eglContext));
    }
    if (m_sdlContext) {
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_sdlContext));
    }
}

void GlContext::MakeCurrent() {
    if (m_eglContext) {
        // The bound API is per-thread state, so it is set again in case this thread has not bound
        // desktop GL.
        eglBindAPI(EGL_OPENGL_API);
        eglMakeCurrent(HeadlessDisplay(nullptr), EGL_NO_SURFACE, EGL_NO_SURFACE,
                       static_cast<EGLContext>(m_eglContext));
    } else if (m_sdlContext) {
        SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_sdlContext));
    }
}

// Points the same context at another window without changing m_window, so a later MakeCurrent
// returns to the original one. SDL reports success as 0; a headless context or null window gives
// false.
bool GlContext::MakeCurrentOn(SDL_Window* window) {
    if (!m_sdlContext || !window)
        return false;
    return SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(m_sdlContext)) == 0;
}

void GlContext::SwapWindow(SDL_Window* window) {
    if (m_sdlContext && window)
        SDL_GL_SwapWindow(window);
}

// SDL applies the interval to the current context, so this one should be current. The result is
// ignored, and a refused interval goes unreported.
void GlContext::SetSwapInterval(int interval) {
    if (m_sdlContext)
        SDL_GL_SetSwapInterval(interval);
}

}  // namespace d3d9::gl
