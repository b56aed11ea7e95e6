#pragma once
// The calling thread's last-error value and the system text of an error code. Error codes
// of this platform are errno values; the Win32 codes the game tests for are kept below.

#include <string>

#include "Platform/win32/Types.h"

namespace win32 {

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;

DWORD GetLastError();
void SetLastError(DWORD code);

constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;

// Writes the system text of `code` (an errno value) into `buffer` of `size` characters,
// zero-terminated, and returns its length without the terminator (0 when nothing fits).
DWORD FormatMessageW(DWORD flags, const void* source, DWORD code, DWORD language, wchar_t* buffer,
                     DWORD size, void* arguments);

// The system text of an errno value as a wide string.
std::wstring SystemErrorText(int code);

}  // namespace win32
