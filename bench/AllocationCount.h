#pragma once
// Counts every allocation of the benchmark program that includes this header (in its one source
// file), so that a benchmark can report the allocations of a steady frame.

#include <atomic>
#include <cstdlib>
#include <new>

namespace benchalloc {

inline std::atomic<long> g_allocations{0};

}  // namespace benchalloc

// The pair below is the whole heap interface the program uses, so GCC's pairing check has
// nothing to compare it with.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    benchalloc::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
