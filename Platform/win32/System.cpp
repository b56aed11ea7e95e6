#include "Platform/win32/System.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cwchar>
#include <vector>

#include "Platform/win32/CodePage.h"
#include "Platform/win32/Error.h"

namespace win32 {
namespace {

std::optional<DWORD_PTR>& AffinityOverride() {
    static std::optional<DWORD_PTR> mask;
    return mask;
}

// The mask each thread was given, kept rather than handed to the system (see
// SetThreadAffinityMask); a thread that was given none has the process's.
thread_local std::optional<DWORD_PTR> t_threadMask;

// Pseudo-handles, as the system gives them: they only name "this process" and "this thread".
HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

DWORD_PTR MaskOf(const cpu_set_t& set) {
    DWORD_PTR mask = 0;
    for (unsigned i = 0; i < sizeof(DWORD_PTR) * CHAR_BIT; ++i) {
        if (CPU_ISSET(i, &set)) {
            mask |= DWORD_PTR(1) << i;
        }
    }
    return mask;
}

}  // namespace

void GetSystemInfo(SYSTEM_INFO* info) {
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    const long page = sysconf(_SC_PAGESIZE);
    info->dwPageSize = static_cast<DWORD>(page > 0 ? page : 4096);
    info->dwNumberOfProcessors = static_cast<DWORD>(processors > 0 ? processors : 1);
    DWORD_PTR all = 0;
    for (DWORD i = 0; i < info->dwNumberOfProcessors && i < sizeof(DWORD_PTR) * CHAR_BIT; ++i) {
        all |= DWORD_PTR(1) << i;
    }
    info->dwActiveProcessorMask = all;
}

HANDLE GetCurrentProcess() { return kCurrentProcess; }
HANDLE GetCurrentThread() { return kCurrentThread; }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }
DWORD GetCurrentThreadId() { return static_cast<DWORD>(::gettid()); }

BOOL GetProcessAffinityMask(HANDLE /*process*/, DWORD_PTR* processMask, DWORD_PTR* systemMask) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    if (AffinityOverride()) {
        *processMask = *AffinityOverride();
        *systemMask = info.dwActiveProcessorMask;
        return TRUE;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        SetLastError(static_cast<DWORD>(errno));
        return FALSE;
    }
    *processMask = MaskOf(set);
    *systemMask = info.dwActiveProcessorMask;
    return TRUE;
}

// Confines no thread. The game binds its main thread for a performance counter that differed
// between processors; ours (CLOCK_MONOTONIC) does not, and on Linux every thread the main thread
// starts afterwards (the software rasterizer's workers, the audio mixer) would inherit the binding
// and share that one processor. The mask is checked and kept as Windows checks and keeps it.
DWORD_PTR SetThreadAffinityMask(HANDLE /*thread*/, DWORD_PTR mask) {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(kCurrentProcess, &process, &system)) {
        return 0;
    }
    // As the system does: the thread's mask must be a non-empty part of the process's.
    if (mask == 0 || (mask & ~process) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const DWORD_PTR previous = t_threadMask.value_or(process);
    t_threadMask = mask;
    return previous;
}

void SetProcessAffinityOverride(std::optional<DWORD_PTR> mask) {
    AffinityOverride() = mask;
    t_threadMask.reset();
}

DWORD GetCurrentDirectoryW(DWORD size, wchar_t* buffer) {
    std::vector<char> path(4096);
    while (getcwd(path.data(), path.size()) == nullptr) {
        if (errno != ERANGE) {
            SetLastError(static_cast<DWORD>(errno));
            return 0;
        }
        path.resize(path.size() * 2);
    }
    const int needed = MultiByteToWideChar(CP_UTF8, 0, path.data(), -1, nullptr, 0);
    if (needed <= 0) {
        return 0;
    }
    if (buffer == nullptr || size < static_cast<DWORD>(needed)) {
        return static_cast<DWORD>(needed);
    }
    MultiByteToWideChar(CP_UTF8, 0, path.data(), -1, buffer, static_cast<int>(size));
    return static_cast<DWORD>(needed - 1);
}

}  // namespace win32
