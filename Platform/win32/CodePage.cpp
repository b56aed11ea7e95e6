/*
 * Converts between UTF-8 and wide text one code point at a time, through DecodeUtf8 and
 * EncodeUtf8. Both directions share a protocol: an output size of 0 only counts, and a failure
 * sets the last error and returns 0.
 */
#include "Platform/win32/CodePage.h"

#include <cstring>
#include <cwchar>

#include "Platform/win32/Error.h"
#include "Platform/win32/Utf8.h"

namespace win32 {
namespace {

bool SupportedCodePage(UINT codePage) { return codePage == CP_ACP || codePage == CP_UTF8; }

int Fail(DWORD code) {
    SetLastError(code);
    return 0;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD /*flags*/, const char* bytes, int byteCount,
                        wchar_t* wide, int wideSize) {
    if (!SupportedCodePage(codePage) || bytes == nullptr) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    // A negative count means terminated text, and the terminator is converted and counted too:
    // "ab" with -1 returns 3.
    if (byteCount < 0) {
        byteCount = static_cast<int>(std::strlen(bytes)) + 1;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    int written = 0;
    for (int i = 0; i < byteCount;) {
        char32_t c;
        const int n = DecodeUtf8(p + i, byteCount - i, c);
        if (n == 0) {
            return Fail(ERROR_NO_UNICODE_TRANSLATION);
        }
        if (wideSize > 0) {
            // Checked per character, so on failure the buffer already holds the part that fitted.
            if (written >= wideSize) {
                return Fail(ERROR_INSUFFICIENT_BUFFER);
            }
            wide[written] = static_cast<wchar_t>(c);
        }
        ++written;
        i += n;
    }
    // Empty input also returns 0; ERROR_SUCCESS is what tells it from a failure.
    SetLastError(ERROR_SUCCESS);
    return written;
}

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, const wchar_t* wide, int wideCount,
                        char* bytes, int byteSize, const char* /*defaultChar*/,
                        BOOL* usedDefault) {
    if (!SupportedCodePage(codePage) || wide == nullptr) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (usedDefault) {
        *usedDefault = FALSE;
    }
    if (wideCount < 0) {
        wideCount = static_cast<int>(std::wcslen(wide)) + 1;
    }
    int written = 0;
    for (int i = 0; i < wideCount; ++i) {
        unsigned char buffer[4];
        const int n = EncodeUtf8(static_cast<char32_t>(wide[i]), buffer);
        if (n == 0) {
            return Fail(ERROR_NO_UNICODE_TRANSLATION);
        }
        if (byteSize > 0) {
            // A character is written whole or not at all: with 3 bytes written and a size of 4, a
            // two-byte character fails.
            if (written + n > byteSize) {
                return Fail(ERROR_INSUFFICIENT_BUFFER);
            }
            std::memcpy(bytes + written, buffer, n);
        }
        written += n;
    }
    SetLastError(ERROR_SUCCESS);
    return written;
}

}  // namespace win32
