// The fatal-signal handler, the prepared crash dump and the continuation that runs the
// unhandled-exception filter outside the signal handler (see DbgHelp.h).

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "Platform/dbghelp/DbgHelp.h"
#include "Platform/dbghelp/DumpWriter.h"
#include "Platform/dbghelp/FaultRecord.h"
#include "Platform/win32/CodePage.h"

namespace dbghelp {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kAlternateStackBytes = 256 * 1024;
// The filter logs and may show a message box: give it a roomy stack.
constexpr std::size_t kContinuationStackBytes = 2 * 1024 * 1024;
constexpr std::size_t kMaxNameBytes = 255;

struct PreparedDump {
    int folder = -1;  // the folder the name is created in
    int file = -1;    // the nameless file opened in advance; -1 when the file system has none
    char name[kMaxNameBytes + 1] = {};
    MINIDUMP_TYPE type = MiniDumpNormal;
    std::uint32_t streamCount = 0;
    DumpWriter::RawStream streams[kMaxUserStreams] = {};
    alignas(8) std::uint8_t bytes[kMaxUserStreamBytes] = {};
};

// Two slots: a new preparation fills the idle one and then publishes it, so that a fault never
// sees a half-written one.
struct PreparedSlots {
    PreparedDump slot[2];
};

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
std::atomic<UINT> g_errorMode{0};
std::atomic<PreparedDump*> g_prepared{nullptr};
PreparedSlots* g_slots = nullptr;
std::mutex g_prepareLock;
std::uintptr_t g_continuationTop = 0;

// The fault being handled; only the thread that claimed it touches these.
std::atomic<pid_t> g_faultingThread{0};
int g_signal = 0;
EXCEPTION_RECORD g_record;
CONTEXT g_context;
EXCEPTION_POINTERS g_pointers{&g_record, &g_context};

[[noreturn]] void EndProcess(int signal, bool quiet) {
    if (quiet || (g_errorMode.load() & SEM_NOGPFAULTERRORBOX)) {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
    }
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t set;
    ::sigemptyset(&set);
    ::sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

void AppendDecimal(char* text, std::size_t capacity, unsigned value) {
    char digits[16];
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    std::size_t at = std::strlen(text);
    while (n > 0 && at + 1 < capacity) {
        text[at++] = digits[--n];
    }
    text[at] = '\0';
}

// Inside the signal handler: fills the nameless file and links it under its name; when that is
// not possible the named file is created now.
void WritePrepared(const PreparedDump& dump, pid_t thread) {
    DumpWriter::Request request;
    request.threadId = static_cast<std::uint32_t>(thread);
    request.context = &g_context;
    request.exception = &g_record;
    request.type = dump.type;
    request.streams = dump.streams;
    request.streamCount = dump.streamCount;
    if (dump.file >= 0 && DumpWriter::Write(dump.file, request)) {
        char path[32] = "/proc/self/fd/";
        AppendDecimal(path, sizeof path, static_cast<unsigned>(dump.file));
        ::unlinkat(dump.folder, dump.name, 0);
        if (::linkat(AT_FDCWD, path, dump.folder, dump.name, AT_SYMLINK_FOLLOW) == 0) {
            return;
        }
    }
    const int fd = ::openat(dump.folder, dump.name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        DumpWriter::Write(fd, request);
        ::close(fd);
    }
}

// Runs on the faulting thread after the signal handler has returned, on a stack of its own.
[[noreturn]] void Continue() {
    const LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
    const LONG result = filter ? filter(&g_pointers) : EXCEPTION_CONTINUE_SEARCH;
    EndProcess(g_signal, result == EXCEPTION_EXECUTE_HANDLER);
}

// Makes the return from the signal handler land in Continue with a clean stack and FPU state.
void EnterContinuation(ucontext_t& state) {
    std::uintptr_t top = g_continuationTop & ~std::uintptr_t(15);
    top -= sizeof(std::uintptr_t);
    *reinterpret_cast<std::uintptr_t*>(top) = 0;  // as if called; ends every backtrace here
    greg_t* g = state.uc_mcontext.gregs;
    g[REG_RSP] = static_cast<greg_t>(top);
    g[REG_RBP] = 0;
    g[REG_RIP] = reinterpret_cast<greg_t>(&Continue);
    g[REG_EFL] &= ~static_cast<greg_t>(0x400 | 0x100);  // direction and trap flags
    if (state.uc_mcontext.fpregs) {
        // A floating-point fault may have left exceptions unmasked: the filter starts afresh.
        state.uc_mcontext.fpregs->cwd = 0x037F;
        state.uc_mcontext.fpregs->swd = 0;
        state.uc_mcontext.fpregs->ftw = 0;
        state.uc_mcontext.fpregs->mxcsr = 0x1F80;
    }
}

void OnFatalSignal(int signal, siginfo_t* info, void* raw) {
    const pid_t self = ::gettid();
    pid_t none = 0;
    if (!g_faultingThread.compare_exchange_strong(none, self)) {
        if (none == self) {
            EndProcess(signal, false);  // a fault while the first one is handled
        }
        for (;;) {
            ::pause();  // another thread's fault is being handled; the process is ending
        }
    }
    auto& state = *static_cast<ucontext_t*>(raw);
    g_signal = signal;
    DescribeFault(signal, *info, state, g_record);
    DescribeContext(state, g_context);
    if (const PreparedDump* dump = g_prepared.load()) {
        WritePrepared(*dump, self);
    }
    if (!g_filter.load() || g_continuationTop == 0) {
        EndProcess(signal, false);
    }
    EnterContinuation(state);
}

void* MapStack(std::size_t bytes) {
    void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

void InstallOnce() {
    DumpWriter::Prepare();
    if (void* slots = ::mmap(nullptr, sizeof(PreparedSlots), PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        slots != MAP_FAILED) {
        g_slots = new (slots) PreparedSlots;
    }
    if (void* stack = MapStack(kContinuationStackBytes)) {
        // The lowest page is a guard, so that a runaway filter faults instead of writing on.
        ::mprotect(stack, 4096, PROT_NONE);
        g_continuationTop = reinterpret_cast<std::uintptr_t>(stack) + kContinuationStackBytes;
    }
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        if (void* stack = MapStack(kAlternateStackBytes)) {
            stack_t alternate{};
            alternate.ss_sp = stack;
            alternate.ss_size = kAlternateStackBytes;
            ::sigaltstack(&alternate, nullptr);
        }
    }
    struct sigaction action {};
    action.sa_sigaction = &OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ::sigemptyset(&action.sa_mask);
    for (const int signal : kFatalSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

void Install() {
    static std::once_flag once;
    std::call_once(once, InstallOnce);
}

void CloseSlot(PreparedDump& dump) {
    if (dump.file >= 0) {
        ::close(dump.file);
    }
    if (dump.folder >= 0) {
        ::close(dump.folder);
    }
    dump.file = -1;
    dump.folder = -1;
}

}  // namespace

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
    Install();
    return g_filter.exchange(filter);
}

UINT SetErrorMode(UINT mode) { return g_errorMode.exchange(mode); }

BOOL PrepareCrashDump(const wchar_t* fileName, MINIDUMP_TYPE type,
                      const MINIDUMP_USER_STREAM_INFORMATION* userStreams) {
    Install();
    if (!fileName || !*fileName || !g_slots) {
        return win32::FALSE;
    }
    const int size = win32::WideCharToMultiByte(win32::CP_UTF8, 0, fileName, -1, nullptr, 0,
                                                nullptr, nullptr);
    if (size <= 1) {
        return win32::FALSE;
    }
    std::string path(static_cast<std::size_t>(size), '\0');
    win32::WideCharToMultiByte(win32::CP_UTF8, 0, fileName, -1, path.data(), size, nullptr, nullptr);
    path.resize(static_cast<std::size_t>(size - 1));
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name.size() > kMaxNameBytes || name == "." || name == "..") {
        return win32::FALSE;
    }

    std::lock_guard<std::mutex> guard(g_prepareLock);
    PreparedDump& dump = g_slots->slot[g_prepared.load() == &g_slots->slot[0] ? 1 : 0];
    CloseSlot(dump);
    if (!DumpWriter::CopyUserStreams(userStreams, dump.bytes, sizeof dump.bytes, dump.streams,
                                     dump.streamCount)) {
        return win32::FALSE;
    }
    dump.folder = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dump.folder < 0) {
        return win32::FALSE;
    }
    dump.file = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    std::memcpy(dump.name, name.c_str(), name.size() + 1);
    dump.type = type;
    g_prepared.store(&dump);
    return win32::TRUE;
}

}  // namespace dbghelp
