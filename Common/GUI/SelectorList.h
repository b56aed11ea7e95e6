#pragma once
// The drop-down of a selector: a popup top-level window that shows the selector's items from its
// first item one under the other and lets a click choose an enabled one. It asks its selector
// for the number of items, their sizes, whether each is enabled and to draw each. With
// VerticalResize it grows with the items up to its maximum height; with HasButtons two repeat
// buttons (child ids 1 and 2) scroll it by one item when not every item fits, as the wheel does.

#include <cstdint>

#include "GUI/RepeatButton.h"
#include "GUI/Window.h"

namespace gui {

class SelectorBase;

class SelectorList : public Window {
public:
    static constexpr std::uint32_t HasButtons = 0x1000000;
    static constexpr std::uint32_t VariableHeight = 0x2000000;  // in resources; not read
    static constexpr int UpButtonId = 1;
    static constexpr int DownButtonId = 2;

    SelectorList();

    GUI_DECLARE_MESSAGE_MAP();

    void Draw(float step) override;
    // From a SelectorList template its buttons (which take the template's places) and maximum
    // height.
    void Assign(Window* source) override;
    // Always a hidden popup.
    bool PreCreate(WindowCreateParams& params) override;
    // Hides itself and opens at its first item the next time.
    void OnDeactivated() override;
    // An enabled item under the point is chosen.
    void OnLButtonDown(const Message& message) override;
    virtual void OnMouseWheel(const Message& message);

    void SetSelector(SelectorBase* selector) { m_selector = selector; }
    SelectorBase* GetSelector() const { return m_selector; }
    void SetMaxHeight(int height) { m_maxHeight = height; }
    int GetMaxHeight() const { return m_maxHeight; }
    // Client coordinates; -1 off the shown items.
    int ItemAtPoint(const Point& p) const;
    // Places the buttons and the item area and moves the list under its selector, as wide.
    void Layout();
    void ScrollUp();
    void ScrollDown();

    int GetFirstItem() const { return m_first; }
    void SetFirstItem(int first) { m_first = first; }
    int GetShownCount() const { return m_shown; }
    int GetLastFirstItem() const { return m_lastFirst; }
    // Client coordinates.
    const Rect& GetItemArea() const { return m_itemArea; }
    RepeatButton& GetUpButton() { return m_up; }
    RepeatButton& GetDownButton() { return m_down; }

private:
    void OnUpButton(const Message& message);
    void OnDownButton(const Message& message);
    // Counts the items from the first that fit the height (all of them for 0 or less); returns
    // the height they use.
    float FitCount(float height);
    // The largest first item with which the items to the end still fill the height.
    int LastFirstFor(float height) const;
    float ItemHeight(int index) const;
    float Interval() const;

    int m_first = 0;
    int m_shown = 0;
    int m_lastFirst = 0;
    SelectorBase* m_selector = nullptr;
    // Destroyed in the reverse order: the down button before the up button.
    RepeatButton m_up;
    RepeatButton m_down;
    int m_maxHeight = 0;
    Rect m_itemArea;
};

}  // namespace gui
