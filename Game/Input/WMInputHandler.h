#pragma once
// The reader over window messages: keys, buttons, motion and the wheel as the window procedure
// passes them on. Each key has a current and a next stroke, so that a key held over several
// polls reads Pressed once and then Held until it is released.

#include <array>

#include "Game/Input/InputHandler.h"

namespace input {

class WMInputHandler final : public InputHandler {
public:
    explicit WMInputHandler(win32::HWND window);

    bool Read(std::vector<KeyStroke>& keys, MouseAxes& mouse, JoystickAxes& joystick,
              std::uint16_t& character, double elapsed) override;
    bool Attach(win32::HWND window, bool joystick) override;
    bool HandleMessage(win32::UINT message, win32::WPARAM wParam, win32::LPARAM lParam) override;
    void Reset() override;

    // WM_KEYDOWN and WM_SYSKEYDOWN; WM_KEYUP and WM_SYSKEYUP.
    void OnKeyDown(win32::UINT virtualKey, win32::LPARAM lParam);
    void OnKeyUp(win32::UINT virtualKey, win32::LPARAM lParam);

private:
    // The strokes of one key message: the generic and the sided stroke of a modifier.
    void OnKey(win32::UINT virtualKey, win32::LPARAM lParam, bool down);
    void Down(std::uint16_t code, bool repeat);
    void Up(std::uint16_t code);
    void GiveBackCapture();
    void ReleaseLostAlt(bool& flag, win32::UINT virtualKey, std::uint16_t sided);

    int m_lastX = 0;
    int m_lastY = 0;
    int m_captureCount = 0;
    std::array<KeyStroke, 256> m_current{};
    std::array<KeyStroke, 256> m_next{};
    std::uint16_t m_character = 0;
    int m_accumulatedX = 0;
    int m_accumulatedY = 0;
    int m_accumulatedWheel = 0;
    bool m_leftAltDown = false;
    bool m_rightAltDown = false;
};

}  // namespace input
