#pragma once
// Crash dumps: the unhandled-exception filter and the minidump writer.
//
// A fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, which also ends an uncaught C++
// exception) is caught on an alternate stack. The handler itself only does what is safe inside
// a signal handler: it describes the fault as an exception record and a processor context and,
// when a crash dump has been prepared (PrepareCrashDump), writes the minidump into the file
// opened for it in advance, with raw system calls and without allocating. It then leaves the
// signal handler into a continuation on a stack of its own, on the faulting thread, and calls the
// unhandled-exception filter there with the exception pointers: the filter may log, allocate and
// show a message box. When the filter returns, the process ends with the original signal (no core
// file when the filter answered EXCEPTION_EXECUTE_HANDLER or SEM_NOGPFAULTERRORBOX is set).
// A fault while the filter runs, or while the first fault is being handled, ends the process at
// once; a fault of another thread meanwhile parks that thread.
//
// The dump's exception stream names the fault as this platform's debuggers read it: the signal
// number as the exception code and the signal code as its flags; the parameters are those of the
// exception record. Only the thread that installs the filter gets the alternate stack; a stack overflow on another
// thread ends the process without a dump.

#include "Platform/win32/Types.h"

namespace dbghelp {

using win32::BOOL;
using win32::DWORD;
using win32::HANDLE;
using win32::LONG;
using win32::UINT;
using win32::ULONG;
using win32::ULONGLONG;
using win32::WORD;
using ULONG_PTR = std::uintptr_t;

// Exception codes the fatal signals are reported with.
constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005;         // SIGSEGV
constexpr DWORD EXCEPTION_IN_PAGE_ERROR = 0xC0000006;            // SIGBUS
constexpr DWORD EXCEPTION_DATATYPE_MISALIGNMENT = 0x80000002;    // SIGBUS, misaligned access
constexpr DWORD EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;      // SIGILL
constexpr DWORD EXCEPTION_PRIV_INSTRUCTION = 0xC0000096;         // SIGILL, privileged opcode
constexpr DWORD EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008E;       // SIGFPE ...
constexpr DWORD EXCEPTION_FLT_INEXACT_RESULT = 0xC000008F;
constexpr DWORD EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090;
constexpr DWORD EXCEPTION_FLT_OVERFLOW = 0xC0000091;
constexpr DWORD EXCEPTION_FLT_UNDERFLOW = 0xC0000093;
constexpr DWORD EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
constexpr DWORD EXCEPTION_INT_OVERFLOW = 0xC0000095;
constexpr DWORD EXCEPTION_STACK_OVERFLOW = 0xC00000FD;           // SIGSEGV at the stack's end
constexpr DWORD STATUS_FATAL_APP_EXIT = 0x40000015;              // SIGABRT

constexpr DWORD EXCEPTION_NONCONTINUABLE = 0x1;
constexpr DWORD EXCEPTION_MAXIMUM_PARAMETERS = 15;

struct EXCEPTION_RECORD {
    DWORD ExceptionCode;
    DWORD ExceptionFlags;
    EXCEPTION_RECORD* ExceptionRecord;
    void* ExceptionAddress;
    DWORD NumberParameters;
    // Access violations: [0] 0 read, 1 write, 8 execute; [1] the address.
    ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
};

struct alignas(16) M128A {
    ULONGLONG Low;
    std::int64_t High;
};

// The FXSAVE image of the x87 and SSE state.
struct alignas(16) XMM_SAVE_AREA32 {
    WORD ControlWord;
    WORD StatusWord;
    win32::BYTE TagWord;
    win32::BYTE Reserved1;
    WORD ErrorOpcode;
    DWORD ErrorOffset;
    WORD ErrorSelector;
    WORD Reserved2;
    DWORD DataOffset;
    WORD DataSelector;
    WORD Reserved3;
    DWORD MxCsr;
    DWORD MxCsr_Mask;
    M128A FloatRegisters[8];
    M128A XmmRegisters[16];
    win32::BYTE Reserved4[96];
};

constexpr DWORD CONTEXT_AMD64 = 0x00100000;
constexpr DWORD CONTEXT_CONTROL = CONTEXT_AMD64 | 0x1;
constexpr DWORD CONTEXT_INTEGER = CONTEXT_AMD64 | 0x2;
constexpr DWORD CONTEXT_SEGMENTS = CONTEXT_AMD64 | 0x4;
constexpr DWORD CONTEXT_FLOATING_POINT = CONTEXT_AMD64 | 0x8;

// The x86-64 processor context, laid out as the minidump format stores it (1232 bytes).
struct alignas(16) CONTEXT {
    ULONGLONG P1Home, P2Home, P3Home, P4Home, P5Home, P6Home;
    DWORD ContextFlags;
    DWORD MxCsr;
    WORD SegCs, SegDs, SegEs, SegFs, SegGs, SegSs;
    DWORD EFlags;
    ULONGLONG Dr0, Dr1, Dr2, Dr3, Dr6, Dr7;
    ULONGLONG Rax, Rcx, Rdx, Rbx, Rsp, Rbp, Rsi, Rdi;
    ULONGLONG R8, R9, R10, R11, R12, R13, R14, R15;
    ULONGLONG Rip;
    XMM_SAVE_AREA32 FltSave;
    M128A VectorRegister[26];
    ULONGLONG VectorControl;
    ULONGLONG DebugControl;
    ULONGLONG LastBranchToRip, LastBranchFromRip;
    ULONGLONG LastExceptionToRip, LastExceptionFromRip;
};
static_assert(sizeof(CONTEXT) == 1232);

struct EXCEPTION_POINTERS {
    EXCEPTION_RECORD* ExceptionRecord;
    CONTEXT* ContextRecord;
};

constexpr LONG EXCEPTION_EXECUTE_HANDLER = 1;
constexpr LONG EXCEPTION_CONTINUE_SEARCH = 0;

using LPTOP_LEVEL_EXCEPTION_FILTER = LONG (*)(EXCEPTION_POINTERS* exception);

// Installs the fatal-signal handlers on first use and makes `filter` the filter called for an
// unhandled fault (null: none). Returns the previous filter.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);

constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;

// With SEM_NOGPFAULTERRORBOX a fatal fault leaves no core file. Returns the previous mode.
UINT SetErrorMode(UINT mode);

enum MINIDUMP_TYPE : DWORD {
    MiniDumpNormal = 0x0000,
    MiniDumpWithDataSegs = 0x0001,  // adds the writable data segments of every module
};

// Stream types of the minidump format.
constexpr ULONG ThreadListStream = 3;
constexpr ULONG ModuleListStream = 4;
constexpr ULONG MemoryListStream = 5;
constexpr ULONG ExceptionStream = 6;
constexpr ULONG SystemInfoStream = 7;
constexpr ULONG CommentStreamA = 10;
constexpr ULONG CommentStreamW = 11;
constexpr ULONG MiscInfoStream = 15;
constexpr ULONG LinuxMapsStream = 0x47670009;  // the text of /proc/self/maps

struct MINIDUMP_EXCEPTION_INFORMATION {
    DWORD ThreadId;
    EXCEPTION_POINTERS* ExceptionPointers;
    BOOL ClientPointers;
};

// A stream of the caller's. A CommentStreamW buffer holds wide text (wchar_t); it is stored as
// UTF-16 and ends at its terminator or after BufferSize / 2 characters, whichever comes first,
// so the size the original platform's two-byte characters give is accepted as it is.
struct MINIDUMP_USER_STREAM {
    ULONG Type;
    ULONG BufferSize;
    void* Buffer;
};

struct MINIDUMP_USER_STREAM_INFORMATION {
    ULONG UserStreamCount;
    MINIDUMP_USER_STREAM* UserStreamArray;
};

// At most this many user streams of at most this many bytes in all go into a dump.
constexpr ULONG kMaxUserStreams = 8;
constexpr ULONG kMaxUserStreamBytes = 65536;

// Prepares the dump that a fatal signal writes: `fileName` (a relative name is taken in the
// current folder of this moment) is opened in advance as a nameless file of its folder, so that
// nothing is left behind by a process that does not crash; the fault writes the dump into it and
// gives it its name, replacing an older file. The type and a copy of the user streams are kept.
// Calling it again replaces the prepared name and streams. FALSE (and nothing changed) when the
// folder cannot be opened, the name is empty or the streams exceed the limits above.
BOOL PrepareCrashDump(const wchar_t* fileName, MINIDUMP_TYPE type,
                      const MINIDUMP_USER_STREAM_INFORMATION* userStreams);

// Writes a minidump of this process into `file`, a file handle from win32::CreateFileW opened
// for writing. With `exception`, its thread and context are the faulting ones (the filter passes
// the pointers it was given); without, the calling thread is dumped where it stands. Only this
// process can be dumped; the callback must be null. FALSE with the error code on failure.
BOOL MiniDumpWriteDump(HANDLE process, DWORD processId, HANDLE file, MINIDUMP_TYPE type,
                       const MINIDUMP_EXCEPTION_INFORMATION* exception,
                       const MINIDUMP_USER_STREAM_INFORMATION* userStreams, const void* callback);

}  // namespace dbghelp
