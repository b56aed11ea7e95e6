/*
 * Writes a minidump of the calling process to an open file, for callers outside a signal handler.
 * MiniDumpWriteDump checks its arguments, has DumpWriter prepare itself and convert the user
 * streams, chooses the registers to record and then writes. Failures return FALSE with the last
 * error set.
 */
#include <ucontext.h>

#include <cerrno>
#include <vector>

#include "Platform/dbghelp/DbgHelp.h"
#include "Platform/dbghelp/DumpWriter.h"
#include "Platform/dbghelp/FaultRecord.h"
#include "Platform/win32/Error.h"
#include "Platform/win32/FileSystem.h"
#include "Platform/win32/System.h"

namespace dbghelp {

BOOL MiniDumpWriteDump(HANDLE process, DWORD processId, HANDLE file, MINIDUMP_TYPE type,
                       const MINIDUMP_EXCEPTION_INFORMATION* exception,
                       const MINIDUMP_USER_STREAM_INFORMATION* userStreams, const void* callback) {
    const int fd = win32::FileDescriptorOf(file);
    if (process != win32::GetCurrentProcess() || processId != win32::GetCurrentProcessId() ||
        callback != nullptr || fd < 0) {
        win32::SetLastError(win32::ERROR_INVALID_PARAMETER);
        return win32::FALSE;
    }
    // The stream descriptions point into this buffer, so it must live until Write returns.
    std::vector<std::uint8_t> bytes(kMaxUserStreamBytes);
    DumpWriter::RawStream streams[kMaxUserStreams];
    DumpWriter::Request request;
    if (!DumpWriter::Prepare() ||
        !DumpWriter::CopyUserStreams(userStreams, bytes.data(), bytes.size(), streams,
                                     request.streamCount)) {
        win32::SetLastError(win32::ERROR_INVALID_PARAMETER);
        return win32::FALSE;
    }
    request.streams = streams;
    request.type = type;

    // Declared outside the branch because request.context still points to it during Write.
    CONTEXT here;
    if (exception && exception->ExceptionPointers) {
        request.threadId = exception->ThreadId;
        request.context = exception->ExceptionPointers->ContextRecord;
        request.exception = exception->ExceptionPointers->ExceptionRecord;
    } else {
        ucontext_t state;
        ::getcontext(&state);
        DescribeContext(state, here);
        request.threadId = win32::GetCurrentThreadId();
        request.context = &here;
    }
    // Cleared so that a failed Write that sets no errno is reported as EBUSY and not as a stale
    // earlier error.
    errno = 0;
    if (!DumpWriter::Write(fd, request)) {
        win32::SetLastError(errno ? static_cast<DWORD>(errno) : static_cast<DWORD>(EBUSY));
        return win32::FALSE;
    }
    return win32::TRUE;
}

}  // namespace dbghelp
