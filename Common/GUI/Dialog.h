#pragma once
// A window built from a dialog resource of the interface. For now only opening it; it draws its
// background unless it has the "NoBackground" style, and answers the texel rectangle of its
// texture coordinates, which its hit mask is built from.

#include "GUI/Window.h"

namespace gui {

class Dialog : public Window {
public:
    // Enter, Escape and Tab key-downs wanted; the window owner is the owner argument's top-level
    // window when that is a child.
    Dialog(int resourceId, Window* owner);

    // Shows the dialog without a modal loop.
    virtual void Open();
    bool IsOpen() const { return m_open; }
    int GetResourceId() const { return m_resourceId; }

    bool GetTextureRect(Rect& texels) const override;
    void Draw(float step) override;

private:
    int m_resourceId;
    Window* m_ownerArgument;
    bool m_open = false;
};

}  // namespace gui
