#include "BaseComponents/CodePage.h"

#include <climits>
#include <cstring>

#include "Platform/win32/CodePage.h"
#include "Platform/win32/Error.h"

namespace common {
namespace {

int CheckedLength(size_t n) {
    if (n > static_cast<size_t>(INT_MAX)) {
        throw bad_cast();
    }
    return static_cast<int>(n);
}

}  // namespace

void NarrowToWide(const char* bytes, size_t count, std::wstring& out, unsigned int codePage) {
    if (count == 0) {
        out.clear();
        return;
    }
    const int length = CheckedLength(count);
    const int n = win32::MultiByteToWideChar(codePage, 0, bytes, length, nullptr, 0);
    std::wstring result;
    if (n > 0) {
        result.resize(static_cast<size_t>(n));
        win32::MultiByteToWideChar(codePage, 0, bytes, length, result.data(), n);
    } else if (win32::GetLastError() != win32::ERROR_SUCCESS) {
        throw bad_cast();
    }
    out = std::move(result);
}

std::string WideToNarrow(const std::wstring& text, unsigned int codePage) {
    if (text.empty()) {
        return {};
    }
    const int length = CheckedLength(text.size());
    const int n =
        win32::WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string result;
    if (n > 0) {
        result.resize(static_cast<size_t>(n));
        win32::WideCharToMultiByte(codePage, 0, text.data(), length, result.data(), n, nullptr,
                                   nullptr);
    } else if (win32::GetLastError() != win32::ERROR_SUCCESS) {
        throw bad_cast();
    }
    return result;
}

std::string ToAnsi(const std::wstring& text) { return WideToNarrow(text, CodePageAnsi); }

std::wstring ToWide(const char* text) {
    return text ? FromAnsi(text, std::strlen(text)) : std::wstring();
}

std::wstring FromAnsi(const char* p, size_t n) {
    std::wstring out;
    if (p != nullptr && n != 0) {
        NarrowToWide(p, n, out, CodePageAnsi);
    }
    return out;
}

}  // namespace common
