// The SDL face of the input feed: scancodes to DirectInput scan codes, and SDL's keyboard, mouse,
// joystick and game-controller events to the feed's device-level entries.

#include <SDL.h>

#include <algorithm>
#include <map>

#include "Platform/dinput/InputFeed.h"
#include "Platform/win32/CodePage.h"

namespace dinput {
namespace {

struct ScanPair {
    SDL_Scancode sdl;
    BYTE dik;
};

// DirectInput numbers keys by their set-1 scan code, extended (0xE0-prefixed) keys + 0x80.
constexpr ScanPair kScanCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13}, {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D}, {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_NONUSHASH, 0x2B}, {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70}, {SDL_SCANCODE_INTERNATIONAL1, 0x73},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79}, {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D}, {SDL_SCANCODE_KP_EQUALS, 0x8D},
    {SDL_SCANCODE_AUDIOPREV, 0x90}, {SDL_SCANCODE_AUDIONEXT, 0x99},
    {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_MUTE, 0xA0},
    {SDL_SCANCODE_CALCULATOR, 0xA1}, {SDL_SCANCODE_AUDIOPLAY, 0xA2},
    {SDL_SCANCODE_AUDIOSTOP, 0xA4}, {SDL_SCANCODE_VOLUMEDOWN, 0xAE},
    {SDL_SCANCODE_VOLUMEUP, 0xB0}, {SDL_SCANCODE_AC_HOME, 0xB2}, {SDL_SCANCODE_KP_COMMA, 0xB3},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5}, {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9}, {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3}, {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC}, {SDL_SCANCODE_APPLICATION, 0xDD}, {SDL_SCANCODE_POWER, 0xDE},
    {SDL_SCANCODE_SLEEP, 0xDF},
};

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

constexpr JoystickAxis kControllerAxes[SDL_CONTROLLER_AXIS_MAX] = {
    JoystickAxis::X, JoystickAxis::Y, JoystickAxis::Z, JoystickAxis::Rz,
    JoystickAxis::Rx, JoystickAxis::Ry,
};

// Plain joysticks give their axes in DirectInput's usual order.
constexpr JoystickAxis kJoystickAxes[] = {
    JoystickAxis::X,  JoystickAxis::Y,  JoystickAxis::Z,       JoystickAxis::Rz,
    JoystickAxis::Rx, JoystickAxis::Ry, JoystickAxis::Slider0, JoystickAxis::Slider1,
};
constexpr int kJoystickAxisCount = sizeof(kJoystickAxes) / sizeof(kJoystickAxes[0]);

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

struct OpenStick {
    int feedId = 0;
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;
    Uint8 dpad = SDL_HAT_CENTERED;
};

// Opened on the main thread only, where the window layer pumps SDL.
std::map<SDL_JoystickID, OpenStick>& Sticks() {
    static std::map<SDL_JoystickID, OpenStick> sticks;
    return sticks;
}

std::wstring WideName(const char* name) {
    if (!name || !*name) {
        return L"Joystick";
    }
    const int size = win32::MultiByteToWideChar(win32::CP_UTF8, 0, name, -1, nullptr, 0);
    if (size <= 0) {
        return L"Joystick";
    }
    std::wstring wide(static_cast<size_t>(size), L'\0');
    win32::MultiByteToWideChar(win32::CP_UTF8, 0, name, -1, wide.data(), size);
    wide.resize(static_cast<size_t>(size - 1));
    return wide;
}

void CloseHandles(const OpenStick& stick) {
    if (stick.controller) {
        SDL_GameControllerClose(stick.controller);
    } else {
        SDL_JoystickClose(stick.joystick);
    }
}

void OpenDevice(int index) {
    OpenStick stick;
    JoystickInfo info;
    if (SDL_IsGameController(index)) {
        stick.controller = SDL_GameControllerOpen(index);
        if (!stick.controller) {
            return;
        }
        stick.joystick = SDL_GameControllerGetJoystick(stick.controller);
        info.name = WideName(SDL_GameControllerName(stick.controller));
        info.axes.assign(std::begin(kControllerAxes), std::end(kControllerAxes));
        info.buttons = 16;
        info.hats = 1;
    } else {
        stick.joystick = SDL_JoystickOpen(index);
        if (!stick.joystick) {
            return;
        }
        info.name = WideName(SDL_JoystickName(stick.joystick));
        const int axes = std::min(SDL_JoystickNumAxes(stick.joystick), kJoystickAxisCount);
        info.axes.assign(kJoystickAxes, kJoystickAxes + std::max(axes, 0));
        info.buttons = SDL_JoystickNumButtons(stick.joystick);
        info.hats = SDL_JoystickNumHats(stick.joystick);
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(stick.joystick);
    if (Sticks().count(id)) {
        CloseHandles(stick);
        return;
    }
    stick.feedId = InputFeed::Instance().AttachJoystick(info);
    Sticks()[id] = stick;
}

void CloseDevice(SDL_JoystickID id) {
    const auto found = Sticks().find(id);
    if (found == Sticks().end()) {
        return;
    }
    InputFeed::Instance().DetachJoystick(found->second.feedId);
    CloseHandles(found->second);
    Sticks().erase(found);
}

// The stick of an event, when it came as a plain joystick (controllers report through their own
// events, which SDL sends beside the joystick ones).
const OpenStick* PlainStick(SDL_JoystickID id) {
    const auto found = Sticks().find(id);
    return found == Sticks().end() || found->second.controller ? nullptr : &found->second;
}

OpenStick* Controller(SDL_JoystickID id) {
    const auto found = Sticks().find(id);
    return found == Sticks().end() || !found->second.controller ? nullptr : &found->second;
}

Uint8 DpadBit(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return SDL_HAT_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return SDL_HAT_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return SDL_HAT_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return SDL_HAT_RIGHT;
        default: return 0;
    }
}

int MouseButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return button <= 8 ? button - 1 : -1;
    }
}

}  // namespace

BYTE ScancodeToDik(int sdlScancode) {
    for (const ScanPair& pair : kScanCodes) {
        if (pair.sdl == sdlScancode) {
            return pair.dik;
        }
    }
    return 0;
}

void InputFeed::HandleSdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!event.key.repeat) {
                Key(ScancodeToDik(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
            }
            break;
        case SDL_MOUSEMOTION:
            MouseMove(event.motion.xrel, event.motion.yrel);
            break;
        case SDL_MOUSEWHEEL:
            MouseWheel(event.wheel.y * 120);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            MouseButton(MouseButtonIndex(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_JOYDEVICEADDED:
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
