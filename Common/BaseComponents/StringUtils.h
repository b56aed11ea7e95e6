#pragma once
// Case-insensitive comparison behind every find-by-name of the program. The folding is the
// platform layer's locale-independent table, the same one its profile files match with. And the
// short form of a value quoted in a message.

#include <locale>
#include <string>
#include <string_view>

namespace common {

wchar_t ToLowerChar(wchar_t c);
std::wstring ToLowerNoCase(const std::wstring& text);

// -1, 0 or 1; characters are compared after lower-casing, and when the common length matches
// the shorter string sorts first. The locale argument is accepted for the callers' sake; the
// folding does not depend on it.
int CompareNoCase(const std::wstring& a, const std::wstring& b,
                  const std::locale& locale = std::locale::classic());

inline bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

// The text begins with the prefix, compared as EqualNoCase compares; nothing is copied.
bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix);

// The text itself, or when it is longer than `limit` its first `limit` characters followed by
// "... (N characters)": a message quotes what a user wrote, which may be megabytes.
std::wstring AbbreviateForMessage(const std::wstring& text, std::size_t limit = 120);

// The order of the texts' UTF-16 code units, which names that every machine must list alike are
// kept in. A wide character here is a whole code point: compared as they are, U+E000 to U+FFFF
// would sort below the supplementary planes, whose UTF-16 units (surrogates) are smaller.
struct Utf16Less {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};

}  // namespace common
