/*
 * Crashes child processes on purpose and reads what they leave behind: the dump, the log line, the
 * message and the signal that ended them. The child takes the fault so that the test process
 * survives to inspect the files. The filter is then called directly in the test process, where a
 * message box observer and a small renderer make its side effects visible. The dump name is state
 * behind CrashDump's static functions, so each test calls Install before it looks at a name.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "BaseComponents/Log.h"
#include "Engine/ConsoleRenderer.h"
#include "Game/GameApplication/CrashDump.h"
#include "Platform/MiniDumpReader.h"
#include "Platform/win32/MessageBox.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Volatile makes the compiler load the address at run time instead of reasoning about a store to a
// constant. Address 16 lies in the first page, which is normally unmapped, so the write faults.
volatile std::uintptr_t g_lowAddress = 0x10;

// A renderer that runs full screen until it is toggled.
class FullscreenRenderer : public render::ConsoleRenderer {
public:
    void ToggleWindowed() override { m_windowedNow = !m_windowedNow; }
    bool IsWindowed() const override { return m_windowedNow; }

private:
    // Starts full screen, so one toggle makes IsWindowed true and a second would undo it, which
    // the last check on the renderer would notice.
    bool m_windowedNow = false;
};

using testsupport::CountOf;

TEST(CrashDumpHandler, UnhandledFaultWritesTheRevisionNamedDumpLogsAndTellsTheUser) {
    struct Case {
        const char* name;
        int signal;
        std::function<void()> fault;
    };
    const Case cases[] = {
        {"access violation", SIGSEGV,
         [] { *reinterpret_cast<volatile int*>(g_lowAddress) = 1; }},
        // Escaping a thread's function: nothing catches it on the way to the end of the process.
        {"uncaught exception", SIGABRT,
         [] { std::thread([] { throw std::runtime_error("not caught"); }).join(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const testsupport::ChildResult child = testsupport::RunInChild([&] {
            fs::current_path(dir.Path());
            CrashDump::Install(L"VHT.dmp", nullptr);
            debug::LogFile::Instance().Open(L"game.log");
            // The revision becomes known later in start-up.
            CrashDump::SetText(L"r1234");
            c.fault();
            return 0;
        });

        EXPECT_EQ(child.signal, c.signal) << child.output;
        EXPECT_NE(child.output.find("Unknown error: Check dump file."), std::string::npos)
            << child.output;
        // SetText ran after Install but before the fault, so the name is put together from both:
        // r1234 and VHT.dmp give r1234_VHT.dmp, and the bare name must not appear.
        EXPECT_FALSE(fs::exists(dir / "VHT.dmp"));
        const testsupport::MiniDumpReader dump(testsupport::ReadFileBytes(dir / "r1234_VHT.dmp"));
        ASSERT_TRUE(dump.HasHeader());
        ASSERT_TRUE(dump.Stream(11));
        EXPECT_EQ(dump.Utf16(*dump.Stream(11)), L"r1234");
        EXPECT_TRUE(dump.Stream(6));
        EXPECT_EQ(CountOf(testsupport::ReadFileBytes(dir / "game.log"),
                          "Unhandled exception (dumped)"),
                  1u);
    }
}

TEST(CrashDumpHandler, FilterWritesOnceUnderTheBareNameWithoutRevisionAndLeavesFullscreen) {
    testsupport::TempDir dir;
    const fs::path previous = fs::current_path();
    fs::current_path(dir.Path());
    FullscreenRenderer renderer;
    render::g_renderer = &renderer;
    int boxes = 0;
    win32::SetMessageBoxObserver([&](const win32::MessageBoxRecord& box) {
        ++boxes;
        // Checked inside the observer, because the switch to windowed has to come before the box
        // is shown, not merely by the time the filter returns.
        EXPECT_TRUE(renderer.IsWindowed());
        EXPECT_EQ(box.text, L"Check dump file.");
        EXPECT_EQ(box.caption, L"Unknown error");
        EXPECT_EQ(box.type, win32::MB_ICONERROR);
    });
    CrashDump::Install(L"VHT.dmp", nullptr);
    EXPECT_EQ(CrashDump::GetFileName(), L"VHT.dmp");

    // Called from ordinary code nothing has been written yet: the filter writes the dump itself.
    EXPECT_EQ(CrashDump::Filter(nullptr), dbghelp::EXCEPTION_EXECUTE_HANDLER);
    const testsupport::MiniDumpReader dump(testsupport::ReadFileBytes(dir / "VHT.dmp"));
    EXPECT_TRUE(dump.HasHeader());
    EXPECT_EQ(dump.Utf16(*dump.Stream(11)), L"");
    // With the first dump gone, a file found after the second call could only come from that call.
    fs::remove(dir / "VHT.dmp");

    EXPECT_EQ(CrashDump::Filter(nullptr), dbghelp::EXCEPTION_EXECUTE_HANDLER);
    EXPECT_FALSE(fs::exists(dir / "VHT.dmp"));
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(renderer.IsWindowed());
    // The observer captures locals by reference and the global points at a renderer on the stack,
    // so both are cleared before the test returns.
    win32::SetMessageBoxObserver(nullptr);
    render::g_renderer = nullptr;
    fs::current_path(previous);
}

// Each part is cut separately: 300 characters become 255 on either side of the underscore, 511 in
// all.
TEST(CrashDumpHandler, NamesAreCutAt255Characters) {
    CrashDump::Install(std::wstring(300, L'd').c_str(), std::wstring(300, L'r').c_str());
    EXPECT_EQ(CrashDump::GetFileName(), std::wstring(255, L'r') + L"_" + std::wstring(255, L'd'));
}

}  // namespace
