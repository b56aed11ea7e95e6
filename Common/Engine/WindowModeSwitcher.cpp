/*
 * Moves one window between its saved windowed look and a full-screen popup. Switching changes only
 * styles, procedure and focus; size, position and topmost order change in Place, which follows the
 * current mode and so belongs after a switch.
 */
#include "Engine/WindowModeSwitcher.h"

#include "Platform/win32/WindowInput.h"
#include "Platform/win32/WindowStyle.h"

namespace render {

WindowModeSwitcher::WindowModeSwitcher(win32::HWND window, bool keepProcedure)
    : m_window(window), m_keepProcedure(keepProcedure) {
    SaveState();
}

// Overwrites the earlier record. A call while full screen would replace the windowed style and
// rectangle that RestoreWindowed and Place rely on.
void WindowModeSwitcher::SaveState() {
    m_savedStyle = win32::GetWindowLongW(m_window, win32::GWL_STYLE);
    m_savedExStyle = win32::GetWindowLongW(m_window, win32::GWL_EXSTYLE);
    m_savedProcedure =
        reinterpret_cast<win32::WNDPROC>(win32::GetWindowLongPtrW(m_window, win32::GWLP_WNDPROC));
    m_savedMenu = win32::GetMenu(m_window);
    win32::GetWindowRect(m_window, &m_savedRect);
    if (m_keepProcedure) {
        m_fullscreenProcedure = m_savedProcedure;
    }
}

void WindowModeSwitcher::SwitchToFullscreen() {
    // A second call must not reach SaveState, or the popup's own style would be saved as the
    // windowed one.
    if (!m_windowed) {
        return;
    }
    // Saved again here because the user may have moved or resized the window since construction.
    SaveState();
    win32::SetWindowLongW(m_window, win32::GWL_STYLE,
                          static_cast<win32::LONG>(win32::WS_POPUP | win32::WS_VISIBLE |
                                                   win32::WS_SYSMENU));
    // Without a recorded full-screen procedure the window keeps its own rather than none.
    if (m_fullscreenProcedure) {
        win32::SetWindowLongPtrW(m_window, win32::GWLP_WNDPROC,
                                 reinterpret_cast<win32::LONG_PTR>(m_fullscreenProcedure));
    }
    m_windowed = false;
    win32::SetFocus(m_window);
}

void WindowModeSwitcher::RestoreWindowed() {
    // The saved values are applied only when leaving full screen, so styles changed while windowed
    // are not undone.
    if (m_windowed) {
        return;
    }
    win32::SetWindowLongW(m_window, win32::GWL_STYLE, m_savedStyle);
    win32::SetWindowLongW(m_window, win32::GWL_EXSTYLE, m_savedExStyle);
    win32::SetWindowLongPtrW(m_window, win32::GWLP_WNDPROC,
                             reinterpret_cast<win32::LONG_PTR>(m_savedProcedure));
    m_windowed = true;
}

void WindowModeSwitcher::Place() {
    if (m_windowed) {
        // SetWindowPos takes a width and height, hence the differences: a saved left of 100 and
        // right of 900 give a width of 800.
        win32::SetWindowPos(m_window, win32::HWND_NOTOPMOST, m_savedRect.left, m_savedRect.top,
                            m_savedRect.right - m_savedRect.left,
                            m_savedRect.bottom - m_savedRect.top, win32::SWP_SHOWWINDOW);
        return;
    }
    win32::RECT screen{0, 0, win32::GetSystemMetrics(win32::SM_CXSCREEN),
                       win32::GetSystemMetrics(win32::SM_CYSCREEN)};
    // A plain popup has no frame, so the rectangle stays the primary screen's size.
    win32::AdjustWindowRect(&screen, win32::WS_POPUP, win32::FALSE);
    win32::SetWindowPos(m_window, win32::HWND_TOPMOST, screen.left, screen.top,
                        screen.right - screen.left, screen.bottom - screen.top,
                        win32::SWP_SHOWWINDOW);
}

void WindowModeSwitcher::Hide() {
    win32::ShowWindow(m_window, win32::SW_HIDE);
}

bool WindowModeSwitcher::HasFocus() const {
    // GetFocus returns null when no window of the calling thread has the focus; without the null
    // check a switcher that has no window would then report focus.
    return m_window != nullptr && win32::GetFocus() == m_window;
}

}  // namespace render
