/*
 * Translates between x86-64 Linux signals and the exception data of the minidump format.
 * DescribeContext copies the interrupted registers and DescribeFault picks an exception code with
 * its parameters; both clear their output first, so whatever they do not set reads as zero.
 * SignalOfCode goes the other way, from exception code to signal, through a fixed table. No state
 * is kept between calls: the functions work on the caller's structures alone.
 */
#include "Platform/dbghelp/FaultRecord.h"

#include <cstring>

namespace dbghelp {
namespace {

// Page-fault error code bits the kernel reports with SIGSEGV.
constexpr unsigned long kFaultWrite = 0x2;
constexpr unsigned long kFaultFetch = 0x10;

// How far from the stack pointer a fault still counts as running off the end of the stack.
constexpr std::uint64_t kStackReach = 65536;

// The fetch bit is tested first, so an instruction fetch gives 8 whatever the write bit says.
// Error 0x14 contains 0x10 and gives 8, 0x6 contains 0x2 and gives 1, and 0x4 has neither and
// gives 0, a read.
ULONG_PTR AccessKind(const ucontext_t& state) {
    const auto error = static_cast<unsigned long>(state.uc_mcontext.gregs[REG_ERR]);
    if (error & kFaultFetch) {
        return 8;
    }
    return (error & kFaultWrite) ? 1 : 0;
}

// FPE_FLTINV has no case of its own: it takes the default, as do the zero or negative codes of a
// SIGFPE sent by a process.
DWORD FloatingCode(int code) {
    switch (code) {
    case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
    case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
    case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
    case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
    case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
    case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
    default: return EXCEPTION_FLT_INVALID_OPERATION;
    }
}

}  // namespace

void DescribeContext(const ucontext_t& state, CONTEXT& context) {
    std::memset(&context, 0, sizeof context);
    const greg_t* g = state.uc_mcontext.gregs;
    // Names just the register groups filled below; the floating-point flag is added at the end,
    // only if that state was really copied.
    context.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER | CONTEXT_SEGMENTS;
    context.Rax = static_cast<ULONGLONG>(g[REG_RAX]);
    context.Rcx = static_cast<ULONGLONG>(g[REG_RCX]);
    context.Rdx = static_cast<ULONGLONG>(g[REG_RDX]);
    context.Rbx = static_cast<ULONGLONG>(g[REG_RBX]);
    context.Rsp = static_cast<ULONGLONG>(g[REG_RSP]);
    context.Rbp = static_cast<ULONGLONG>(g[REG_RBP]);
    context.Rsi = static_cast<ULONGLONG>(g[REG_RSI]);
    context.Rdi = static_cast<ULONGLONG>(g[REG_RDI]);
    context.R8 = static_cast<ULONGLONG>(g[REG_R8]);
    context.R9 = static_cast<ULONGLONG>(g[REG_R9]);
    context.R10 = static_cast<ULONGLONG>(g[REG_R10]);
    context.R11 = static_cast<ULONGLONG>(g[REG_R11]);
    context.R12 = static_cast<ULONGLONG>(g[REG_R12]);
    context.R13 = static_cast<ULONGLONG>(g[REG_R13]);
    context.R14 = static_cast<ULONGLONG>(g[REG_R14]);
    context.R15 = static_cast<ULONGLONG>(g[REG_R15]);
    context.Rip = static_cast<ULONGLONG>(g[REG_RIP]);
    context.EFlags = static_cast<DWORD>(g[REG_EFL]);
    // cs, gs, fs and ss share one word, 16 bits each.
    const auto segments = static_cast<std::uint64_t>(g[REG_CSGSFS]);
    // The casts keep the low 16 bits after the shift: 0x002B000000000033 gives cs 0x33, gs 0, fs 0
    // and ss 0x2B.
    context.SegCs = static_cast<WORD>(segments);
    context.SegGs = static_cast<WORD>(segments >> 16);
    context.SegFs = static_cast<WORD>(segments >> 32);
    context.SegSs = static_cast<WORD>(segments >> 48);
    if (state.uc_mcontext.fpregs) {
        // The kernel's FXSAVE image is the format's floating-point save area byte for byte.
        static_assert(sizeof(*state.uc_mcontext.fpregs) == sizeof(XMM_SAVE_AREA32));
        std::memcpy(&context.FltSave, state.uc_mcontext.fpregs, sizeof(XMM_SAVE_AREA32));
        context.MxCsr = state.uc_mcontext.fpregs->mxcsr;
        context.ContextFlags |= CONTEXT_FLOATING_POINT;
    }
}

void DescribeFault(int signal, const siginfo_t& info, const ucontext_t& state,
                   EXCEPTION_RECORD& record) {
    std::memset(&record, 0, sizeof record);
    const greg_t* g = state.uc_mcontext.gregs;
    record.ExceptionAddress = reinterpret_cast<void*>(g[REG_RIP]);
    // A signal sent by a process (kill, raise) carries no fault address.
    const bool fault = info.si_code > 0;
    // In a sent signal si_addr shares its storage with the sender's details, so reading it would
    // yield a meaningless address.
    const auto address = fault ? reinterpret_cast<ULONG_PTR>(info.si_addr) : 0;
    switch (signal) {
    case SIGSEGV: {
        const auto sp = static_cast<std::uint64_t>(g[REG_RSP]);
        // Written with additions because subtracting unsigned addresses could wrap below zero.
        // With sp 0x200000, address 0x1FFFF8 lies within 0x10000 and counts as stack overflow;
        // address 0x10 reaches only 0x10010 and stays an access violation.
        const bool nearStack = fault && address + kStackReach >= sp && address <= sp + kStackReach;
        record.ExceptionCode = nearStack ? EXCEPTION_STACK_OVERFLOW : EXCEPTION_ACCESS_VIOLATION;
        record.NumberParameters = 2;
        record.ExceptionInformation[0] = fault ? AccessKind(state) : 0;
        record.ExceptionInformation[1] = address;
        break;
    }
    case SIGBUS:
        if (info.si_code == BUS_ADRALN) {
            record.ExceptionCode = EXCEPTION_DATATYPE_MISALIGNMENT;
        } else {
            record.ExceptionCode = EXCEPTION_IN_PAGE_ERROR;
            // The third parameter is not filled here and stays zero from the memset.
            record.NumberParameters = 3;
            record.ExceptionInformation[0] = fault ? AccessKind(state) : 0;
            record.ExceptionInformation[1] = address;
        }
        break;
    case SIGFPE:
        record.ExceptionCode = FloatingCode(info.si_code);
        break;
    case SIGILL:
        record.ExceptionCode =
            info.si_code == ILL_PRVOPC ? EXCEPTION_PRIV_INSTRUCTION : EXCEPTION_ILLEGAL_INSTRUCTION;
        break;
    // Signals without a case, SIGABRT among them, become a fatal exit; SignalOfCode turns that
    // code back into SIGABRT through its fallback.
    default:
        record.ExceptionCode = STATUS_FATAL_APP_EXIT;
        record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
        break;
    }
}

void SignalOfCode(DWORD code, int& signal, int& signalCode) {
    struct Row {
        DWORD code;
        int signal;
        int signalCode;
    };
    // Not an exact inverse of DescribeFault: access violation and stack overflow both give SIGSEGV
    // with SEGV_MAPERR. A code appears in one row only, so row order does not matter.
    static constexpr Row kRows[] = {
        {EXCEPTION_ACCESS_VIOLATION, SIGSEGV, SEGV_MAPERR},
        {EXCEPTION_STACK_OVERFLOW, SIGSEGV, SEGV_MAPERR},
        {EXCEPTION_IN_PAGE_ERROR, SIGBUS, BUS_ADRERR},
        {EXCEPTION_DATATYPE_MISALIGNMENT, SIGBUS, BUS_ADRALN},
        {EXCEPTION_ILLEGAL_INSTRUCTION, SIGILL, ILL_ILLOPN},
        {EXCEPTION_PRIV_INSTRUCTION, SIGILL, ILL_PRVOPC},
        {EXCEPTION_INT_DIVIDE_BY_ZERO, SIGFPE, FPE_INTDIV},
        {EXCEPTION_INT_OVERFLOW, SIGFPE, FPE_INTOVF},
        {EXCEPTION_FLT_DIVIDE_BY_ZERO, SIGFPE, FPE_FLTDIV},
        {EXCEPTION_FLT_OVERFLOW, SIGFPE, FPE_FLTOVF},
        {EXCEPTION_FLT_UNDERFLOW, SIGFPE, FPE_FLTUND},
        {EXCEPTION_FLT_INEXACT_RESULT, SIGFPE, FPE_FLTRES},
        {EXCEPTION_FLT_INVALID_OPERATION, SIGFPE, FPE_FLTINV},
    };
    for (const Row& row : kRows) {
        if (row.code == code) {
            signal = row.signal;
            signalCode = row.signalCode;
            return;
        }
    }
    signal = SIGABRT;
    signalCode = 0;
}

}  // namespace dbghelp
