#pragma once
// A device reader: turns one poll's worth of device input into key strokes and axis values.
// Readers have no lock of their own; the input front end calls them under its lock only.

#include <array>
#include <cstdint>
#include <vector>

#include "BaseComponents/input/GameAction.h"
#include "Platform/win32/Types.h"

namespace input {

using MouseAxes = std::array<std::int32_t, 3>;     // X, Y, wheel notches
using JoystickAxes = std::array<std::int32_t, 4>;  // left X, left Y, right X, right Y

class InputHandler {
public:
    explicit InputHandler(win32::HWND window) : m_window(window) {}
    virtual ~InputHandler() = default;
    InputHandler(const InputHandler&) = delete;
    InputHandler& operator=(const InputHandler&) = delete;

    // Empties and refills `keys`, sets the axes and the character of this poll; false when the
    // device layer cannot be used.
    virtual bool Read(std::vector<KeyStroke>& keys, MouseAxes& mouse, JoystickAxes& joystick,
                      std::uint16_t& character, double elapsed) = 0;
    virtual bool Attach(win32::HWND window, bool joystick) = 0;
    // True when the reader consumed the message.
    virtual bool HandleMessage(win32::UINT message, win32::WPARAM wParam,
                               win32::LPARAM lParam) = 0;
    // Forgets every key that is down.
    virtual void Reset() = 0;

protected:
    win32::HWND m_window;
};

}  // namespace input
