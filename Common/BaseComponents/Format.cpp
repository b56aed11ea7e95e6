#include "BaseComponents/Format.h"

#include "BaseComponents/CodePage.h"

namespace common {

format::format(const wchar_t* text) : m_format(text ? text : L"") {}

format::format(const std::wstring& text) : m_format(text) {}

void format::FeedNarrow(const char* text) {
    m_format % (text ? FromAnsi(text, std::char_traits<char>::length(text)) : std::wstring());
}

}  // namespace common
