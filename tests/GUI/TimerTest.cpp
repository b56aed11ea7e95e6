// The interface timers on a fixed-step clock: when they fire, their ids, and that a killed
// timer's message never arrives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestSupport.h"

namespace {

using guitest::ConsoleGuiTest;
using guitest::CreateTopLevel;
using guitest::Frame;
using guitest::LoggingWindow;
using Strings = std::vector<std::string>;

class TimerTest : public ConsoleGuiTest {
protected:
    TimerTest() : a(log, "a"), b(log, "b") {
        Manager().GetTimer().SetFixedMode(true);
        CreateTopLevel(a, {0, 0, 10, 10});
        CreateTopLevel(b, {20, 0, 30, 10});
        log.clear();
    }

    // The clock advances, the timers fire, and the frame's queue is dispatched.
    void Step(float seconds) {
        Manager().AdvanceTimers(seconds);
        Frame({});
    }

    Strings log;
    LoggingWindow a;
    LoggingWindow b;
};

TEST_F(TimerTest, TimersFireInIdOrderOnceWhenDueAndALateTimerOnlyOnce) {
    const int slow = a.SetTimer(1.0f);
    const int every = b.SetTimer(0.0f);
    EXPECT_EQ(slow, 2);  // the first id handed out
    EXPECT_EQ(every, 3);
    Step(0.5f);
    EXPECT_EQ(log, (Strings{"b Timer 3"}));  // interval 0 fires on every update
    log.clear();
    Step(0.5f);
    EXPECT_EQ(log, (Strings{"a Timer 2", "b Timer 3"}));
    log.clear();
    Step(3.5f);  // late by several intervals: once, and due again an interval after now
    EXPECT_EQ(log, (Strings{"a Timer 2", "b Timer 3"}));
    log.clear();
    Step(0.9f);
    EXPECT_EQ(log, (Strings{"b Timer 3"}));

    // Resetting restarts the interval from now.
    log.clear();
    a.ResetTimer(slow, 0.25f);
    Step(0.2f);
    Step(0.1f);
    EXPECT_EQ(log, (Strings{"b Timer 3", "a Timer 2", "b Timer 3"}));
}

TEST_F(TimerTest, FreedIdsAreReusedMostRecentFirstAndAKilledTimersQueuedMessageIsNeverDelivered) {
    const int first = a.SetTimer(0.0f);
    const int second = a.SetTimer(0.0f);
    const int third = b.SetTimer(0.0f);
    Manager().AdvanceTimers(0.1f);  // three messages queued, not yet dispatched
    ASSERT_EQ(Manager().GetQueue().size(), 3u);
    a.KillTimer(first);
    b.KillTimer(third);
    b.KillTimer(second);  // not b's: ignored
    EXPECT_EQ(Manager().GetQueue().size(), 1u);
    Frame({});
    EXPECT_EQ(log, (Strings{"a Timer " + std::to_string(second)}));

    EXPECT_EQ(b.SetTimer(1.0f), third);
    EXPECT_EQ(b.SetTimer(1.0f), first);
    EXPECT_EQ(b.SetTimer(1.0f), third + 1);

    // Destroying the window kills its timers and their queued messages.
    log.clear();
    Manager().AdvanceTimers(5.0f);
    a.Destroy();
    log.clear();
    Frame({});
    EXPECT_EQ(log, (Strings{"b Timer " + std::to_string(first), "b Timer " + std::to_string(third),
                            "b Timer " + std::to_string(third + 1)}));
    EXPECT_EQ(Manager().GetTimers().count(second), 0u);
}

}  // namespace
