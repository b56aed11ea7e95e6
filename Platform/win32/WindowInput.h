#pragma once
// The window system's input state as the game reads it: keyboard focus, mouse capture, the
// cursor position, the virtual-key state table and the double-click time. It is the one source
// of these for the window layer too, which keeps it up to date from the events it pumps on the
// main thread (the Note... and Set... calls at the end); the game's readers may query it from
// any thread, which is why the client origins of the windows are mirrored here.

#include "Platform/win32/Types.h"

namespace win32 {

struct POINT {
    LONG x;
    LONG y;
};

HWND GetFocus();
// Gives the keyboard focus to `window`; returns the window that had it.
HWND SetFocus(HWND window);

HWND GetCapture();
// Routes the mouse to `window`; returns the window that had the capture.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();

// The cursor in screen coordinates, as the main thread last saw it.
BOOL GetCursorPos(POINT* point);
// Moves the cursor: the position is taken at once; the window layer warps the real pointer.
BOOL SetCursorPos(int x, int y);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL ClientToScreen(HWND window, POINT* point);

// Bit 7 of each of the 256 bytes is set while that virtual key is down.
BOOL GetKeyboardState(BYTE* state);
// Bit 15 is set while the virtual key is down; 0 for a key outside the table.
SHORT GetAsyncKeyState(int virtualKey);

UINT GetDoubleClickTime();

constexpr UINT MAPVK_VSC_TO_VK_EX = 3;
// Scan code (0xE0 prefix in the high byte for extended keys) to a sided virtual key. Only the
// modifier keys are translated, which is all the game asks of it; other codes give 0.
UINT MapVirtualKeyW(UINT code, UINT mapType);

// Window layer side.
void NoteCursorPos(LONG x, LONG y);
// The screen position of the client area's top-left corner of `window`.
void SetClientOrigin(HWND window, LONG x, LONG y);
// The window is gone: its origin is forgotten.
void ForgetClientOrigin(HWND window);
void NoteKeyState(UINT virtualKey, bool down);
bool IsKeyNotedDown(UINT virtualKey);
// A cursor move requested through SetCursorPos and not yet applied to the real pointer.
bool TakeCursorWarp(POINT* point);

}  // namespace win32
