#pragma once
// Operating-system cursors: loaded from cursor files (.cur, animated .ani), set and shown. The
// calls declared with the window system go to the installed one (WindowSystem.h); the others are
// the window layer's own. The window layer's cursors are SDL colour cursors made from our own
// reader of the files (CursorFile.h); animated ones step through their frames as the message pump
// runs. Without cursor support in the video driver (headless) the state is kept all the same.

#include "Platform/win32/WindowSystem.h"

namespace win32 {

// Null when the file cannot be read (its errno as the error) or is not a whole cursor (EINVAL).
HCURSOR LoadCursorFromFileW(const wchar_t* fileName);
// Shared system cursors are not destroyed. Destroying the current cursor leaves none.
BOOL DestroyCursor(HCURSOR cursor);
// Returns the previous cursor; null shows none.
HCURSOR SetCursor(HCURSOR cursor);
// Raises or lowers the display count and returns it; the cursor shows while it is 0 or more.
int ShowCursor(BOOL show);

// The system cursors, through MAKEINTRESOURCEW with a null module.
constexpr unsigned IDC_ARROW = 32512;
constexpr unsigned IDC_IBEAM = 32513;
constexpr unsigned IDC_WAIT = 32514;
constexpr unsigned IDC_CROSS = 32515;
constexpr unsigned IDC_SIZENWSE = 32642;
constexpr unsigned IDC_SIZENESW = 32643;
constexpr unsigned IDC_SIZEWE = 32644;
constexpr unsigned IDC_SIZENS = 32645;
constexpr unsigned IDC_SIZEALL = 32646;
constexpr unsigned IDC_NO = 32648;
constexpr unsigned IDC_HAND = 32649;
constexpr unsigned IDC_APPSTARTING = 32650;

// A shared system cursor of the window layer (null module); the program has no cursor resources
// of its own. Null with ERROR_RESOURCE_NAME_NOT_FOUND for any other.
HCURSOR LoadCursorW(HINSTANCE instance, const wchar_t* name);
// The window layer's current cursor.
HCURSOR GetCursor();
BOOL DestroyIcon(HICON icon);

}  // namespace win32
