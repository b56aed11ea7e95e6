#include "BaseComponents/Exception.h"

#include "BaseComponents/CodePage.h"

namespace common {

SourceLocation::SourceLocation(const char* file, int line) : file(ToWide(file)), line(line) {}

std::wstring SourceLocation::Format() const {
    return (format(L"%s(%d): ") % file % line).str();
}

exception::exception(std::wstring message) : m_message(std::move(message)) {}

exception::exception(const exception& other) : std::exception(other), m_message(other.GetMessage()) {}

exception& exception::operator=(const exception& other) {
    if (this != &other) {
        m_message = other.GetMessage();
        m_narrow.clear();
    }
    return *this;
}

const char* exception::what() const noexcept {
    if (m_narrow.empty()) {
        try {
            const std::wstring message = GetMessage();
            if (!message.empty()) {
                m_narrow = ToAnsi(message);
            }
        } catch (const std::exception& e) {
            // An unfinished format or unconvertible text: say so rather than throw from what().
            m_narrow = e.what();
        }
    }
    return m_narrow.c_str();
}

std::wstring exception::GetMessage() const { return m_message; }

formated_exception::formated_exception(const wchar_t* text)
    : exception(L"unknown"), m_format(text) {}

formated_exception::formated_exception(const std::wstring& text)
    : exception(L"unknown"), m_format(text) {}

formated_exception::formated_exception(const formated_exception& other)
    : exception(L"unknown"), m_format(other.m_format) {}

formated_exception& formated_exception::operator=(const formated_exception& other) {
    // The base message stays "unknown": an unfinished format has no text to copy yet.
    m_format = other.m_format;
    ClearNarrow();
    return *this;
}

std::wstring formated_exception::GetMessage() const { return m_format.str(); }

failure::failure(const SourceLocation& where, const std::wstring& text)
    : formated_exception(EscapeFormat(where.Format()) + text) {}

}  // namespace common
