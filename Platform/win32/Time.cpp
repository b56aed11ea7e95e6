#include "Platform/win32/Time.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace win32 {
namespace {

struct CounterSource {
    std::function<std::int64_t()> counter;
    std::int64_t frequency = 0;
};

// Tests replace the source while the sound worker and the input thread read the counter: each
// reader takes its own reference under the lock and calls it outside, so a replacement neither
// tears the source nor frees it under a caller. Unset, the counter reads the clock without the
// lock.
struct CounterHolder {
    std::atomic<bool> set{false};
    std::mutex lock;
    std::shared_ptr<CounterSource> source;
};

CounterHolder& Holder() {
    static CounterHolder holder;
    return holder;
}

std::shared_ptr<CounterSource> Source() {
    CounterHolder& holder = Holder();
    if (!holder.set.load(std::memory_order_acquire)) {
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(holder.lock);
    return holder.source;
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
    if (const auto s = Source()) {
        return static_cast<DWORD>(s->counter() * 1000 / s->frequency);
    }
    return static_cast<DWORD>(SteadyNanoseconds() / 1000000);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* value) {
    const auto s = Source();
    value->QuadPart = s ? s->counter() : SteadyNanoseconds();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* value) {
    const auto s = Source();
    value->QuadPart = s ? s->frequency : 1000000000;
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
    std::shared_ptr<CounterSource> source;
    if (counter) {
        source = std::make_shared<CounterSource>(CounterSource{std::move(counter), frequency > 0 ? frequency : 1});
    }
    CounterHolder& holder = Holder();
    std::lock_guard<std::mutex> guard(holder.lock);
    holder.source = std::move(source);
    holder.set.store(holder.source != nullptr, std::memory_order_release);
}

void SetSleepHandler(std::function<void(DWORD)> handler) {
    SleepHook& hook = Hook();
    std::lock_guard<std::mutex> guard(hook.lock);
    hook.handler = std::move(handler);
}

}  // namespace win32
