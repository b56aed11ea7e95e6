#include "Platform/win32/Time.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace win32 {
namespace {

struct CounterSource {
    std::function<std::int64_t()> counter;
    std::int64_t frequency = 0;
};

CounterSource& Source() {
    static CounterSource source;
    return source;
}

// The handler is read by every thread that sleeps; it is copied out under the lock.
struct SleepHook {
    std::mutex lock;
    std::function<void(DWORD)> handler;
};

SleepHook& Hook() {
    static SleepHook hook;
    return hook;
}

std::int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

DWORD timeGetTime() {
    const CounterSource& s = Source();
    if (s.counter) {
        return static_cast<DWORD>(s.counter() * 1000 / s.frequency);
    }
    return static_cast<DWORD>(SteadyNanoseconds() / 1000000);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* value) {
    const CounterSource& s = Source();
    value->QuadPart = s.counter ? s.counter() : SteadyNanoseconds();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* value) {
    const CounterSource& s = Source();
    value->QuadPart = s.counter ? s.frequency : 1000000000;
    return TRUE;
}

void Sleep(DWORD milliseconds) {
    std::function<void(DWORD)> handler;
    {
        SleepHook& hook = Hook();
        std::lock_guard<std::mutex> guard(hook.lock);
        handler = hook.handler;
    }
    if (handler) {
        handler(milliseconds);
        return;
    }
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetPerformanceCounterSource(std::function<std::int64_t()> counter, std::int64_t frequency) {
    CounterSource& s = Source();
    s.counter = std::move(counter);
    s.frequency = frequency > 0 ? frequency : 1;
}

void SetSleepHandler(std::function<void(DWORD)> handler) {
    SleepHook& hook = Hook();
    std::lock_guard<std::mutex> guard(hook.lock);
    hook.handler = std::move(handler);
}

}  // namespace win32
