#pragma once
// A line for a fault in data that shows every time the data is used (a desc's missing part, a
// mission's missing optional file): the log says it once, not at every use.

#include <string>

namespace debug {

// Writes the line (as WriteLogLine does) only the first time the program asks for it.
void WriteLogLineOnce(const std::wstring& line);

}  // namespace debug
