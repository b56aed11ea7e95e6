/*
 * Crashes child processes on purpose and reads back the minidumps they leave. A child moves into a
 * temporary folder, prepares a dump or installs a filter that writes one, then faults; the parent
 * checks the signal that ended it, the text it printed and the parsed file. Stack addresses and
 * thread ids known only in the child cross over as printed text, which the parent searches for and
 * converts. The thread about to fault must record its id first, because the filter compares itself
 * with that id. The tests of live dumps and of refused preparations need no crash and run in the
 * test process itself.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "MiniDumpReader.h"
#include "Platform/dbghelp/DbgHelp.h"
#include "Platform/win32/Error.h"
#include "Platform/win32/FileSystem.h"
#include "Platform/win32/MessageBox.h"
#include "Platform/win32/System.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::MiniDumpReader;

// Copied into a local array just before the fault, so finding it in the dump shows that stack
// memory was saved.
constexpr char kMarker[] = "stack-marker-5f3c9a";
// Not const, so it lies in writable data, which is what MiniDumpWithDataSegs is expected to save.
// The parent looks it up by its own address of the array, which relies on the child having the
// same address layout.
volatile char g_dataMarker[] = "data-marker-8e1d47";
// Set by the thread that is about to fault and read by the filter, to show that the filter runs on
// that same thread.
std::atomic<unsigned> g_faultingThread{0};

// The address comes through a volatile so that the compiler cannot see the fault coming.
volatile std::uintptr_t g_lowAddress = 0x10;
void WriteToLowAddress() { *reinterpret_cast<volatile int*>(g_lowAddress) = 1; }

void NoteFaultingThread() { g_faultingThread = win32::GetCurrentThreadId(); }

// What the game's filter does, with checks that need the C library: it runs after the signal
// handler has returned, so it may allocate, print and show a message box.
dbghelp::LONG ReportingFilter(dbghelp::EXCEPTION_POINTERS* pointers) {
    // The tests match this line literally, so its wording and the lower-case %x must stay in step
    // with them. The dump is looked up by relative name, which works because the child has already
    // moved into its temporary folder.
    std::fprintf(stderr, "filter code=%x same-thread=%d dump-exists=%d\n",
                 pointers->ExceptionRecord->ExceptionCode,
                 win32::GetCurrentThreadId() == g_faultingThread ? 1 : 0,
                 fs::exists("r1234_VHT.dmp") ? 1 : 0);
    std::fprintf(stderr, "Unhandled exception (dumped)\n");
    win32::MessageBoxW(nullptr, L"Check dump file.", L"Unknown error", win32::MB_ICONERROR);
    return dbghelp::EXCEPTION_EXECUTE_HANDLER;
}

// Faults a second time from within the filter. The line is flushed before that, so that the parent
// can count how often the filter was entered.
dbghelp::LONG FaultingFilter(dbghelp::EXCEPTION_POINTERS*) {
    std::fprintf(stderr, "filter entered\n");
    std::fflush(stderr);
    WriteToLowAddress();
    return dbghelp::EXCEPTION_EXECUTE_HANDLER;
}

// The filter that writes the dump itself, from ordinary code after the signal handler.
dbghelp::LONG DumpingFilter(dbghelp::EXCEPTION_POINTERS* pointers) {
    static wchar_t comment[] = L"r42";
    // The size counts two-byte characters: (3 + 1) * 2 = 8 bytes for "r42" and its terminator,
    // although the array takes 16 bytes where wchar_t has four. The test expects to read the whole
    // text back.
    dbghelp::MINIDUMP_USER_STREAM stream{dbghelp::CommentStreamW, (3 + 1) * 2, comment};
    dbghelp::MINIDUMP_USER_STREAM_INFORMATION streams{1, &stream};
    // The filter runs on the faulting thread, so the current thread id is also the id that belongs
    // with these exception pointers.
    dbghelp::MINIDUMP_EXCEPTION_INFORMATION info{win32::GetCurrentThreadId(), pointers, win32::TRUE};
    win32::HANDLE file = win32::CreateFileW(L"r42_VHT.dmp", win32::GENERIC_READ | win32::GENERIC_WRITE,
                                            win32::FILE_SHARE_READ | win32::FILE_SHARE_WRITE, nullptr,
                                            win32::CREATE_ALWAYS, 0, nullptr);
    const dbghelp::BOOL written = dbghelp::MiniDumpWriteDump(win32::GetCurrentProcess(), win32::GetCurrentProcessId(),
                                                    file, dbghelp::MiniDumpWithDataSegs, &info,
                                                    &streams, nullptr);
    win32::CloseHandle(file);
    // The result reaches the parent as text; the test looks for "written=1" before it opens the
    // file.
    std::fprintf(stderr, "written=%d\n", written);
    return dbghelp::EXCEPTION_EXECUTE_HANDLER;
}

// Prepares the dump as the game does (revision prefix, comment stream sized for two-byte
// characters), installs `filter` and runs `fault` in a child whose working folder is `dir`.
testsupport::ChildResult CrashInChild(const testsupport::TempDir& dir,
                                      const std::function<void()>& fault,
                                      dbghelp::LPTOP_LEVEL_EXCEPTION_FILTER filter = ReportingFilter) {
    return testsupport::RunInChild([&] {
        // Changes the folder of the child alone, so the relative dump name lands in the test's own
        // directory.
        fs::current_path(dir.Path());
        static wchar_t comment[] = L"r1234";
        dbghelp::MINIDUMP_USER_STREAM stream{dbghelp::CommentStreamW, (5 + 1) * 2, comment};
        dbghelp::MINIDUMP_USER_STREAM_INFORMATION streams{1, &stream};
        if (!dbghelp::PrepareCrashDump(L"r1234_VHT.dmp", dbghelp::MiniDumpWithDataSegs, &streams)) {
            // A plain exit leaves the expected signal unset, so a failed preparation shows up as a
            // failed signal check in the parent.
            return 2;
        }
        dbghelp::SetErrorMode(dbghelp::SEM_NOGPFAULTERRORBOX);
        dbghelp::SetUnhandledExceptionFilter(filter);
        // Records the child's main thread. A fault that happens on another thread has to record
        // that thread again first, as the worker test does.
        NoteFaultingThread();
        fault();
        // Reached only if the fault did not end the process; the parent's signal check then fails.
        return 0;
    });
}

MiniDumpReader ReadDump(const fs::path& path) {
    return MiniDumpReader(testsupport::ReadFileBytes(path));
}

// Called from a noexcept lambda in the case table: the exception cannot leave it, so
// std::terminate runs and aborts, whatever handlers surround the child's body.
[[noreturn]] void Throw() { throw std::runtime_error("not caught"); }

// The fault is the point: the undefined-behaviour checker must let it happen.
__attribute__((no_sanitize("undefined"))) int DivideByZero() {
    // Volatile operands keep the compiler from working out the division in advance, so the
    // processor really divides by zero.
    volatile int seven = 7;
    volatile int zero = 0;
    return seven / zero;
}

volatile bool g_forever = true;
// Each call holds at least 4096 bytes, so an 8 MiB stack would run out in fewer than 2048 calls.
// Reading frame[0] after the inner call returns keeps the frame needed and prevents a tail call,
// which would turn the recursion into a loop that never overflows.
int Recurse(int depth) {
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    return g_forever ? Recurse(depth + 1) + frame[0] : 0;
}

// The temporary file is empty, so both mapped pages lie past its end. The mapping itself succeeds,
// and touching byte 100 raises SIGBUS rather than SIGSEGV.
void ReadPastEndOfMappedFile() {
    std::FILE* file = std::tmpfile();
    void* view = mmap(nullptr, 8192, PROT_READ, MAP_PRIVATE, fileno(file), 0);
    std::printf("%d\n", static_cast<volatile char*>(view)[100]);
}

// Follows one crash from end to end: the dump must already exist when the filter runs, the process
// must still end by the original signal, and the file must describe the fault, the thread, the
// comment, the memory and the modules.
TEST(CrashDump, FaultWritesThePreparedDumpThenRunsTheFilterOutsideTheHandler) {
    testsupport::TempDir dir;
    const testsupport::ChildResult child = CrashInChild(dir, [] {
        volatile char marker[sizeof kMarker];
        std::memcpy(const_cast<char*>(marker), kMarker, sizeof kMarker);
        std::fprintf(stderr, "marker=%p\n", static_cast<void*>(const_cast<char*>(marker)));
        WriteToLowAddress();
        // Never reached, but reading the marker after the fault keeps the array in use up to that
        // point.
        std::fprintf(stderr, "%c\n", marker[0]);
    });

    EXPECT_EQ(child.signal, SIGSEGV) << child.output;
    // The three values show the translated exception code, that the filter runs on the faulting
    // thread, and that the dump was given its name before the filter was called.
    EXPECT_NE(child.output.find("filter code=c0000005 same-thread=1 dump-exists=1"), std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("Unhandled exception (dumped)"), std::string::npos);
    EXPECT_NE(child.output.find("Unknown error: Check dump file."), std::string::npos);
    // Only the dump: the file prepared in advance had no name until the fault.
    ASSERT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);

    const MiniDumpReader dump = ReadDump(dir / "r1234_VHT.dmp");
    ASSERT_TRUE(dump.HasHeader());
    // Types 3, 5, 6, 7 and 11 are the thread list, memory list, exception, system information and
    // comment, which the tests here read in detail.
    for (const std::uint32_t type : {3u, 4u, 5u, 6u, 7u, 11u, 15u, 0x47670009u}) {
        EXPECT_TRUE(dump.Stream(type)) << "stream " << type;
    }
    const auto system = *dump.Stream(7);
    EXPECT_EQ(dump.U16(system.rva), 9);  // x86-64

    // The offsets below follow the minidump layout. The exception stream starts with a thread id
    // and padding, so its record begins at 8: code at 8, flags at 12, address at 24, parameter
    // count at 32 and parameters from 40. Fifteen 8-byte parameter slots end at 40 + 120 = 160,
    // where the size and position of the context follow.
    const auto exception = *dump.Stream(6);
    const auto threads = *dump.Stream(3);
    // Signal number and code, as the platform's debuggers read them.
    EXPECT_EQ(dump.U32(exception.rva + 8), std::uint32_t(SIGSEGV));
    // The flags field carries the signal's code: nothing is mapped at address 0x10.
    EXPECT_EQ(dump.U32(exception.rva + 12), std::uint32_t(SEGV_MAPERR));
    // Two parameters: the kind of access, then the address, which is the value held in
    // g_lowAddress.
    EXPECT_EQ(dump.U32(exception.rva + 32), 2u);
    EXPECT_EQ(dump.U64(exception.rva + 40), 1u);  // a write
    EXPECT_EQ(dump.U64(exception.rva + 48), 0x10u);
    ASSERT_EQ(dump.U32(threads.rva), 1u);
    // The thread list is a 4-byte count followed by the entries, each starting with its thread id.
    // The context position is 44 bytes into an entry, hence 4 + 44 below.
    EXPECT_EQ(dump.U32(threads.rva + 4), dump.U32(exception.rva));
    // The exception's context is the thread's, and its instruction pointer is the fault's.
    const std::uint32_t context = dump.U32(threads.rva + 4 + 44);
    // Both streams must point at one and the same context record, not at two copies. Its
    // instruction pointer, at 248, must equal the address in the exception record.
    EXPECT_EQ(dump.U32(exception.rva + 164), context);
    EXPECT_EQ(dump.U32(exception.rva + 160), 1232u);
    EXPECT_EQ(dump.U64(context + 248), dump.U64(exception.rva + 24));

    EXPECT_EQ(dump.Utf16(*dump.Stream(11)), L"r1234");

    // The faulting thread's stack holds the local marker; the data segments hold the global one.
    const std::size_t at = child.output.find("marker=0x");
    ASSERT_NE(at, std::string::npos);
    // Skips the 9 characters of "marker=0x" and reads the rest as hexadecimal up to the first
    // character that is not a digit.
    const std::uint64_t stackMarker = std::stoull(child.output.substr(at + 9), nullptr, 16);
    EXPECT_EQ(dump.Memory(stackMarker, sizeof kMarker).value_or(""), std::string(kMarker, sizeof kMarker));
    const auto data = reinterpret_cast<std::uint64_t>(&g_dataMarker[0]);
    // If the dump does not hold the whole range, the empty fallback differs from the marker and
    // the check fails instead of reading a missing value.
    EXPECT_EQ(dump.Memory(data, sizeof g_dataMarker).value_or(""),
              std::string(const_cast<const char*>(g_dataMarker), sizeof g_dataMarker));

    bool foundSelf = false;
    const fs::path self = fs::read_symlink("/proc/self/exe");
    for (const MiniDumpReader::Module& module : dump.Modules()) {
        if (module.name == self.wstring()) {
            foundSelf = true;
            EXPECT_GT(module.size, 0u);
            // The first four bytes are the signature checked below, so a longer record means that
            // identifying bytes follow it.
            ASSERT_GT(module.cvRecord.size(), 4u);  // with its ELF build id
            std::uint32_t signature = 0;
            std::memcpy(&signature, module.cvRecord.data(), 4);
            EXPECT_EQ(signature, 0x4270454Cu);
        }
    }
    EXPECT_TRUE(foundSelf);
}

// One row of the table below. The fault is a plain function pointer, so a lambda used here must
// not capture anything. The signal is what ends the child and what the dump records; the code is
// what the filter is given.
struct FaultCase {
    const char* name;
    void (*fault)();
    int signal;
    std::uint32_t code;
};

// The same signal can stand for different causes: an overflowing stack gives SIGSEGV with
// 0xC00000FD, while the bad write in the test above gives SIGSEGV with 0xC0000005.
TEST(CrashDump, EachFatalSignalIsDumpedWithItsExceptionCode) {
    const FaultCase cases[] = {
        {"abort", [] { std::abort(); }, SIGABRT, 0x40000015},
        {"uncaught exception", [] { [&]() noexcept { Throw(); }(); }, SIGABRT, 0x40000015},
        {"integer division", [] { std::printf("%d\n", DivideByZero()); }, SIGFPE, 0xC0000094},
        {"illegal instruction", [] { __builtin_trap(); }, SIGILL, 0xC000001D},
        {"bus error", ReadPastEndOfMappedFile, SIGBUS, 0xC0000006},
        {"stack overflow", [] { std::printf("%d\n", Recurse(0)); }, SIGSEGV, 0xC00000FD},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so that the dump of an earlier case, which has the same
        // name, cannot satisfy the checks of this one.
        testsupport::TempDir dir;
        const testsupport::ChildResult child = CrashInChild(dir, c.fault);
        EXPECT_EQ(child.signal, c.signal) << child.output;
        char expected[64];
        // Must print as the filter does: 0xC0000094 becomes "c0000094", without prefix and in
        // lower case. The longest line has 48 characters, which fits with its terminator.
        std::snprintf(expected, sizeof expected, "filter code=%x same-thread=1 dump-exists=1", c.code);
        EXPECT_NE(child.output.find(expected), std::string::npos) << child.output;
        const MiniDumpReader dump = ReadDump(dir / "r1234_VHT.dmp");
        ASSERT_TRUE(dump.HasHeader());
        EXPECT_EQ(dump.U32(dump.Stream(6)->rva + 8), std::uint32_t(c.signal));
        // The stack of the thread is there even when it overflowed.
        EXPECT_GT(dump.U32(dump.Stream(3)->rva + 4 + 32), 0u);
    }
}

TEST(CrashDump, FaultOnAnotherThreadIsReportedForThatThread) {
    testsupport::TempDir dir;
    const testsupport::ChildResult child = CrashInChild(dir, [] {
        std::thread worker([] {
            // Replaces the main thread's id, recorded before the fault function was called. Thus
            // same-thread=1 can only come from a filter running on the worker.
            NoteFaultingThread();
            std::fprintf(stderr, "worker=%u\n", win32::GetCurrentThreadId());
            WriteToLowAddress();
        });
        worker.join();
    });
    EXPECT_EQ(child.signal, SIGSEGV);
    EXPECT_NE(child.output.find("same-thread=1 dump-exists=1"), std::string::npos) << child.output;
    const std::size_t at = child.output.find("worker=");
    ASSERT_NE(at, std::string::npos);
    const MiniDumpReader dump = ReadDump(dir / "r1234_VHT.dmp");
    // The exception stream opens with the thread id, which must be the number the worker printed
    // after the 7 characters of "worker=".
    EXPECT_EQ(dump.U32(dump.Stream(6)->rva), std::stoul(child.output.substr(at + 7)));
}

// The dump is complete before the filter starts, so it must survive a filter that crashes. The
// second fault must end the process and not enter the filter again.
TEST(CrashDump, FaultInsideTheFilterEndsTheProcessAtOnce) {
    testsupport::TempDir dir;
    const testsupport::ChildResult child = CrashInChild(dir, WriteToLowAddress, FaultingFilter);
    EXPECT_EQ(child.signal, SIGSEGV);
    const std::size_t first = child.output.find("filter entered");
    ASSERT_NE(first, std::string::npos) << child.output;
    // Searching from one past the first match finds any second entry.
    EXPECT_EQ(child.output.find("filter entered", first + 1), std::string::npos) << child.output;
    EXPECT_TRUE(ReadDump(dir / "r1234_VHT.dmp").HasHeader());
}

TEST(CrashDump, FilterCanWriteTheDumpOfTheFaultItself) {
    testsupport::TempDir dir;
    // Does not go through CrashInChild, because that would prepare a dump; here the file can come
    // only from the filter.
    const testsupport::ChildResult child = testsupport::RunInChild([&] {
        fs::current_path(dir.Path());
        dbghelp::SetUnhandledExceptionFilter(DumpingFilter);
        NoteFaultingThread();
        std::fprintf(stderr, "thread=%u\n", g_faultingThread.load());
        std::printf("%d\n", DivideByZero());
        return 0;
    });
    EXPECT_EQ(child.signal, SIGFPE);
    ASSERT_NE(child.output.find("written=1"), std::string::npos) << child.output;
    const MiniDumpReader dump = ReadDump(dir / "r42_VHT.dmp");
    ASSERT_TRUE(dump.HasHeader());
    EXPECT_EQ(dump.U32(dump.Stream(6)->rva + 8), std::uint32_t(SIGFPE));
    // The signal's code must also survive this route: a division by zero gives FPE_INTDIV in the
    // flags field.
    EXPECT_EQ(dump.U32(dump.Stream(6)->rva + 12), std::uint32_t(FPE_INTDIV));
    const std::size_t at = child.output.find("thread=");
    EXPECT_EQ(dump.U32(dump.Stream(6)->rva), std::stoul(child.output.substr(at + 7)));
    // The faulting thread must also be the first entry of the thread list.
    EXPECT_EQ(dump.U32(dump.Stream(3)->rva + 4), std::stoul(child.output.substr(at + 7)));
    EXPECT_EQ(dump.Utf16(*dump.Stream(11)), L"r42");
}

TEST(CrashDump, OrdinaryCodeDumpsItsOwnThreadAndOnlyThisProcess) {
    testsupport::TempDir dir;
    const std::wstring name = (dir / "live.dmp").wstring();
    win32::HANDLE file = win32::CreateFileW(name.c_str(), win32::GENERIC_WRITE, 0, nullptr,
                                            win32::CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, win32::INVALID_HANDLE_VALUE);
    const win32::HANDLE process = win32::GetCurrentProcess();
    const dbghelp::DWORD pid = win32::GetCurrentProcessId();
    // Three calls that must be refused: the id of another process, a process handle in place of
    // the file, and a non-null callback argument, for which any address serves. The valid call
    // then uses the same file.
    EXPECT_FALSE(dbghelp::MiniDumpWriteDump(process, pid + 1, file, dbghelp::MiniDumpNormal, nullptr,
                                            nullptr, nullptr));
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(dbghelp::MiniDumpWriteDump(process, pid, process, dbghelp::MiniDumpNormal, nullptr,
                                            nullptr, nullptr));
    EXPECT_FALSE(dbghelp::MiniDumpWriteDump(process, pid, file, dbghelp::MiniDumpNormal, nullptr,
                                            nullptr, &name));
    ASSERT_TRUE(dbghelp::MiniDumpWriteDump(process, pid, file, dbghelp::MiniDumpNormal, nullptr,
                                           nullptr, nullptr));
    // Closed before reading, since the file was opened with no sharing.
    win32::CloseHandle(file);

    const MiniDumpReader dump = ReadDump(dir / "live.dmp");
    ASSERT_TRUE(dump.HasHeader());
    EXPECT_FALSE(dump.Stream(6));  // no exception
    ASSERT_TRUE(dump.Stream(3));
    EXPECT_EQ(dump.U32(dump.Stream(3)->rva + 4), win32::GetCurrentThreadId());
    // The stack memory starts near this frame.
    int local = 0;
    // Offset 24 of the thread entry is the lowest saved stack address. Stacks grow downwards, so
    // this frame lies at or above it. Were it below, the unsigned difference would wrap to a huge
    // value and fail the second check too.
    const std::uint64_t start = dump.U64(dump.Stream(3)->rva + 4 + 24);
    const auto here = reinterpret_cast<std::uint64_t>(&local);
    EXPECT_LE(start, here);
    EXPECT_LT(here - start, 65536u);
}

// Only the latest preparation counts: the first name must never appear, and the second must take
// the place of the file already there. No filter is installed, so the dump cannot depend on one.
TEST(CrashDump, PreparingAgainRenamesTheDumpAndReplacesAnOlderFile) {
    testsupport::TempDir dir;
    dir.Write("r7_VHT.dmp", "an old dump");
    const testsupport::ChildResult child = testsupport::RunInChild([&] {
        fs::current_path(dir.Path());
        if (!dbghelp::PrepareCrashDump(L"VHT.dmp", dbghelp::MiniDumpNormal, nullptr)) {
            return 2;
        }
        static wchar_t comment[] = L"r7";
        // Here the size is that of the wchar_t array, 3 * 4 = 12 bytes on Linux, not the 6 that
        // two-byte characters would take. The text must come back as "r7" either way, so both ways
        // of stating the size have to be accepted.
        dbghelp::MINIDUMP_USER_STREAM stream{dbghelp::CommentStreamW, sizeof comment, comment};
        dbghelp::MINIDUMP_USER_STREAM_INFORMATION streams{1, &stream};
        if (!dbghelp::PrepareCrashDump(L"r7_VHT.dmp", dbghelp::MiniDumpNormal, &streams)) {
            return 3;
        }
        WriteToLowAddress();
        return 0;
    });
    EXPECT_EQ(child.signal, SIGSEGV) << child.output;
    EXPECT_FALSE(fs::exists(dir / "VHT.dmp"));
    const MiniDumpReader dump = ReadDump(dir / "r7_VHT.dmp");
    ASSERT_TRUE(dump.HasHeader());
    EXPECT_EQ(dump.Utf16(*dump.Stream(11)), L"r7");
    // Without data segments the memory list holds only the stack.
    EXPECT_EQ(dump.U32(dump.Stream(5)->rva), 1u);
}

// Preparation has to report failure early, while the program can still react: for a missing
// folder, an empty name, a name that ends in a slash, and a user stream too large.
TEST(CrashDump, PreparationRefusesWhatItCannotWrite) {
    testsupport::TempDir dir;
    const std::wstring missing = (dir / "no-such-folder" / "VHT.dmp").wstring();
    EXPECT_FALSE(dbghelp::PrepareCrashDump(missing.c_str(), dbghelp::MiniDumpNormal, nullptr));
    EXPECT_FALSE(dbghelp::PrepareCrashDump(L"", dbghelp::MiniDumpNormal, nullptr));
    EXPECT_FALSE(dbghelp::PrepareCrashDump((dir.Path().wstring() + L"/").c_str(),
                                           dbghelp::MiniDumpNormal, nullptr));
    // One byte over the limit, to test the boundary itself.
    std::string big(dbghelp::kMaxUserStreamBytes + 1, 'x');
    dbghelp::MINIDUMP_USER_STREAM stream{0x10000, static_cast<dbghelp::ULONG>(big.size()), big.data()};
    dbghelp::MINIDUMP_USER_STREAM_INFORMATION streams{1, &stream};
    const std::wstring name = (dir / "VHT.dmp").wstring();
    EXPECT_FALSE(dbghelp::PrepareCrashDump(name.c_str(), dbghelp::MiniDumpNormal, &streams));
    // The same name without the stream succeeds, which shows that the refusal before it was due to
    // the stream's size and not to the path.
    EXPECT_TRUE(dbghelp::PrepareCrashDump(name.c_str(), dbghelp::MiniDumpNormal, nullptr));
}

}  // namespace
