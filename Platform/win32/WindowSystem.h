#pragma once
// The window system behind window styles, positions and cursors. The window layer (Window.h)
// installs the implementation that talks to its real windows the first time any of its own calls
// is made (registering a window class, creating a window, loading a system cursor or icon,
// pumping messages), unless a double is installed then; until then a memory implementation keeps
// every window's styles, procedure, menu, rectangle and visibility, and cursors are handles over
// the bytes of their files. Tests install doubles of their own.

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

// Installs `system` (not owned) for every later call; null restores the memory implementation.
// Returns the one installed before.
WindowSystem* SetWindowSystem(WindowSystem* system);
WindowSystem& GetWindowSystem();

}  // namespace win32
