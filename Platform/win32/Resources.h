#pragma once
// The program's compiled-in resources: its strings (101 the title, 102 the window class name
// "GAME", 103 the revision "r<N>", 104 the build time stamp, empty unless the build was stamped;
// see Platform/CMakeLists.txt) and its icon (129), plus the module handle they belong to.

#include "Platform/win32/Window.h"

namespace win32 {

constexpr unsigned IDI_APPLICATION = 32512;

// The program's own module (never null).
HINSTANCE GetModuleHandleW(const wchar_t* moduleName);

// Copies string `id` into `buffer` (at most `bufferMax` - 1 characters, zero-terminated) and
// returns its length. With `bufferMax` 0, `buffer` receives a pointer to the read-only string
// (as a const wchar_t*) instead. An unknown id returns 0 and leaves an empty string.
int LoadStringW(HINSTANCE instance, UINT id, wchar_t* buffer, int bufferMax);

// The program icon for 129 and for the system's IDI_APPLICATION; null with
// ERROR_RESOURCE_NAME_NOT_FOUND for any other.
HICON LoadIconW(HINSTANCE instance, const wchar_t* name);

}  // namespace win32
