/*
 * Implements the Win32 window calls on top of the single SdlWindowSystem, which holds the classes,
 * the window objects and the active window. A call turns its handle into a WindowObject, changes
 * that object's state and lets the system carry the change to SDL. Creation, destruction and
 * default handling also send messages, which run the window's own procedure. Such a procedure may
 * destroy the window, so code that goes on after a message keeps the handle and looks the object
 * up again instead of trusting its old pointer.
 */
#include "Platform/win32/Window.h"

#include <SDL.h>

#include "Platform/win32/Utf8.h"
#include "Platform/win32/Cursor.h"
#include "Platform/win32/Error.h"
#include "Platform/win32/MessageQueue.h"
#include "Platform/win32/Messages.h"
#include "Platform/win32/VirtualKeys.h"
#include "Platform/win32/SdlWindowSystem.h"

namespace win32 {
namespace {

constexpr DWORD kErrorInvalidWindowHandle = 1400;
constexpr DWORD kErrorInvalidIndex = 1413;
constexpr DWORD kErrorCannotFindClass = 1407;
constexpr DWORD kErrorClassExists = 1410;
constexpr UINT kLegacyClassSize = 48;

SdlWindowSystem& System() { return SdlWindowSystem::Instance(); }

// Lookup for calls that must report a bad handle: a miss leaves the last error set, so callers
// just return their failure value. The pointer holds only until the window is removed. Plain
// queries such as IsWindow use Find directly and leave the last error alone.
WindowObject* Live(HWND window) {
    WindowObject* found = System().Find(window);
    if (!found) {
        SetLastError(kErrorInvalidWindowHandle);
    }
    return found;
}

}  // namespace

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
    // The order matters: IS_INTRESOURCE catches an atom, a value below 0x10000, before the last
    // test reads the name's first character through the pointer. Classes are thus registered by
    // text name only, and an empty name is refused.
    if (!windowClass || (windowClass->cbSize != sizeof(WNDCLASSEXW) && windowClass->cbSize != kLegacyClassSize) ||
        !windowClass->lpfnWndProc || !windowClass->lpszClassName ||
        IS_INTRESOURCE(windowClass->lpszClassName) || !*windowClass->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (System().FindClass(windowClass->lpszClassName)) {
        SetLastError(kErrorClassExists);
        return 0;
    }
    return System().AddClass(*windowClass);
}

BOOL UnregisterClassW(const wchar_t* className, HINSTANCE /*instance*/) {
    const DWORD error = System().RemoveClass(className);
    if (error != 0) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

HWND CreateWindowExW(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* parameter) {
    // The shared pointer goes into the window as well, so the class object lives at least as long
    // as the windows made from it.
    const std::shared_ptr<WindowClass> windowClass = System().FindClass(className);
    if (!windowClass) {
        SetLastError(kErrorCannotFindClass);
        return nullptr;
    }
    // A default x decides for both coordinates and the y passed in is ignored; a default width
    // likewise overrides the height.
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    if (width == CW_USEDEFAULT) {
        width = 640;
        height = 480;
    }
    auto created = std::make_unique<WindowObject>();
    created->windowClass = windowClass;
    created->procedure = windowClass->procedure;
    // The window starts out hidden whatever the caller asked for; WS_VISIBLE is acted on only
    // after WM_CREATE has succeeded. The CREATESTRUCTW still carries the style as given.
    created->style = style & ~WS_VISIBLE;
    created->exStyle = exStyle;
    created->title = title ? title : L"";
    created->menu = menu;
    created->instance = instance;
    created->parent = parent;
    WindowObject& window = System().Add(std::move(created));
    // Copied out because the reference dangles once a handler destroys the window.
    const HWND handle = window.handle;
    ++windowClass->windows;
    System().Place(window, RECT{x, y, x + width, y + height}, false);
    System().CreateSdlWindow(window);

    // The fields run backwards compared with the parameters: height before width and y before x.
    CREATESTRUCTW create{parameter, instance, menu, parent, height, width, y, x,
                         static_cast<LONG>(style), title, className, exStyle};
    const LPARAM lParam = reinterpret_cast<LPARAM>(&create);
    // A FALSE from WM_NCCREATE skips WM_CREATE altogether. The structure is a local, so handlers
    // may use lParam only during the call.
    if (!SendMessageW(handle, WM_NCCREATE, 0, lParam) || SendMessageW(handle, WM_CREATE, 0, lParam) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if ((style & WS_VISIBLE) && System().Find(handle)) {
        ShowWindow(handle, SW_SHOW);
    }
    // Showing the window can run handlers that destroy it, in which case the caller gets null and
    // not a dead handle.
    return System().Find(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND handle) {
    WindowObject* window = Live(handle);
    if (!window) {
        return FALSE;
    }
    if (window->destroying) {
        return TRUE;
    }
    if (window->visible) {
        window->visible = false;
        window->style &= ~WS_VISIBLE;
        if (window->sdl) {
            SDL_HideWindow(window->sdl);
        }
    }
    // Activation, focus and capture are given up while the handle can still be found, before the
    // destroy messages go out.
    if (System().Active() == handle) {
        System().Activate(nullptr, WA_INACTIVE, false);
    }
    if (GetFocus() == handle) {
        SetFocus(nullptr);
    }
    if (GetCapture() == handle) {
        ReleaseCapture();
    }
    SendMessageW(handle, WM_DESTROY, 0, 0);
    SendMessageW(handle, WM_NCDESTROY, 0, 0);
    // The handlers of the two messages may have removed the window already; then nothing is left
    // to release.
    window = System().Find(handle);
    if (!window) {
        return TRUE;
    }
    window->destroying = true;
    DropPostedMessages(handle);
    System().DestroySdlWindow(*window);
    // Balances the increment in CreateWindowExW. It has to come before Remove, after which the
    // object may no longer be used.
    --window->windowClass->windows;
    System().Remove(handle);
    return TRUE;
}

BOOL IsWindow(HWND window) { return System().Find(window) ? TRUE : FALSE; }

BOOL SdlWindowSystem::ShowWindow(HWND handle, int command) {
    WindowObject* window = Live(handle);
    if (!window) {
        return FALSE;
    }
    // Read before Show changes it: the result tells whether the window was visible earlier, not
    // whether the call worked.
    const bool wasVisible = window->visible;
    System().Show(*window, command);
    return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND handle) {
    WindowObject* window = Live(handle);
    if (!window) {
        return FALSE;
    }
    if (window->needsPaint && window->visible) {
        SendMessageW(handle, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL IsWindowVisible(HWND handle) {
    const WindowObject* window = System().Find(handle);
    return window && window->visible ? TRUE : FALSE;
}

BOOL IsIconic(HWND handle) {
    const WindowObject* window = System().Find(handle);
    return window && window->minimized ? TRUE : FALSE;
}

// Moves the client area to the origin: a client of {108, 131, 748, 611} gives {0, 0, 640, 480}.
BOOL GetClientRect(HWND handle, RECT* rect) {
    const WindowObject* window = Live(handle);
    if (!window || !rect) {
        return FALSE;
    }
    *rect = RECT{0, 0, window->client.right - window->client.left, window->client.bottom - window->client.top};
    return TRUE;
}

BOOL SdlWindowSystem::GetWindowRect(HWND handle, RECT* rect) {
    const WindowObject* window = Live(handle);
    if (!window || !rect) {
        return FALSE;
    }
    *rect = window->rect;
    return TRUE;
}

BOOL SdlWindowSystem::SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height,
                                   UINT flags) {
    WindowObject* window = Live(handle);
    if (!window) {
        return FALSE;
    }
    // Starts from the current rectangle so that each flag keeps its half. With {10, 20, 110, 70},
    // a move to (200, 100) gives {200, 100, 300, 150}; a size of 50 x 40 then gives {200, 100,
    // 250, 140}.
    RECT rect = window->rect;
    if (!(flags & SWP_NOMOVE)) {
        rect = RECT{x, y, x + (rect.right - rect.left), y + (rect.bottom - rect.top)};
    }
    if (!(flags & SWP_NOSIZE)) {
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;
    }
    // Only the topmost state is taken from insertAfter; any other value leaves the order as it is.
    if (!(flags & SWP_NOZORDER) && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)) {
        window->exStyle = insertAfter == HWND_TOPMOST ? (window->exStyle | WS_EX_TOPMOST)
                                                      : (window->exStyle & ~WS_EX_TOPMOST);
        System().ApplyStyles(*window);
    }
    System().Place(*window, rect, true);
    // Placing may end with the window gone. That still counts as success, but the old pointer must
    // not be used.
    if (!(window = System().Find(handle))) {
        return TRUE;
    }
    if (flags & SWP_HIDEWINDOW) {
        System().Show(*window, SW_HIDE);
    } else if (flags & SWP_SHOWWINDOW) {
        System().Show(*window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    } else if (!(flags & SWP_NOACTIVATE) && window->visible) {
        System().Activate(handle, WA_ACTIVE, true);
    }
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL /*repaint*/) {
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LONG_PTR SdlWindowSystem::GetWindowLongPtrW(HWND handle, int index) {
    const WindowObject* window = Live(handle);
    if (!window) {
        return 0;
    }
    switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->exStyle);
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_ID: return window->id;
    case GWLP_USERDATA: return window->userData;
    default:
        SetLastError(kErrorInvalidIndex);
        return 0;
    }
}

LONG_PTR SdlWindowSystem::SetWindowLongPtrW(HWND handle, int index, LONG_PTR value) {
    WindowObject* window = Live(handle);
    if (!window) {
        return 0;
    }
    // Also sets the last error for an unknown index, so the default case below only has to return
    // 0.
    const LONG_PTR previous = GetWindowLongPtrW(handle, index);
    switch (index) {
    case GWL_STYLE:
        window->style = static_cast<DWORD>(value);
        // The two flags mirror the style bits and must follow them, as IsIconic reads the flag and
        // not the style.
        window->minimized = (window->style & WS_MINIMIZE) != 0;
        window->maximized = (window->style & WS_MAXIMIZE) != 0;
        System().ApplyStyles(*window);
        break;
    case GWL_EXSTYLE:
        window->exStyle = static_cast<DWORD>(value);
        System().ApplyStyles(*window);
        break;
    case GWLP_WNDPROC: window->procedure = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_HINSTANCE: window->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWLP_ID: window->id = value; break;
    case GWLP_USERDATA: window->userData = value; break;
    default: return 0;
    }
    return previous;
}

HMENU SdlWindowSystem::GetMenu(HWND handle) {
    const WindowObject* window = System().Find(handle);
    return window ? window->menu : nullptr;
}

BOOL SetMenu(HWND handle, HMENU menu) {
    WindowObject* window = Live(handle);
    if (!window) {
        return FALSE;
    }
    window->menu = menu;
    // The outer rectangle stays the same, but it is placed again because a menu counts in the
    // frame around the client area.
    System().Place(*window, window->rect, true);
    return TRUE;
}

BOOL SetWindowTextW(HWND handle, const wchar_t* text) {
    WindowObject* window = Live(handle);
    if (!window) {
        return FALSE;
    }
    window->title = text ? text : L"";
    if (window->sdl) {
        SDL_SetWindowTitle(window->sdl, WideToUtf8Lossy(window->title).c_str());
    }
    return TRUE;
}

HWND GetForegroundWindow() { return System().Active(); }
HWND GetActiveWindow() { return System().Active(); }

BOOL SetForegroundWindow(HWND handle) {
    if (!Live(handle)) {
        return FALSE;
    }
    // Differs from SetActiveWindow in the last argument, and in that SetActiveWindow lets a null
    // handle through to Activate.
    System().Activate(handle, WA_ACTIVE, true);
    return TRUE;
}

HWND SetActiveWindow(HWND handle) {
    const HWND previous = System().Active();
    if (handle && !Live(handle)) {
        return nullptr;
    }
    System().Activate(handle, WA_ACTIVE, false);
    return previous;
}

LRESULT DefWindowProcW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* window = System().Find(handle);
    if (!window) {
        return 0;
    }
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved for the system, so they are masked
        // off: 0xF063 is handled as 0xF060.
        switch (wParam & 0xFFF0) {
        // Goes through WM_CLOSE so that the window's own procedure can refuse or ask first.
        case SC_CLOSE: SendMessageW(handle, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(handle, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(handle, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(handle, SW_RESTORE); break;
        default: break;  // no system menu, move or size loop, or screen saver to start
        }
        return 0;
    case WM_KEYDOWN:
        window->menuKeyPending = false;
        return 0;
    case WM_SYSKEYDOWN:
        // VK_F1 + 3 is F4. Clearing the pending flag keeps the later release of Alt from asking
        // for the menu too.
        if (wParam == VK_F1 + 3 && (lParam & KF_ALTDOWN_BIT)) {
            window->menuKeyPending = false;
            SendMessageW(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        }
        if (!(lParam & KF_REPEAT_BIT)) {
            // Arms the menu on Alt or F10 (VK_F1 + 9) and disarms it on another key: Alt down, Tab
            // down, Alt up sends nothing. Auto-repeats leave the flag alone.
            window->menuKeyPending = wParam == VK_MENU || wParam == VK_F1 + 9;
        }
        return 0;
    case WM_SYSKEYUP:
        if (window->menuKeyPending && (wParam == VK_MENU || wParam == VK_F1 + 9)) {
            window->menuKeyPending = false;
            SendMessageW(handle, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_ACTIVATE:
        // The high word is nonzero for a minimised window, which gets no keyboard focus.
        if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
            System().Focus(handle);
        }
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && window->windowClass->cursor) {
            SetCursor(window->windowClass->cursor);
            return TRUE;
        }
        return FALSE;
    case WM_PAINT:
        window->needsPaint = false;
        return 0;
    case WM_ERASEBKGND:
    case WM_MOUSEACTIVATE:
        return 1;
    default:
        return 0;
    }
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint) {
    WindowObject* window = Live(handle);
    if (!window || !paint) {
        return nullptr;
    }
    window->needsPaint = false;
    // The handle itself serves as a non-null token; no device context is created, so EndPaint has
    // nothing to release.
    paint->hdc = reinterpret_cast<HDC>(handle);
    paint->fErase = FALSE;
    GetClientRect(handle, &paint->rcPaint);
    return paint->hdc;
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT* /*paint*/) { return System().Find(handle) ? TRUE : FALSE; }

BOOL InvalidateRect(HWND handle, const RECT* /*rect*/, BOOL /*erase*/) {
    // A null handle marks every window. The rectangle is ignored, so painting is tracked for whole
    // windows only.
    if (!handle) {
        for (auto& [key, window] : System().Windows()) {
            System().NotePaint(*window);
        }
        return TRUE;
    }
    WindowObject* window = Live(handle);
    if (!window) {
        return FALSE;
    }
    System().NotePaint(*window);
    return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* /*rect*/) {
    WindowObject* window = Live(handle);
    if (!window) {
        return FALSE;
    }
    window->needsPaint = false;
    return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WindowObject* window = Live(track->hwndTrack);
    if (!window) {
        return FALSE;
    }
    // Requests without TME_LEAVE, hover included, succeed without changing anything.
    if (!(track->dwFlags & TME_LEAVE)) {
        return TRUE;
    }
    if (track->dwFlags & TME_CANCEL) {
        window->trackLeave = false;
    } else if (!window->mouseInside) {
        // With the mouse already outside, the message is posted now and the flag cleared, so no
        // second one stays armed.
        window->trackLeave = false;
        PostMessageW(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
    } else {
        window->trackLeave = true;
    }
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const RECT frame = SdlWindowSystem::FrameOf(style, exStyle, menu != FALSE);
    // The frame holds signed offsets for the edges, not widths. If it were {-8, -31, 8, 8}, {0, 0,
    // 640, 480} would become {-8, -31, 648, 488}.
    rect->left += frame.left;
    rect->top += frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}

}  // namespace win32
