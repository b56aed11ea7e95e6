/*
 * Pins the string helpers on their edge cases: case-blind ordering beyond ASCII, shortening of
 * long text for messages, and conversion from UTF-8 or a counted narrow buffer to wide strings.
 * Null input converts to an empty string, while malformed UTF-8 throws.
 */
#include <gtest/gtest.h>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/StringUtils.h"

namespace {

TEST(StringUtils, CompareNoCase) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int expected;
    };
    const Case cases[] = {
        {L"Tiger", L"tIGER", 0},
        {L"Tiger", L"TigerX", -1},
        {L"TigerX", L"Tiger", 1},
        {L"", L"", 0},
        {L"", L"a", -1},
        {L"abc", L"ABD", -1},
        {L"B", L"a", 1},  // folded before comparing: 'b' after 'a'
        {L"\u00c4rger", L"\u00e4RGER", 0},
        {L"\u0416\u0401", L"\u0436\u0451", 0},  // Cyrillic
        {L"\u03a3", L"\u03c3", 0},              // Greek
        {L"\u0178", L"\u00ff", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::CompareNoCase(c.a, c.b), c.expected) << c.a << L" / " << c.b;
        // Swapping the arguments must flip the sign, which keeps the order usable for sorting.
        EXPECT_EQ(common::CompareNoCase(c.b, c.a), -c.expected) << c.b << L" / " << c.a;
    }
    EXPECT_FALSE(common::EqualNoCase(L"ab", L"abc"));
}

TEST(StringUtils, AbbreviateForMessageKeepsTheStartAndTellsTheLength) {
    // Text exactly as long as the limit stays whole; the limit counts the kept characters, not the
    // suffix.
    EXPECT_EQ(common::AbbreviateForMessage(L"short", 5), L"short");
    EXPECT_EQ(common::AbbreviateForMessage(L"", 0), L"");
    EXPECT_EQ(common::AbbreviateForMessage(L"longer", 4), L"long... (6 characters)");
    // Without a limit 120 characters are kept, and the count reported is that of the full text.
    const std::wstring huge(16 * 1024 * 1024, L'x');
    EXPECT_EQ(common::AbbreviateForMessage(huge),
              std::wstring(120, L'x') + L"... (16777216 characters)");
}

TEST(StringUtils, NarrowToWide) {
    EXPECT_EQ(common::ToWide(nullptr), L"");
    EXPECT_EQ(common::ToWide("Panzer \xc3\xbc"), L"Panzer \u00fc");
    EXPECT_EQ(common::FromAnsi(nullptr, 4), L"");
    EXPECT_EQ(common::FromAnsi("abcdef", 0), L"");
    EXPECT_EQ(common::FromAnsi("abcdef", 3), L"abc");
    EXPECT_THROW(common::ToWide("bad \xff"), common::bad_cast);
}

}  // namespace
