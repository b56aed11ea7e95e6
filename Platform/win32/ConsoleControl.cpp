/*
 * Passes stop signals from a signal handler to ordinary code through one atomic number.
 * Registering the first routine installs the signal handler; DispatchConsoleControl later takes
 * the number and asks the routines, newest first, until one returns nonzero.
 */
#include "Platform/win32/ConsoleControl.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "Platform/win32/Error.h"

namespace win32 {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM};

// The signal number waiting for dispatch, 0 for none.
std::atomic<int> g_pending{0};

struct Handlers {
    std::mutex lock;
    std::vector<PHANDLER_ROUTINE> routines;
    bool installed = false;
};

Handlers& TheHandlers() {
    static Handlers handlers;
    return handlers;
}

void SetAction(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    // Lets system calls that support it resume after the signal instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

// Only what is safe in a signal handler: note the request and give both signals back their
// default action for the second one.
void OnStopSignal(int signal) {
    g_pending.store(signal);
    for (const int stop : kStopSignals) {
        SetAction(stop, SIG_DFL);
    }
}

}  // namespace

BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add) {
    if (handler == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Handlers& handlers = TheHandlers();
    std::lock_guard<std::mutex> guard(handlers.lock);
    std::vector<PHANDLER_ROUTINE>& routines = handlers.routines;
    if (!add) {
        // A routine may be registered twice; searching from the back removes the latest copy.
        const auto found = std::find(routines.rbegin(), routines.rend(), handler);
        if (found == routines.rend()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // A reverse iterator's base() points one element further on, so stepping once first gives
        // the found element itself.
        routines.erase(std::next(found).base());
        return TRUE;
    }
    routines.push_back(handler);
    if (!handlers.installed) {
        handlers.installed = true;
        for (const int stop : kStopSignals) {
            SetAction(stop, &OnStopSignal);
        }
    }
    return TRUE;
}

void DispatchConsoleControl() {
    // Reading and clearing in one step hands each request out once.
    const int signal = g_pending.exchange(0);
    if (signal == 0) {
        return;
    }
    // The routines run from a copy with the lock released, so one may call SetConsoleCtrlHandler
    // without deadlocking.
    std::vector<PHANDLER_ROUTINE> routines;
    {
        Handlers& handlers = TheHandlers();
        std::lock_guard<std::mutex> guard(handlers.lock);
        routines = handlers.routines;
    }
    const DWORD type = signal == SIGINT ? CTRL_C_EVENT : CTRL_CLOSE_EVENT;
    for (auto it = routines.rbegin(); it != routines.rend(); ++it) {
        if ((*it)(type)) {
            return;
        }
    }
    // Nobody took it: the default action, which the signal handler has put back.
    ::raise(signal);
}

}  // namespace win32
