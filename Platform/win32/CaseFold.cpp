/*
 * Folds one character at a time by code-point ranges, without consulting the C locale, and
 * compares texts by the folded values. The order is therefore that of code points, not of any
 * language's alphabet.
 */
#include "Platform/win32/CaseFold.h"

#include <algorithm>

namespace win32 {

wchar_t FoldCase(wchar_t c) {
    if (c < 0x80) {
        return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
    }
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) {  // Latin-1 capitals
        return static_cast<wchar_t>(c + 32);
    }
    if (c >= 0x100 && c <= 0x17F) {  // Latin Extended-A: pairs, with a few odd runs
        // In these two runs the capitals are odd, U+0139 folding to U+013A; in the rest of the
        // block they are even, U+0100 folding to U+0101.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
            return (c & 1) ? static_cast<wchar_t>(c + 1) : c;
        }
        if (c == 0x178) {
            return 0xFF;
        }
        if (c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
            return (c & 1) ? c : static_cast<wchar_t>(c + 1);
        }
        return c == 0x130 ? L'i' : c;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) {  // Greek capitals
        return static_cast<wchar_t>(c + 32);
    }
    if (c >= 0x410 && c <= 0x42F) {  // Cyrillic capitals
        return static_cast<wchar_t>(c + 32);
    }
    if (c >= 0x400 && c <= 0x40F) {
        // The small letters of this run start at U+0450, 80 above the capitals, not 32.
        return static_cast<wchar_t>(c + 80);
    }
    return c;
}

int CompareFolded(std::wstring_view a, std::wstring_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const wchar_t ca = FoldCase(a[i]);
        const wchar_t cb = FoldCase(b[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace win32
