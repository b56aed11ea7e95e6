#include "AllocationLimit.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_limit{0};
std::atomic<std::size_t> g_largest{0};

// Every form of operator new and delete is replaced, through the one limit: the sanitizers pair
// each form with its own delete, and a form left to the runtime would be taken for a mismatch
// with the replaced frees. Records the request; false when it passes the limit.
bool Allowed(std::size_t size) {
    const std::size_t limit = g_limit.load();
    if (limit == 0) {
        return true;
    }
    std::size_t largest = g_largest.load();
    while (size > largest && !g_largest.compare_exchange_weak(largest, size)) {
    }
    return size <= limit;
}

void* Take(std::size_t size) { return Allowed(size) ? std::malloc(size != 0 ? size : 1) : nullptr; }

void* TakeAligned(std::size_t size, std::align_val_t alignment) {
    const std::size_t align = static_cast<std::size_t>(alignment);
    return Allowed(size) ? std::aligned_alloc(align, (size + align - 1) / align * align + (size == 0 ? align : 0))
                         : nullptr;
}

void* OrThrow(void* memory) {
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

}  // namespace

// Kept apart from the tests' own new-expressions, which the compiler would otherwise pair with
// the inlined free below and take for mismatched.
void* operator new(std::size_t size) { return OrThrow(Take(size)); }
void* operator new[](std::size_t size) { return OrThrow(Take(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void* operator new(std::size_t size, std::align_val_t a) { return OrThrow(TakeAligned(size, a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return OrThrow(TakeAligned(size, a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return TakeAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return TakeAligned(size, a);
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }

namespace basetest {

AllocationLimit::AllocationLimit(std::size_t limit) {
    g_largest = 0;
    g_limit = limit;
}

AllocationLimit::~AllocationLimit() { g_limit = 0; }

std::size_t AllocationLimit::Largest() const { return g_largest.load(); }

}  // namespace basetest
