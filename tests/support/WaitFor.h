#pragma once
// Waiting on a condition that another thread brings about: polled, with a bounded deadline, so
// a loaded machine only makes a test slower and a fault makes it fail instead of hang.

#include <chrono>
#include <thread>

template <class Predicate>
bool WaitFor(Predicate done, std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return done();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
