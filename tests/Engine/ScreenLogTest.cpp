#include <gtest/gtest.h>

#include <memory>

#include "Engine/WindowModeSwitcher.h"
#include "EngineTestSupport.h"
#include "Platform/win32/Time.h"

namespace {

using namespace render;

// A device-less renderer on a clock of the test's own, with the example font as "Default"
// (line height 16) and a 600-pixel-high view.
class ScreenLogTest : public testing::Test {
protected:
    ScreenLogTest() {
        win32::SetPerformanceCounterSource([this] { return tick; }, 1000);
        poly::CreateVFS();
        enginetest::WriteFontFile(dir / "Fonts/Default.fnt", enginetest::ExampleFont());
        poly::GetVFS().Mount(L"Fonts/", enginetest::Folder(dir / "Fonts"));
        renderer = std::make_unique<ConsoleRenderer>();
        WindowModeSwitcher window;
        renderer->Init(window, VideoMode(800, 600, 1, 1, 0, true, 51, 60));
    }
    ~ScreenLogTest() override {
        renderer.reset();
        win32::SetPerformanceCounterSource(nullptr, 0);
    }

    // Draws the log after `seconds` and returns what it queued (y and colour per line).
    std::vector<std::pair<float, std::uint32_t>> Frame(double seconds) {
        tick += static_cast<std::int64_t>(seconds * 1000);
        renderer->GetScreenLog().Draw(*renderer);
        std::vector<std::pair<float, std::uint32_t>> drawn;
        Font& font = renderer->GetFontCache().GetFont(L"Default");
        for (const Font::QueuedText& text : font.Queue) {
            EXPECT_EQ(text.X, 10.0f);
            drawn.emplace_back(text.Y, text.Color);
        }
        font.Queue.clear();
        return drawn;
    }

    std::int64_t tick = 1000;
    testsupport::TempDir dir;
    std::unique_ptr<ConsoleRenderer> renderer;
};

TEST_F(ScreenLogTest, OldestLineLowestFromTheBottomEdge) {
    renderer->AddScreenLogLine(L"normal");
    renderer->AddScreenLogWarning(L"warning");
    renderer->AddScreenLogError(L"error");
    renderer->AddScreenLogLineIn(L"ignored", 6);
    renderer->SetScreenLogColor(6, 0x12345678);
    renderer->SetScreenLogColor(1, 0xFF0000FF);
    renderer->AddScreenLogLineIn(L"user", 1);
    using Lines = std::vector<std::pair<float, std::uint32_t>>;
    EXPECT_EQ(Frame(0.1), (Lines{{580.0f, 0xFFFFFFFF},
                                 {564.0f, 0xFFFFFF00},
                                 {548.0f, 0xFFFF0000},
                                 {532.0f, 0xFF0000FF}}));
}

TEST_F(ScreenLogTest, LinesThatReachTheTopEdgeAreDropped) {
    renderer->SetScreenLogPlacement(10, 10, 3.0f);
    renderer->AddScreenLogLine(L"first");
    renderer->AddScreenLogLine(L"second");
    using Lines = std::vector<std::pair<float, std::uint32_t>>;
    EXPECT_EQ(Frame(0.1), (Lines{{10.0f, 0xFFFFFFFF}}));
    EXPECT_EQ(renderer->GetScreenLog().GetLines().size(), 1u);
}

TEST_F(ScreenLogTest, LinesLiveTheirTimeOfDrawnFramesFromTheirFirstDraw) {
    renderer->AddScreenLogLine(L"line");
    for (int frame = 1; frame <= 6; ++frame) {
        EXPECT_EQ(Frame(0.5).size(), 1u) << frame;  // the first draw, then 2.5 s of frames
    }
    EXPECT_TRUE(Frame(0.5).empty());  // 3.0 s after its first draw: its time is up

    // Between draws the log does not age: a line added during a frame of 10 s is drawn at its
    // end and lives its time from there, while one drawn before takes the whole 10 s at once.
    renderer->AddScreenLogLine(L"older");
    EXPECT_EQ(Frame(1.0).size(), 1u);
    renderer->AddScreenLogLine(L"late");
    tick += 10000;
    const auto& lines = renderer->GetScreenLog().GetLines();
    EXPECT_EQ(Frame(0.0).size(), 1u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().Text, L"late");
    EXPECT_EQ(Frame(2.9).size(), 1u);
    EXPECT_TRUE(Frame(0.1).empty());
}

TEST_F(ScreenLogTest, TheLogKeepsItsNewestLinesOnly) {
    for (int i = 0; i < 300; ++i) {
        renderer->AddScreenLogLine(std::to_wstring(i));
    }
    const auto& lines = renderer->GetScreenLog().GetLines();
    EXPECT_EQ(lines.size(), ScreenLog::MaxLines);
    EXPECT_EQ(lines.back().Text, L"299");
    EXPECT_EQ(lines.front().Text, std::to_wstring(300 - ScreenLog::MaxLines));
}

}  // namespace
