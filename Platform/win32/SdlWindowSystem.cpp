/*
 * Owns the program's windows and window classes and keeps each window's Win32 state in step with
 * an SDL window. Placing, showing, minimising and maximising update the WindowObject first, then
 * SDL, and then send the messages that report the change. Those messages run window procedures
 * that may destroy the window, so Show, Place and Activate keep its handle and look it up again
 * with Find after a send. A window being destroyed stays in the map until Remove, but Find and
 * FindSdl no longer return it.
 */
#include "Platform/win32/SdlWindowSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/win32/CaseFold.h"
#include "Platform/win32/Utf8.h"
#include "Platform/win32/Icons.h"
#include "Platform/win32/InputHook.h"
#include "Platform/win32/MessageQueue.h"
#include "Platform/win32/Messages.h"
#include "Platform/win32/WindowTesting.h"

namespace win32 {
namespace {

// A variable set to an empty string counts as not set.
bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

bool IsAtom(const wchar_t* name) { return IS_INTRESOURCE(name); }

ATOM AtomOf(const wchar_t* name) {
    return static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
}

}  // namespace

SdlWindowSystem& SdlWindowSystem::Instance() {
    // Allocated once and not deleted, so it can still be used while static objects are destroyed
    // at exit.
    static SdlWindowSystem* const system = new SdlWindowSystem();
    return *system;
}

int SdlWindowSystem::GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        SDL_Rect bounds{0, 0, 1024, 768};
        if (!EnsureVideo() || SDL_GetDisplayBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
            // Puts the fallback size back, since the query may have succeeded and still have
            // written an empty rectangle.
            bounds = SDL_Rect{0, 0, 1024, 768};
        }
        return index == SM_CXSCREEN ? bounds.w : bounds.h;
    }
    case SM_CYCAPTION: return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER: return kBorder;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME: return kFixedFrame;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME: return kSizeFrame;
    case SM_CXEDGE:
    case SM_CYEDGE: return kEdge;
    case SM_CYMENU: return kMenu;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
    }
}

bool SdlWindowSystem::EnsureVideo() {
    // Initialisation is tried once; a failure is remembered and returned to later callers without
    // another attempt.
    if (m_videoTried) {
        return m_video;
    }
    m_videoTried = true;
    // An explicit SDL_VIDEODRIVER wins. Otherwise the offscreen driver is chosen when VHT_HEADLESS
    // is set, or when neither an X11 nor a Wayland display is announced.
    if (!Set("SDL_VIDEODRIVER") &&
        (Set("VHT_HEADLESS") || (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY")))) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    // Fatal signals are the crash handler's, and closing the last window is the program's call.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // SDL picks its video driver and installs its signal handlers during this call, so the hints
    // for them have to be set before it.
    m_video = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (m_video) {
        // The result is ignored on purpose of the return value: windows work without joysticks,
        // and only `m_video` is reported.
        SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        const char* driver = SDL_GetCurrentVideoDriver();
        // True for a driver other than these three. It decides whether CreateSdlWindow tries
        // OpenGL and whether KeepClientOnScreen asks for the window manager's borders.
        m_display = driver && std::strcmp(driver, "offscreen") != 0 &&
                    std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "evdev") != 0;
    }
    return m_video;
}

std::shared_ptr<WindowClass> SdlWindowSystem::FindClass(const wchar_t* nameOrAtom) const {
    if (!nameOrAtom) {
        return nullptr;
    }
    // A small integer passed as the name is an atom and must not be read as a string, so this test
    // comes before the comparison of names.
    if (IsAtom(nameOrAtom)) {
        const auto found = m_classes.find(AtomOf(nameOrAtom));
        return found == m_classes.end() ? nullptr : found->second;
    }
    for (const auto& [atom, windowClass] : m_classes) {
        if (CompareFolded(windowClass->name, nameOrAtom) == 0) {
            return windowClass;
        }
    }
    return nullptr;
}

ATOM SdlWindowSystem::AddClass(const WNDCLASSEXW& description) {
    auto windowClass = std::make_shared<WindowClass>();
    windowClass->atom = m_nextAtom++;
    windowClass->name = description.lpszClassName;
    windowClass->style = description.style;
    windowClass->procedure = description.lpfnWndProc;
    windowClass->instance = description.hInstance;
    windowClass->icon = description.hIcon;
    windowClass->cursor = description.hCursor;
    m_classes[windowClass->atom] = windowClass;
    return windowClass->atom;
}

DWORD SdlWindowSystem::RemoveClass(const wchar_t* nameOrAtom) {
    // This shared pointer keeps the class alive while its own atom is used to erase it from the
    // map.
    const std::shared_ptr<WindowClass> windowClass = FindClass(nameOrAtom);
    if (!windowClass) {
        return 1411;  // ERROR_CLASS_DOES_NOT_EXIST
    }
    if (windowClass->windows > 0) {
        return 1412;  // ERROR_CLASS_HAS_WINDOWS
    }
    m_classes.erase(windowClass->atom);
    return 0;
}

WindowObject* SdlWindowSystem::Find(HWND window) const {
    const auto found = m_windows.find(reinterpret_cast<std::uintptr_t>(window));
    return found == m_windows.end() || found->second->destroying ? nullptr : found->second.get();
}

WindowObject* SdlWindowSystem::FindSdl(std::uint32_t sdlId) const {
    for (const auto& [handle, window] : m_windows) {
        // A window without an SDL window has the id 0, so 0 must match nothing.
        if (window->sdlId == sdlId && sdlId != 0 && !window->destroying) {
            return window.get();
        }
    }
    return nullptr;
}

// Takes ownership of the window. Handle values go up by 4 with each window, so the handle of a
// removed window does not come to name a newer one.
WindowObject& SdlWindowSystem::Add(std::unique_ptr<WindowObject> window) {
    const std::uintptr_t handle = m_nextHandle;
    m_nextHandle += 4;
    window->handle = reinterpret_cast<HWND>(handle);
    // The reference stays valid after the move, because only the pointer changes hands and the
    // object stays where it is.
    WindowObject& added = *window;
    m_windows[handle] = std::move(window);
    NoteLiveWindow(added.handle, true);
    return added;
}

// Erasing the entry destroys the WindowObject, so pointers obtained from Find are dead afterwards.
// The active window is cleared directly, without the messages that Activate would send.
void SdlWindowSystem::Remove(HWND window) {
    if (m_active == window) {
        m_active = nullptr;
    }
    NoteLiveWindow(window, false);
    ForgetClientOrigin(window);
    m_windows.erase(reinterpret_cast<std::uintptr_t>(window));
}

// Gives signed offsets from the client area to the outer rectangle: add them to get the outer one,
// subtract them to get the client area. A thick frame with caption and menu gives left
// -kSizeFrame, top -(kSizeFrame + kCaption + kMenu), and kSizeFrame at right and bottom.
RECT SdlWindowSystem::FrameOf(DWORD style, DWORD exStyle, bool menu) {
    int frame = 0;
    if (style & WS_THICKFRAME) {
        frame = kSizeFrame;
    } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
        frame = kFixedFrame;
    } else if (style & WS_BORDER) {
        frame = kBorder;
    }
    RECT f{-frame, -frame, frame, frame};
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME. Testing for any of them would
    // give a window with a plain border a caption.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        f.top -= kCaption;
    }
    if (menu) {
        f.top -= kMenu;
    }
    if (exStyle & WS_EX_CLIENTEDGE) {
        f.left -= kEdge;
        f.top -= kEdge;
        f.right += kEdge;
        f.bottom += kEdge;
    }
    return f;
}

LPARAM SdlWindowSystem::ClientSize(const WindowObject& window) {
    // A minimised window keeps its client rectangle for the restore but reports a size of 0.
    return window.minimized ? 0 : MAKELPARAM(Width(window.client), Height(window.client));
}

void SdlWindowSystem::CreateSdlWindow(WindowObject& window) {
    if (!EnsureVideo()) {
        return;
    }
    // Created hidden, so that nothing appears before Show or ApplyStyles makes the window visible.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if ((window.style & WS_CAPTION) != WS_CAPTION && !(window.style & WS_THICKFRAME)) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    if (window.style & WS_THICKFRAME) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (window.exStyle & WS_EX_TOPMOST) {
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    }
    const std::string title = WideToUtf8Lossy(window.title);
    // The client area may be empty, but SDL is given at least one pixel each way.
    const int w = std::max(1, Width(window.client));
    const int h = std::max(1, Height(window.client));
    // The graphics device draws into windows of a real display with OpenGL.
    if (m_display) {
        window.sdl = SDL_CreateWindow(title.c_str(), window.client.left, window.client.top, w, h,
                                      flags | SDL_WINDOW_OPENGL);
    }
    // Reached without a real display, and also when the OpenGL window could not be made. If this
    // fails too, `sdl` stays null and the window lives on as state and messages alone.
    if (!window.sdl) {
        window.sdl = SDL_CreateWindow(title.c_str(), window.client.left, window.client.top, w, h, flags);
    }
    if (!window.sdl) {
        return;
    }
    window.sdlId = SDL_GetWindowID(window.sdl);
    if (window.windowClass && window.windowClass->icon) {
        SetSdlWindowIcon(window.sdl, window.windowClass->icon);
    }
}

void SdlWindowSystem::DestroySdlWindow(WindowObject& window) {
    if (!window.sdl) {
        return;
    }
    SDL_DestroyWindow(window.sdl);
    window.sdl = nullptr;
    // With the id back at 0, SDL events still queued for the old window find no target.
    window.sdlId = 0;
}

// Takes the outer rectangle, while SDL places and sizes the client area. With a frame of {-4, -23,
// 4, 4}, the rectangle {100, 100, 300, 200} gives the client area {104, 123, 296, 196}.
void SdlWindowSystem::Place(WindowObject& window, const RECT& rect, bool sendMessages) {
    const RECT before = window.client;
    const RECT f = FrameOf(window.style, window.exStyle, window.menu != nullptr);
    window.rect = rect;
    window.client = RECT{rect.left - f.left, rect.top - f.top, rect.right - f.right,
                         rect.bottom - f.bottom};
    // A rectangle smaller than its frame gives an empty client area instead of a negative size.
    window.client.right = std::max(window.client.right, window.client.left);
    window.client.bottom = std::max(window.client.bottom, window.client.top);
    SetClientOrigin(window.handle, window.client.left, window.client.top);
    if (window.sdl) {
        SDL_SetWindowPosition(window.sdl, window.client.left, window.client.top);
        SDL_SetWindowSize(window.sdl, std::max(1, Width(window.client)), std::max(1, Height(window.client)));
    }
    if (!sendMessages) {
        return;
    }
    const HWND handle = window.handle;
    const bool resized = Width(before) != Width(window.client) || Height(before) != Height(window.client);
    const bool moved = before.left != window.client.left || before.top != window.client.top;
    if (resized) {
        if (window.windowClass && (window.windowClass->style & (CS_HREDRAW | CS_VREDRAW))) {
            NotePaint(window);
        }
        const WPARAM kind = window.minimized ? SIZE_MINIMIZED : window.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessageW(handle, WM_SIZE, kind, ClientSize(window));
    }
    if (moved) {
        // The WM_SIZE handler may have destroyed or moved the window, so it is looked up again and
        // its present position is sent.
        if (WindowObject* still = Find(handle)) {
            SendMessageW(handle, WM_MOVE, 0, MAKELPARAM(still->client.left, still->client.top));
        }
    }
}

void SdlWindowSystem::ApplyStyles(WindowObject& window) {
    if (!window.sdl) {
        return;
    }
    const bool framed = (window.style & WS_CAPTION) == WS_CAPTION || (window.style & WS_THICKFRAME);
    SDL_SetWindowBordered(window.sdl, framed ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(window.sdl, (window.style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(window.sdl, (window.exStyle & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
    // Here the style bit leads and `visible` follows, whereas Show sets both. No WM_SHOWWINDOW is
    // sent on this path.
    const bool visible = (window.style & WS_VISIBLE) != 0;
    if (visible != window.visible) {
        window.visible = visible;
        if (visible) {
            SDL_ShowWindow(window.sdl);
            NotePaint(window);
        } else {
            SDL_HideWindow(window.sdl);
        }
    }
}

// A first show runs in a fixed order: the visible state, a paint request, WM_SHOWWINDOW,
// activation, WM_SIZE and WM_MOVE, and last the minimising, maximising or restoring that the
// command asks for. Later shows leave out the size and move messages.
void SdlWindowSystem::Show(WindowObject& target, int command) {
    const HWND handle = target.handle;
    if (command == SW_HIDE) {
        if (!target.visible) {
            return;
        }
        target.visible = false;
        target.style &= ~WS_VISIBLE;
        if (target.sdl) {
            SDL_HideWindow(target.sdl);
        }
        SendMessageW(handle, WM_SHOWWINDOW, FALSE, 0);
        // Hiding the active window leaves the program with no active window; no other window is
        // chosen here.
        if (m_active == handle) {
            Activate(nullptr, WA_INACTIVE, false);
        }
        return;
    }
    const bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                          command != SW_MINIMIZE && command != SW_SHOWMINNOACTIVE;
    const bool first = !target.sizeAndMoveSent;
    if (!target.visible) {
        target.visible = true;
        target.style |= WS_VISIBLE;
        if (target.sdl) {
            SDL_ShowWindow(target.sdl);
            // Place sends no messages during this correction, as `sizeAndMoveSent` is still false.
            // The first WM_SIZE and WM_MOVE below then report the corrected position.
            if (first) {
                KeepClientOnScreen(target);
            }
        }
        NotePaint(target);
        SendMessageW(handle, WM_SHOWWINDOW, TRUE, 0);
    }
    if (activate && Find(handle)) {
        Activate(handle, WA_ACTIVE, true);
    }
    WindowObject* window = Find(handle);
    if (window && first) {
        // Set before sending, so that a Show called from a handler does not send the first size
        // and position again.
        window->sizeAndMoveSent = true;
        SendMessageW(handle, WM_SIZE, SIZE_RESTORED, ClientSize(*window));
        if ((window = Find(handle)) != nullptr) {
            SendMessageW(handle, WM_MOVE, 0, MAKELPARAM(window->client.left, window->client.top));
        }
    }
    if (!(window = Find(handle))) {
        return;
    }
    switch (command) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        SetMinimized(*window, true);
        // SW_SHOWMINIMIZED keeps the window active, while the other two commands give up its
        // activation.
        if (command != SW_SHOWMINIMIZED && m_active == handle) {
            Activate(nullptr, WA_INACTIVE, false);
        }
        break;
    case SW_MAXIMIZE:
        SetMaximized(*window, true);
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        if (window->minimized) {
            SetMinimized(*window, false);
        } else if (window->maximized) {
            SetMaximized(*window, false);
        }
        break;
    default:
        break;
    }
}

void SdlWindowSystem::KeepClientOnScreen(WindowObject& window) {
    // A window manager reports the frame it draws; none is drawn by the offscreen drivers.
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    // On a real display the window is left alone when its borders cannot be read or when any of
    // them is not zero. The correction is for windows without a reported frame.
    if (m_display && (SDL_GetWindowBordersSize(window.sdl, &top, &left, &bottom, &right) != 0 ||
                      top != 0 || left != 0 || bottom != 0 || right != 0)) {
        return;
    }
    const int display = SDL_GetWindowDisplayIndex(window.sdl);
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) {
        return;
    }
    // How far a span moves back so that its end is on the screen, its start staying on it.
    auto back = [](LONG start, LONG end, LONG screenStart, LONG screenEnd) -> LONG {
        if (end <= screenEnd) {
            return 0;
        }
        // On a screen from 0 to 1024, a span from 900 to 1100 moves by -76 to end at 1024. A span
        // from 100 to 1300 is too long to fit and moves by -100, so that its start is visible. The
        // outer minimum keeps a span that starts left of the screen from being pushed forward.
        return std::min<LONG>(0, std::max(screenStart, screenEnd - (end - start)) - start);
    };
    const LONG dx = back(window.client.left, window.client.right, bounds.x, bounds.x + bounds.w);
    const LONG dy = back(window.client.top, window.client.bottom, bounds.y, bounds.y + bounds.h);
    if (dx == 0 && dy == 0) {
        return;
    }
    const RECT moved{window.rect.left + dx, window.rect.top + dy, window.rect.right + dx,
                     window.rect.bottom + dy};
    Place(window, moved, window.sizeAndMoveSent);
}

void SdlWindowSystem::SetMinimized(WindowObject& window, bool minimized, bool applyToSdl) {
    // This also absorbs SDL's own report of a change requested here: the state already matches, so
    // no second WM_SIZE is sent.
    if (window.minimized == minimized) {
        return;
    }
    window.minimized = minimized;
    if (minimized) {
        window.style |= WS_MINIMIZE;
        if (window.sdl && applyToSdl) {
            SDL_MinimizeWindow(window.sdl);
        }
        SendMessageW(window.handle, WM_SIZE, SIZE_MINIMIZED, 0);
        return;
    }
    window.style &= ~WS_MINIMIZE;
    if (window.sdl && applyToSdl) {
        SDL_RestoreWindow(window.sdl);
    }
    NotePaint(window);
    SendMessageW(window.handle, WM_SIZE, window.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                 ClientSize(window));
}

void SdlWindowSystem::SetMaximized(WindowObject& window, bool maximized, bool applyToSdl) {
    if (window.maximized == maximized) {
        return;
    }
    window.maximized = maximized;
    if (maximized) {
        window.style |= WS_MAXIMIZE;
        if (window.sdl && applyToSdl) {
            SDL_MaximizeWindow(window.sdl);
        }
    } else {
        window.style &= ~WS_MAXIMIZE;
        if (window.sdl && applyToSdl) {
            SDL_RestoreWindow(window.sdl);
        }
    }
    NotePaint(window);
    // The client rectangle is not changed here. A new size comes later with
    // SDL_WINDOWEVENT_SIZE_CHANGED, which sends a WM_SIZE of its own.
    SendMessageW(window.handle, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, ClientSize(window));
}

// Tells the old window first, then the whole program if it gains or loses its last active window,
// then the new window. A null handle means that no window of the program is active.
void SdlWindowSystem::Activate(HWND handle, WORD how, bool raise) {
    const HWND old = m_active;
    if (old == handle) {
        if (raise && handle) {
            if (WindowObject* window = Find(handle); window && window->sdl) {
                SDL_RaiseWindow(window->sdl);
            }
        }
        return;
    }
    // Stored before any message goes out, so a handler that activates the same window again
    // returns early instead of recursing.
    m_active = handle;
    if (WindowObject* previous = Find(old)) {
        SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, previous->minimized ? 1 : 0),
                     reinterpret_cast<LPARAM>(handle));
    }
    // The program as a whole goes to the back or comes to the front.
    if (!handle || !old) {
        const bool active = handle != nullptr;
        std::vector<HWND> windows;
        for (const auto& [key, window] : m_windows) {
            if (!window->destroying) {
                windows.push_back(window->handle);
            }
        }
        // Works on a copy of the handles and checks each one again, as a handler may destroy
        // windows that are still waiting for their message.
        for (const HWND window : windows) {
            if (Find(window)) {
                SendMessageW(window, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
            }
        }
        if (InputSink* const sink = GetInputSink()) {
            sink->SetFocus(active);
        }
    }
    if (!handle) {
        // Deactivation takes the keyboard focus away; activation does not set it in this method.
        Focus(nullptr);
        return;
    }
    if (WindowObject* window = Find(handle)) {
        SendMessageW(handle, WM_ACTIVATE, MAKEWPARAM(how, window->minimized ? 1 : 0),
                     reinterpret_cast<LPARAM>(old));
    }
    if (WindowObject* window = Find(handle); window && raise && window->sdl) {
        SDL_RaiseWindow(window->sdl);
    }
}

void SdlWindowSystem::Focus(HWND handle) {
    const HWND old = GetFocus();
    if (old == handle) {
        return;
    }
    // The new focus is stored before either message is sent. The new window is looked up only
    // after WM_KILLFOCUS, whose handler may have destroyed it.
    SetFocus(handle);
    if (Find(old)) {
        SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    }
    if (Find(handle)) {
        SendMessageW(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
}

}  // namespace win32

namespace win32::test {

// Gives 0 for an unknown window and for one that has no SDL window.
std::uint32_t SdlWindowId(HWND window) {
    const WindowObject* object = SdlWindowSystem::Instance().Find(window);
    return object ? object->sdlId : 0;
}

}  // namespace win32::test
