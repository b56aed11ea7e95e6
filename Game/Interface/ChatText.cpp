/*
 * Cuts chat text to the given length, then turns control characters such as line breaks into
 * spaces.
 */
#include "Game/Interface/ChatText.h"

#include <algorithm>
#include <cwctype>

std::wstring ChatLineText(const std::wstring& text, std::size_t length) {
    std::wstring out = text.substr(0, length);
    std::replace_if(out.begin(), out.end(), [](wchar_t c) { return std::iswcntrl(static_cast<wint_t>(c)) != 0; },
                    L' ');
    return out;
}
