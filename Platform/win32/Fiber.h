#pragma once
// Fibers: cooperative execution contexts of one thread, switched explicitly. A thread must be
// converted into a fiber before it switches to another one. Deleting a fiber frees its stack
// without unwinding it: whoever owns the fiber unwinds it first when its destructors matter.

#include <cstddef>

#include "Platform/win32/Types.h"

namespace win32 {

using LPFIBER_START_ROUTINE = void (*)(void* parameter);

// The documented minimum of 16 KiB is too small for debug and sanitizer builds; smaller
// requests get this size.
constexpr std::size_t MinimumFiberStack = 256 * 1024;

constexpr DWORD ERROR_ALREADY_FIBER = 1280;
constexpr DWORD ERROR_ALREADY_THREAD = 1281;

// A new fiber that will run `start(parameter)` when first switched to. The routine must never
// return (it switches away for good instead); returning ends the process. Null on failure.
void* CreateFiber(std::size_t stackSize, LPFIBER_START_ROUTINE start, void* parameter);

// Suspends the calling fiber and resumes `fiber`.
void SwitchToFiber(void* fiber);

// Frees a fiber other than the running one.
void DeleteFiber(void* fiber);

// Makes the calling thread a fiber; null with ERROR_ALREADY_FIBER when it already is one.
void* ConvertThreadToFiber(void* parameter);
// Undoes ConvertThreadToFiber; only the thread's own fiber may call it.
BOOL ConvertFiberToThread();

// The running fiber, null when the thread is not a fiber.
void* GetCurrentFiber();
void* GetFiberData();
bool IsThreadAFiber();

}  // namespace win32
