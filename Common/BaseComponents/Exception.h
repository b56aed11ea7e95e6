#pragma once
// The exception family through which every failure of the program travels.

#include <exception>
#include <string>
#include <type_traits>

#include "BaseComponents/Format.h"

namespace common {

struct SourceLocation {
    SourceLocation(const char* file, int line);
    SourceLocation(std::wstring file, int line) : file(std::move(file)), line(line) {}

    // "%s(%d): " with the file and the line.
    std::wstring Format() const;

    std::wstring file;
    int line;
};

class exception : public std::exception {
public:
    explicit exception(std::wstring message);
    exception(const exception& other);
    exception& operator=(const exception& other);
    ~exception() override = default;

    // The message in the ANSI code page; converted once, again after every further `%`.
    const char* what() const noexcept override;
    virtual std::wstring GetMessage() const;

protected:
    void ClearNarrow() { m_narrow.clear(); }

private:
    std::wstring m_message;
    mutable std::string m_narrow;
};

class formated_exception : public exception {
public:
    explicit formated_exception(const wchar_t* text);
    explicit formated_exception(const std::wstring& text);
    formated_exception(const formated_exception& other);
    formated_exception& operator=(const formated_exception& other);

    std::wstring GetMessage() const override;

    template <class T>
    void FeedArgument(const T& value) {
        ClearNarrow();
        m_format % value;
    }

private:
    format m_format;
};

class failure : public formated_exception {
public:
    explicit failure(const wchar_t* text) : formated_exception(text) {}
    explicit failure(const std::wstring& text) : formated_exception(text) {}
    // The message starts with the location's "file(line): " prefix; only the text's own
    // placeholders take arguments.
    failure(const SourceLocation& where, const std::wstring& text);
};

// Feeds one argument and keeps the exception's own type, so `throw failure(...) % x` throws a
// failure, not a slice of it.
template <class E, class T>
    requires std::is_base_of_v<formated_exception, std::remove_cvref_t<E>>
std::remove_cvref_t<E>& operator%(E&& e, const T& value) {
    e.FeedArgument(value);
    return e;
}

}  // namespace common

// The location of the throwing line, for common::failure.
#define COMMON_HERE ::common::SourceLocation(__FILE__, __LINE__)
