/*
 * Remembers every line asked for, compared by exact text, and releases the lock before the log is
 * written.
 */
#include "BaseComponents/LogOnce.h"

#include <mutex>
#include <set>

#include "BaseComponents/Log.h"

namespace debug {

void WriteLogLineOnce(const std::wstring& line) {
    static std::mutex lock;
    static std::set<std::wstring> written;
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (!written.insert(line).second) {
            return;
        }
    }
    WriteLogLine(line);
}

}  // namespace debug
