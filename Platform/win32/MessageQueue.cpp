/*
 * Keeps one process-wide queue of posted and input messages and hands them out in order through
 * PeekMessageW, which GetMessageW polls. Each peek first lets console control and SDL events run,
 * then looks for a queued message, then a pending quit, then a window that needs painting, so quit
 * and paint come only when nothing queued matches. DispatchMessageW passes a message on to
 * SendMessageW, which calls the window procedure directly without the queue. A mutex guards the
 * queue's contents because messages may be posted from other threads.
 */
#include "Platform/win32/MessageQueue.h"

#include <SDL.h>

#include <deque>
#include <mutex>
#include <set>

#include "Platform/win32/ConsoleControl.h"
#include "Platform/win32/Error.h"
#include "Platform/win32/Messages.h"
#include "Platform/win32/Time.h"
#include "Platform/win32/SdlWindowSystem.h"

namespace win32 {
namespace {

constexpr DWORD kErrorInvalidWindowHandle = 1400;
// A filter value rather than a window: with it, Matches accepts only messages that have no window.
const HWND kThreadMessages = reinterpret_cast<HWND>(-1);

struct Queue {
    std::mutex lock;
    std::deque<MSG> messages;
    // The windows PostMessageW accepts, kept here so that posting need not consult the window
    // system.
    std::set<HWND> live;
    // A flag instead of a queued message: repeated PostQuitMessage calls yield one WM_QUIT with
    // the last code.
    bool quit = false;
    int quitCode = 0;
    DWORD lastTime = 0;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

// Time and cursor position are those of the moment the message is made, not of when it is read.
MSG Make(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{window, message, wParam, lParam, timeGetTime(), {}};
    GetCursorPos(&msg.pt);
    return msg;
}

bool Matches(HWND target, UINT message, HWND window, UINT first, UINT last) {
    // A null filter window accepts every target, thread messages included. The range 0 to 0 means
    // no range.
    if (window == kThreadMessages ? target != nullptr : (window && target != window)) {
        return false;
    }
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool Matches(const MSG& msg, HWND window, UINT first, UINT last) {
    return Matches(msg.hwnd, msg.message, window, first, last);
}

}  // namespace

// When a window goes, it should be taken off the live set before DropPostedMessages runs; in the
// other order a message posted in between would stay queued.
void NoteLiveWindow(HWND window, bool live) {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> guard(q.lock);
    if (live) {
        q.live.insert(window);
    } else {
        q.live.erase(window);
    }
}

void DropPostedMessages(HWND window) {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> guard(q.lock);
    std::erase_if(q.messages, [window](const MSG& msg) { return msg.hwnd == window; });
}

void QueueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Queue& q = TheQueue();
    const MSG msg = Make(window, message, wParam, lParam);
    std::lock_guard<std::mutex> guard(q.lock);
    // Successive moves over one window collapse into the newest. Only the last entry is replaced,
    // so a move never jumps over a click: move, move, click, move leaves three messages.
    if (message == WM_MOUSEMOVE && !q.messages.empty() && q.messages.back().message == WM_MOUSEMOVE &&
        q.messages.back().hwnd == window) {
        q.messages.back() = msg;
        return;
    }
    q.messages.push_back(msg);
}

BOOL PeekMessageW(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
    if (!message) {
        return FALSE;
    }
    // Both calls come before the lock is taken: the mutex is not recursive, so a handler that
    // posts or queues a message would otherwise deadlock.
    DispatchConsoleControl();
    PumpSdlEvents();
    Queue& q = TheQueue();
    {
        std::lock_guard<std::mutex> guard(q.lock);
        for (auto it = q.messages.begin(); it != q.messages.end(); ++it) {
            if (Matches(*it, window, first, last)) {
                *message = *it;
                if (remove & PM_REMOVE) {
                    // The erase invalidates the iterator, which is harmless only because the loop
                    // returns right after.
                    q.messages.erase(it);
                }
                q.lastTime = message->time;
                return TRUE;
            }
        }
        // The quit and paint messages are made only when due: an empty queue is peeked every frame.
        if (q.quit && (!window || window == kThreadMessages) &&
            Matches(nullptr, WM_QUIT, window, first, last)) {
            *message = Make(nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
            if (remove & PM_REMOVE) {
                q.quit = false;
            }
            return TRUE;
        }
    }
    // PM_REMOVE has no effect on a paint message: it is made again on each peek until the window's
    // needsPaint is cleared.
    for (const auto& [key, object] : SdlWindowSystem::Instance().Windows()) {
        if (object->needsPaint && object->visible && !object->destroying &&
            Matches(object->handle, WM_PAINT, window, first, last)) {
            *message = Make(object->handle, WM_PAINT, 0, 0);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL GetMessageW(MSG* message, HWND window, UINT first, UINT last) {
    for (;;) {
        if (PeekMessageW(message, window, first, last, PM_REMOVE)) {
            // FALSE for WM_QUIT is what ends a caller's message loop.
            return message->message != WM_QUIT;
        }
        if (SdlWindowSystem::Instance().EnsureVideo()) {
            // The null event leaves whatever arrives in SDL's queue for the next pump. The wait is
            // cut to 10 ms because a message posted by another thread does not wake SDL.
            SDL_WaitEventTimeout(nullptr, 10);
        } else {
            Sleep(10);
        }
    }
}

// Only tells whether this is a key message; nothing is posted here.
BOOL TranslateMessage(const MSG* message) {
    if (!message) {
        return FALSE;
    }
    switch (message->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT DispatchMessageW(const MSG* message) {
    // A message without a window has no procedure to go to and is dropped.
    if (!message || !message->hwnd) {
        return 0;
    }
    TheQueue().lastTime = message->time;
    return SendMessageW(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Queue& q = TheQueue();
    const MSG msg = Make(window, message, wParam, lParam);
    std::lock_guard<std::mutex> guard(q.lock);
    // Checked under the same lock as the push, so the window cannot leave the live set in between.
    // A null window posts a thread message and skips the check.
    if (window && !q.live.count(window)) {
        SetLastError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    q.messages.push_back(msg);
    return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowObject* object = SdlWindowSystem::Instance().Find(window);
    if (!object || !object->procedure) {
        return 0;
    }
    // Runs on the caller's thread with the queue unlocked, so the procedure may itself post, peek
    // or send.
    return object->procedure(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> guard(q.lock);
    q.quit = true;
    q.quitCode = exitCode;
}

DWORD GetMessageTime() { return TheQueue().lastTime; }

}  // namespace win32
