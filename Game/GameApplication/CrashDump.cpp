#include "Game/GameApplication/CrashDump.h"

#include "BaseComponents/Log.h"
#include "Engine/Renderer.h"
#include "Platform/win32/FileSystem.h"
#include "Platform/win32/MessageBox.h"
#include "Platform/win32/System.h"

namespace {

constexpr std::size_t kMaxText = 255;

struct DumpState {
    std::wstring dumpName = L"crash.dmp";
    std::wstring text;
    bool prepared = false;
    bool dumped = false;
};

DumpState& State() {
    static DumpState state;
    return state;
}

std::wstring Truncated(const wchar_t* value) {
    std::wstring text(value);
    if (text.size() > kMaxText) {
        text.resize(kMaxText);
    }
    return text;
}

// The comment stream: the revision as wide text, sized as two-byte characters with the
// terminator, as the dump format stores it.
dbghelp::MINIDUMP_USER_STREAM CommentStream(std::wstring& text) {
    return {dbghelp::CommentStreamW, static_cast<dbghelp::ULONG>((text.size() + 1) * 2),
            text.data()};
}

// A fault writes the dump into a file opened now, so that a corrupted heap cannot keep it from
// being written; the filter writes it itself only when that was not possible.
void Prepare() {
    DumpState& state = State();
    dbghelp::MINIDUMP_USER_STREAM stream = CommentStream(state.text);
    dbghelp::MINIDUMP_USER_STREAM_INFORMATION streams{1, &stream};
    state.prepared = dbghelp::PrepareCrashDump(CrashDump::GetFileName().c_str(),
                                               dbghelp::MiniDumpWithDataSegs, &streams) != 0;
}

bool FileExists(const std::wstring& name) {
    win32::FileStatus status;
    return win32::_wstat64(name.c_str(), &status) == 0;
}

void WriteDump(dbghelp::EXCEPTION_POINTERS* pointers) {
    DumpState& state = State();
    const std::wstring name = CrashDump::GetFileName();
    dbghelp::MINIDUMP_EXCEPTION_INFORMATION info{win32::GetCurrentThreadId(), pointers, win32::TRUE};
    dbghelp::MINIDUMP_USER_STREAM stream = CommentStream(state.text);
    dbghelp::MINIDUMP_USER_STREAM_INFORMATION streams{1, &stream};
    win32::HANDLE file = win32::CreateFileW(
        name.c_str(), win32::GENERIC_READ | win32::GENERIC_WRITE,
        win32::FILE_SHARE_READ | win32::FILE_SHARE_WRITE, nullptr, win32::CREATE_ALWAYS, 0, nullptr);
    // A file that cannot be created fails the dump call; nothing reports it.
    dbghelp::MiniDumpWriteDump(win32::GetCurrentProcess(), win32::GetCurrentProcessId(), file,
                               dbghelp::MiniDumpWithDataSegs, pointers ? &info : nullptr,
                               &streams, nullptr);
    if (file != win32::INVALID_HANDLE_VALUE) {
        win32::CloseHandle(file);
    }
}

}  // namespace

void CrashDump::Install(const wchar_t* dumpName, const wchar_t* text) {
    DumpState& state = State();
    if (dumpName) {
        state.dumpName = Truncated(dumpName);
    }
    if (text) {
        state.text = Truncated(text);
    }
    dbghelp::SetErrorMode(dbghelp::SEM_NOGPFAULTERRORBOX);
    dbghelp::SetUnhandledExceptionFilter(&CrashDump::Filter);
    Prepare();
}

void CrashDump::SetText(const wchar_t* text) {
    if (text) {
        State().text = Truncated(text);
        Prepare();
    }
}

std::wstring CrashDump::GetFileName() {
    const DumpState& state = State();
    return state.text.empty() ? state.dumpName : state.text + L"_" + state.dumpName;
}

dbghelp::LONG CrashDump::Filter(dbghelp::EXCEPTION_POINTERS* pointers) {
    DumpState& state = State();
    if (state.dumped) {
        return dbghelp::EXCEPTION_EXECUTE_HANDLER;
    }
    if (!state.prepared || !FileExists(GetFileName())) {
        WriteDump(pointers);
    }
    state.dumped = true;
    debug::WriteLogLine(L"Unhandled exception (dumped)");
    // The box must be seen: a fullscreen game would cover it.
    render::LeaveFullscreen();
    win32::MessageBoxW(nullptr, L"Check dump file.", L"Unknown error", win32::MB_ICONERROR);
    return dbghelp::EXCEPTION_EXECUTE_HANDLER;
}
