/*
 * Cooperative fibers on top of Boost.Context's raw context jumps. A thread first becomes a fiber
 * through ConvertThreadToFiber, then SwitchToFiber moves between it and fibers made by
 * CreateFiber. The side that gains control stores where the other one stopped, either in
 * Trampoline on a first run or after the jump in SwitchToFiber. The thread-local `t_current` names
 * the running fiber, and the address sanitizer, when built in, is told of each stack change.
 */
#include "Platform/win32/Fiber.h"

#include <boost/context/detail/fcontext.hpp>
#include <boost/context/protected_fixedsize_stack.hpp>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "Platform/win32/Error.h"

// g++ defines the first, clang answers the second.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VHT_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VHT_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#define VHT_ASAN_FIBERS 1
#endif

namespace win32 {
namespace {

namespace ctx = boost::context;

struct Fiber {
    ctx::detail::fcontext_t context = nullptr;  // where the fiber resumes; valid while suspended
    ctx::stack_context stack{};                 // empty for a converted thread
    LPFIBER_START_ROUTINE start = nullptr;
    void* parameter = nullptr;
    // Set for fibers from CreateFiber; it also tells them apart from a converted thread, which
    // runs on the thread's own stack.
    bool ownsStack = false;
    // Stack bounds for the address sanitizer; a converted thread learns its own on first switch.
    const void* stackBottom = nullptr;
    std::size_t stackSize = 0;
};

// Null while the thread is not a fiber.
thread_local Fiber* t_current = nullptr;

[[noreturn]] void Fatal(const char* text) {
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

// Must run right before the jump, with FinishSwitch as the first step on the other side.
void StartSwitch([[maybe_unused]] void** fakeStack, [[maybe_unused]] const Fiber* to) {
#ifdef VHT_ASAN_FIBERS
    __sanitizer_start_switch_fiber(fakeStack, to->stackBottom, to->stackSize);
#endif
}

void FinishSwitch([[maybe_unused]] void* fakeStack, [[maybe_unused]] Fiber* from) {
#ifdef VHT_ASAN_FIBERS
    const void* bottom = nullptr;
    std::size_t size = 0;
    __sanitizer_finish_switch_fiber(fakeStack, &bottom, &size);
    // The sanitizer reports the stack just left, which is how a converted thread's bounds become
    // known before anyone switches back to it.
    if (from != nullptr && from->stackBottom == nullptr) {
        from->stackBottom = bottom;
        from->stackSize = size;
    }
#endif
}

// A deleted fiber's frames never returned, so their poisoned shadow outlives the stack; a new
// stack at the same address must not inherit it.
void UnpoisonStack([[maybe_unused]] const Fiber* fiber) {
#ifdef VHT_ASAN_FIBERS
    __asan_unpoison_memory_region(fiber->stackBottom, fiber->stackSize);
#endif
}

// First code of every new fiber: remember where the switching fiber stopped, then run.
void Trampoline(ctx::detail::transfer_t transfer) {
    Fiber* from = static_cast<Fiber*>(transfer.data);
    from->context = transfer.fctx;
    // A fiber on its first run has no saved fake stack to restore, hence the null.
    FinishSwitch(nullptr, from);
    // SwitchToFiber sets `t_current` before it jumps, so this is already the new fiber.
    Fiber* self = t_current;
    self->start(self->parameter);
    // There is no caller's frame below this one to return to, so a routine has to switch away
    // instead of ending.
    Fatal("A fiber routine returned.");
}

}  // namespace

void* CreateFiber(std::size_t stackSize, LPFIBER_START_ROUTINE start, void* parameter) {
    if (start == nullptr) {
        SetLastError(22);  // EINVAL
        return nullptr;
    }
    if (stackSize < MinimumFiberStack) {
        stackSize = MinimumFiberStack;
    }
    Fiber* fiber = new (std::nothrow) Fiber;
    if (fiber == nullptr) {
        SetLastError(12);  // ENOMEM
        return nullptr;
    }
    try {
        ctx::protected_fixedsize_stack allocator(stackSize);
        fiber->stack = allocator.allocate();
    } catch (const std::bad_alloc&) {
        delete fiber;
        SetLastError(12);
        return nullptr;
    }
    fiber->ownsStack = true;
    fiber->start = start;
    fiber->parameter = parameter;
    fiber->stackSize = fiber->stack.size;
    // `sp` is the high end of the stack, which grows down, while the sanitizer wants the lowest
    // address.
    fiber->stackBottom = static_cast<const char*>(fiber->stack.sp) - fiber->stack.size;
    UnpoisonStack(fiber);
    fiber->context = ctx::detail::make_fcontext(fiber->stack.sp, fiber->stack.size, Trampoline);
    return fiber;
}

void SwitchToFiber(void* target) {
    Fiber* from = t_current;
    Fiber* to = static_cast<Fiber*>(target);
    if (from == nullptr) {
        Fatal("SwitchToFiber called on a thread that is not a fiber.");
    }
    if (to == from) {
        return;
    }
    // Lives on the suspended fiber's own stack, so it is still there when the fiber resumes.
    void* fakeStack = nullptr;
    StartSwitch(&fakeStack, to);
    t_current = to;
    // Returns when some fiber switches back here, which need not be `to`: after A to B, B to C and
    // C to A, A finds C in `back.data` and stores C's stopping point.
    const ctx::detail::transfer_t back = ctx::detail::jump_fcontext(to->context, from);
    // Resumed: the fiber that switched here has stopped at `back.fctx`.
    Fiber* previous = static_cast<Fiber*>(back.data);
    previous->context = back.fctx;
    FinishSwitch(fakeStack, previous);
}

// Frees the stack without unwinding it, so destructors of objects still living there do not run.
void DeleteFiber(void* target) {
    Fiber* fiber = static_cast<Fiber*>(target);
    if (fiber == nullptr) {
        return;
    }
    // Its stack is in use by this very call.
    if (fiber == t_current) {
        Fatal("DeleteFiber called on the running fiber.");
    }
    if (fiber->ownsStack) {
        UnpoisonStack(fiber);
        ctx::protected_fixedsize_stack allocator(fiber->stack.size);
        allocator.deallocate(fiber->stack);
    }
    delete fiber;
}

void* ConvertThreadToFiber(void* parameter) {
    if (t_current != nullptr) {
        SetLastError(ERROR_ALREADY_FIBER);
        return nullptr;
    }
    Fiber* fiber = new Fiber;
    fiber->parameter = parameter;
    t_current = fiber;
    return fiber;
}

BOOL ConvertFiberToThread() {
    Fiber* fiber = t_current;
    // A fiber with its own stack cannot become the thread again; switch back to the converted
    // fiber first.
    if (fiber == nullptr || fiber->ownsStack) {
        SetLastError(ERROR_ALREADY_THREAD);
        return FALSE;
    }
    t_current = nullptr;
    delete fiber;
    return TRUE;
}

void* GetCurrentFiber() { return t_current; }

void* GetFiberData() { return t_current ? t_current->parameter : nullptr; }

bool IsThreadAFiber() { return t_current != nullptr; }

}  // namespace win32
