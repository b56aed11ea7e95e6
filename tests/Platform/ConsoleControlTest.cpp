#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "Platform/win32/ConsoleControl.h"
#include "Platform/win32/MessageQueue.h"
#include "support/TempDir.h"

namespace {

using namespace win32;

std::vector<int> g_calls;

BOOL Declines(DWORD type) {
    g_calls.push_back(100 + static_cast<int>(type));
    return FALSE;
}

BOOL Takes(DWORD type) {
    g_calls.push_back(static_cast<int>(type));
    return TRUE;
}

void Peek() {
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
}

// Each case runs in a child of its own: signals and their actions belong to the process.
TEST(ConsoleControl, StopSignalsReachTheHandlersWhereMessagesArePeeked) {
    const auto child = testsupport::RunInChild([] {
        if (SetConsoleCtrlHandler(nullptr, TRUE) || !SetConsoleCtrlHandler(&Takes, TRUE) ||
            !SetConsoleCtrlHandler(&Declines, TRUE)) {
            return 10;
        }
        std::raise(SIGTERM);
        if (!g_calls.empty()) {
            return 11;  // never inside the signal handler
        }
        Peek();
        Peek();  // one request, one call
        // The handler added last is asked first; the first that takes the request ends the round.
        if (g_calls != std::vector<int>{100 + CTRL_CLOSE_EVENT, CTRL_CLOSE_EVENT}) {
            return 12;
        }
        // A second stop request ends the process at once, whatever the handlers would do.
        std::raise(SIGINT);
        return 13;
    });
    EXPECT_EQ(child.exitCode, -1) << child.output;
    EXPECT_EQ(child.signal, SIGINT);
}

TEST(ConsoleControl, ARequestNoHandlerTakesEndsTheProcessAsTheSignalWould) {
    const auto child = testsupport::RunInChild([] {
        SetConsoleCtrlHandler(&Takes, TRUE);
        SetConsoleCtrlHandler(&Declines, TRUE);
        if (!SetConsoleCtrlHandler(&Takes, FALSE) || SetConsoleCtrlHandler(&Takes, FALSE)) {
            return 10;  // removed once, then no longer there
        }
        std::raise(SIGINT);
        Peek();
        return 11;
    });
    EXPECT_EQ(child.signal, SIGINT) << child.output;
    EXPECT_EQ(child.exitCode, -1);
}

}  // namespace
