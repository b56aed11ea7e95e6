// The SDL face of the input feed: SDL's keyboard, mouse, joystick and game-controller events to
// the feed's device-level entries.

#include <SDL.h>

#include <algorithm>
#include <map>

#include "Platform/dinput/InputFeed.h"
#include "Platform/win32/CodePage.h"
#include "Platform/win32/ScanCodes.h"

namespace dinput {
namespace {

// A game controller is laid out as the classic dual-stick pad the game's bindings expect:
// left stick X/Y, right stick Z/Rz, triggers Rx/Ry, select and start as buttons 8 and 9.
constexpr int kControllerButtons[SDL_CONTROLLER_BUTTON_MAX] = {
    0,   // A
    1,   // B
    2,   // X
    3,   // Y
    8,   // BACK
    10,  // GUIDE
    9,   // START
    6,   // LEFTSTICK
    7,   // RIGHTSTICK
    4,   // LEFTSHOULDER
    5,   // RIGHTSHOULDER
    -1,  // DPAD_UP: the hat
    -1,  // DPAD_DOWN
    -1,  // DPAD_LEFT
    -1,  // DPAD_RIGHT
    11,  // MISC1
    12,  // PADDLE1
    13,  // PADDLE2
    14,  // PADDLE3
    15,  // PADDLE4
    -1,  // TOUCHPAD
};

// Indexed by SDL's own axis numbers, so the order must follow SDL's enum: left X, left Y, right X,
// right Y, left trigger, right trigger. Axis 2, the right stick's X, therefore comes out as Z, and
// axis 5, the right trigger, as Ry.
constexpr JoystickAxis kControllerAxes[SDL_CONTROLLER_AXIS_MAX] = {
    JoystickAxis::X, JoystickAxis::Y, JoystickAxis::Z, JoystickAxis::Rz,
    JoystickAxis::Rx, JoystickAxis::Ry,
};

// Plain joysticks give their axes in DirectInput's usual order.
constexpr JoystickAxis kJoystickAxes[] = {
    JoystickAxis::X,  JoystickAxis::Y,  JoystickAxis::Z,       JoystickAxis::Rz,
    JoystickAxis::Rx, JoystickAxis::Ry, JoystickAxis::Slider0, JoystickAxis::Slider1,
};
// Bounds both the axis list announced in OpenDevice and the table lookup in the event handler. A
// plain stick's axis 7 is Slider1; axis 8 and above are dropped.
constexpr int kJoystickAxisCount = sizeof(kJoystickAxes) / sizeof(kJoystickAxes[0]);

// Turns SDL's hat bits into a clockwise angle from up, in hundredths of a degree: right and down
// together are 135 degrees, so 13500. The centred hat gives -1, and so do combinations that name
// no direction, such as up with down.
LONG HatHundredths(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return -1;
    }
}

// One opened device. `joystick` is set for both kinds; a non-null `controller` marks a pad, which
// decides the event family it is heard through and the way it is closed.
struct OpenStick {
    int feedId = 0;
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;
    // Directions of the d-pad held at present, as hat bits. SDL reports them as four separate
    // buttons, so their combination has to be remembered between events; plain joysticks leave
    // this centred.
    Uint8 dpad = SDL_HAT_CENTERED;
};

// Opened on the main thread only, where the window layer pumps SDL.
std::map<SDL_JoystickID, OpenStick>& Sticks() {
    // Keyed by SDL's instance id, which the later events of a device carry, not by the device
    // index it was opened with.
    static std::map<SDL_JoystickID, OpenStick> sticks;
    return sticks;
}

// Converts SDL's UTF-8 name for the feed. A missing, empty or unconvertible name becomes
// "Joystick", so the result is never empty.
std::wstring WideName(const char* name) {
    if (!name || !*name) {
        return L"Joystick";
    }
    // With length -1 the size counts the terminator: "Pad" gives 4.
    const int size = win32::MultiByteToWideChar(win32::CP_UTF8, 0, name, -1, nullptr, 0);
    if (size <= 0) {
        return L"Joystick";
    }
    std::wstring wide(static_cast<size_t>(size), L'\0');
    win32::MultiByteToWideChar(win32::CP_UTF8, 0, name, -1, wide.data(), size);
    // Drops the terminator written by the conversion, so that "Pad" ends up 3 long and holds no
    // trailing null.
    wide.resize(static_cast<size_t>(size - 1));
    return wide;
}

// A controller owns the joystick obtained from it, so one close per device is right; closing the
// joystick too would release it twice.
void CloseHandles(const OpenStick& stick) {
    if (stick.controller) {
        SDL_GameControllerClose(stick.controller);
    } else {
        SDL_JoystickClose(stick.joystick);
    }
}

// Opens a device, announces it to the feed and records it under its instance id. A device that SDL
// cannot open is left out without a trace in the map or the feed.
void OpenDevice(int index) {
    OpenStick stick;
    JoystickInfo info;
    // Asked first, since a controller can also be opened as a plain joystick, and would then lose
    // the fixed layout.
    if (SDL_IsGameController(index)) {
        stick.controller = SDL_GameControllerOpen(index);
        if (!stick.controller) {
            return;
        }
        stick.joystick = SDL_GameControllerGetJoystick(stick.controller);
        info.name = WideName(SDL_GameControllerName(stick.controller));
        info.axes.assign(std::begin(kControllerAxes), std::end(kControllerAxes));
        // The button table's values run from 0 to 15, so 16 buttons cover them. The single hat
        // below stands for the d-pad.
        info.buttons = 16;
        info.hats = 1;
    } else {
        stick.joystick = SDL_JoystickOpen(index);
        if (!stick.joystick) {
            return;
        }
        info.name = WideName(SDL_JoystickName(stick.joystick));
        // SDL answers a negative number on failure; together with the max below, the count stays
        // between 0 and the table's length. A stick with 10 axes is announced with 8.
        const int axes = std::min(SDL_JoystickNumAxes(stick.joystick), kJoystickAxisCount);
        info.axes.assign(kJoystickAxes, kJoystickAxes + std::max(axes, 0));
        info.buttons = SDL_JoystickNumButtons(stick.joystick);
        info.hats = SDL_JoystickNumHats(stick.joystick);
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(stick.joystick);
    // The device is already open. SDL counts its opens, so closing here gives back the extra one
    // and leaves the recorded handles valid.
    if (Sticks().count(id)) {
        CloseHandles(stick);
        return;
    }
    stick.feedId = InputFeed::Instance().AttachJoystick(info);
    Sticks()[id] = stick;
}

// Undoes OpenDevice for an instance id. An unknown id, such as that of a device that failed to
// open, is ignored.
void CloseDevice(SDL_JoystickID id) {
    const auto found = Sticks().find(id);
    if (found == Sticks().end()) {
        return;
    }
    // The feed is told first and the entry erased last, because both the feed id and the handles
    // are read from the entry.
    InputFeed::Instance().DetachJoystick(found->second.feedId);
    CloseHandles(found->second);
    Sticks().erase(found);
}

// The stick of an event, when it came as a plain joystick (controllers report through their own
// events, which SDL sends beside the joystick ones).
const OpenStick* PlainStick(SDL_JoystickID id) {
    const auto found = Sticks().find(id);
    // Null for an unknown id and for a controller. Without the second test a pad's input would
    // reach the feed twice, once in its raw numbering and once in the table's.
    return found == Sticks().end() || found->second.controller ? nullptr : &found->second;
}

// The counterpart of PlainStick. The pointer is not const, since d-pad events change the entry.
OpenStick* Controller(SDL_JoystickID id) {
    const auto found = Sticks().find(id);
    return found == Sticks().end() || !found->second.controller ? nullptr : &found->second;
}

// Gives 0 for a button outside the d-pad; the caller takes that as the sign to use the button
// table.
Uint8 DpadBit(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return SDL_HAT_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return SDL_HAT_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return SDL_HAT_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return SDL_HAT_RIGHT;
        default: return 0;
    }
}

// SDL counts the middle button before the right one; here right is 1 and middle 2.
int MouseButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        // Buttons 6 to 8 become 5 to 7; 0 and anything above 8 give -1.
        default: return button <= 8 ? button - 1 : -1;
    }
}

}  // namespace

void InputFeed::HandleSdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is left out, so a held key gives one press and one release.
            if (!event.key.repeat) {
                Key(win32::PcScanCode(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
            }
            break;
        case SDL_MOUSEMOTION:
            MouseMove(event.motion.xrel, event.motion.yrel);
            break;
        case SDL_MOUSEWHEEL:
            // A notch counts 120, as Windows' wheel messages have it: two notches towards the user
            // give -240.
            MouseWheel(event.wheel.y * 120);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            MouseButton(MouseButtonIndex(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_JOYDEVICEADDED:
            // Here `which` is a device index; in the removal event and the input events it is the
            // instance id.
            OpenDevice(event.jdevice.which);
            break;
        case SDL_JOYDEVICEREMOVED:
            CloseDevice(event.jdevice.which);
            break;
        case SDL_JOYAXISMOTION:
            if (const OpenStick* stick = PlainStick(event.jaxis.which);
                stick && event.jaxis.axis < kJoystickAxisCount) {
                JoystickAxisValue(stick->feedId, kJoystickAxes[event.jaxis.axis], event.jaxis.value);
            }
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (const OpenStick* stick = PlainStick(event.jbutton.which)) {
                JoystickButton(stick->feedId, event.jbutton.button,
                               event.type == SDL_JOYBUTTONDOWN);
            }
            break;
        case SDL_JOYHATMOTION:
            if (const OpenStick* stick = PlainStick(event.jhat.which)) {
                JoystickHat(stick->feedId, event.jhat.hat, HatHundredths(event.jhat.value));
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            // The bound keeps the table lookup below within its array.
            if (const OpenStick* stick = Controller(event.caxis.which);
                stick && event.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
                JoystickAxisValue(stick->feedId, kControllerAxes[event.caxis.axis], event.caxis.value);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (OpenStick* stick = Controller(event.cbutton.which);
                stick && event.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) {
                const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
                if (const Uint8 bit = DpadBit(event.cbutton.button)) {
                    // With up held, pressing right gives up and right together, 4500; releasing up
                    // then leaves right alone, 9000.
                    stick->dpad = down ? (stick->dpad | bit) : (stick->dpad & ~bit);
                    JoystickHat(stick->feedId, 0, HatHundredths(stick->dpad));
                } else if (kControllerButtons[event.cbutton.button] >= 0) {
                    JoystickButton(stick->feedId, kControllerButtons[event.cbutton.button], down);
                }
            }
            break;
        default:
            break;
    }
}

}  // namespace dinput
