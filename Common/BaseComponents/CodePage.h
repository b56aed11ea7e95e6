#pragma once
// Conversions between wide text and code-page text. The ANSI code page is UTF-8 here.
// Text that does not convert throws common::bad_cast ("bad cast").

#include <string>
#include <typeinfo>

namespace common {

// The failed-conversion exception of every text-to-value and code-page conversion.
class bad_cast : public std::bad_cast {
public:
    const char* what() const noexcept override { return "bad cast"; }
};

constexpr unsigned int CodePageAnsi = 0;
constexpr unsigned int CodePageUtf8 = 65001;

void NarrowToWide(const char* bytes, size_t count, std::wstring& out,
                  unsigned int codePage = CodePageAnsi);
std::string WideToNarrow(const std::wstring& text, unsigned int codePage = CodePageAnsi);

// WideToNarrow in the ANSI code page.
std::string ToAnsi(const std::wstring& text);

// A zero-terminated ANSI text as wide text; null gives an empty string.
std::wstring ToWide(const char* text);
// `n` ANSI bytes at `p` as wide text; null or 0 gives an empty string.
std::wstring FromAnsi(const char* p, size_t n);

}  // namespace common
