/*
 * Runs the win32 fiber calls on a real thread, which becomes a fiber itself, creates a second one
 * and trades control with it through SwitchToFiber. A PingPong on the main stack carries both
 * handles and the trace, so the order of its entries shows which side ran when. Neither routine
 * returns: each is left suspended in its switch back to main and deleted there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/win32/Error.h"
#include "Platform/win32/Fiber.h"

namespace {

struct PingPong {
    void* main = nullptr;
    void* fiber = nullptr;
    std::vector<std::string> trace;
    char* deep = nullptr;
};

void PingPongRoutine(void* parameter) {
    auto* p = static_cast<PingPong*>(parameter);
    // The handle is already stored here, because the routine first runs at the first switch, after
    // CreateFiber has returned.
    EXPECT_EQ(win32::GetCurrentFiber(), p->fiber);
    EXPECT_EQ(win32::GetFiberData(), parameter);
    for (int i = 0;; ++i) {
        p->trace.push_back("fiber " + std::to_string(i));
        win32::SwitchToFiber(p->main);
    }
}

TEST(Fiber, SwitchesBackAndForthKeepingEachStack) {
    PingPong p;
    EXPECT_EQ(win32::GetCurrentFiber(), nullptr);
    p.main = win32::ConvertThreadToFiber(nullptr);
    ASSERT_NE(p.main, nullptr);
    EXPECT_EQ(win32::ConvertThreadToFiber(nullptr), nullptr);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_ALREADY_FIBER);

    p.fiber = win32::CreateFiber(0x4000, PingPongRoutine, &p);
    ASSERT_NE(p.fiber, nullptr);
    EXPECT_TRUE(p.trace.empty());  // nothing runs before the first switch
    for (int i = 0; i < 3; ++i) {
        p.trace.push_back("main " + std::to_string(i));
        win32::SwitchToFiber(p.fiber);
        EXPECT_EQ(win32::GetCurrentFiber(), p.main);
    }
    EXPECT_EQ(p.trace, (std::vector<std::string>{"main 0", "fiber 0", "main 1", "fiber 1",
                                                 "main 2", "fiber 2"}));
    win32::DeleteFiber(p.fiber);  // suspended mid-loop: freed without running further
    // The next test converts this same thread, which would fail with ERROR_ALREADY_FIBER if it
    // stayed a fiber.
    EXPECT_TRUE(win32::ConvertFiberToThread());
    EXPECT_FALSE(win32::IsThreadAFiber());
}

void DeepRoutine(void* parameter) {
    auto* p = static_cast<PingPong*>(parameter);
    // Well beyond the documented 16 KiB: the stack is raised to the platform minimum.
    volatile char buffer[128 * 1024];
    buffer[0] = 1;
    // Writing both ends of the 131072 bytes needs the whole span to be usable, and volatile keeps
    // the writes. The trace gets 1 + 2, hence "3".
    buffer[sizeof buffer - 1] = 2;
    p->trace.push_back(std::to_string(buffer[0] + buffer[sizeof buffer - 1]));
    win32::SwitchToFiber(p->main);
}

TEST(Fiber, SmallStackRequestsGetAUsableStack) {
    PingPong p;
    p.main = win32::ConvertThreadToFiber(nullptr);
    p.fiber = win32::CreateFiber(0x4000, DeepRoutine, &p);
    win32::SwitchToFiber(p.fiber);
    EXPECT_EQ(p.trace, std::vector<std::string>{"3"});
    win32::DeleteFiber(p.fiber);
}

}  // namespace
