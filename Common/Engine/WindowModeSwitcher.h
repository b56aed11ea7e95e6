#pragma once
// Keeps a window's styles, procedure, menu and rectangle, and switches the window between a
// full-screen popup and its saved windowed state.

#include "Platform/win32/WindowSystem.h"

namespace render {

class WindowModeSwitcher {
public:
    // No window, the procedure kept, windowed.
    WindowModeSwitcher() = default;
    // Stores both and saves the window's state.
    WindowModeSwitcher(win32::HWND window, bool keepProcedure);

    // Reads style, extended style, procedure, menu and rectangle; with the keep-procedure flag
    // the procedure also becomes the full-screen one.
    void SaveState();
    // Only while windowed: saves the state, makes the window a visible popup with a system menu
    // running the full-screen procedure, and gives it the keyboard focus.
    void SwitchToFullscreen();
    // Only while full screen: restores style, extended style and procedure.
    void RestoreWindowed();
    // Windowed: back to the saved rectangle, not topmost, shown. Full screen: the whole screen
    // as a popup without menu, topmost, shown.
    void Place();
    void Hide();
    bool HasFocus() const;

    win32::HWND GetWindow() const { return m_window; }
    bool IsWindowed() const { return m_windowed; }
    win32::WNDPROC GetFullscreenProcedure() const { return m_fullscreenProcedure; }
    const win32::RECT& GetSavedRect() const { return m_savedRect; }

private:
    win32::HWND m_window = nullptr;
    bool m_keepProcedure = true;
    win32::LONG m_savedStyle = 0;
    win32::LONG m_savedExStyle = 0;
    win32::WNDPROC m_savedProcedure = nullptr;
    win32::HMENU m_savedMenu = nullptr;
    win32::WNDPROC m_fullscreenProcedure = nullptr;
    bool m_windowed = true;
    win32::RECT m_savedRect{0, 0, 0, 0};
};

}  // namespace render
