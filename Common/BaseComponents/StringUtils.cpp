/*
 * Lower-cases, compares, shortens and orders wide strings. Case handling is left to the platform
 * layer, while the ordering works on raw character codes and ignores case.
 */
#include "BaseComponents/StringUtils.h"

#include <algorithm>
#include <cstdint>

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

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && win32::CompareFolded(text.substr(0, prefix.size()), prefix) == 0;
}

std::wstring AbbreviateForMessage(const std::wstring& text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    // The result can be longer than the text: with a limit of 3, "abcdef" becomes "abc... (6
    // characters)".
    return text.substr(0, limit) + L"... (" + std::to_wstring(text.size()) + L" characters)";
}

namespace {

std::uint32_t Utf16SortKey(wchar_t c) {
    const auto code = static_cast<std::uint32_t>(c);
    // Lifts this range above the last code point, 0x10FFFF, and keeps its inner order: U+E000
    // becomes 0x20E000, which now sorts after U+10000.
    return code >= 0xE000 && code <= 0xFFFF ? code + 0x200000 : code;
}

}  // namespace

bool Utf16Less::operator()(const std::wstring& a, const std::wstring& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return Utf16SortKey(x) < Utf16SortKey(y);
    });
}

}  // namespace common
