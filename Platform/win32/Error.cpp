#include "Platform/win32/Error.h"

#include <cstring>

namespace win32 {
namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD code) { t_lastError = code; }

std::wstring SystemErrorText(int code) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not live in `buffer`.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    std::wstring result;
    for (const char* p = text; *p; ++p) {
        result.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
    }
    return result;
}

DWORD FormatMessageW(DWORD /*flags*/, const void* /*source*/, DWORD code, DWORD /*language*/,
                     wchar_t* buffer, DWORD size, void* /*arguments*/) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    const std::wstring text = SystemErrorText(static_cast<int>(code));
    const DWORD n = static_cast<DWORD>(text.size() < size ? text.size() : size - 1);
    std::wmemcpy(buffer, text.data(), n);
    buffer[n] = L'\0';
    return n;
}

}  // namespace win32
