/*
 * Holds what one poll has to remember for the next: the devices, the button watched for a double
 * click, the last hat position and a pending character. Attach or the first Read brings the
 * devices up; after that each Read handles one poll.
 */
#pragma once
// The reader over DirectInput: keyboard, mouse (with its own double-click detection) and one
// joystick, each read from its buffered data and its state.

#include "Game/Input/InputHandler.h"
#include "Platform/dinput/DInput.h"

namespace input {

class DirectInputHandler final : public InputHandler {
public:
    DirectInputHandler(win32::HINSTANCE module, win32::HWND window);
    ~DirectInputHandler() override;

    bool Read(std::vector<KeyStroke>& keys, MouseAxes& mouse, JoystickAxes& joystick,
              std::uint16_t& character, double elapsed) override;
    bool Attach(win32::HWND window, bool joystick) override;
    bool HandleMessage(win32::UINT message, win32::WPARAM wParam, win32::LPARAM lParam) override;
    // Held keys are read anew from the device state in every poll, so there is no list of keys
    // that are down to clear.
    void Reset() override {}

    // Creates DirectInput and whichever devices exist; false when DirectInput is unavailable.
    bool CreateDevices();

private:
    void ReleaseDevices();
    dinput::ComPtr<dinput::IDirectInputDevice8W> OpenDevice(const dinput::GUID& instance,
                                                            const dinput::DIDATAFORMAT& format);
    void ReadKeyboard(std::vector<KeyStroke>& keys);
    void ReadMouse(std::vector<KeyStroke>& keys, MouseAxes& mouse, double elapsed);
    void ReadJoystick(std::vector<KeyStroke>& keys, MouseAxes& mouse, JoystickAxes& joystick);
    void PressMouseButton(std::vector<KeyStroke>& keys, int button, dinput::BYTE* buttonStates);
    static dinput::BOOL OnJoystick(const dinput::DIDEVICEINSTANCEW* instance, void* self);

    bool m_created = false;
    bool m_joystickWanted = false;
    // -1 while no press waits for its second click; the time and movement below count from the
    // watched press.
    int m_watchedButton = -1;
    double m_watchTime = 0.0;
    int m_watchX = 0;
    int m_watchY = 0;
    double m_doubleClickTime;
    // In hundredths of a degree; -1 is centred, so the first poll reports no releases.
    int m_previousHat = -1;
    std::uint16_t m_character = 0;
    win32::HINSTANCE m_module;
    dinput::ComPtr<dinput::IDirectInput8W> m_input;
    dinput::ComPtr<dinput::IDirectInputDevice8W> m_keyboard;
    dinput::ComPtr<dinput::IDirectInputDevice8W> m_mouse;
    dinput::ComPtr<dinput::IDirectInputDevice8W> m_joystick;
};

}  // namespace input
