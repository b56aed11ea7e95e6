#pragma once
// Operating-system cursors: loaded from cursor files (.cur, animated .ani), set and shown. Each
// call goes to the installed window system (WindowSystem.h).

#include "Platform/win32/WindowSystem.h"

namespace win32 {

HCURSOR LoadCursorFromFileW(const wchar_t* fileName);
BOOL DestroyCursor(HCURSOR cursor);
HCURSOR SetCursor(HCURSOR cursor);
int ShowCursor(BOOL show);

}  // namespace win32
