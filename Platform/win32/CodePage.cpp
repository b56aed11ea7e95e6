#include "Platform/win32/CodePage.h"

#include <cstring>
#include <cwchar>

#include "Platform/win32/Error.h"

namespace win32 {
namespace {

bool SupportedCodePage(UINT codePage) { return codePage == CP_ACP || codePage == CP_UTF8; }

// Decodes one UTF-8 sequence at `p` (with `left` bytes available). Returns its length, or 0
// when the bytes are not well-formed UTF-8 (overlong forms and surrogates included).
int DecodeUtf8(const unsigned char* p, int left, char32_t& out) {
    const unsigned char c = p[0];
    if (c < 0x80) {
        out = c;
        return 1;
    }
    int length;
    char32_t value;
    char32_t minimum;
    if ((c & 0xE0) == 0xC0) {
        length = 2, value = c & 0x1F, minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, value = c & 0x0F, minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, value = c & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (left < length) {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (p[i] & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    out = value;
    return length;
}

int EncodeUtf8(char32_t c, unsigned char* out) {
    if (c < 0x80) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
        return 0;
    }
    if (c < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 3;
    }
    if (c <= 0x10FFFF) {
        out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 4;
    }
    return 0;
}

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
            if (written >= wideSize) {
                return Fail(ERROR_INSUFFICIENT_BUFFER);
            }
            wide[written] = static_cast<wchar_t>(c);
        }
        ++written;
        i += n;
    }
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
