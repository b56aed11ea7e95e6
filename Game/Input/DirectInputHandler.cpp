/*
 * Turns buffered DirectInput events and device snapshots into one list of key strokes per poll.
 * Read clears its outputs, creates the devices if that has not succeeded yet, then runs keyboard,
 * mouse and joystick; the joystick comes last because its right stick adds to the mouse axes.
 * Presses and releases come from the buffer, so a tap shorter than a poll is still seen, while
 * Held strokes come from the snapshot. It takes no lock itself, so calls must not overlap.
 */
#include "Game/Input/DirectInputHandler.h"

#include <cstdlib>

#include "Platform/win32/Messages.h"
#include "Platform/win32/WindowInput.h"

namespace input {

using namespace dinput;

namespace {

// Serves both as the device's buffer size and as the length of the item arrays in the Read
// methods; ReadDevice passes it as their capacity, so the arrays must not be shorter.
constexpr DWORD kBufferSize = 32;
// With foreground access the device is lost whenever another window comes to the front, which is
// why ReadDevice acquires it on every poll.
constexpr DWORD kCooperation = DISCL_FOREGROUND | DISCL_NONEXCLUSIVE;

HRESULT SetDword(IDirectInputDevice8W& device, DIPROPID property, DWORD value) {
    DIPROPDWORD prop{};
    prop.diph.dwSize = sizeof(prop);
    prop.diph.dwHeaderSize = sizeof(prop.diph);
    prop.diph.dwHow = DIPH_DEVICE;
    prop.dwData = value;
    return device.SetProperty(property, &prop.diph);
}

// The generic stroke that accompanies a sided modifier, 0 for other keys.
std::uint16_t GenericModifier(std::uint16_t code) {
    switch (code) {
        case key::LSHIFT:
        case key::RSHIFT: return key::SHIFT;
        case key::LCTRL:
        case key::RCTRL: return key::CTRL;
        case key::LALT:
        case key::RALT: return key::ALT;
        default: return 0;
    }
}

KeyState StateOf(DWORD data) { return (data & 0x80) ? KeyState::Pressed : KeyState::Released; }

// Bits 0-3: up, right, down, left.
unsigned HatDirections(int value) {
    if (value < 0) {
        return 0;
    }
    // The hat reports hundredths of a degree clockwise from up. 4500 gives 45, which is up and
    // right (1 | 2 = 3); 9000 gives 90, which the strict comparisons leave as right alone; 31500
    // gives 315, up and left (9).
    const int d = value / 100;
    unsigned directions = 0;
    if (d < 90 || d > 270) {
        directions |= 1;
    }
    if (0 < d && d < 180) {
        directions |= 2;
    }
    if (90 < d && d < 270) {
        directions |= 4;
    }
    if (180 < d && d < 360) {
        directions |= 8;
    }
    return directions;
}

// Acquires the device again when it was lost, then takes its buffered items and its state. A
// device that cannot be acquired (another window is in front) gives nothing this poll.
bool ReadDevice(IDirectInputDevice8W& device, DIDEVICEOBJECTDATA* items, DWORD& count,
                void* state, DWORD stateSize) {
    // S_FALSE means the device was still acquired, the normal case.
    const HRESULT acquired = device.Acquire();
    if ((acquired != DI_OK && acquired != S_FALSE) || FAILED(device.Poll())) {
        return false;
    }
    // Capacity going in, number of items received coming out, so it has to be set again before
    // each call.
    count = kBufferSize;
    return SUCCEEDED(device.GetDeviceData(sizeof(DIDEVICEOBJECTDATA), items, &count, 0)) &&
           SUCCEEDED(device.GetDeviceState(stateSize, state));
}

struct JoystickAxisCount {
    IDirectInputDevice8W* device;
    int count;
};

BOOL OnJoystickAxis(const DIDEVICEOBJECTINSTANCEW* object, void* ref) {
    auto* axes = static_cast<JoystickAxisCount*>(ref);
    // Other axes, such as Rx or a slider, do not count for or against the controller, yet get the
    // same range below.
    if (object->guidType == GUID_XAxis || object->guidType == GUID_YAxis ||
        object->guidType == GUID_ZAxis || object->guidType == GUID_RzAxis) {
        ++axes->count;
    }
    DIPROPRANGE range{};
    range.diph.dwSize = sizeof(range);
    range.diph.dwHeaderSize = sizeof(range.diph);
    range.diph.dwHow = DIPH_BYID;
    range.diph.dwObj = object->dwType;
    // ReadJoystick's divisors rely on this range: 256 / 64 limits the left stick to -4..4 and 256
    // / 16 the right one to -16..16.
    range.lMin = -256;
    range.lMax = 256;
    axes->device->SetProperty(DIPROP_RANGE, &range.diph);
    return DIENUM_CONTINUE;
}

}  // namespace

// Windows gives the double-click time in milliseconds; it is kept in seconds to match Read's
// elapsed time, so 500 becomes 0.5. No device is opened here; that waits for CreateDevices.
DirectInputHandler::DirectInputHandler(win32::HINSTANCE module, win32::HWND window)
    : InputHandler(window),
      m_doubleClickTime(win32::GetDoubleClickTime() * 0.001),
      m_module(module) {}

DirectInputHandler::~DirectInputHandler() { ReleaseDevices(); }

// Needs m_input to be set. The buffer size has to be set before the device is acquired, so
// acquiring is left to the callers. Returns null when the device cannot be created.
ComPtr<IDirectInputDevice8W> DirectInputHandler::OpenDevice(const GUID& instance,
                                                            const DIDATAFORMAT& format) {
    IDirectInputDevice8W* raw = nullptr;
    if (FAILED(m_input->CreateDevice(instance, &raw, nullptr))) {
        return nullptr;
    }
    ComPtr<IDirectInputDevice8W> device(raw);
    device->SetDataFormat(&format);
    SetDword(*device, DIPROP_BUFFERSIZE, kBufferSize);
    return device;
}

// A missing keyboard or mouse does not make this fail: the pointer stays empty, Read passes over
// it, and it is not looked for again until the devices are next recreated.
bool DirectInputHandler::CreateDevices() {
    void* raw = nullptr;
    if (FAILED(DirectInput8Create(m_module, DIRECTINPUT_VERSION, IID_IDirectInput8W, &raw,
                                  nullptr))) {
        return false;
    }
    m_input.reset(static_cast<IDirectInput8W*>(raw));

    if ((m_keyboard = OpenDevice(GUID_SysKeyboard, c_dfDIKeyboard))) {
        m_keyboard->SetCooperativeLevel(m_window, kCooperation);
        m_keyboard->Acquire();
    }
    if ((m_mouse = OpenDevice(GUID_SysMouse, c_dfDIMouse2))) {
        // ReadMouse takes lX and lY as movement since the last poll, which holds only in relative
        // mode, so a mouse that refuses it is dropped. The mode must be set before Acquire.
        if (FAILED(SetDword(*m_mouse, DIPROP_AXISMODE, DIPROPAXISMODE_REL))) {
            m_mouse.reset();
        } else {
            m_mouse->SetCooperativeLevel(m_window, kCooperation);
            m_mouse->Acquire();
        }
    }
    if (m_joystickWanted) {
        m_input->EnumDevices(DI8DEVCLASS_GAMECTRL, &DirectInputHandler::OnJoystick, this,
                             DIEDFL_ATTACHEDONLY);
    }
    m_created = true;
    return true;
}

// Keeps the first controller with exactly the four axes X, Y, Z and Rz.
BOOL DirectInputHandler::OnJoystick(const DIDEVICEINSTANCEW* instance, void* self) {
    auto* handler = static_cast<DirectInputHandler*>(self);
    ComPtr<IDirectInputDevice8W> device = handler->OpenDevice(instance->guidInstance, c_dfDIJoystick2);
    if (!device) {
        return DIENUM_CONTINUE;
    }
    device->SetCooperativeLevel(handler->m_window, kCooperation);
    device->Acquire();
    JoystickAxisCount axes{device.get(), 0};
    device->EnumObjects(&OnJoystickAxis, &axes, DIDFT_AXIS);
    if (axes.count != 4) {
        device->Unacquire();
        return DIENUM_CONTINUE;
    }
    handler->m_joystick = std::move(device);
    return DIENUM_STOP;
}

// Devices go before the interface that created them. Clearing m_created makes the next Read create
// everything again.
void DirectInputHandler::ReleaseDevices() {
    for (auto* device : {&m_keyboard, &m_mouse, &m_joystick}) {
        if (*device) {
            (*device)->Unacquire();
            device->reset();
        }
    }
    m_input.reset();
    m_created = false;
}

// Cooperative levels are bound to a window, so a new window means new devices. Both members are
// set first because CreateDevices and OnJoystick read them.
bool DirectInputHandler::Attach(win32::HWND window, bool joystick) {
    m_window = window;
    m_joystickWanted = joystick;
    ReleaseDevices();
    return CreateDevices();
}

bool DirectInputHandler::HandleMessage(win32::UINT message, win32::WPARAM wParam,
                                       win32::LPARAM /*lParam*/) {
    if (message != win32::WM_CHAR) {
        return false;
    }
    // Kept until the next successful Read takes it; of several characters arriving between two
    // polls the last one wins.
    m_character = win32::LOWORD(wParam);
    return true;
}

bool DirectInputHandler::Read(std::vector<KeyStroke>& keys, MouseAxes& mouse,
                              JoystickAxes& joystick, std::uint16_t& character, double elapsed) {
    keys.clear();
    mouse.fill(0);
    joystick.fill(0);
    character = 0;
    // Creation is retried on every poll until DirectInput can be had.
    if (!m_created && !CreateDevices()) {
        return false;
    }
    if (m_keyboard) {
        ReadKeyboard(keys);
    }
    if (m_mouse) {
        ReadMouse(keys, mouse, elapsed);
    }
    if (m_joystick) {
        ReadJoystick(keys, mouse, joystick);
    }
    character = m_character;
    m_character = 0;
    return true;
}

// Events come first in the list, then the keys still down. A sided modifier is followed by its
// generic stroke: pressing LSHIFT adds LSHIFT Pressed and SHIFT Pressed.
void DirectInputHandler::ReadKeyboard(std::vector<KeyStroke>& keys) {
    DIDEVICEOBJECTDATA items[kBufferSize];
    DWORD count = 0;
    BYTE state[256] = {};
    if (!ReadDevice(*m_keyboard, items, count, state, sizeof(state))) {
        return;
    }
    for (DWORD i = 0; i < count; ++i) {
        const auto code = static_cast<std::uint16_t>(items[i].dwOfs & 0xFF);
        const KeyState keyState = StateOf(items[i].dwData);
        // A key with an event in this poll is not also reported held.
        state[code] = 0;
        keys.emplace_back(code, keyState);
        if (const std::uint16_t generic = GenericModifier(code)) {
            keys.emplace_back(generic, keyState);
        }
    }
    for (std::uint16_t code = 0; code < 256; ++code) {
        if (state[code] & 0x80) {
            keys.emplace_back(code, KeyState::Held);
            if (const std::uint16_t generic = GenericModifier(code)) {
                keys.emplace_back(generic, KeyState::Held);
            }
        }
    }
}

// A double click is a second press of the watched button within the double-click time, with less
// than 4 units of net movement on both axes. With a 0.5 s limit, a press 0.3 s after the first and
// 2 units away gives DBLCLICK0 instead of MBTN0. The watch then ends, so a third quick press
// counts as a first one again.
void DirectInputHandler::PressMouseButton(std::vector<KeyStroke>& keys, int button,
                                          BYTE* buttonStates) {
    if (m_watchedButton != -1 && m_watchedButton != button) {
        m_watchedButton = -1;
    }
    if (m_watchedButton == button && m_watchTime <= m_doubleClickTime &&
        std::abs(m_watchX) < 4 && std::abs(m_watchY) < 4) {
        keys.emplace_back(static_cast<std::uint16_t>(key::DBLCLICK0 + button), KeyState::Pressed);
        // Clears the snapshot so that ReadMouse does not add a Held stroke for a button whose
        // press was just reported.
        buttonStates[button] = 0;
        m_watchedButton = -1;
        return;
    }
    // A first press, or one too late or too far from the last: watch from here.
    m_watchedButton = button;
    m_watchTime = 0.0;
    m_watchX = 0;
    m_watchY = 0;
    buttonStates[button] = 0;
    keys.emplace_back(static_cast<std::uint16_t>(key::MBTN0 + button), KeyState::Pressed);
}

void DirectInputHandler::ReadMouse(std::vector<KeyStroke>& keys, MouseAxes& mouse,
                                   double elapsed) {
    DIDEVICEOBJECTDATA items[kBufferSize];
    DWORD count = 0;
    DIMOUSESTATE2 state{};
    if (!ReadDevice(*m_mouse, items, count, &state, sizeof(state))) {
        return;
    }
    for (DWORD i = 0; i < count; ++i) {
        const DWORD offset = items[i].dwOfs;
        if (offset < DIMOFS_BUTTON0 || offset >= DIMOFS_BUTTON0 + 8) {
            continue;
        }
        const int button = static_cast<int>(offset - DIMOFS_BUTTON0);
        if (StateOf(items[i].dwData) == KeyState::Pressed) {
            PressMouseButton(keys, button, state.rgbButtons);
        } else {
            keys.emplace_back(static_cast<std::uint16_t>(key::MBTN0 + button), KeyState::Released);
        }
    }
    mouse[0] += state.lX;
    mouse[1] += state.lY;
    // One wheel notch is 120 units; a smaller turn truncates to 0.
    mouse[2] += state.lZ / 120;
    // Runs after the presses were handled, so they were judged by the time and movement of earlier
    // polls. A first and second press within one poll see a time of 0 and pair up.
    if (m_watchedButton != -1) {
        m_watchTime += elapsed;
        m_watchX += state.lX;
        m_watchY += state.lY;
    }
    for (int button = 0; button < 8; ++button) {
        if (state.rgbButtons[button] & 0x80) {
            keys.emplace_back(static_cast<std::uint16_t>(key::MBTN0 + button), KeyState::Held);
        }
    }
    const std::uint16_t axisKeys[3] = {key::AXISX, key::AXISY, key::AXISZ};
    for (int axis = 0; axis < 3; ++axis) {
        if (mouse[axis] != 0) {
            keys.emplace_back(axisKeys[axis], KeyState::Pressed);
        }
    }
}

void DirectInputHandler::ReadJoystick(std::vector<KeyStroke>& keys, MouseAxes& mouse,
                                      JoystickAxes& joystick) {
    DIDEVICEOBJECTDATA items[kBufferSize];
    DWORD count = 0;
    DIJOYSTATE2 state{};
    if (!ReadDevice(*m_joystick, items, count, &state, sizeof(state))) {
        return;
    }
    for (DWORD i = 0; i < count; ++i) {
        const DWORD offset = items[i].dwOfs;
        if (offset >= DIJOFS_BUTTON(0) && offset < DIJOFS_BUTTON(16)) {
            keys.emplace_back(static_cast<std::uint16_t>(key::JBUTTON0 + offset - DIJOFS_BUTTON(0)),
                              StateOf(items[i].dwData));
        }
    }
    for (int button = 0; button < 16; ++button) {
        if (state.rgbButtons[button] & 0x80) {
            keys.emplace_back(static_cast<std::uint16_t>(key::JBUTTON0 + button), KeyState::Held);
        }
    }

    const int hat = static_cast<int>(state.rgdwPOV[0]);  // 0xFFFFFFFF, centred, reads as -1
    // Comparing the two direction sets turns a position into strokes. Moving from 0 to 4500 keeps
    // up as Held and adds right as Pressed; going on to 9000 releases up.
    const unsigned now = HatDirections(hat);
    const unsigned before = HatDirections(m_previousHat);
    for (unsigned direction = 0; direction < 4; ++direction) {
        const unsigned bit = 1u << direction;
        const auto code = static_cast<std::uint16_t>(key::JPOV0 + direction);
        if ((now & bit) && (before & bit)) {
            keys.emplace_back(code, KeyState::Held);
        } else if (now & bit) {
            keys.emplace_back(code, KeyState::Pressed);
        } else if (before & bit) {
            keys.emplace_back(code, KeyState::Released);
        }
    }
    m_previousHat = hat;

    // Truncation doubles as a dead zone: a left-stick value of 63 gives 0 and 100 gives 1, while
    // the right stick starts to act at 16.
    joystick[0] = state.lX / 64;
    joystick[1] = state.lY / 64;
    joystick[2] = state.lZ / 16;
    joystick[3] = state.lRz / 16;
    if (joystick[0] != 0) {
        keys.emplace_back(key::JOYLX, KeyState::Pressed);
    }
    if (joystick[1] != 0) {
        keys.emplace_back(key::JOYLY, KeyState::Pressed);
    }
    // The right stick moves the cursor like a mouse.
    if (joystick[2] != 0) {
        keys.emplace_back(key::AXISX, KeyState::Pressed);
    }
    if (joystick[3] != 0) {
        keys.emplace_back(key::AXISY, KeyState::Pressed);
    }
    if (joystick[2] != 0 || joystick[3] != 0) {
        mouse[0] += joystick[2];
        mouse[1] += joystick[3];
        // Moving the system cursor here, within Read, lets UserInput::Poll pick up the new
        // position for the same poll's records.
        win32::POINT cursor{};
        win32::GetCursorPos(&cursor);
        win32::SetCursorPos(cursor.x + joystick[2], cursor.y + joystick[3]);
    }
}

}  // namespace input
