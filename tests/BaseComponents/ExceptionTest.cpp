/*
 * Exercises boost-style formatting with wide text and the users built on it: exceptions, message
 * boxes and debug traces. Arguments are fed one at a time with %, and a format or exception is
 * then asked for its text, while a message box or trace fires by itself once its last placeholder
 * is filled. Shown boxes and traced lines are captured in vectors through an observer or sink,
 * which is removed again because it refers to state owned by the test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/MsgBox.h"
#include "BaseComponents/Trace.h"
#include "Platform/win32/DebugOutput.h"
#include "Platform/win32/MessageBox.h"

namespace {

TEST(Format, FeedsArgumentsInOrder) {
    // 1.005f is stored as about 1.00499999, so two decimals give 1.00 and not 1.01. The %10d field
    // pads 42 with eight blanks to ten columns.
    EXPECT_EQ((common::format(L"%s(%d): %0.2f|%02d|%10d|%X") % L"file" % 7 % 1.005f % 3 % 42 %
               255u)
                  .str(),
              L"file(7): 1.00|03|        42|FF");
    EXPECT_EQ((common::format(L"%s and %s") % "narrow" % std::string("text")).str(),
              L"narrow and text");
    // Callers rely on a float under "%d" keeping its fraction, and on bools as numbers.
    EXPECT_EQ((common::format(L"%d|%d|%c") % 2.5f % true % L'x').str(), L"2.5|1|x");
}

// The two errors surface at different moments: a missing argument only when str() is asked for, a
// surplus one at the % that feeds it.
TEST(Format, RefusesMissingAndExtraArguments) {
    common::format missing(L"%d %d");
    missing % 1;
    EXPECT_THROW(missing.str(), boost::io::too_few_args);
    common::format extra(L"%d");
    extra % 1;
    EXPECT_THROW(extra % 2, boost::io::too_many_args);
}

TEST(Exception, FailureWithLocationPrefixesFileAndLine) {
    const common::failure f(common::SourceLocation("Game/GameApplication", 232),
                            L"Unable to create Window");
    EXPECT_EQ(f.GetMessage(), L"Game/GameApplication(232): Unable to create Window");

    // Placeholders left after the prefix are the text's own.
    try {
        // % binds tighter than throw, so both arguments are in place before the exception is
        // thrown.
        throw common::failure(COMMON_HERE, L"bad %s at %d") % L"value" % 5;
    } catch (const common::failure& e) {
        // rfind with position 0 can match only at the start, which makes it a prefix test. The
        // line number itself is left unchecked, so moving this test does not break it.
        const std::wstring m = e.GetMessage();
        // Named from the repository root, whatever folder the build ran in.
        EXPECT_EQ(m.rfind(L"tests/BaseComponents/ExceptionTest.cpp(", 0), 0u) << m;
        EXPECT_NE(m.find(L"): bad value at 5"), std::wstring::npos);
    }
}

TEST(Exception, PercentInTheLocationIsNoPlaceholder) {
    // The single argument 3 has to reach the %d of the message; a location pasted into the format
    // string unescaped would swallow it.
    common::failure f(common::SourceLocation("Game/100%d/App.cpp", 7), L"value %d");
    f % 3;
    EXPECT_EQ(f.GetMessage(), L"Game/100%d/App.cpp(7): value 3");
}

TEST(Exception, UnfinishedFormatCanBeAssigned) {
    const common::failure unfinished(L"%s at %d");
    common::failure target(L"done");
    // The target takes over both open placeholders, although its own text had none, and so still
    // accepts two arguments.
    target = unfinished;  // must not ask the unfinished format for its text
    target % L"x" % 4;
    EXPECT_EQ(target.GetMessage(), L"x at 4");
    EXPECT_STREQ(target.what(), "x at 4");
}

TEST(Exception, FormattedMessageIsNeverTheBaseText) {
    const common::formated_exception e(L"text %d");
    common::formated_exception copy = e;
    copy % 3;
    EXPECT_EQ(copy.GetMessage(), L"text 3");
    EXPECT_NE(common::formated_exception(L"x").GetMessage(), L"unknown");
}

// The text behind what() must be rebuilt after each argument, since one cached after the first
// would still be returned after the second.
TEST(Exception, WhatFollowsLaterArguments) {
    common::failure f(L"%s-%s");
    f % L"a";
    EXPECT_STRNE(f.what(), "a-b");  // not finished yet: says why instead of throwing
    f % L"b";
    EXPECT_STREQ(f.what(), "a-b");
    EXPECT_STREQ(common::exception(L"").what(), "");
    // what() is UTF-8: U+00FC becomes the bytes C3 BC. The literal is split because the hex escape
    // would otherwise take in the following b and e as digits.
    EXPECT_STREQ(common::exception(L"\u00fcber").what(), "\xc3\xbc" "ber");
}

TEST(Exception, ThrowKeepsTheDerivedType) {
    // throw copies the static type of its operand, so a % returning a base reference would slice
    // the failure.
    EXPECT_THROW(throw common::failure(L"%d") % 1, common::failure);
    try {
        throw common::failure(L"n=%d") % 4;
    } catch (const common::exception& e) {
        // A plain copy holds the finished text.
        const common::exception copy(e);
        EXPECT_EQ(copy.GetMessage(), L"n=4");
    }
}

struct MessageBoxes : ::testing::Test {
    void SetUp() override {
        win32::SetMessageBoxHeadless(true);
        // The observer captures this, so it must not outlive the fixture.
        win32::SetMessageBoxObserver([this](const win32::MessageBoxRecord& r) { shown.push_back(r); });
    }
    void TearDown() override { win32::SetMessageBoxObserver(nullptr); }
    std::vector<win32::MessageBoxRecord> shown;
};

TEST_F(MessageBoxes, ShownWhenTheLastArgumentArrives) {
    common::msgbox plain(L"no placeholders");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].type, 0x40u | 0x2000u);
    EXPECT_EQ(plain.Result(), win32::IDOK);

    // The text has no open placeholder, yet the final false keeps the box from being shown, so the
    // count stays at 1.
    common::msgbox hidden(L"never", L"", 0x40, nullptr, false);
    EXPECT_EQ(shown.size(), 1u);

    common::msgbox two(L"%s and %d");
    two % L"one";
    EXPECT_EQ(shown.size(), 1u);
    two % 2;
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, L"one and 2");

    common::msgbox fromException(common::failure(L"fail %d") % 9);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].text, L"fail 9");

    // The exception's text is finished: a '%' in it is shown, not taken as a placeholder.
    common::msgbox percent(common::failure(L"%s: not found") % L"Maps/100%d/map.dat");
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[3].text, L"Maps/100%d/map.dat: not found");
}

TEST(Trace, OutputWhenTheLastArgumentArrives) {
    std::vector<std::wstring> lines;
    win32::SetDebugOutputSink([&](const std::wstring& s) { lines.push_back(s); });
    debug::trace(L"at once\n");
    ASSERT_EQ(lines.size(), 1u);
    debug::trace t(L"%d+%d\n");
    t % 1;
    EXPECT_EQ(lines.size(), 1u);
    t % 2;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], L"1+2\n");
    win32::SetDebugOutputSink(nullptr);
}

}  // namespace
