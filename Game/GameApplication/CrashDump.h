#pragma once
// The handler of faults and exceptions that nothing else handles: a minidump of the process in
// the working folder, named after the build revision, a log line, windowed mode restored and a
// message box, then the process ends.

#include <string>

#include "Platform/dbghelp/DbgHelp.h"

class CrashDump {
public:
    // Takes the dump's file name and the revision text (each at most 255 characters; null keeps
    // the value) and installs Filter for unhandled faults.
    static void Install(const wchar_t* dumpName, const wchar_t* text);
    // The revision text: the dump file's prefix and the dump's comment.
    static void SetText(const wchar_t* text);
    // "<text>_<dump name>", or the dump name alone while there is no text.
    static std::wstring GetFileName();

    // Writes the dump once; a later call returns at once. Always EXCEPTION_EXECUTE_HANDLER.
    static dbghelp::LONG Filter(dbghelp::EXCEPTION_POINTERS* pointers);
};
