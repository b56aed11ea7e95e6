#pragma once
// Where DirectInput's devices get their input: the feed is the window layer's input sink from
// start-up on (win32::SetInputSink), which hands it the SDL input events it pumps on the main
// thread and the program's activation; tests (and anything without SDL) call the device-level
// entries directly. Events reach
// the devices that are acquired at that moment, each into its own buffer, under one lock that the
// devices' reads take as well.

#include <string>
#include <vector>

#include "Platform/dinput/DInput.h"
#include "Platform/win32/InputHook.h"

union SDL_Event;

namespace dinput {

// Axes a joystick can report, in DirectInput's terms.
enum class JoystickAxis { X, Y, Z, Rx, Ry, Rz, Slider0, Slider1 };

struct JoystickInfo {
    std::wstring name;
    std::vector<JoystickAxis> axes;
    int buttons = 0;  // at most 128
    int hats = 0;     // at most 4
};

class InputFeed final : public win32::InputSink {
public:
    static InputFeed& Instance();

    // Translates keyboard, mouse, joystick and game-controller events; others are ignored. Game
    // controllers are opened when SDL reports them (the window layer initialises SDL's joystick and
    // game-controller subsystems).
    void HandleSdlEvent(const SDL_Event& event) override;

    // A keyboard scan code went down or up. Repeats of a key already down are dropped.
    void Key(BYTE scanCode, bool down);
    // Relative mouse motion in mickeys (pixels here).
    void MouseMove(LONG dx, LONG dy);
    // Wheel motion in raw units, WHEEL_DELTA (120) per notch.
    void MouseWheel(LONG delta);
    void MouseButton(int button, bool down);

    // Returns the id by which the other joystick entries name the new device.
    int AttachJoystick(const JoystickInfo& info);
    void DetachJoystick(int id);
    // `value` in -32768..32767; devices scale it to their axis range.
    void JoystickAxisValue(int id, JoystickAxis axis, int value);
    void JoystickButton(int id, int button, bool down);
    // Hundredths of a degree clockwise from up, or -1 when centred.
    void JoystickHat(int id, int hat, LONG hundredths);

    // The application window gained or lost the input focus. Losing it unacquires every
    // foreground device; while it is away they cannot be acquired.
    void SetFocus(bool focused) override;
    bool HasFocus() const;

    // While false, DirectInput8Create fails as if DirectInput were not installed.
    void SetAvailable(bool available);
    bool IsAvailable() const;

private:
    InputFeed() = default;
};

}  // namespace dinput
