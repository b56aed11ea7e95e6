/*
 * Writes lines through the log and compares the whole file with the expected text. The fixture
 * opens a new file for each test and drives the tick clock from a member, so stamps are
 * predictable. The log object is reached through Instance() and outlives a test, so SetUp sets
 * flags, mask and file again each time. Tests that need standard error or the end of a process run
 * their steps in a child and read the files afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <regex>

#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "Platform/win32/Time.h"
#include "support/TempDir.h"

namespace {

// The log writes into a fresh file of a temporary folder, with the tick clock at 1234 ms.
struct LogTest : ::testing::Test {
    // At a frequency of 1000 one tick is one millisecond. Reopen also works when the log is
    // already open, where Open would throw.
    void SetUp() override {
        win32::SetPerformanceCounterSource([this] { return tick; }, 1000);
        log.channelMask = -1;
        log.stampFlags = debug::LogFile::FileOutput;
        log.Reopen(path.wstring());
    }
    // The clock source captures this fixture, so it must be taken out before the fixture is
    // destroyed. Closing comes first, while the folder still exists.
    void TearDown() override {
        log.Close();
        log.stampFlags = 0x104;
        win32::SetPerformanceCounterSource(nullptr, 0);
    }
    std::string Contents() const { return testsupport::ReadFileBytes(path); }

    std::int64_t tick = 1234;
    // Must stay declared before path, whose initialiser uses it.
    testsupport::TempDir dir;
    std::filesystem::path path = dir / "game.log";
    debug::LogFile& log = debug::LogFile::Instance();
};

// Seconds between the stamped local time and now.
double StampAge(const std::smatch& m, bool hasDate, bool hasTime) {
    const std::time_t now = std::time(nullptr);
    std::tm stamp{};
    localtime_r(&now, &stamp);
    // Parts missing from the stamp keep their current values. Their groups are empty, and
    // std::stoi would throw on them.
    if (hasDate) {
        stamp.tm_mday = std::stoi(m[1]);
        stamp.tm_mon = std::stoi(m[2]) - 1;
        stamp.tm_year = std::stoi(m[3]) - 1900;
    }
    if (hasTime) {
        stamp.tm_hour = std::stoi(m[4]);
        stamp.tm_min = std::stoi(m[5]);
        stamp.tm_sec = std::stoi(m[6]);
    }
    // Lets mktime work out whether daylight saving applies to the stamped time.
    stamp.tm_isdst = -1;
    return std::difftime(now, std::mktime(&stamp));
}

TEST_F(LogTest, StampsInFrontOfEachLine) {
    struct Case {
        int flags;
        const char* pattern;  // date and time groups, then the rest of the line
    };
    // Bit 1 adds the date, 2 the time and 4 the ticks, right-aligned to ten characters; 0x100
    // sends the line to the file. Empty groups stand in for absent parts, so date stays in groups
    // 1 to 3 and time in 4 to 6.
    const Case cases[] = {
        {0x104, "()()()()()()      1234  abc\n"},
        {0x100, "()()()()()() abc\n"},
        {0x107, R"((\d\d)/(\d\d)/(\d{4}) (\d\d):(\d\d):(\d\d)       1234  abc\n)"},
        {0x101, R"((\d\d)/(\d\d)/(\d{4}) ()()() abc\n)"},
        {0x106, R"(()()()(\d\d):(\d\d):(\d\d)       1234  abc\n)"},
    };
    for (const Case& c : cases) {
        log.Reopen(path.wstring());
        log.stampFlags = c.flags;
        log.Stream() << L"abc" << std::endl;
        // Needs a name of its own, because the match results point into this string.
        const std::string text = Contents();
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, std::regex(c.pattern))) << c.flags << ": " << text;
        if (c.flags & 3) {
            const double age = StampAge(m, c.flags & 1, c.flags & 2);
            EXPECT_GE(age, 0) << text;
            // With a date alone StampAge keeps the current time of day, so the age is 0, or about
            // a day if midnight passes in between.
            EXPECT_LE(age, (c.flags & 2) ? 5 : 86400 * 2) << text;
        }
    }
}

TEST_F(LogTest, EveryLineWriterEndsOneLine) {
    debug::WriteLogLine(L"wide string");
    common::WriteLogLine(L"wide text");
    debug::LogFormatLine(common::format(L"Unit(%i,%i) Suspended") % 3 % 12);
    log.Stream() << L"two\nlines " << 2.5 << std::endl;
    log.Stream() << L"\u00fcber \u0416" << std::endl;
    // A newline inside the text starts a new line with its own leading space. Wide characters
    // arrive as UTF-8, and the literal is split after \xbc because "be" would be read as more hex
    // digits.
    EXPECT_EQ(Contents(),
              " wide string\n wide text\n Unit(3,12) Suspended\n two\n lines 2.5\n"
              " \xc3\xbc" "ber \xd0\x96\n");
}

TEST_F(LogTest, FlushWritesThePartialLineAndTheRestFollowsUnstamped) {
    log.stampFlags = 0x104;
    log.Stream() << L"part" << std::flush;
    EXPECT_EQ(Contents(), "      1234  part");
    // The line keeps the stamp from when it began, so the new tick first appears on the line after
    // it.
    tick = 5678;
    log.Stream() << L"rest" << std::endl;
    log.Stream() << L"next" << std::endl;
    EXPECT_EQ(Contents(), "      1234  partrest\n      5678  next\n");
}

TEST_F(LogTest, LinesAreDroppedWithoutFileOutputOrChannel) {
    log.stampFlags = 0x004;  // stamps asked for, but no file output
    log.Stream() << L"dropped" << std::endl;
    log.stampFlags = 0x100;
    log.channelMask = 0;  // the stream's channel is not let through
    log.Stream() << L"masked" << std::endl;
    EXPECT_EQ(Contents(), "");
    log.channelMask = 2;
    log.Stream() << L"kept" << std::endl;
    EXPECT_EQ(Contents(), " kept\n");

    log.Close();
    // Neither piece may surface later: after Open the file starts empty and the unfinished text
    // does not run into "open".
    log.Stream() << L"closed" << std::endl << L"unfinished";
    log.Open(path.wstring());
    log.Stream() << L"open" << std::endl;
    EXPECT_EQ(Contents(), " open\n");
}

TEST_F(LogTest, ReopenStartsAnEmptyFile) {
    log.Stream() << L"first" << std::endl << L"unfinished ";
    const std::filesystem::path second = dir / "second.log";
    log.Reopen(second.wstring());
    log.Stream() << L"second" << std::endl;
    // The partial line belongs to the old file and is written there on Reopen, without a newline.
    EXPECT_EQ(Contents(), " first\n unfinished ");
    EXPECT_EQ(testsupport::ReadFileBytes(second), " second\n");

    log.Reopen(second.wstring());  // truncates
    EXPECT_EQ(testsupport::ReadFileBytes(second), "");
}

TEST_F(LogTest, OpenFailures) {
    EXPECT_THROW(log.Open(path.wstring()), common::failure);  // already open
    const std::wstring missing = (dir / "missing" / "x.log").wstring();
    try {
        log.Reopen(missing);
        FAIL() << "opened";
    } catch (const common::failure& e) {
        EXPECT_EQ(e.GetMessage(),
                  L"Unable to open log file " + missing + L": No such file or directory");
    }
    // Reopen had already given up the old file when the new one failed, so the log is left closed.
    EXPECT_FALSE(log.IsOpen());
    log.Stream() << L"nowhere" << std::endl;  // dropped, no crash
}

TEST_F(LogTest, ProblemsReportedWithoutAFileGoToStandardErrorAndWaitForTheFile) {
    const auto child = testsupport::RunInChild([this] {
        log.Close();
        debug::ReportProblem(L"first \u00fc");
        log.Stream() << L"ordinary" << std::endl;  // still dropped
        // With "first" these make 1003 reports: 1000 are kept, "first" and 999 of these, and the
        // remaining 3 are just counted.
        for (int i = 0; i < 1002; ++i) {
            debug::ReportProblem(L"many");
        }
        log.Open(path.wstring());
        debug::ReportProblem(L"open");  // to the file alone
        log.Reopen((dir / "second.log").wstring());
        return 0;
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    std::string many;
    for (int i = 0; i < 1002; ++i) {
        many += "many\n";
    }
    EXPECT_EQ(child.output, "first \xc3\xbc\n" + many);
    // At most a thousand wait; the file tells how many more there were, and only once.
    std::string kept = " first \xc3\xbc\n";
    for (int i = 0; i < 999; ++i) {
        kept += " many\n";
    }
    EXPECT_EQ(Contents(),
              kept + " (3 more problems were reported before the log opened)\n open\n");
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "second.log"), "");
}

// The child returns without closing the log or ending the line, so the text can reach the file
// only while the process shuts down.
TEST_F(LogTest, DestructionAtExitWritesTheUnfinishedLine) {
    const auto child = testsupport::RunInChild([this] {
        log.Stream() << L"done" << std::endl << L"unfinished";
        return 0;
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    EXPECT_EQ(Contents(), " done\n unfinished");
}

}  // namespace
