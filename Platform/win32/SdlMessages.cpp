// SDL's events as window messages (see MessageQueue.h for what is queued and what is sent).

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/win32/Icons.h"
#include "Platform/win32/InputHook.h"
#include "Platform/win32/MessageQueue.h"
#include "Platform/win32/Messages.h"
#include "Platform/win32/ScanCodes.h"
#include "Platform/win32/Time.h"
#include "Platform/win32/Utf8.h"
#include "Platform/win32/VirtualKeys.h"
#include "Platform/win32/SdlWindowSystem.h"

namespace win32 {
namespace {

constexpr DWORD kSizeMoveQuiet = 250;  // ms without a move or resize that end a size-move loop
constexpr UINT VK_OEM_102 = 0xE2;

struct KeyPair {
    SDL_Scancode scancode;
    UINT virtualKey;
};

// Keys whose virtual key does not follow from the layout's letters and digits.
constexpr KeyPair kKeys[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE}, {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN}, {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB}, {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS}, {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4}, {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5}, {SDL_SCANCODE_NONUSHASH, VK_OEM_5},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1}, {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_GRAVE, VK_OEM_3}, {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD}, {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102}, {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT}, {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_PAUSE, VK_PAUSE}, {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_HOME, VK_HOME}, {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_DELETE, VK_DELETE}, {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT}, {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, VK_LEFT}, {SDL_SCANCODE_DOWN, VK_DOWN}, {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK}, {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY}, {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, VK_ADD}, {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0}, {SDL_SCANCODE_KP_1, VK_NUMPAD1},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2}, {SDL_SCANCODE_KP_3, VK_NUMPAD3},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4}, {SDL_SCANCODE_KP_5, VK_NUMPAD5},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6}, {SDL_SCANCODE_KP_7, VK_NUMPAD7},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8}, {SDL_SCANCODE_KP_9, VK_NUMPAD9},
    {SDL_SCANCODE_APPLICATION, VK_APPS}, {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN}, {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT}, {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL}, {SDL_SCANCODE_LALT, VK_MENU}, {SDL_SCANCODE_RALT, VK_MENU},
};

struct InputState {
    Uint32 buttons = 0;   // MK_ bits of the mouse buttons down
    LPARAM lastKey = 1;   // the lParam of the last key down, for the characters it typed
    // Set while the motion caused by a cursor warp is still expected. `warp` is its target in
    // screen coordinates, `warpWindow` the SDL window to assume when that motion names none.
    bool hasWarp = false;
    POINT warp{};
    Uint32 warpWindow = 0;
};

InputState& State() {
    static InputState state;
    return state;
}

SdlWindowSystem& System() { return SdlWindowSystem::Instance(); }

// The key symbol is tried first so that letters and digits follow the active keyboard layout, and
// the key's position is the fallback. On a French layout the key in the Q position has the symbol
// a and gives 'A', while the unshifted key in the 1 position has the symbol & and gives '1' by its
// scancode.
UINT VirtualKeyOf(const SDL_Keysym& key) {
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
        return static_cast<UINT>('A' + (key.sym - SDLK_a));
    }
    if (key.sym >= SDLK_0 && key.sym <= SDLK_9) {
        return static_cast<UINT>(key.sym);
    }
    const SDL_Scancode code = key.scancode;
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        return static_cast<UINT>('A' + (code - SDL_SCANCODE_A));
    }
    // SDL numbers the digit scancodes 1 to 9 and then 0, so 0 needs a test of its own.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return static_cast<UINT>('1' + (code - SDL_SCANCODE_1));
    }
    if (code == SDL_SCANCODE_0) {
        return '0';
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        return VK_F1 + static_cast<UINT>(code - SDL_SCANCODE_F1);
    }
    // F13 does not follow F12 in SDL's scancodes, although the virtual keys run on: F13 gives
    // VK_F1 + 12.
    if (code >= SDL_SCANCODE_F13 && code <= SDL_SCANCODE_F24) {
        return VK_F1 + 12 + static_cast<UINT>(code - SDL_SCANCODE_F13);
    }
    for (const KeyPair& pair : kKeys) {
        if (pair.scancode == code) {
            return pair.virtualKey;
        }
    }
    // OnKey drops a key with this result: it is neither recorded nor queued.
    return 0;
}

// The left or right key behind a modifier's virtual key.
UINT SidedKeyOf(SDL_Scancode code, UINT virtualKey) {
    switch (code) {
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    default: return virtualKey;
    }
}

// The key table of the input state is the one record of the keys down (by virtual key, the sided
// ones for the modifiers).
void NoteKey(UINT virtualKey, bool down) { NoteKeyState(virtualKey & 0xFF, down); }

bool Down(UINT virtualKey) { return IsKeyNotedDown(virtualKey & 0xFF); }
bool AltDown() { return Down(VK_LMENU) || Down(VK_RMENU); }
bool ControlDown() { return Down(VK_LCONTROL) || Down(VK_RCONTROL); }

// Shift and Control are read at the time of the call, not at the time of the SDL event.
WPARAM MouseKeys() {
    WPARAM keys = State().buttons;
    if (Down(VK_LSHIFT) || Down(VK_RSHIFT)) {
        keys |= MK_SHIFT;
    }
    if (ControlDown()) {
        keys |= MK_CONTROL;
    }
    return keys;
}

// The key messages go to the window with the keyboard focus, else to the event's window.
WindowObject* KeyTarget(Uint32 sdlWindow) {
    // Find does not return a window that is being destroyed, so in that case the event's own
    // window takes the keys.
    if (WindowObject* focus = System().Find(GetFocus())) {
        return focus;
    }
    return System().FindSdl(sdlWindow);
}

// Mouse messages go to the capturing window, else to the window under the cursor; the position
// is made relative to the target's client area.
WindowObject* MouseTarget(Uint32 sdlWindow, int& x, int& y) {
    WindowObject* under = System().FindSdl(sdlWindow);
    WindowObject* capture = System().Find(GetCapture());
    WindowObject* target = capture ? capture : under;
    // For example, (10, 20) in a window whose client area starts at (300, 100) becomes (60, 20)
    // for a capturing window whose client area starts at (250, 100). Without a window under the
    // cursor the position is passed on unchanged.
    if (under && target != under) {
        x += under->client.left - target->client.left;
        y += under->client.top - target->client.top;
    }
    return target;
}

// Records the key first and queues messages second, so the key table stays right even when no
// window takes the message.
void OnKey(const SDL_KeyboardEvent& event) {
    const UINT virtualKey = VirtualKeyOf(event.keysym);
    if (virtualKey == 0) {
        return;
    }
    const bool down = event.type == SDL_KEYDOWN;
    const UINT sided = SidedKeyOf(event.keysym.scancode, virtualKey);
    // Has to be read before NoteKey overwrites it, since it is what tells a repeated key down from
    // a first one.
    const bool wasDown = Down(sided);
    NoteKey(sided, down);
    // The unsided modifier is down while either side is: releasing the left Shift with the right
    // one still held leaves VK_SHIFT down. Both sides are read after the change above.
    if (sided != virtualKey) {
        const bool either = virtualKey == VK_SHIFT     ? Down(VK_LSHIFT) || Down(VK_RSHIFT)
                            : virtualKey == VK_CONTROL ? ControlDown()
                                                       : AltDown();
        NoteKey(virtualKey, either);
    }
    WindowObject* target = KeyTarget(event.windowID);
    if (!target) {
        return;
    }
    // DirectInput numbers keys by their scan code, extended keys + 0x80.
    BYTE code = PcScanCode(event.keysym.scancode);
    if (event.keysym.scancode == SDL_SCANCODE_PAUSE) {
        code = 0x45;  // Pause shares NumLock's scan code, without the extended flag
    } else if (event.keysym.scancode == SDL_SCANCODE_NUMLOCKCLEAR) {
        code = 0xC5;
    }
    // The low word is a repeat count of 1. The scan code goes to bits 16 to 22, and its 0x80 mark
    // becomes the extended flag, so NumLock's 0xC5 gives 0x45 plus the flag and Pause gives 0x45
    // without it.
    LPARAM lParam = 1 | (static_cast<LPARAM>(code & 0x7F) << 16) | ((code & 0x80) ? KF_EXTENDED_BIT : 0);
    const bool alt = AltDown();
    if (alt) {
        lParam |= KF_ALTDOWN_BIT;
    }
    // KF_REPEAT_BIT says that the key was down before this message, which holds for a release as
    // well as for a repeated key down.
    if (!down) {
        lParam |= KF_REPEAT_BIT | KF_UP_BIT;
    } else if (wasDown) {
        lParam |= KF_REPEAT_BIT;
    }
    // Keys used with Alt and F10 (VK_F1 + 9) are system keys. When the last Alt is released,
    // AltDown() is already false because the key table was updated above, so the release needs the
    // third test to become WM_SYSKEYUP.
    const bool system = alt || virtualKey == VK_F1 + 9 || (!down && virtualKey == VK_MENU);
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    QueueInput(target->handle, message, virtualKey, lParam);
    if (!down) {
        return;
    }
    // OnText puts this into the character messages, as SDL's text event does not say which key
    // produced the text.
    State().lastKey = lParam;
    // SDL's text input leaves out the control characters these keys type.
    WPARAM control = 0;
    switch (virtualKey) {
    case VK_BACK: control = 0x08; break;
    case VK_TAB: control = 0x09; break;
    case VK_RETURN: control = 0x0D; break;
    case VK_ESCAPE: control = 0x1B; break;
    default: break;
    }
    // With Alt or Control held, these keys queue their key message but no character.
    if (control && !alt && !ControlDown()) {
        QueueInput(target->handle, WM_CHAR, control, lParam);
    }
}

// Queues one character message per UTF-16 unit, so a character above U+FFFF arrives as two
// messages, high surrogate first.
void OnText(const SDL_TextInputEvent& event) {
    WindowObject* target = KeyTarget(event.windowID);
    if (!target) {
        return;
    }
    const UINT message = AltDown() ? WM_SYSCHAR : WM_CHAR;
    const auto* text = reinterpret_cast<const unsigned char*>(event.text);
    const int length = static_cast<int>(std::strlen(event.text));
    for (int i = 0; i < length;) {
        char32_t code = 0xFFFD;
        const int used = DecodeUtf8(text + i, length - i, code);
        // A result of 0 or less counts as one undecodable byte: it is skipped and U+FFFD is queued
        // for it. The index therefore advances in each round and the loop ends.
        i += used > 0 ? used : 1;
        char16_t units[2];
        const int count = EncodeUtf16(used > 0 ? code : 0xFFFD, units);
        for (int k = 0; k < count; ++k) {
            QueueInput(target->handle, message, units[k], State().lastKey);
        }
    }
}

void OnMotion(const SDL_MouseMotionEvent& event) {
    int x = event.x;
    int y = event.y;
    WindowObject* under = System().FindSdl(event.windowID);
    if (under) {
        under->mouseInside = true;
        // The event's coordinates are relative to the window under the cursor even while another
        // window has the capture, so the screen position is built from that window and not from
        // the message's target.
        NoteCursorPos(under->client.left + event.x, under->client.top + event.y);
    }
    WindowObject* target = MouseTarget(event.windowID, x, y);
    if (!target) {
        return;
    }
    // The message sent below runs the window procedure, which may destroy the window. From here on
    // only the handle is used, not the pointer.
    const HWND handle = target->handle;
    if (!GetCapture()) {
        SendMessageW(handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    }
    QueueInput(handle, WM_MOUSEMOVE, MouseKeys(), MAKELPARAM(x, y));
}

void OnButton(const SDL_MouseButtonEvent& event) {
    struct Button {
        UINT down, up, doubleClick;
        WPARAM bit;
        WORD x;
    };
    // Indexed by `event.button - SDL_BUTTON_LEFT`, so the rows must keep SDL's order: left,
    // middle, right, X1, X2. The last field goes into the high word of wParam and tells the two X
    // buttons apart.
    static constexpr Button kButtons[] = {
        {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, MK_LBUTTON, 0},
        {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, MK_MBUTTON, 0},
        {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, MK_RBUTTON, 0},
        {WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, MK_XBUTTON1, XBUTTON1},
        {WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, MK_XBUTTON2, XBUTTON2},
    };
    if (event.button < SDL_BUTTON_LEFT || event.button > SDL_BUTTON_X2) {
        return;
    }
    const int index = event.button - SDL_BUTTON_LEFT;
    const Button& button = kButtons[index];
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    // The button bits change before a target is looked for, so they stay right when no window
    // takes the event. It also means that MouseKeys() below includes the button on its press and
    // leaves it out on its release.
    if (down) {
        State().buttons |= button.bit;
    } else {
        State().buttons &= ~button.bit;
    }
    int x = event.x;
    int y = event.y;
    WindowObject* target = MouseTarget(event.windowID, x, y);
    if (!target) {
        return;
    }
    const HWND handle = target->handle;
    UINT message = button.up;
    if (down) {
        if (!GetCapture()) {
            SendMessageW(handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle), MAKELPARAM(HTCLIENT, button.down));
            // The WM_SETCURSOR handler may have destroyed the window, so the pointer is fetched
            // again before the click fields are used.
            if (!(target = System().Find(handle))) {
                return;
            }
        }
        // The same button again within the double-click time and rectangle of the first press;
        // the press after a double click starts anew.
        const DWORD now = timeGetTime();
        // The subtraction is unsigned and so survives a wrap of the millisecond counter: a press
        // at 0xFFFFFFF0 and one at 5 are 21 ms apart. With a double-click metric of 4, the second
        // press may lie up to 2 pixels away on each axis.
        const bool doubleClick = (target->windowClass->style & CS_DBLCLKS) && target->clickButton == index &&
                                 now - target->clickTime <= GetDoubleClickTime() &&
                                 std::abs(x - target->clickX) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                                 std::abs(y - target->clickY) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        if (doubleClick) {
            // No button has the index -1, so a third quick press cannot complete another double
            // click.
            target->clickButton = -1;
        } else {
            target->clickButton = index;
            target->clickTime = now;
            target->clickX = x;
            target->clickY = y;
        }
        message = doubleClick ? button.doubleClick : button.down;
    }
    QueueInput(handle, message, MAKEWPARAM(static_cast<int>(MouseKeys()), button.x), MAKELPARAM(x, y));
}

// The wheel goes to the focus window, not to the one under the cursor. An event with movement on
// both axes queues two messages, the vertical one first.
void OnWheel(const SDL_MouseWheelEvent& event) {
    WindowObject* target = KeyTarget(event.windowID);
    if (!target) {
        return;
    }
    // SDL reverses the signs of a flipped event, and this turns them back: a flipped y of -2 is
    // queued as 2 * WHEEL_DELTA.
    const int flip = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    POINT cursor{};
    GetCursorPos(&cursor);  // the wheel's position is in screen coordinates
    const LPARAM where = MAKELPARAM(cursor.x, cursor.y);
    const HWND handle = target->handle;
    if (event.y != 0) {
        QueueInput(handle, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeys()), flip * event.y * WHEEL_DELTA), where);
    }
    if (event.x != 0) {
        QueueInput(handle, WM_MOUSEHWHEEL, MAKEWPARAM(static_cast<int>(MouseKeys()), flip * event.x * WHEEL_DELTA), where);
    }
}

// SDL reports single moves and resizes without a start or an end. The first one opens the loop
// here, and each later one renews the time that EndQuietSizeMoves checks. The sent message may
// destroy the window, so callers must look it up again afterwards.
void BeginSizeMove(WindowObject& window) {
    window.lastSizeMove = timeGetTime();
    if (!window.inSizeMove) {
        // Set before the message is sent, so that a handler which pumps events does not cause a
        // second WM_ENTERSIZEMOVE.
        window.inSizeMove = true;
        SendMessageW(window.handle, WM_ENTERSIZEMOVE, 0, 0);
    }
}

void EndQuietSizeMoves() {
    // The handles are collected first and the messages sent afterwards, because a handler may
    // create or destroy windows and so change the map being walked.
    std::vector<HWND> ended;
    const DWORD now = timeGetTime();
    for (const auto& [key, window] : System().Windows()) {
        // With the last change at 1000 ms, the loop ends at the first pump from 1250 ms on.
        if (window->inSizeMove && !window->destroying && now - window->lastSizeMove >= kSizeMoveQuiet) {
            window->inSizeMove = false;
            ended.push_back(window->handle);
        }
    }
    for (const HWND window : ended) {
        SendMessageW(window, WM_EXITSIZEMOVE, 0, 0);
    }
}

void OnWindowEvent(const SDL_WindowEvent& event) {
    WindowObject* window = System().FindSdl(event.windowID);
    if (!window) {
        return;
    }
    const HWND handle = window->handle;
    switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
        // Show sets `visible` before it asks SDL to show the window, so the event it causes
        // changes nothing here.
        if (!window->visible) {
            window->visible = true;
            window->style |= WS_VISIBLE;
            System().NotePaint(*window);
        }
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        window->visible = false;
        window->style &= ~WS_VISIBLE;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        System().NotePaint(*window);
        break;
    case SDL_WINDOWEVENT_MOVED:
        // Place stores the new client rectangle before it moves the SDL window. A reported
        // position that equals the stored one is therefore an echo of the program's own move and
        // starts no size-move loop.
        if (event.data1 != window->client.left || event.data2 != window->client.top) {
            BeginSizeMove(*window);
            if ((window = System().Find(handle))) {
                // The offsets are taken after WM_ENTERSIZEMOVE, whose handler may itself have
                // moved the window. SDL reports the client area's origin; the outer rectangle
                // shifts by the same amount, so a client area going from x 100 to 130 moves both
                // by 30.
                const int dx = event.data1 - window->client.left;
                const int dy = event.data2 - window->client.top;
                window->rect = RECT{window->rect.left + dx, window->rect.top + dy, window->rect.right + dx,
                                    window->rect.bottom + dy};
                window->client = RECT{event.data1, event.data2, window->client.right + dx, window->client.bottom + dy};
                SetClientOrigin(handle, event.data1, event.data2);
                SendMessageW(handle, WM_MOVE, 0, MAKELPARAM(event.data1, event.data2));
            }
        }
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (event.data1 != window->client.right - window->client.left ||
            event.data2 != window->client.bottom - window->client.top) {
            BeginSizeMove(*window);
            if ((window = System().Find(handle))) {
                window->client.right = window->client.left + event.data1;
                window->client.bottom = window->client.top + event.data2;
                // The frame offsets point outwards, with left and top zero or negative, so adding
                // them to the client area gives the outer rectangle.
                const RECT f = SdlWindowSystem::FrameOf(window->style, window->exStyle, window->menu != nullptr);
                window->rect = RECT{window->client.left + f.left, window->client.top + f.top,
                                    window->client.right + f.right, window->client.bottom + f.bottom};
                if (window->windowClass->style & (CS_HREDRAW | CS_VREDRAW)) {
                    System().NotePaint(*window);
                }
                SendMessageW(handle, WM_SIZE, window->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                             SdlWindowSystem::ClientSize(*window));
            }
        }
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // The last argument is false because SDL has already made the change: the state is
        // recorded and WM_SIZE sent, but SDL is not asked to do it again. The same holds for the
        // two cases below.
        System().SetMinimized(*window, true, false);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        System().SetMaximized(*window, true, false);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        // Minimising leaves the maximised state in place, so a window that has both comes back
        // maximised first and needs a second restore to return to its normal size.
        if (window->minimized) {
            System().SetMinimized(*window, false, false);
        } else {
            System().SetMaximized(*window, false, false);
        }
        break;
    case SDL_WINDOWEVENT_ENTER:
        window->mouseInside = true;
        break;
    case SDL_WINDOWEVENT_LEAVE:
        window->mouseInside = false;
        if (window->trackLeave) {
            // Cleared before queuing, so one tracking request gives one WM_MOUSELEAVE.
            window->trackLeave = false;
            QueueInput(handle, WM_MOUSELEAVE, 0, 0);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        System().Activate(handle, WA_ACTIVE, false);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // When the focus passes between two windows of the program and the gain is handled first,
        // the other window is already active. The late loss is then ignored, and the program does
        // not appear to go to the back.
        if (System().Active() == handle) {
            System().Activate(nullptr, WA_INACTIVE, false);
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        // The close is only a request: it is posted as a system command, and nothing here destroys
        // the window.
        PostMessageW(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    default:
        break;
    }
}

// A cursor move asked for by SetCursorPos moves SDL's pointer. The motion it causes reaches the
// windows, but not DirectInput's mouse, which counts only the player's own movement.
void ApplyCursorWarp() {
    POINT target{};
    if (!TakeCursorWarp(&target)) {
        return;
    }
    for (const auto& [key, window] : System().Windows()) {
        const RECT& c = window->client;
        if (window->sdl && window->visible && target.x >= c.left && target.x < c.right && target.y >= c.top &&
            target.y < c.bottom) {
            // Noted before SDL moves the pointer, so that IsWarpMotion can recognise the motion
            // that follows.
            State().hasWarp = true;
            State().warp = target;
            State().warpWindow = window->sdlId;
            SDL_WarpMouseInWindow(window->sdl, target.x - c.left, target.y - c.top);
            return;
        }
    }
    // The target is in no visible window, so the pointer moves in desktop coordinates and no
    // motion is marked as expected.
    SDL_WarpMouseGlobal(target.x, target.y);
}

// SDL reports the warp's motion without a window while its pointer was in none.
bool IsWarpMotion(SDL_Event& event) {
    if (event.type != SDL_MOUSEMOTION || !State().hasWarp) {
        return false;
    }
    const Uint32 id = event.motion.windowID ? event.motion.windowID : State().warpWindow;
    const WindowObject* window = System().FindSdl(id);
    // A motion to (10, 20) in a window whose client area starts at (300, 100) matches a warp to
    // (310, 120). Any other position is taken as the player's movement, and the mark stays for a
    // later motion.
    if (!window || window->client.left + event.motion.x != State().warp.x ||
        window->client.top + event.motion.y != State().warp.y) {
        return false;
    }
    // One warp excuses one motion. The window id is filled in so that OnMotion can find the window
    // of a motion that named none.
    State().hasWarp = false;
    event.motion.windowID = id;
    return true;
}

void Translate(SDL_Event& event) {
    // The sink's focus follows the program's activation (SdlWindowSystem::Activate), not the
    // focus events of single SDL windows.
    InputSink* const sink = GetInputSink();
    // The sink gets the event before any window message is made from it. IsWarpMotion may fill in
    // the motion's window id, which OnMotion then uses.
    if (sink && !IsWarpMotion(event) && event.type != SDL_WINDOWEVENT) {
        sink->HandleSdlEvent(event);
    }
    switch (event.type) {
    case SDL_WINDOWEVENT: OnWindowEvent(event.window); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: OnKey(event.key); break;
    case SDL_TEXTINPUT: OnText(event.text); break;
    case SDL_MOUSEMOTION: OnMotion(event.motion); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: OnButton(event.button); break;
    case SDL_MOUSEWHEEL: OnWheel(event.wheel); break;
    default: break;
    }
}

}  // namespace

// Empties SDL's queue into window messages and then does the work that depends on it. Size-move
// loops are checked after the events, so a move handled in this pump has already renewed its
// loop's time. A warp is applied after the queue was emptied, so its motion is met by a later
// pump.
void PumpSdlEvents() {
    if (!System().EnsureVideo()) {
        return;
    }
    SDL_PumpEvents();
    // One at a time: a window procedure may pump again from inside a message.
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        Translate(event);
    }
    EndQuietSizeMoves();
    ApplyCursorWarp();
    AnimateCursor();
}

}  // namespace win32
