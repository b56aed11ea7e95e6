/*
 * Loads strings and icons from the program's own resources and compares them with fixed
 * expectations; the String helper also checks that the length LoadStringW returns agrees with the
 * terminated text it wrote.
 */
#include <gtest/gtest.h>

#include <cwctype>
#include <string>

#include "Platform/win32/Resources.h"
#include "Platform/win32/Window.h"

namespace {

using namespace win32;

std::wstring String(UINT id) {
    wchar_t buffer[1024];
    const int length = LoadStringW(GetModuleHandleW(nullptr), id, buffer, 1024);
    EXPECT_EQ(static_cast<std::size_t>(length), std::wstring(buffer).size());
    return buffer;
}

TEST(Resources, StringsHoldTheTitleClassRevisionAndStamp) {
    EXPECT_FALSE(String(101).empty());
    EXPECT_EQ(String(102), L"GAME");
    const std::wstring revision = String(103);
    ASSERT_GE(revision.size(), 2u);
    EXPECT_EQ(revision[0], L'r');
    for (std::size_t i = 1; i < revision.size(); ++i) {
        EXPECT_TRUE(std::iswdigit(revision[i])) << revision;
    }
    EXPECT_EQ(String(104), L"");  // builds are not stamped unless asked to be
    EXPECT_EQ(String(999), L"");

    // Three characters hold two letters and the terminator, so GAME is cut to GA and the result is
    // 2.
    wchar_t small[3];
    EXPECT_EQ(LoadStringW(nullptr, 102, small, 3), 2);
    EXPECT_EQ(std::wstring(small), L"GA");
    // With a buffer size of 0 LoadStringW stores a pointer to the resource text instead of copying
    // it, which is why the address of the pointer is passed as the buffer.
    const wchar_t* direct = nullptr;
    EXPECT_EQ(LoadStringW(nullptr, 102, reinterpret_cast<wchar_t*>(&direct), 0), 4);
    EXPECT_EQ(std::wstring(direct), L"GAME");
}

TEST(Resources, TheProgramIconIsOneSharedIcon) {
    const HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(129));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(129)), icon);
    EXPECT_EQ(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(130)), nullptr);
}

}  // namespace
