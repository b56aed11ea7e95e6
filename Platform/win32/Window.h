#pragma once
// Window classes and windows over SDL. A window's client area is its SDL window; the frame that
// the styles give it (AdjustWindowRectEx) is counted around it, so window rectangles, client
// rectangles and client-to-screen conversion agree with each other as on the original platform.
// Windows belong to the main thread: every call here but PostMessageW (MessageQueue.h) is made
// from it. Messages come from MessageQueue.h's pump. The style, placement and cursor calls
// (WindowStyle.h, Cursor.h) reach these windows through the window system (WindowSystem.h),
// which is this layer unless a test installs a double.
//
// Without a display (VHT_HEADLESS set, or no X11 or Wayland display) SDL's offscreen video driver
// is used unless SDL_VIDEODRIVER names another; SDL windows of those drivers are not offered to
// the graphics device (WindowHandle.h), which then draws headless.

#include "Platform/win32/Types.h"
#include "Platform/win32/WindowInput.h"
#include "Platform/win32/WindowStyle.h"

namespace win32 {

using ATOM = WORD;

struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HDC__;
using HDC = HDC__*;

// Resource ids passed where a name is expected, as the original platform does.
inline const wchar_t* MAKEINTRESOURCEW(unsigned id) {
    return reinterpret_cast<const wchar_t*>(static_cast<std::uintptr_t>(id & 0xFFFF));
}
inline bool IS_INTRESOURCE(const wchar_t* name) {
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

struct WNDCLASSEXW {
    UINT cbSize;  // sizeof(WNDCLASSEXW), or 48, the size the original 32-bit layout has
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const wchar_t* lpszMenuName;
    const wchar_t* lpszClassName;  // a name, or an atom through MAKEINTRESOURCEW
    HICON hIconSm;
};

// The system colour brushes: a colour index + 1.
inline HBRUSH SystemColorBrush(int index) {
    return reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(index + 1));
}

// Fails (0) with ERROR_CLASS_ALREADY_EXISTS for a name registered before, ERROR_INVALID_PARAMETER
// for a bad size, no procedure or no name.
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
// Fails with ERROR_CLASS_DOES_NOT_EXIST, or ERROR_CLASS_HAS_WINDOWS while windows of it exist.
BOOL UnregisterClassW(const wchar_t* className, HINSTANCE instance);

struct CREATESTRUCTW {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    const wchar_t* lpszName;
    const wchar_t* lpszClass;
    DWORD dwExStyle;
};

// Sends WM_NCCREATE and WM_CREATE (lParam: the CREATESTRUCTW); a window whose WM_NCCREATE answers
// FALSE or WM_CREATE -1 is destroyed again and null is returned. WS_VISIBLE shows it at once.
// The position and size are those of the whole window; CW_USEDEFAULT gives (0, 0) and 640 x 480.
HWND CreateWindowExW(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* parameter);
// Deactivates the window when it is the active one, sends WM_DESTROY and WM_NCDESTROY, drops its
// posted messages and destroys its SDL window.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

// Sends WM_PAINT at once when the window needs painting.
BOOL UpdateWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);

BOOL GetClientRect(HWND window, RECT* rect);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);

BOOL SetMenu(HWND window, HMENU menu);
BOOL SetWindowTextW(HWND window, const wchar_t* text);

// The active window of the program is its foreground window; null while another program (or
// nothing) is in front.
HWND GetForegroundWindow();
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);
HWND SetActiveWindow(HWND window);

// Runs the original platform's default for the messages the game leaves to it: WM_CLOSE destroys
// the window; WM_SYSCOMMAND closes (SC_CLOSE), minimises, maximises and restores (the menu, move,
// size and screen-saver commands do nothing); Alt+F4 becomes SC_CLOSE and a lone Alt or F10
// SC_KEYMENU; WM_ACTIVATE gives the keyboard focus; WM_SETCURSOR in the client area sets the
// class cursor; WM_PAINT validates; WM_NCCREATE answers TRUE, WM_ERASEBKGND 1. Anything else: 0.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};
// Painting is the renderer's: these only validate the window so that WM_PAINT stops.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);

constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
// TME_LEAVE posts one WM_MOUSELEAVE when the mouse leaves the window (at once when it is not
// inside); TME_CANCEL withdraws the request. Hover tracking is not offered.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

}  // namespace win32
