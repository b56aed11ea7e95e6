#pragma once
// Code-page conversion between narrow text and wide text. On this platform the ANSI code page
// is UTF-8, and so is code page 65001. Invalid input fails with ERROR_NO_UNICODE_TRANSLATION
// instead of being replaced, so that callers can refuse it.

#include "Platform/win32/Types.h"

namespace win32 {

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// Returns the number of wide characters written (or needed, when `wideSize` is 0); 0 on error.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* bytes, int byteCount,
                        wchar_t* wide, int wideSize);

// Returns the number of bytes written (or needed, when `byteSize` is 0); 0 on error.
int WideCharToMultiByte(UINT codePage, DWORD flags, const wchar_t* wide, int wideCount,
                        char* bytes, int byteSize, const char* defaultChar, BOOL* usedDefault);

}  // namespace win32
