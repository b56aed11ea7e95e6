#include "BaseComponents/Format.h"

#include "BaseComponents/CodePage.h"

namespace common {

format::format(const wchar_t* text) : m_format(text ? text : L"") {}

format::format(const std::wstring& text) : m_format(text) {}

std::wstring EscapeFormat(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        out += c;
        if (c == L'%') {
            out += L'%';
        }
    }
    return out;
}

void format::FeedNarrow(const char* text) {
    m_format % (text ? FromAnsi(text, std::char_traits<char>::length(text)) : std::wstring());
}

}  // namespace common
