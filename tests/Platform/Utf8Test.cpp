/*
 * Converts wide texts that need one to four bytes a character, then values that UTF-8 has no form
 * for.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/win32/Utf8.h"

TEST(Utf8, WideToUtf8EncodesEveryPlaneAndRefusesWhatHasNoForm) {
    const struct {
        std::wstring text;
        std::string bytes;
    } cases[] = {
        {L"", ""},
        {L"Players/settings.gpr", "Players/settings.gpr"},
        {L"Players/\u00c4nna/\u0416\u20ac", "Players/\xC3\x84nna/\xD0\x96\xE2\x82\xAC"},
        {std::wstring(1, static_cast<wchar_t>(0x1F600)) + L"a", "\xF0\x9F\x98\x80" "a"},
    };
    for (const auto& c : cases) {
        // Old content shows that the result replaces the string, even when the text is empty.
        std::string out = "left over";
        EXPECT_TRUE(win32::WideToUtf8(c.text, out));
        EXPECT_EQ(out, c.bytes);
    }
    // 0xD800 is a lone surrogate and 0x110000 is one past the last code point; the good text
    // before them must not make the call succeed.
    for (const wchar_t bad : {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000),
                              static_cast<wchar_t>(-1)}) {
        std::string out;
        EXPECT_FALSE(win32::WideToUtf8(std::wstring(L"ok/") + bad, out));
    }
}
