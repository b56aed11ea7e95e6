#pragma once
// common::msgbox: a format shown in a task-modal message box as soon as its last expected
// argument has been fed (at once when it expects none), when its show flag is set.

#include <string>

#include "BaseComponents/Format.h"
#include "Platform/win32/Types.h"

namespace common {

class exception;

class msgbox : public format {
public:
    static constexpr unsigned TaskModal = 0x2000;
    static constexpr unsigned IconInformation = 0x40;

    msgbox(const wchar_t* text, const std::wstring& caption = L"",
           unsigned style = IconInformation, win32::HWND owner = nullptr, bool show = true);
    msgbox(const exception& e, const std::wstring& caption = L"",
           unsigned style = IconInformation, win32::HWND owner = nullptr, bool show = true);

    template <class T>
    msgbox& operator%(const T& value) {
        Feed(value);
        if (m_show && ++m_fed == ExpectedArgs()) {
            Show();
        }
        return *this;
    }

    int Show();
    int Result() const { return m_result; }

private:
    void ShowIfComplete();

    win32::HWND m_owner;
    std::wstring m_caption;
    unsigned m_style;
    bool m_show;
    int m_fed = 0;
    int m_result = 0;
};

}  // namespace common
