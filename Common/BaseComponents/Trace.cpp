/*
 * Sends a text without arguments to the debugger from the constructor, because no operator%
 * follows to trigger the output.
 */
#include "BaseComponents/Trace.h"

#include "Platform/win32/DebugOutput.h"

namespace debug {

trace::trace(const wchar_t* text) : common::format(text) {
    if (ExpectedArgs() == 0) {
        Output();
    }
}

trace::trace(const std::wstring& text) : trace(text.c_str()) {}

void trace::Output() const { win32::OutputDebugStringW(str().c_str()); }

}  // namespace debug
