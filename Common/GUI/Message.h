#pragma once
// The messages that windows exchange, their counted payloads, the key masks that say which key
// messages a focused window wants, and the message maps that bind a message to a handler.
//
// A message map is a static table per window class, chained to its base class's table:
//
//   // in the class (public):
//   GUI_DECLARE_MESSAGE_MAP();
//   // in its source:
//   GUI_BEGIN_MESSAGE_MAP(Button, ButtonBase)
//       GUI_ON_MESSAGE(Button, 4, 0, 0, OnLButtonUp),
//   GUI_END_MESSAGE_MAP()
//
// A handler is a member function taking `const Message&` (a base class's member serves too);
// entries match type, code and id exactly, and the first match in the chain wins.

#include <cstdint>

#include "BaseComponents/Counted.h"

namespace gui {

class Window;
class WindowBase;

enum MessageType : int {
    MsgMouseMove = 1,
    MsgMouseWheel = 2,
    MsgLButtonDown = 3,
    MsgLButtonUp = 4,
    MsgLButtonDblClk = 7,
    MsgMButtonDown = 9,
    MsgMButtonUp = 10,
    MsgMButtonDblClk = 13,
    MsgRButtonDown = 15,
    MsgRButtonUp = 16,
    MsgRButtonDblClk = 19,
    MsgKeyDown = 21,
    MsgKeyUp = 22,
    MsgKeyOther = 23,  // routed as a key; no input produces it
    MsgChar = 24,
    MsgContextMenu = 25,
    MsgBroadcast = 26,   // code: the broadcast code
    MsgNotify = 27,      // code: the notification, id: the sender's control id
    MsgTargeted = 28,    // the timers: delivered to the window of the DefTimerData
};

// Modifier bits of the mouse and key payloads (those of the input layer).
enum ModifierFlags : int {
    ModBindingCopy = 0x1,
    ModShift = 0x2,
    ModCtrl = 0x4,
    ModAlt = 0x8,
    ModLButton = 0x10,
    ModRButton = 0x20,
    ModMButton = 0x40,
};

class BaseMsgData : public common::basic_counted {};
using MsgDataPtr = common::counted_ptr<BaseMsgData>;

struct DefMouseData : BaseMsgData {
    DefMouseData(float x, float y, int delta, int flags) : X(x), Y(y), Delta(delta), Flags(flags) {}
    float X, Y;  // screen pixels
    int Delta;   // the wheel; 0 but in MsgMouseWheel
    int Flags;
};

struct DefKeyData : BaseMsgData {
    DefKeyData(int x, int y, int key, int flags) : X(x), Y(y), Key(key), Flags(flags) {}
    int X, Y;  // the cursor
    int Key;   // the input layer's key code
    int Flags;
};

struct DefCharData : BaseMsgData {
    DefCharData(int x, int y, int character) : X(x), Y(y), Char(character) {}
    int X, Y;
    int Char;  // UTF-16
};

struct DefContextMenuData : BaseMsgData {
    DefContextMenuData(int x, int y, Window* window) : X(x), Y(y), Wnd(window) {}
    int X, Y;
    Window* Wnd;  // the window clicked
};

struct DefTimerData : BaseMsgData {
    DefTimerData(Window* window, int timerId) : Wnd(window), TimerId(timerId) {}
    float X = 0.0f, Y = 0.0f;
    Window* Wnd;  // the timer's owner
    int TimerId;
};

struct Message {
    int Type = 0;
    int Code = 0;
    int Id = 0;
    MsgDataPtr Data;

    // The payload as a T, or null when there is none of that kind.
    template <class T>
    const T* Get() const {
        return dynamic_cast<const T*>(Data.get());
    }
};

// Key-mask bits: what a focused window wants of the key and character messages.
enum InputMaskBits : int {
    InputEnter = 0x1,           // key down of ENTER or PADENTER
    InputEscape = 0x2,          // key down of ESCAPE
    InputChars = 0x4,           // character messages
    InputTab = 0x8,             // key down of TAB
    InputNavigation = 0x10,     // the cursor block
    InputFunctionKeys = 0x20,   // key down of F1 to F15
    InputEditKeys = 0x40,       // BACKSPACE, the lock and modifier keys, INSERT, DELETE ...
    InputAll = 0xFFFF,          // every key and character message
};

// Whether a window whose wanted mask is `mask` takes the key or character message.
bool InputMaskAccepts(int mask, const Message& message);

using MessageHandler = void (*)(WindowBase& window, const Message& message);

struct MessageMapEntry {
    int Type;
    int Code;
    int Id;
    int Reserved;
    MessageHandler Handler;  // null ends the table
};

struct MessageMap {
    const MessageMap* Base;  // null for WindowBase's
    const MessageMapEntry* Entries;
};

template <class T, auto F>
void CallMessageHandler(WindowBase& window, const Message& message) {
    (static_cast<T&>(window).*F)(message);
}

}  // namespace gui

#define GUI_DECLARE_MESSAGE_MAP()                                      \
    const ::gui::MessageMap* GetMessageMap() const override;          \
    static const ::gui::MessageMap kMessageMap;                        \
    static const ::gui::MessageMapEntry kMessageEntries[]

#define GUI_BEGIN_MESSAGE_MAP(Class, Base)                                                  \
    const ::gui::MessageMap Class::kMessageMap{&Base::kMessageMap, Class::kMessageEntries}; \
    const ::gui::MessageMap* Class::GetMessageMap() const { return &kMessageMap; }          \
    const ::gui::MessageMapEntry Class::kMessageEntries[] = {

#define GUI_ON_MESSAGE(Class, type, code, id, handler) \
    {(type), (code), (id), 0, &::gui::CallMessageHandler<Class, &Class::handler>}

#define GUI_END_MESSAGE_MAP() \
    {0, 0, 0, 0, nullptr}     \
    }                         \
    ;
