#include "BaseComponents/StringUtils.h"

#include "Platform/win32/CaseFold.h"

namespace common {

wchar_t ToLowerChar(wchar_t c) { return win32::FoldCase(c); }

std::wstring ToLowerNoCase(const std::wstring& text) {
    std::wstring out(text);
    for (wchar_t& c : out) {
        c = win32::FoldCase(c);
    }
    return out;
}

int CompareNoCase(const std::wstring& a, const std::wstring& b, const std::locale&) {
    return win32::CompareFolded(a, b);
}

std::wstring AbbreviateForMessage(const std::wstring& text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    return text.substr(0, limit) + L"... (" + std::to_wstring(text.size()) + L" characters)";
}

}  // namespace common
