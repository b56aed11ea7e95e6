#pragma once
// common::format: printf-style wide formatting with arguments fed one at a time.
// Feeding more arguments than the text expects, or asking for the text before every expected
// argument was fed, throws the formatting library's exception.

#include <boost/format.hpp>

#include <string>
#include <string_view>
#include <type_traits>

namespace common {

std::wstring FromAnsi(const char* p, size_t n);

// The text with every '%' doubled, so that as a format text it stands for itself.
std::wstring EscapeFormat(const std::wstring& text);

class format {
public:
    explicit format(const wchar_t* text);
    explicit format(const std::wstring& text);
    virtual ~format() = default;

    format(const format&) = default;
    format& operator=(const format&) = default;

    template <class T>
    format& operator%(const T& value) {
        Feed(value);
        return *this;
    }

    std::wstring str() const { return m_format.str(); }

    int ExpectedArgs() const { return m_format.expected_args(); }
    int FedArgs() const { return m_format.fed_args(); }

protected:
    template <class T>
    void Feed(const T& value) {
        using V = std::decay_t<T>;
        if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
            FeedNarrow(value);
        } else if constexpr (std::is_same_v<V, std::string> ||
                             std::is_same_v<V, std::string_view>) {
            m_format % FromAnsi(value.data(), value.size());
        } else if constexpr (std::is_same_v<V, bool>) {
            m_format % static_cast<int>(value);
        } else {
            m_format % value;
        }
    }

private:
    void FeedNarrow(const char* text);

    boost::wformat m_format;
};

}  // namespace common
