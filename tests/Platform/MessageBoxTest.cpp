// The text of a shown message box wrapped to the screen: the advice of a start from the wrong
// folder on a 1024-pixel screen, the lines the text brings, and words longer than a line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/win32/MessageBox.h"

namespace {

std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

TEST(MessageBoxText, ALongMessageWrapsToFitA1024PixelScreenAndLosesNothing) {
    const std::wstring advice =
        L"Cannot open \"VHT.ini\"\nthe game reads Media/ from its working folder /home/player/somewhere/else and "
        L"the [Mounts] of its VHT.ini; start it from the folder that holds Media/, as scripts/run does";
    const std::size_t columns = win32::MessageColumns(1024);
    EXPECT_LE(columns * 8, 1024u * 3 / 4);
    EXPECT_GE(columns, 60u);
    const std::wstring wrapped = win32::WrapMessageText(advice, columns);
    const std::vector<std::wstring> lines = Lines(wrapped);
    EXPECT_GE(lines.size(), 3u);
    for (const std::wstring& line : lines) {
        EXPECT_LE(line.size(), columns) << std::string(line.begin(), line.end());
    }
    EXPECT_EQ(lines.front(), L"Cannot open \"VHT.ini\"");
    EXPECT_EQ(lines.back().substr(lines.back().size() - 8), L"run does");
    // Only the spaces where a line was broken became line feeds.
    std::wstring joined = wrapped;
    std::wstring original = advice;
    for (std::wstring* text : {&joined, &original}) {
        for (wchar_t& c : *text) {
            c = c == L'\n' ? L' ' : c;
        }
    }
    EXPECT_EQ(joined, original);

    struct Case {
        const wchar_t* text;
        std::size_t columns;
        const wchar_t* wrapped;
    };
    for (const Case& c : {Case{L"short", 10, L"short"}, Case{L"", 10, L""}, Case{L"one two three", 7, L"one two\nthree"},
                          Case{L"abcdefghij", 4, L"abcd\nefgh\nij"}, Case{L"a\n\nb", 4, L"a\n\nb"},
                          Case{L"tiny screen", 0, L"t\ni\nn\ny\ns\nc\nr\ne\ne\nn"}}) {
        EXPECT_EQ(win32::WrapMessageText(c.text, c.columns), c.wrapped) << std::wstring(c.text).size();
    }
    EXPECT_EQ(win32::MessageColumns(0), win32::MessageColumns(-5));
}

}  // namespace
