/*
 * Gathers input by polling the active reader and queues it as GameAction records until TakeActions
 * collects them. Poll reads strokes and axes, fills one template record, then queues the
 * character, the key events, the results of the bindings and a mouse move, in that order. Bindings
 * are parsed when they are added, so a poll merely compares strokes. m_lock guards the readers,
 * the bindings and the queue; m_stopMutex guards the stop flag and is released while a poll runs.
 */
#include "Game/Input/UserInput.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "BaseComponents/SystemHelpers.h"
#include "Game/Input/DirectInputHandler.h"
#include "Game/Input/KeyNames.h"
#include "Game/Input/WMInputHandler.h"
#include "Platform/win32/Time.h"
#include "Platform/win32/WindowInput.h"

namespace input {
namespace {

using Lock = common::CriticalSection::Guard;

// Holds KeyState values, 0 meaning that the family does not appear; equality therefore compares
// the state as well as the presence.
struct Modifiers {
    std::uint8_t shift = 0;
    std::uint8_t ctrl = 0;
    std::uint8_t alt = 0;

    friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

// The state of the last stroke of each modifier family, in array order.
Modifiers ModifiersOf(const std::vector<KeyStroke>& strokes) {
    Modifiers m;
    // With LSHIFT released while RSHIFT is still down, the keyboard reader lists the release
    // before the held key, so shift ends up Held.
    for (const KeyStroke& stroke : strokes) {
        const auto state = static_cast<std::uint8_t>(stroke.State());
        switch (stroke.Code()) {
            case key::LSHIFT:
            case key::RSHIFT:
            case key::SHIFT: m.shift = state; break;
            case key::LCTRL:
            case key::RCTRL:
            case key::CTRL: m.ctrl = state; break;
            case key::LALT:
            case key::RALT:
            case key::ALT: m.alt = state; break;
            default: break;
        }
    }
    return m;
}

// RunBindings compares modifiers separately, and in a held count they would appear twice through
// their generic twins.
bool IsModifierOrAxis(std::uint16_t code) {
    switch (code) {
        case key::LCTRL:
        case key::LSHIFT:
        case key::RSHIFT:
        case key::LALT:
        case key::SHIFT:
        case key::CTRL:
        case key::ALT:
        case key::RCTRL:
        case key::RALT:
        case key::AXISX:
        case key::AXISY:
        case key::AXISZ: return true;
        default: return false;
    }
}

// Held keys other than the modifiers and the mouse axes.
int HeldCount(const std::vector<KeyStroke>& strokes) {
    return static_cast<int>(std::count_if(strokes.begin(), strokes.end(), [](KeyStroke s) {
        return s.Is(KeyState::Held) && !IsModifierOrAxis(s.Code());
    }));
}

// Record kind of a key event: 3..6 for states 1..4, 0 for strokes that produce nothing.
std::uint16_t KindOf(KeyStroke stroke) {
    const unsigned state = stroke.State();
    return state >= 1 && state <= 4 ? static_cast<std::uint16_t>(GameAction::KeyPressed + state - 1)
                                    : 0;
}

// A chord: keys joined by "+", each with an optional state prefix.
std::optional<UserInput::Binding> ParseChord(std::wstring_view chord, bool exact,
                                             std::int32_t actionId) {
    UserInput::Binding binding;
    binding.Exact = exact;
    binding.ActionId = actionId;
    std::wstring token;
    // "_CTRL+\Z" splits into "_CTRL" and "\Z", giving CTRL Held and Z Pressed. A token ends at "+"
    // or at the last character, so one "+" at the very end is accepted. A token without a prefix
    // means Pressed.
    for (std::size_t i = 0; i < chord.size(); ++i) {
        const wchar_t c = chord[i];
        if (c != L'+') {
            token += c;
        }
        if (c != L'+' && i + 1 != chord.size()) {
            continue;
        }
        if (token.empty()) {
            return std::nullopt;  // a leading "+" or two in a row
        }
        KeyState state = KeyState::Pressed;
        if (token[0] == L'\\' || token[0] == L'/' || token[0] == L'_') {
            state = token[0] == L'\\' ? KeyState::Pressed
                    : token[0] == L'/' ? KeyState::Released
                                       : KeyState::Held;
            token.erase(0, 1);
        }
        const int code = token.empty() ? -1 : FindKeyCode(token);
        if (code < 0) {
            return std::nullopt;
        }
        binding.Keys.emplace_back(static_cast<std::uint16_t>(code), state);
        token.clear();
    }
    // Done before the sort, since the last stroke of a family decides and sorting can change which
    // one is last.
    const Modifiers m = ModifiersOf(binding.Keys);
    binding.Shift = m.shift;
    binding.Ctrl = m.ctrl;
    binding.Alt = m.alt;
    std::sort(binding.Keys.begin(), binding.Keys.end());
    return binding;
}

}  // namespace

// The DirectInput reader is active at first. The thread starts in the body, when all members are
// initialised; without it input is gathered only when Poll is called.
UserInput::UserInput(win32::HWND window, bool startThread)
    : m_directInput(std::make_unique<DirectInputHandler>(nullptr, window)),
      m_windowMessages(std::make_unique<WMInputHandler>(window)),
      m_active(m_directInput.get()) {
    if (startThread) {
        m_thread = std::thread(&UserInput::PollThread, this);
    }
}

UserInput::~UserInput() {
    // The thread finishes the poll it is in and leaves at its next wait; it is never killed.
    {
        // Set under the mutex, so that the flag cannot change between the thread's check and its
        // wait.
        std::lock_guard stop(m_stopMutex);
        m_stop = true;
    }
    m_stopSignal.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void UserInput::PollThread() {
    common::BindToFirstProcessor();
    win32::LARGE_INTEGER frequency{};
    win32::LARGE_INTEGER previous{};
    win32::QueryPerformanceFrequency(&frequency);
    win32::QueryPerformanceCounter(&previous);
    std::unique_lock stop(m_stopMutex);
    while (!m_stop) {
        stop.unlock();
        win32::LARGE_INTEGER now{};
        win32::QueryPerformanceCounter(&now);
        // In seconds, and measured because the 10 ms wait comes on top of the time the poll took.
        // The mouse reader adds it up to time double clicks.
        const double elapsed =
            static_cast<double>(now.QuadPart - previous.QuadPart) / static_cast<double>(frequency.QuadPart);
        previous = now;
        Poll(elapsed);
        stop.lock();
        m_stopSignal.wait_for(stop, std::chrono::milliseconds(10), [this] { return m_stop; });
    }
}

void UserInput::SetHandler(win32::HWND clientWindow, int kind, win32::HWND attachWindow,
                           bool joystick) {
    Lock lock(m_lock);
    // A kind matching neither reader keeps the current one, and a null attachWindow leaves its
    // devices alone.
    if (kind == DirectInputReader) {
        m_active = m_directInput.get();
    } else if (kind == WindowMessageReader) {
        m_active = m_windowMessages.get();
    }
    if (attachWindow) {
        m_active->Attach(attachWindow, joystick);
    }
    m_clientWindow = clientWindow;
}

bool UserInput::HandleMessage(win32::UINT message, win32::WPARAM wParam, win32::LPARAM lParam) {
    Lock lock(m_lock);
    return m_active && m_active->HandleMessage(message, wParam, lParam);
}

// Alternatives are registered one by one up to the first that does not parse: "!\A|!\NOPE|!\B"
// adds A, never looks at B and still returns true. False means nothing was added.
bool UserInput::AddBinding(std::int32_t actionId, std::wstring_view text) {
    Lock lock(m_lock);
    bool registered = false;
    for (;;) {
        if (text.empty() || (text[0] != L'!' && text[0] != L'^')) {
            return registered;
        }
        const bool exact = text[0] == L'^';
        text.remove_prefix(1);
        const std::size_t bar = text.find(L'|');
        std::optional<Binding> binding = ParseChord(text.substr(0, bar), exact, actionId);
        if (!binding) {
            return registered;
        }
        m_bindings.push_back(std::move(*binding));
        registered = true;
        if (bar == std::wstring_view::npos) {
            return true;
        }
        text.remove_prefix(bar + 1);
    }
}

// The lock is held over the whole range, so no poll sees half of it. On failure the bindings added
// before stay registered.
bool UserInput::AddBindings(const ActionBinding* first, const ActionBinding* end) {
    Lock lock(m_lock);
    for (; first != end; ++first) {
        if (!AddBinding(*first)) {
            return false;
        }
    }
    return true;
}

void UserInput::RemoveBindings(std::int32_t actionId) {
    Lock lock(m_lock);
    std::erase_if(m_bindings, [actionId](const Binding& b) { return b.ActionId == actionId; });
}

std::vector<UserInput::Binding> UserInput::GetBindings() const {
    Lock lock(m_lock);
    return m_bindings;
}

bool UserInput::TakeActions(std::list<GameAction>& destination) {
    Lock lock(m_lock);
    const bool any = !m_queue.empty();
    // Moves the records without copying, behind what the destination already holds, and leaves
    // m_queue empty.
    destination.splice(destination.end(), m_queue);
    return any;
}

void UserInput::Reset() {
    Lock lock(m_lock);
    if (m_active) {
        m_active->Reset();
    }
    m_queue.clear();
}

// Copies m_pollRecord, so the records of a poll share its axes and cursor; Poll must have filled
// it first.
void UserInput::Queue(std::uint16_t id, std::uint16_t key, std::uint16_t generated,
                      std::uint32_t flags) {
    GameAction record = m_pollRecord;
    record.ID = id;
    record.Key = key;
    record.GeneratedActionID = generated;
    record.Flags = flags;
    m_queue.push_back(record);
}

void UserInput::Poll(double elapsed) {
    Lock lock(m_lock);
    if (!m_active) {
        return;
    }
    std::uint16_t character = 0;
    if (!m_active->Read(m_keys, m_mouse, m_joystick, character, elapsed)) {
        return;
    }
    // Taken after the reader ran, because the right stick may just have moved the cursor.
    win32::POINT cursor{};
    win32::GetCursorPos(&cursor);
    win32::ScreenToClient(m_clientWindow, &cursor);

    // Worked out before anything is queued, as the key records carry the flags of the whole poll.
    // Modifiers are recognised by their generic codes, so both sides count.
    std::uint32_t flags = 0;
    for (const KeyStroke& stroke : m_keys) {
        if (!stroke.Is(KeyState::Pressed) && !stroke.Is(KeyState::Held)) {
            continue;
        }
        switch (stroke.Code()) {
            case key::SHIFT: flags |= GameAction::FlagShift; break;
            case key::CTRL: flags |= GameAction::FlagCtrl; break;
            case key::ALT: flags |= GameAction::FlagAlt; break;
            case key::MBTN0: flags |= GameAction::FlagButton0; break;
            case key::MBTN0 + 1: flags |= GameAction::FlagButton1; break;
            case key::MBTN0 + 2: flags |= GameAction::FlagButton2; break;
            default: break;
        }
    }

    m_pollRecord = GameAction{};
    m_pollRecord.AxisX = m_mouse[0];
    m_pollRecord.AxisY = m_mouse[1];
    m_pollRecord.AxisZ = m_mouse[2];
    m_pollRecord.MPosX = cursor.x;
    m_pollRecord.MPosY = cursor.y;
    m_pollRecord.AxisLX = m_joystick[0];
    m_pollRecord.AxisLY = m_joystick[1];
    m_pollRecord.AxisRX = m_joystick[2];
    m_pollRecord.AxisRY = m_joystick[3];

    if (character != 0) {
        Queue(GameAction::Character, character, 0, flags);
    }
    for (const KeyStroke& stroke : m_keys) {
        if (const std::uint16_t kind = KindOf(stroke)) {
            Queue(kind, stroke.Code(), 0, flags);
        }
    }
    RunBindings(flags);
    // One record covers all movement of the poll, wheel included; the distances are in its axis
    // fields.
    if (std::abs(m_mouse[0]) + std::abs(m_mouse[1]) + std::abs(m_mouse[2]) > 0) {
        Queue(GameAction::MouseMoved, 0, 0, 0);
    }
}

void UserInput::RunBindings(std::uint32_t flags) {
    const Modifiers current = ModifiersOf(m_keys);
    const int held = HeldCount(m_keys);
    for (const Binding& binding : m_bindings) {
        // The state must match too: a binding on Q Pressed fires in the poll of the press and not
        // while Q is held.
        const bool all = std::all_of(binding.Keys.begin(), binding.Keys.end(), [this](KeyStroke s) {
            return std::find(m_keys.begin(), m_keys.end(), s) != m_keys.end();
        });
        if (!all) {
            continue;
        }
        // With W held, pressing Q makes held 1 against 0 for "^\Q", so it does not fire. With Ctrl
        // held, "^\Z" fails on ctrl while "^_CTRL+\Z" passes, as Ctrl is left out of the held
        // count.
        if (binding.Exact &&
            (current != Modifiers{binding.Shift, binding.Ctrl, binding.Alt} ||
             held != HeldCount(binding.Keys))) {
            continue;
        }
        const auto action = static_cast<std::uint16_t>(binding.ActionId & 0xFFFF);
        // First the action itself, then its keys with the action as GeneratedActionID. The keys
        // were already queued as plain events with 0 there; FlagRepeat marks these second records.
        Queue(action, 0, 0, 0);
        for (const KeyStroke& stroke : binding.Keys) {
            Queue(KindOf(stroke), stroke.Code(), action, flags | GameAction::FlagRepeat);
        }
    }
}

}  // namespace input
