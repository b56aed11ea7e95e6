#pragma once
// A window built from a dialog resource of the interface. For now only opening it.

#include "GUI/Window.h"

namespace gui {

class Dialog : public Window {
public:
    Dialog(int resourceId, Window* owner);

    // Shows the dialog without a modal loop.
    virtual void Open();
    bool IsOpen() const { return m_open; }
    int GetResourceId() const { return m_resourceId; }
    Window* GetOwner() const { return m_owner; }

private:
    int m_resourceId;
    Window* m_owner;
    bool m_open = false;
};

}  // namespace gui
