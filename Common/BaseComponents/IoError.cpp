/*
 * Builds the message of a file error from the path, the kind text that each derived class supplies
 * and, for a nonzero code, the system's own description. The base exception's text "unknown" is
 * not used by this GetMessage.
 */
#include "BaseComponents/IoError.h"

#include "Platform/win32/Error.h"

namespace common {

io_error::io_error(std::wstring path, int code)
    : exception(L"unknown"), m_path(std::move(path)), m_code(code) {}

std::wstring io_error::GetMessage() const {
    if (m_code == 0) {
        return (format(L"%s\n%s") % m_path % GetKindText()).str();
    }
    wchar_t text[1024];
    // No insert arguments are passed, so the flag makes the system leave marks such as %1 in its
    // text. If it finds no text, `length` is 0 and the code is still shown.
    const win32::DWORD length = win32::FormatMessageW(
        win32::FORMAT_MESSAGE_FROM_SYSTEM | win32::FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<win32::DWORD>(m_code), 0, text, 1024, nullptr);
    return (format(L"%s\n%s\n%s (%d)") % m_path % GetKindText() % std::wstring(text, length) %
            m_code)
        .str();
}

std::wstring read_write_error::GetKindText() const { return L"ReadWrite error"; }
std::wstring file_open_error::GetKindText() const { return L"FileOpen error"; }
std::wstring file_not_found_error::GetKindText() const { return L"File not found"; }
std::wstring path_not_found_error::GetKindText() const { return L"Path not found"; }
std::wstring access_violation_error::GetKindText() const { return L"Access violation"; }
std::wstring unsupported_error::GetKindText() const { return L"Unsupported"; }
std::wstring unknown_error::GetKindText() const { return L"Unknown error"; }

}  // namespace common
