/*
 * Forwards the window and cursor functions to one WindowSystem object: the installed one, or the
 * SDL window layer when none is installed. The target is looked up anew on every call, so a change
 * by SetWindowSystem takes effect from the next call on.
 */
#include "Platform/win32/WindowSystem.h"

#include "Platform/win32/Cursor.h"
#include "Platform/win32/SdlWindowSystem.h"
#include "Platform/win32/WindowStyle.h"

namespace win32 {
namespace {

WindowSystem* g_installed = nullptr;

}  // namespace

// Passing the returned pointer back in later restores the earlier state, null included. The
// installed object must outlive its installation.
WindowSystem* SetWindowSystem(WindowSystem* system) {
    WindowSystem* previous = g_installed;
    g_installed = system;
    return previous;
}

WindowSystem& GetWindowSystem() {
    return g_installed ? *g_installed : GetWindowLayer();
}

// A double that passes calls on must use this, since GetWindowSystem would return the double
// itself and the call would recurse.
WindowSystem& GetWindowLayer() {
    return SdlWindowSystem::Instance();
}

LONG GetWindowLongW(HWND window, int index) {
    return static_cast<LONG>(GetWindowSystem().GetWindowLongPtrW(window, index));
}

LONG SetWindowLongW(HWND window, int index, LONG value) {
    // Going through the unsigned DWORD keeps the sign bit from spreading in a 64-bit LONG_PTR: a
    // style with WS_POPUP arrives as 0x80000000, not 0xFFFFFFFF80000000.
    return static_cast<LONG>(GetWindowSystem().SetWindowLongPtrW(
        window, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
    return GetWindowSystem().GetWindowLongPtrW(window, index);
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    return GetWindowSystem().SetWindowLongPtrW(window, index, value);
}

HMENU GetMenu(HWND window) {
    return GetWindowSystem().GetMenu(window);
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    return GetWindowSystem().GetWindowRect(window, rect);
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return GetWindowSystem().SetWindowPos(window, insertAfter, x, y, cx, cy, flags);
}

BOOL ShowWindow(HWND window, int command) {
    return GetWindowSystem().ShowWindow(window, command);
}

int GetSystemMetrics(int index) {
    return GetWindowSystem().GetSystemMetrics(index);
}

HCURSOR LoadCursorFromFileW(const wchar_t* fileName) {
    return GetWindowSystem().LoadCursorFromFileW(fileName);
}

BOOL DestroyCursor(HCURSOR cursor) {
    return GetWindowSystem().DestroyCursor(cursor);
}

HCURSOR SetCursor(HCURSOR cursor) {
    return GetWindowSystem().SetCursor(cursor);
}

int ShowCursor(BOOL show) {
    return GetWindowSystem().ShowCursor(show);
}

}  // namespace win32
