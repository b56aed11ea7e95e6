/*
 * Sends debug text to an installed sink or, without one, to stderr as UTF-8. Both entry points
 * share one lock, which stays held while the sink runs, so a sink must not call back into either
 * of them.
 */
#include "Platform/win32/DebugOutput.h"

#include <cstdio>
#include <mutex>

#include "Platform/win32/CodePage.h"

namespace win32 {
namespace {

std::mutex& SinkLock() {
    static std::mutex lock;
    return lock;
}

std::function<void(const std::wstring&)>& Sink() {
    static std::function<void(const std::wstring&)> sink;
    return sink;
}

}  // namespace

void OutputDebugStringW(const wchar_t* text) {
    if (text == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> guard(SinkLock());
    if (Sink()) {
        Sink()(text);
        return;
    }
    // A length of -1 makes the count include the terminator, so `bytes` has room for it.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        return;
    }
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), n, nullptr, nullptr);
    std::fputs(bytes.c_str(), stderr);
}

void SetDebugOutputSink(std::function<void(const std::wstring&)> sink) {
    std::lock_guard<std::mutex> guard(SinkLock());
    Sink() = std::move(sink);
}

}  // namespace win32
