#include "AllocationLimit.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_limit{0};
std::atomic<std::size_t> g_largest{0};

}  // namespace

// Kept apart from the tests' own new-expressions, which the compiler would otherwise pair with
// the inlined free below and take for mismatched.
void* operator new(std::size_t size) {
    if (const std::size_t limit = g_limit.load(); limit != 0) {
        std::size_t largest = g_largest.load();
        while (size > largest && !g_largest.compare_exchange_weak(largest, size)) {
        }
        if (size > limit) {
            throw std::bad_alloc();
        }
    }
    if (void* memory = std::malloc(size != 0 ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace basetest {

AllocationLimit::AllocationLimit(std::size_t limit) {
    g_largest = 0;
    g_limit = limit;
}

AllocationLimit::~AllocationLimit() { g_limit = 0; }

std::size_t AllocationLimit::Largest() const { return g_largest.load(); }

}  // namespace basetest
