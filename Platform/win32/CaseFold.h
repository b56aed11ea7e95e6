#pragma once
// Locale-independent case folding (Latin, Greek, Cyrillic), shared by every case-insensitive
// match of the program so that all machines find the same names.

#include <string_view>

namespace win32 {

wchar_t FoldCase(wchar_t c);

// -1, 0 or 1 after folding both texts; when the common length matches, the shorter sorts first.
int CompareFolded(std::wstring_view a, std::wstring_view b);

}  // namespace win32
