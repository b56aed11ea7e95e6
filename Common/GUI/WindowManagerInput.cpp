// The frame's input: raw events become interface messages, the consumed events leave the list,
// and the queue is dispatched by the routing rules of each message type.

#include "GUI/WindowManager.h"

#include <iterator>

#include "GUI/SpecialMouseMoveHandler.h"
#include "GUI/Window.h"

namespace gui {
namespace {

namespace key = input::key;

// The mouse messages of the buttons, pressed and released (0: none); the joystick's button 5
// stands for the left mouse button.
struct ButtonMessages {
    std::uint16_t Key;
    int Down;
    int Up;
};

constexpr ButtonMessages kButtons[] = {
    {key::MBTN0, MsgLButtonDown, MsgLButtonUp},   {key::MBTN0 + 1, MsgRButtonDown, MsgRButtonUp},
    {key::MBTN0 + 2, MsgMButtonDown, MsgMButtonUp}, {key::DBLCLICK0, MsgLButtonDblClk, 0},
    {key::DBLCLICK0 + 1, MsgRButtonDblClk, 0},    {key::DBLCLICK0 + 2, MsgMButtonDblClk, 0},
    {key::JBUTTON0 + 5, MsgLButtonDown, MsgLButtonUp},
};

// The button's message, or 0 for a key.
int ButtonMessage(std::uint16_t code, bool pressed) {
    for (const ButtonMessages& button : kButtons) {
        if (button.Key == code) {
            return pressed ? button.Down : button.Up;
        }
    }
    return 0;
}

}  // namespace

void WindowManager::PostMessage(Message message) {
    m_queue.push_back(std::move(message));
}

bool WindowManager::PopMessage(Message& message) {
    if (m_queue.empty()) {
        return false;
    }
    // The message leaves the queue before it is dispatched, so its handler can post or drop others
    // meanwhile.
    message = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

void WindowManager::ProcessInput(std::list<input::GameAction>& events) {
    // Windows see the raw list first and can take events out of it; only what they leave is
    // translated below. The size is read again on each pass, because a window may change
    // m_topLevel during the call.
    for (std::size_t i = 0; i < m_topLevel.size(); ++i) {
        m_topLevel[i]->ProcessInput(events);
    }
    for (auto it = events.begin(); it != events.end();) {
        it = TranslateInput(*it) ? events.erase(it) : std::next(it);
    }
    Message message;
    // Timer messages queued earlier by UpdateTimers, and whatever handlers post along the way, are
    // dispatched in this same loop.
    while (PopMessage(message)) {
        DispatchMessage(message);
    }
}

bool WindowManager::TranslateInput(const input::GameAction& event) {
    // True makes ProcessInput erase the event, so a repeat vanishes without a message. False
    // leaves the event in the list even if messages were posted for it.
    if (event.Flags & input::GameAction::FlagRepeat) {
        return true;
    }
    const int x = event.MPosX;
    const int y = event.MPosY;
    const int flags = static_cast<int>(event.Flags);
    const auto mouse = [&](int type, int delta) {
        PostMessage(Message{type, 0, 0,
                            MsgDataPtr(new DefMouseData(static_cast<float>(x), static_cast<float>(y), delta, flags))});
    };
    const auto keyMessage = [&](int type) {
        PostMessage(Message{type, 0, 0, MsgDataPtr(new DefKeyData(x, y, event.Key, flags))});
    };
    switch (event.ID) {
    case input::GameAction::Character:
        PostMessage(Message{MsgChar, 0, 0, MsgDataPtr(new DefCharData(x, y, event.Key))});
        return false;
    case input::GameAction::MouseMoved:
        // One event can yield two messages, the wheel before the move. AxisX and AxisY only decide
        // whether a move is posted; its position comes from MPosX and MPosY.
        if (event.AxisZ != 0) {
            mouse(MsgMouseWheel, event.AxisZ);
        }
        if (event.AxisX != 0 || event.AxisY != 0) {
            mouse(MsgMouseMove, 0);
        }
        return false;
    case input::GameAction::KeyPressed:
    case input::GameAction::KeyReleased: {
        const bool pressed = event.ID == input::GameAction::KeyPressed;
        if (pressed && event.Key >= key::AXISX && event.Key <= key::AXISZ) {
            return true;  // an axis moving is no key; its release is
        }
        if (const int button = ButtonMessage(event.Key, pressed)) {
            mouse(button, 0);
        } else {
            keyMessage(pressed ? MsgKeyDown : MsgKeyUp);
        }
        return true;
    }
    case input::GameAction::KeyHeld:
        return true;
    default:
        return false;
    }
}

Point WindowManager::MousePoint(const Message& message) {
    const DefMouseData* mouse = message.Get<DefMouseData>();
    return mouse ? Point(mouse->X, mouse->Y) : Point();
}

Window* WindowManager::MouseTarget(const Point& p) {
    // Capture bypasses the hit test, so m_hover and the tooltip are left as they were.
    if (m_capture) {
        return m_capture;
    }
    UpdateHover(p);
    return m_hover;
}

void WindowManager::DispatchMessage(const Message& message) {
    switch (message.Type) {
    case MsgMouseMove:
    case MsgMouseWheel: {
        m_lastMouse = MousePoint(message);
        if (Window* target = MouseTarget(m_lastMouse)) {
            target->SendMessage(message);
        }
        // Read after SendMessage, since the target's handler may have changed or cleared the hook.
        // The hook runs even if no window was hit.
        if (m_mouseMoveHandler) {
            m_mouseMoveHandler->OnSpecialMouseMove(m_lastMouse.X, m_lastMouse.Y);
        }
        return;
    }
    case MsgLButtonDown:
    case MsgMButtonDown:
    case MsgRButtonDown: {
        Window* target = MouseTarget(MousePoint(message));
        // Stored before the message is sent, and also when null: a press that hits no window
        // clears the previous target, so the release that follows reaches nobody.
        m_pressed = target;
        if (target) {
            target->SendMessage(message);
        }
        return;
    }
    case MsgLButtonUp:
    case MsgMButtonUp:
    case MsgRButtonUp:
    case MsgLButtonDblClk:
    case MsgMButtonDblClk:
    case MsgRButtonDblClk: {
        Window* target = MouseTarget(MousePoint(message));
        // Pressing on A and letting go over B sends nothing, unless A holds the capture. m_pressed
        // is kept after a release, so a double click that follows a press and release on the same
        // window still matches.
        if (target && target == m_pressed) {
            target->SendMessage(message);
        }
        return;
    }
    case MsgKeyDown:
    case MsgKeyUp:
    case MsgKeyOther:
    case MsgChar:
        // Keys go to the active window, wherever the mouse is; with none active they are dropped.
        if (m_active) {
            m_active->RouteKeyMessage(message);
        }
        return;
    case MsgBroadcast:
        for (std::size_t i = 0; i < m_topLevel.size(); ++i) {
            // The first window to return true ends the broadcast, and those behind it do not
            // receive it.
            if (m_topLevel[i]->SendMessage(message)) {
                return;
            }
        }
        return;
    case MsgTargeted:
        // A message without a timer payload, or whose window is null, is dropped.
        if (const DefTimerData* timer = message.Get<DefTimerData>()) {
            if (timer->Wnd) {
                timer->Wnd->SendMessage(message);
            }
        }
        return;
    default:
        return;
    }
}

}  // namespace gui
