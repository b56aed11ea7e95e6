#pragma once
// The minidump writer behind MiniDumpWriteDump and the crash handler. Writing is safe inside a
// signal handler: raw system calls only, no allocation, no locks. What needs the C library
// (processor and system facts, working memory) is gathered beforehand by Prepare.

#include <cstddef>
#include <cstdint>

#include "Platform/dbghelp/DbgHelp.h"

namespace dbghelp {

class DumpWriter {
public:
    // A user stream whose bytes are stored as they are (comment text already UTF-16).
    struct RawStream {
        std::uint32_t type;
        std::uint32_t size;
        const void* bytes;
    };

    struct Request {
        std::uint32_t threadId = 0;
        const CONTEXT* context = nullptr;            // the dumped thread's registers
        const EXCEPTION_RECORD* exception = nullptr; // null: no exception stream
        MINIDUMP_TYPE type = MiniDumpNormal;
        const RawStream* streams = nullptr;
        std::uint32_t streamCount = 0;
    };

    // Gathers the system facts and maps the working memory once; later calls do nothing.
    // Not safe in a signal handler. Returns false when the working memory cannot be mapped.
    static bool Prepare();

    // Writes the dump into `fd` from offset 0. Needs Prepare. Returns false on a write error.
    static bool Write(int fd, const Request& request);

    // Copies the caller's user streams into `bytes` (comment text becomes UTF-16 there) and
    // describes them in `streams`. False when there are more than kMaxUserStreams or their bytes
    // do not fit. Not needed inside a signal handler, but it does not allocate either.
    static bool CopyUserStreams(const MINIDUMP_USER_STREAM_INFORMATION* info, std::uint8_t* bytes,
                                std::size_t capacity, RawStream* streams, std::uint32_t& count);
};

}  // namespace dbghelp
