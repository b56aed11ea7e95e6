/*
 * Converts text between narrow bytes and wide strings in both directions and compares with fixed
 * expected values. Good text must survive the round trip, empty input must give empty output, and
 * malformed text or an unknown code page must throw bad_cast.
 */
#include <gtest/gtest.h>

#include <string>

#include "BaseComponents/CodePage.h"

namespace {

TEST(CodePage, Utf8RoundTripsEveryPlane) {
    // One to four bytes per character: 1 + 2 + 2 + 3 + 4 = 12 bytes for five characters.
    const std::string bytes = "A\xC3\xA9\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80";  // A é Ж € 😀
    const std::wstring text = L"A\u00e9\u0416\u20ac\U0001F600";
    // Both pages must give the same result, so the ANSI page is UTF-8 here.
    for (unsigned int page : {common::CodePageAnsi, common::CodePageUtf8}) {
        std::wstring out = L"previous";
        common::NarrowToWide(bytes.data(), bytes.size(), out, page);
        EXPECT_EQ(out, text);
        EXPECT_EQ(common::WideToNarrow(text, page), bytes);
    }
    EXPECT_EQ(common::ToAnsi(text), bytes);
    EXPECT_EQ(common::ToWide(bytes.c_str()), text);
    EXPECT_EQ(common::ToWide(nullptr), L"");
    EXPECT_EQ(common::FromAnsi(bytes.data(), 0), L"");
}

TEST(CodePage, EmptyInputReplacesTheOutput) {
    std::wstring out = L"previous";
    common::NarrowToWide("", 0, out);
    EXPECT_EQ(out, L"");
    EXPECT_EQ(common::WideToNarrow(L""), "");
}

TEST(CodePage, InvalidTextThrowsBadCast) {
    // Two of these worked out: C0 AF carries the value 0x2F, which fits in one byte, and F4 90 80
    // 80 would decode to 0x110000, one past the last code point.
    const std::string invalid[] = {
        "\x80",              // a lone continuation byte
        "a\xC0\xAF",         // an overlong '/'
        "\xED\xA0\x80",      // a surrogate
        "\xE2\x82",          // cut short
        "\xF4\x90\x80\x80",  // beyond U+10FFFF
        "\xFF",
    };
    for (const std::string& bytes : invalid) {
        std::wstring out = L"kept";
        try {
            common::NarrowToWide(bytes.data(), bytes.size(), out);
            ADD_FAILURE() << "accepted " << testing::PrintToString(bytes);
        } catch (const common::bad_cast& e) {
            EXPECT_STREQ(e.what(), "bad cast");
            // A failed conversion leaves the output as it was.
            EXPECT_EQ(out, L"kept");
        }
    }
    EXPECT_THROW(common::WideToNarrow(std::wstring(1, static_cast<wchar_t>(0xD800))),
                 common::bad_cast);
    // This needs a 32-bit wchar_t; in 16 bits the value would be cut to 0.
    EXPECT_THROW(common::WideToNarrow(std::wstring(1, static_cast<wchar_t>(0x110000))),
                 common::bad_cast);
    EXPECT_THROW(common::WideToNarrow(L"x", 1252), common::bad_cast);  // no such page here
}

}  // namespace
