#pragma once
// The root of every window class: its deleting destructor and its message map.

#include "GUI/Message.h"

namespace gui {

class WindowBase {
public:
    WindowBase() = default;
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;
    virtual ~WindowBase() = default;

    // The base map: no entries, no base map.
    virtual const MessageMap* GetMessageMap() const;
    static const MessageMap kMessageMap;
};

}  // namespace gui
