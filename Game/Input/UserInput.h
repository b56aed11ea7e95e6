#pragma once
// The input front end: owns the two device readers, the polling thread that reads the active
// one every 10 ms, the key bindings and the queue of pending input records. Everything in it
// happens under one lock; the main thread registers bindings, forwards window messages and takes
// the queued records once per frame.

#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "BaseComponents/CriticalSection.h"
#include "BaseComponents/input/GameAction.h"
#include "Game/Input/InputHandler.h"

namespace input {

class DirectInputHandler;
class WMInputHandler;

class UserInput {
public:
    // One alternative of a binding text.
    struct Binding {
        std::vector<KeyStroke> Keys;  // ascending
        std::uint8_t Shift = 0;       // state of the chord's last shift, control, Alt stroke
        std::uint8_t Ctrl = 0;
        std::uint8_t Alt = 0;
        bool Exact = false;
        std::int32_t ActionId = 0;
    };

    // A row of a binding table: {action id, binding text}.
    struct ActionBinding {
        std::int32_t ActionId;
        const wchar_t* Text;
    };

    static constexpr int DirectInputReader = 1;
    static constexpr int WindowMessageReader = 2;

    UserInput(win32::HWND window, bool startThread);
    ~UserInput();
    UserInput(const UserInput&) = delete;
    UserInput& operator=(const UserInput&) = delete;

    // `kind` 1 selects the DirectInput reader, 2 the window-message reader, anything else keeps
    // the active one; the active reader is attached to `attachWindow` when one is given.
    void SetHandler(win32::HWND clientWindow, int kind, win32::HWND attachWindow, bool joystick);
    bool HandleMessage(win32::UINT message, win32::WPARAM wParam, win32::LPARAM lParam);

    // Registers the text's alternatives; false when the first one is rejected. A rejected
    // alternative ends the text: those before it stay registered.
    bool AddBinding(const ActionBinding& row) { return AddBinding(row.ActionId, row.Text); }
    bool AddBinding(std::int32_t actionId, std::wstring_view text);
    // Stops at the first rejected row and returns false.
    bool AddBindings(const ActionBinding* first, const ActionBinding* end);
    void RemoveBindings(std::int32_t actionId);
    // A copy of the registered bindings, in registration order.
    std::vector<Binding> GetBindings() const;

    // Moves the queued records, oldest first, to the end of `destination`; true when there were any.
    bool TakeActions(std::list<GameAction>& destination);
    // Forgets the keys the active reader holds down and drops records not yet taken.
    void Reset();

    // One poll of the active reader; the polling thread runs it every 10 ms.
    void Poll(double elapsed);

private:
    void PollThread();
    void Queue(std::uint16_t id, std::uint16_t key, std::uint16_t generated, std::uint32_t flags);
    void RunBindings(std::uint32_t flags);

    std::vector<Binding> m_bindings;
    std::list<GameAction> m_queue;
    std::unique_ptr<DirectInputHandler> m_directInput;
    std::unique_ptr<WMInputHandler> m_windowMessages;
    InputHandler* m_active;
    std::vector<KeyStroke> m_keys;
    MouseAxes m_mouse{};
    JoystickAxes m_joystick{};
    win32::HWND m_clientWindow = nullptr;
    GameAction m_pollRecord;  // cursor and axes that every record of the current poll carries
    mutable common::CriticalSection m_lock;

    std::thread m_thread;
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
    bool m_stop = false;
};

}  // namespace input
