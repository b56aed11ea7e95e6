/*
 * Shows a formatted text in a message box, from the constructor if no arguments are expected,
 * otherwise from the operator that feeds the last one.
 */
#include "BaseComponents/MsgBox.h"

#include "BaseComponents/Exception.h"
#include "Platform/win32/MessageBox.h"

namespace common {

msgbox::msgbox(const wchar_t* text, const std::wstring& caption, unsigned style,
               win32::HWND owner, bool show)
    : format(text), m_owner(owner), m_caption(caption), m_style(style | TaskModal), m_show(show) {
    ShowIfComplete();
}

// Escaping leaves no arguments to expect, so with `show` set the box appears during construction.
msgbox::msgbox(const exception& e, const std::wstring& caption, unsigned style,
               win32::HWND owner, bool show)
    : format(EscapeFormat(e.GetMessage())),  // a finished message: its '%' are text
      m_owner(owner),
      m_caption(caption),
      m_style(style | TaskModal),
      m_show(show) {
    ShowIfComplete();
}

void msgbox::ShowIfComplete() {
    if (m_show && ExpectedArgs() == 0) {
        Show();
    }
}

// Can be called directly when `show` was false; each call opens a box and replaces the stored
// result.
int msgbox::Show() {
    m_result = win32::MessageBoxW(m_owner, str().c_str(), m_caption.c_str(), m_style);
    return m_result;
}

}  // namespace common
