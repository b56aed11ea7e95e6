#pragma once
// Turns a signal and the interrupted thread's machine state into the exception record and the
// processor context of the minidump format. Safe inside a signal handler.

#include <csignal>
#include <ucontext.h>

#include "Platform/dbghelp/DbgHelp.h"

namespace dbghelp {

// The context of `state` (the signal frame's ucontext, or one filled by getcontext).
void DescribeContext(const ucontext_t& state, CONTEXT& context);

// The exception record of signal `signal` with `info` that interrupted `state`.
void DescribeFault(int signal, const siginfo_t& info, const ucontext_t& state,
                   EXCEPTION_RECORD& record);

// The signal and signal code that an exception code stands for: the exception stream of a dump
// names the fault as debuggers of this platform expect it.
void SignalOfCode(DWORD code, int& signal, int& signalCode);

}  // namespace dbghelp
