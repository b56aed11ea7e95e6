/*
 * Turns window messages into the key strokes, mouse motion and typed character that a poll
 * collects. HandleMessage writes each event into m_current, what the next Read reports, and
 * m_next, what the poll after it starts from; Read hands out m_current and then replaces it with
 * m_next. Motion and wheel steps add up between polls and return to zero when read. The class
 * takes no lock of its own, so its caller has to keep messages and polls from overlapping.
 */
#include "Game/Input/WMInputHandler.h"

#include "Platform/win32/Messages.h"
#include "Platform/win32/VirtualKeys.h"
#include "Platform/win32/WindowInput.h"

namespace input {

using namespace win32;

namespace {

// Pairs a virtual key with its stroke code. The code is also the index into m_current and m_next,
// so it has to stay below 256, and 0 is kept free to mean no key.
struct VirtualKeyCode {
    UINT virtualKey;
    std::uint16_t code;
};

// Every named keyboard key but PADENTER and MUTE, which have no virtual key of their own.
constexpr VirtualKeyCode kVirtualKeys[] = {
    {VK_ESCAPE, 1}, {'1', 2}, {'2', 3}, {'3', 4}, {'4', 5}, {'5', 6}, {'6', 7}, {'7', 8},
    {'8', 9}, {'9', 10}, {'0', 11}, {VK_OEM_MINUS, 12}, {VK_OEM_PLUS, 13}, {VK_BACK, 14},
    {VK_TAB, 15}, {'Q', 16}, {'W', 17}, {'E', 18}, {'R', 19}, {'T', 20}, {'Y', 21}, {'U', 22},
    {'I', 23}, {'O', 24}, {'P', 25}, {VK_OEM_4, 26}, {VK_OEM_6, 27}, {VK_RETURN, 28},
    {VK_LCONTROL, 29}, {'A', 30}, {'S', 31}, {'D', 32}, {'F', 33}, {'G', 34}, {'H', 35},
    {'J', 36}, {'K', 37}, {'L', 38}, {VK_OEM_1, 39}, {VK_OEM_7, 40}, {VK_OEM_3, 41},
    {VK_LSHIFT, 42}, {VK_OEM_5, 43}, {'Z', 44}, {'X', 45}, {'C', 46}, {'V', 47}, {'B', 48},
    {'N', 49}, {'M', 50}, {VK_OEM_COMMA, 51}, {VK_OEM_PERIOD, 52}, {VK_OEM_2, 53},
    {VK_RSHIFT, 54}, {VK_MULTIPLY, 55}, {VK_LMENU, 56}, {VK_SPACE, 57}, {VK_CAPITAL, 58},
    {VK_F1, 59}, {VK_F1 + 1, 60}, {VK_F1 + 2, 61}, {VK_F1 + 3, 62}, {VK_F1 + 4, 63},
    {VK_F1 + 5, 64}, {VK_F1 + 6, 65}, {VK_F1 + 7, 66}, {VK_F1 + 8, 67}, {VK_F1 + 9, 68},
    {VK_NUMLOCK, 69}, {VK_SCROLL, 70}, {VK_NUMPAD7, 71}, {VK_NUMPAD8, 72}, {VK_NUMPAD9, 73},
    {VK_SUBTRACT, 74}, {VK_NUMPAD4, 75}, {VK_NUMPAD5, 76}, {VK_NUMPAD6, 77}, {VK_ADD, 78},
    {VK_NUMPAD1, 79}, {VK_NUMPAD2, 80}, {VK_NUMPAD3, 81}, {VK_NUMPAD0, 82}, {VK_DECIMAL, 83},
    {VK_F1 + 10, 87}, {VK_F1 + 11, 88}, {VK_F1 + 12, 100}, {VK_F1 + 13, 101}, {VK_F1 + 14, 102},
    {VK_SHIFT, 128}, {VK_CONTROL, 129}, {VK_MENU, 130}, {VK_RCONTROL, 157}, {VK_SEPARATOR, 179},
    {VK_DIVIDE, 181}, {VK_SNAPSHOT, 183}, {VK_RMENU, 184}, {VK_PAUSE, 197}, {VK_HOME, 199},
    {VK_UP, 200}, {VK_PRIOR, 201}, {VK_LEFT, 203}, {VK_RIGHT, 205}, {VK_END, 207},
    {VK_DOWN, 208}, {VK_NEXT, 209}, {VK_INSERT, 210}, {VK_DELETE, 211}, {VK_LWIN, 219},
    {VK_RWIN, 220}, {VK_APPS, 221},
};
// Stops the build when a row is dropped or added by accident; change the number together with the
// table.
static_assert(sizeof(kVirtualKeys) / sizeof(kVirtualKeys[0]) == 110);

// Gives 0 for a virtual key outside the table, which OnKey takes as a key to ignore.
std::uint16_t CodeOf(UINT virtualKey) {
    for (const VirtualKeyCode& pair : kVirtualKeys) {
        if (pair.virtualKey == virtualKey) {
            return pair.code;
        }
    }
    return 0;
}

}  // namespace

// Starts from the real cursor position, in client coordinates like those of WM_MOUSEMOVE. Starting
// from 0, 0 would make the first move count the whole distance from the window's corner.
WMInputHandler::WMInputHandler(HWND window) : InputHandler(window) {
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(window, &cursor);
    m_lastX = cursor.x;
    m_lastY = cursor.y;
}

// From here on this window is the one whose focus Read tests and which takes focus and capture.
// The joystick flag has no use because Read reports zero for the joystick axes.
bool WMInputHandler::Attach(HWND window, bool /*joystick*/) {
    m_window = window;
    return true;
}

void WMInputHandler::Reset() {
    m_current.fill(KeyStroke());
    m_next.fill(KeyStroke());
}

// A key pressed between two polls reads Pressed in the first, then Held in each later one, because
// m_next keeps Held until Up clears it.
void WMInputHandler::Down(std::uint16_t code, bool repeat) {
    m_current[code] = KeyStroke(code, KeyState::Pressed);
    m_next[code] = KeyStroke(code, KeyState::Held);
    // An auto-repeat of a key already down reads as held.
    if (repeat) {
        m_current[code] = m_next[code];
    }
}

// Released is reported by one poll only: m_next is already empty when Read copies it over.
void WMInputHandler::Up(std::uint16_t code) {
    m_current[code] = KeyStroke(code, KeyState::Released);
    m_next[code] = KeyStroke();
}

void WMInputHandler::OnKey(UINT virtualKey, LPARAM lParam, bool down) {
    const bool repeat = (lParam & KF_REPEAT_BIT) != 0;
    const bool extended = (lParam & KF_EXTENDED_BIT) != 0;
    // The repeat bit matters only for presses; Up ignores it.
    const auto stroke = [&](std::uint16_t code) { down ? Down(code, repeat) : Up(code); };
    switch (virtualKey) {
        case VK_SHIFT: {
            stroke(key::SHIFT);
            // Both Shift keys arrive as VK_SHIFT and the extended bit does not tell them apart, so
            // the side comes from the scan code in bits 16 to 23 of lParam.
            const UINT sided = MapVirtualKeyW((lParam >> 16) & 0xFF, MAPVK_VSC_TO_VK_EX);
            if (sided == VK_LSHIFT) {
                stroke(key::LSHIFT);
            } else if (sided == VK_RSHIFT) {
                stroke(key::RSHIFT);
            }
            break;
        }
        case VK_CONTROL:
            stroke(key::CTRL);
            // For Control and Alt the extended bit marks the right-hand key.
            stroke(extended ? key::RCTRL : key::LCTRL);
            break;
        case VK_MENU:
            stroke(key::ALT);
            stroke(extended ? key::RALT : key::LALT);
            // Cleared by ReleaseLostAlt, which also catches the releases that never arrive.
            if (down) {
                (extended ? m_rightAltDown : m_leftAltDown) = true;
            }
            break;
        default:
            if (const std::uint16_t code = CodeOf(virtualKey)) {
                stroke(code);
            }
            break;
    }
}

void WMInputHandler::OnKeyDown(UINT virtualKey, LPARAM lParam) {
    OnKey(virtualKey, lParam, true);
    // Read drops all strokes while m_window lacks the focus, so a key press brings the focus
    // there.
    SetFocus(m_window);
}

void WMInputHandler::OnKeyUp(UINT virtualKey, LPARAM lParam) { OnKey(virtualKey, lParam, false); }

// Keeps the capture while a second button is still down. With two buttons pressed the count is 2:
// the first release finds 2, keeps the capture and sets the count to 0; the second takes it to -1
// and releases the capture.
void WMInputHandler::GiveBackCapture() {
    const int before = m_captureCount--;
    if (before == 1 || m_captureCount < 0) {
        ReleaseCapture();
    }
    m_captureCount = 0;
}

// Returns true for the message kinds handled here, even if the key has no code, and false for
// others, which change nothing.
bool WMInputHandler::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
        // Keys pressed together with Alt, and Alt itself, arrive as the SYS variants.
        case WM_SYSKEYDOWN:
            OnKeyDown(static_cast<UINT>(wParam), lParam);
            return true;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            OnKeyUp(static_cast<UINT>(wParam), lParam);
            return true;
        case WM_CHAR:
            // One character is kept per poll; a later one replaces it.
            m_character = static_cast<std::uint16_t>(wParam);
            return true;
        case WM_MOUSEMOVE: {
            const int x = GET_X_LPARAM(lParam);
            const int y = GET_Y_LPARAM(lParam);
            if (x != m_lastX) {
                m_accumulatedX += x - m_lastX;
                m_lastX = x;
            }
            if (y != m_lastY) {
                m_accumulatedY += y - m_lastY;
                m_lastY = y;
            }
            // Tests the sum, not this move: 3 right and then 3 left before a poll leaves 0 and
            // clears the stroke. m_next is not set, so an axis stroke lasts one poll.
            m_current[key::AXISX] = m_accumulatedX ? KeyStroke(key::AXISX, KeyState::Pressed) : KeyStroke();
            m_current[key::AXISY] = m_accumulatedY ? KeyStroke(key::AXISY, KeyState::Pressed) : KeyStroke();
            return true;
        }
        case WM_MOUSEWHEEL:
            // Counts whole wheel steps: a delta of 240 adds 2, one of -120 subtracts 1.
            m_accumulatedWheel += GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            m_current[key::AXISZ] = m_accumulatedWheel ? KeyStroke(key::AXISZ, KeyState::Pressed) : KeyStroke();
            return true;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            // Left, right and middle become 0, 1 and 2, so a right press is stored under MBTN0 +
            // 1.
            const int button = message == WM_LBUTTONDOWN ? 0 : message == WM_RBUTTONDOWN ? 1 : 2;
            Down(static_cast<std::uint16_t>(key::MBTN0 + button), false);
            // With the capture, the button's release reaches this window even when the cursor has
            // left it.
            SetCapture(m_window);
            ++m_captureCount;
            return true;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            const int button = message == WM_LBUTTONUP ? 0 : message == WM_RBUTTONUP ? 1 : 2;
            Up(static_cast<std::uint16_t>(key::MBTN0 + button));
            GiveBackCapture();
            return true;
        }
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK: {
            const int button = message == WM_LBUTTONDBLCLK ? 0 : message == WM_RBUTTONDBLCLK ? 1 : 2;
            const auto code = static_cast<std::uint16_t>(key::DBLCLICK0 + button);
            m_current[code] = KeyStroke(code, KeyState::Pressed);
            // A double click has no held phase: it reads Pressed for one poll and is gone.
            m_next[code] = KeyStroke();
            GiveBackCapture();
            return true;
        }
        default:
            return false;
    }
}

// An Alt release can be lost to the system's window switching: trust the key state instead.
void WMInputHandler::ReleaseLostAlt(bool& flag, UINT virtualKey, std::uint16_t sided) {
    if (!flag) {
        return;
    }
    BYTE state[256] = {};
    GetKeyboardState(state);
    // The high bit of a key's state is set while the key is down. After an ordinary release this
    // repeats the same Up and clears the flag.
    if (!(state[virtualKey] & 0x80)) {
        Up(key::ALT);
        Up(sided);
        flag = false;
    }
}

bool WMInputHandler::Read(std::vector<KeyStroke>& keys, MouseAxes& mouse, JoystickAxes& joystick,
                          std::uint16_t& character, double /*elapsed*/) {
    keys.clear();
    mouse = {m_accumulatedX, m_accumulatedY, m_accumulatedWheel};
    // Cleared before the focus test, so motion gathered without the focus is not added to a later
    // poll.
    m_accumulatedX = m_accumulatedY = m_accumulatedWheel = 0;
    joystick.fill(0);
    character = 0;
    // Without the focus, key releases may go to another window, and a key held at that moment
    // would read Held from then on. All strokes are dropped instead, and the poll still succeeds.
    if (GetFocus() != m_window) {
        Reset();
        return true;
    }
    // Has to run before the strokes are collected, so that a lost Alt release is reported in this
    // poll.
    ReleaseLostAlt(m_rightAltDown, VK_RMENU, key::RALT);
    ReleaseLostAlt(m_leftAltDown, VK_LMENU, key::LALT);
    // Strokes sit at the index of their code, so the result is in ascending code order.
    for (const KeyStroke& stroke : m_current) {
        if (stroke.Value != 0) {
            keys.push_back(stroke);
        }
    }
    m_current = m_next;
    character = m_character;
    m_character = 0;
    return true;
}

}  // namespace input
