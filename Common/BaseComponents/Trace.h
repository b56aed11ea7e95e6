#pragma once
// debug::trace: a format that sends its text to the debugger output as soon as its last
// expected argument has been fed (at once when it expects none).

#include "BaseComponents/Format.h"

namespace debug {

class trace : public common::format {
public:
    explicit trace(const wchar_t* text);
    explicit trace(const std::wstring& text);

    template <class T>
    trace& operator%(const T& value) {
        Feed(value);
        if (++m_fed == ExpectedArgs()) {
            Output();
        }
        return *this;
    }

    void Output() const;

private:
    int m_fed = 0;
};

}  // namespace debug
