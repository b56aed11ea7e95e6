// The program's entry point.

#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "Game/GameApplication/CrashDump.h"
#include "Game/GameApplication/GameApplication.h"
#include "Platform/win32/Resources.h"
#include "Platform/win32/Window.h"

// The command line is not read.
int wWinMain(win32::HINSTANCE instance, win32::HINSTANCE /*previous*/, wchar_t* /*commandLine*/,
             int showCommand) {
    CrashDump::Install(L"VHT.dmp", nullptr);
    GameApplication& application = GameApplication::Instance();
    try {
        application.Init(instance, showCommand);
        application.Run();
        const int exitCode = application.Exit();
        debug::LogFormatLine(common::format(L"Exit code %d") % exitCode);
        return exitCode;
    } catch (const common::exception& failure) {
        // A failure the program knows of (a missing file, a folder it cannot make): the user
        // reads why, and no dump is written for it.
        return application.Fail(failure);
    } catch (...) {
        application.OnUnhandledException();
        debug::WriteLogLine(L"Unhandled exception");
        // On to the crash-dump handler, which writes the dump and tells the user.
        throw;
    }
}

int main() {
    return wWinMain(win32::GetModuleHandleW(nullptr), nullptr, nullptr, win32::SW_SHOWDEFAULT);
}
