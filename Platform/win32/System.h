#pragma once
// Processors, affinity masks and the current directory.

#include <optional>
#include <string>

#include "Platform/win32/Types.h"

namespace win32 {

struct SYSTEM_INFO {
    DWORD dwPageSize;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
};

void GetSystemInfo(SYSTEM_INFO* info);

HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();
// The system's ids: the process id, and the kernel's id of the calling thread.
DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();

// Masks hold one bit per processor, bit 0 for processor 0 (the first 64 processors only).
BOOL GetProcessAffinityMask(HANDLE process, DWORD_PTR* processMask, DWORD_PTR* systemMask);
// Keeps the calling thread's mask and returns its previous one (the process's until it is first
// set), 0 on failure; the thread itself stays free to run on any processor of the process.
DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask);

// For tests: report `mask` as the process affinity instead of asking the system, and forget the
// calling thread's kept mask.
void SetProcessAffinityOverride(std::optional<DWORD_PTR> mask);

// Returns the length written without the terminator, or the size needed (terminator included)
// when the buffer is too small.
DWORD GetCurrentDirectoryW(DWORD size, wchar_t* buffer);

}  // namespace win32
