#pragma once
// One UTF-8 coder for the platform layer: the code-page conversion and the profile files
// both decode and encode through it.

#include <cstddef>
#include <string>
#include <string_view>

namespace win32 {

// Decodes the sequence at `p` (`left` bytes available). Returns its length, or 0 when the bytes
// are not well-formed UTF-8 (overlong forms and surrogates included).
int DecodeUtf8(const unsigned char* p, int left, char32_t& out);

// Writes the UTF-8 form of `c` (at most 4 bytes) and returns its length; 0 for a surrogate or
// a value beyond U+10FFFF.
int EncodeUtf8(char32_t c, unsigned char* out);

// Writes the UTF-16 form of `c` (one unit, or a surrogate pair) and returns the number of units;
// 0 for a surrogate or a value beyond U+10FFFF.
int EncodeUtf16(char32_t c, char16_t* out);

// Wide text as UTF-16, cut to at most `maxUnits` units without splitting a surrogate pair;
// characters that have no UTF-16 form become U+FFFD.
std::u16string WideToUtf16(std::wstring_view text, std::size_t maxUnits);
// The text as it reads back from that UTF-16 form.
std::wstring CutToUtf16Units(std::wstring_view text, std::size_t maxUnits);

// Reads `count` UTF-16LE units at `bytes` (2 * count bytes) up to the first 0 unit, if any.
// Unpaired surrogates become U+FFFD. Text received from other machines is read through it.
std::wstring Utf16LeToWide(const unsigned char* bytes, std::size_t count);

// The UTF-8 form of `text` into `out`; false when it holds a character that has none (a
// surrogate, a value beyond U+10FFFF). Host file names are made with it.
bool WideToUtf8(std::wstring_view text, std::string& out);

// Forgiving forms for text that must survive whatever it holds: malformed bytes and
// unencodable characters become U+FFFD.
std::wstring Utf8ToWideLossy(std::string_view bytes);
std::string WideToUtf8Lossy(std::wstring_view text);

}  // namespace win32
