#pragma once
// The window system behind window styles, positions and cursors. Its one implementation is the
// window layer (Window.h, SdlWindowSystem.h), which keeps the program's windows and cursors;
// tests that only want to see what is asked of it install a double of their own instead.

#include "Platform/win32/Types.h"

namespace win32 {

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
struct HMENU__;
using HMENU = HMENU__*;
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON__*;

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    virtual LONG_PTR GetWindowLongPtrW(HWND window, int index) = 0;
    // Returns the previous value.
    virtual LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) = 0;
    virtual HMENU GetMenu(HWND window) = 0;
    virtual BOOL GetWindowRect(HWND window, RECT* rect) = 0;
    virtual BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy,
                              UINT flags) = 0;
    // Returns whether the window was visible before.
    virtual BOOL ShowWindow(HWND window, int command) = 0;
    virtual int GetSystemMetrics(int index) = 0;

    // Null when the file is missing or not a cursor file.
    virtual HCURSOR LoadCursorFromFileW(const wchar_t* fileName) = 0;
    virtual BOOL DestroyCursor(HCURSOR cursor) = 0;
    // Returns the previous cursor.
    virtual HCURSOR SetCursor(HCURSOR cursor) = 0;
    // Returns the new display counter: the cursor shows while it is 0 or more.
    virtual int ShowCursor(BOOL show) = 0;
};

// Installs `system` (not owned) for every later call; null restores the window layer. Returns the
// double installed before, or null.
WindowSystem* SetWindowSystem(WindowSystem* system);
WindowSystem& GetWindowSystem();
// The window layer itself, whatever is installed: a double passes on what it does not stand in for.
WindowSystem& GetWindowLayer();

}  // namespace win32
