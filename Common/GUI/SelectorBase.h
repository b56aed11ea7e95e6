#pragma once
// A field that shows its current item and, when clicked, drops down a list of all its items
// (a SelectorList, a popup window of its own); choosing an item closes the list and tells the
// parent with notification 20. What an item is, how large and whether it can be chosen is the
// subclasses' (ColorSelector, TextSelector): the base has none. A current item that names no
// item draws nothing.

#include "GUI/SelectorList.h"
#include "GUI/Window.h"

namespace gui {

class SelectorBase : public Window {
public:
    // The drop-down's selector is this one.
    SelectorBase();

    GUI_DECLARE_MESSAGE_MAP();

    // The background and the current item in the client area.
    void Draw(float step) override;
    // From a SelectorBase template its drop-down (which takes the template's place among the
    // top-level windows), item interval and current item.
    void Assign(Window* source) override;
    // Destroys the drop-down, a top-level window of its own.
    void ReleaseTexture() override;
    // Opens the drop-down at its first item and gives it the keys, or closes it.
    void OnLButtonDown(const Message& message) override;
    virtual int GetCount() const { return 0; }
    // Every item is as large as the client area.
    virtual Size GetItemSize(int index) const;
    virtual void DrawItem(int /*index*/, const Rect& /*r*/, float /*depth*/, bool /*selected*/) {}
    virtual bool IsItemEnabled(int /*index*/) const { return true; }

    // The drop-down closes at its first item; notification 20.
    void Select(int index);
    // As Select, silently.
    void SetCurrent(int index);
    int GetCurrent() const { return m_current; }
    int GetItemInterval() const { return m_itemInterval; }
    void SetItemInterval(int interval) { m_itemInterval = interval; }
    SelectorList& GetDropDown() { return m_dropDown; }

protected:
    bool IsItem(int index) const { return index >= 0 && index < GetCount(); }

    int m_current = -1;
    int m_itemInterval = 2;
    SelectorList m_dropDown;
};

}  // namespace gui
