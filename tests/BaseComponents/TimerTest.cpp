#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "BaseComponents/Progress.h"
#include "BaseComponents/Timer.h"
#include "Platform/win32/Time.h"

namespace {

// Drives the performance counter by hand: one million ticks per second.
struct TimerTest : ::testing::Test {
    static constexpr std::int64_t Frequency = 1000000;

    void SetUp() override {
        win32::SetPerformanceCounterSource([this] { return counter; }, Frequency);
    }
    void TearDown() override { win32::SetPerformanceCounterSource(nullptr, 0); }

    void Elapse(double seconds) { counter += static_cast<std::int64_t>(seconds * Frequency); }

    std::int64_t counter = 5000000;
};

TEST_F(TimerTest, ScaledClockFollowsTheSpeed) {
    struct Case {
        std::int32_t speed;
        float scaled;
    };
    for (const Case c : {Case{32, 1.0f}, Case{64, 2.0f}, Case{16, 0.5f}, Case{96, 3.0f}}) {
        common::Timer t(true);
        t.Speed = c.speed;
        Elapse(1.0);
        t.Update();
        EXPECT_FLOAT_EQ(t.RealSeconds, 1.0f) << c.speed;
        EXPECT_FLOAT_EQ(t.ScaledSeconds, c.scaled) << c.speed;
        EXPECT_FLOAT_EQ(t.StepSeconds, c.scaled) << c.speed;
    }
}

TEST_F(TimerTest, StoppedTimerKeepsRealTimeOnly) {
    common::Timer t;  // constructed stopped
    EXPECT_EQ(t.GetState(), common::Timer::Stopped);
    Elapse(2.0);
    t.Update();
    EXPECT_FLOAT_EQ(t.RealSeconds, 2.0f);
    EXPECT_EQ(t.ScaledSeconds, 0.0f);

    // Stop on a stopped timer answers 0 and changes nothing.
    EXPECT_EQ(t.Stop(), 0.0f);
    EXPECT_EQ(t.GetState(), common::Timer::Stopped);
    EXPECT_FLOAT_EQ(t.RealSeconds, 2.0f);
    EXPECT_EQ(t.Pause(true), 0.0f);
    EXPECT_EQ(t.PauseCount(), 0);

    EXPECT_FLOAT_EQ(t.Start(), 2.0f);
    Elapse(1.0);
    t.Update();
    EXPECT_FLOAT_EQ(t.ScaledSeconds, 1.0f);
    EXPECT_FLOAT_EQ(t.Stop(), 3.0f);
    EXPECT_EQ(t.ScaledSeconds, 0.0f);
}

TEST_F(TimerTest, PausesNestAndLeaveGameTimeStill) {
    common::Timer t(true);
    Elapse(1.0);
    t.Update();
    t.Pause(true);
    t.Pause(true);
    Elapse(3.0);
    t.Update();
    EXPECT_EQ(t.StepSeconds, 0.0f);
    t.Pause(false);
    EXPECT_EQ(t.GetState(), common::Timer::Paused);
    Elapse(1.0);
    EXPECT_FLOAT_EQ(t.Pause(false), 4.0f);  // the span up to the resume counts as paused
    EXPECT_EQ(t.GetState(), common::Timer::Running);
    EXPECT_FLOAT_EQ(t.ScaledSeconds, 1.0f);
    EXPECT_FLOAT_EQ(t.RealSeconds, 5.0f);

    // A resume without a pause changes nothing.
    t.Pause(false);
    EXPECT_EQ(t.PauseCount(), 0);
    Elapse(1.0);
    t.Update();
    EXPECT_FLOAT_EQ(t.ScaledSeconds, 2.0f);
}

TEST_F(TimerTest, StateTransitions) {
    common::Timer t(true);
    t.Pause(true);
    t.Stop();
    EXPECT_EQ(t.GetState(), common::Timer::Stopped);
    t.Start();  // the pause is still pending
    EXPECT_EQ(t.GetState(), common::Timer::Paused);
    t.Pause(false);
    EXPECT_EQ(t.GetState(), common::Timer::Running);

    t.Pause(true);
    t.Hold(true);  // refused while paused
    EXPECT_EQ(t.HoldCount(), 0);
    Elapse(2.0);
    EXPECT_FLOAT_EQ(t.Reset(), 2.0f);  // the real clock is never reset
    EXPECT_EQ(t.GetState(), common::Timer::Running);
    EXPECT_EQ(t.PauseCount(), 0);
    EXPECT_EQ(t.PausedSeconds(), 0.0f);
    EXPECT_EQ(t.ScaledSeconds, 0.0f);
    Elapse(0.5);
    t.Update();
    EXPECT_FLOAT_EQ(t.ScaledSeconds, 0.5f);
}

TEST_F(TimerTest, HoldCutsTheHeldSpanOutOfGameTime) {
    common::Timer t(true);
    Elapse(1.0);
    t.Update();
    t.Hold(true);
    t.Hold(true);
    Elapse(5.0);
    t.Update();  // nothing while held
    EXPECT_FLOAT_EQ(t.RealSeconds, 1.0f);
    t.Hold(false);
    EXPECT_EQ(t.HoldCount(), 1);
    t.Hold(false);
    EXPECT_FLOAT_EQ(t.RealSeconds, 6.0f);
    EXPECT_FLOAT_EQ(t.ScaledSeconds, 1.0f);
    EXPECT_FLOAT_EQ(t.StepSeconds, 1.0f);  // the step before the hold
    Elapse(1.0);
    t.Update();
    EXPECT_FLOAT_EQ(t.ScaledSeconds, 2.0f);
}

TEST_F(TimerTest, HoldReleasedWhilePausedDoesNotFreezeTheTimer) {
    common::Timer t(true);
    t.Hold(true);
    t.Pause(true);
    t.Hold(false);
    EXPECT_EQ(t.HoldCount(), 0);
    t.Pause(false);
    Elapse(1.0);
    t.Update();
    EXPECT_FLOAT_EQ(t.ScaledSeconds, 1.0f);
}

TEST_F(TimerTest, FixedStepsAdvanceExactlyWhateverTheRealTime) {
    common::Timer t(true);
    t.SetFixedMode(true);
    t.Hold(true);  // ignored in fixed-step mode
    EXPECT_EQ(t.HoldCount(), 0);
    for (int i = 0; i < 25; ++i) {
        Elapse(0.5);
        t.Update();  // reads the counter only
        t.StepFixed(0.04f);
    }
    EXPECT_FLOAT_EQ(t.ScaledSeconds, 1.0f);
    EXPECT_FLOAT_EQ(t.RealSeconds, 1.0f);
    EXPECT_FLOAT_EQ(t.StepSeconds, 0.04f);

    t.Speed = 64;  // real time advances by dt x 32 / speed
    t.StepFixed(0.5f);
    EXPECT_FLOAT_EQ(t.ScaledSeconds, 1.5f);
    EXPECT_FLOAT_EQ(t.RealSeconds, 1.25f);
    t.Speed = 0;  // no real-time equivalent, and no division by zero
    t.StepFixed(0.5f);
    EXPECT_FLOAT_EQ(t.ScaledSeconds, 2.0f);
    EXPECT_FLOAT_EQ(t.RealSeconds, 1.25f);

    // Update kept reading the counter in fixed-step mode: the 12.5 s spent there never count.
    t.Speed = 32;
    t.SetFixedMode(false);
    Elapse(1.0);
    t.Update();
    EXPECT_FLOAT_EQ(t.ScaledSeconds, 3.0f);

    t.StepFixed(1.0f);  // only in fixed-step mode
    t.SetFixedMode(true);
    t.Pause(true);
    t.StepFixed(1.0f);  // and only while running
    EXPECT_FLOAT_EQ(t.ScaledSeconds, 3.0f);
}

TEST_F(TimerTest, SetTimeAndResync) {
    common::Timer t(true);
    Elapse(1.0);
    t.Update();
    EXPECT_FLOAT_EQ(t.SetTime(12.5f), 1.0f);
    EXPECT_FLOAT_EQ(t.ScaledSeconds, 12.5f);
    EXPECT_FLOAT_EQ(t.StepSeconds, 11.5f);
    Elapse(0.5);
    t.Update();
    EXPECT_FLOAT_EQ(t.ScaledSeconds, 13.0f);

    Elapse(10.0);
    t.Resync();  // the span since the last update is dropped
    t.Update();
    EXPECT_FLOAT_EQ(t.ScaledSeconds, 13.0f);
    EXPECT_FLOAT_EQ(t.RealSeconds, 1.5f);
}

struct RecordingProgress : common::BasicProgress {
    void GetRange(double& min, double& max) const override {
        min = 10;
        max = 20;
    }
    void SetText(const std::wstring& text) override { lastText = text; }
    bool SetPosition(double position) override {
        lastPosition = position;
        return false;
    }
    std::wstring lastText;
    double lastPosition = -1;
};

// The sound worker asks whether the game clock is paused while the main thread starts and
// pauses it, and reads the counter while a test replaces its source: the thread build reports
// any race on either.
TEST(TimerThreads, TheStateAndTheCounterAreReadWhileTheOwnerChangesThem) {
    common::Timer timer;
    std::atomic<bool> stop{false};
    std::atomic<int> paused{0};
    std::thread reader([&] {
        while (!stop) {
            paused += timer.GetState() == common::Timer::Paused;
            win32::LARGE_INTEGER counter;
            win32::QueryPerformanceCounter(&counter);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        timer.Start();
        timer.Pause(true);
        win32::SetPerformanceCounterSource([i] { return std::int64_t(i); }, 1000);
        timer.Pause(false);
        timer.Stop();
        win32::SetPerformanceCounterSource(nullptr, 0);
    }
    stop = true;
    reader.join();
    EXPECT_EQ(timer.GetState(), common::Timer::Stopped);
}

TEST(Progress, ForwardsToTheInstalledDisplay) {
    common::CurrentProgress& progress = common::CurrentProgress::Instance();
    double min = -1, max = -1;
    progress.GetRange(min, max);
    EXPECT_EQ(min, 0.0);
    EXPECT_EQ(max, 100.0);
    EXPECT_TRUE(progress.SetPosition(50));
    progress.SetText(L"nobody listens");

    RecordingProgress display;
    try {
        common::CurrentProgress::Scope scope(&display);
        progress.GetRange(min, max);
        EXPECT_EQ(min, 10.0);
        EXPECT_EQ(max, 20.0);
        EXPECT_FALSE(progress.SetPosition(15));
        progress.SetText(L"Loading");
        throw std::runtime_error("load failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(display.lastPosition, 15.0);
    EXPECT_EQ(display.lastText, L"Loading");
    EXPECT_EQ(progress.Get(), nullptr);  // taken down by the failing load

    const common::BasicProgress base;
    base.GetRange(min, max);
    EXPECT_EQ(max, 100.0);
}

}  // namespace
