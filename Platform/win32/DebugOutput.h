#pragma once
// Debugger output. Text goes to stderr unless a sink is installed (tests capture it that way).

#include <functional>
#include <string>

namespace win32 {

void OutputDebugStringW(const wchar_t* text);

// Installs a receiver for debugger output; an empty function restores stderr.
void SetDebugOutputSink(std::function<void(const std::wstring&)> sink);

}  // namespace win32
