#pragma once
// A vertical list of text items, each with an optional five-frame image, with single or multiple
// selection by mouse and keys, a vertical scroll bar (child id 0) that scrolls by whole items, a
// horizontal bar below the client area, optional wrapping of the item texts and optional growth
// of the window to fit its items. The parent hears notification 14 when the current item changed
// by a press and release or a navigation key, 16 after every release on the list and 18 with a
// ListBoxData on a double click on an item. Screens derive their own lists and replace the two
// hooks MeasureItem and DrawItem (style OwnerDrawn).
//
// The bars are members; their owner creates them as children of the list (the resource does, or
// a screen or test by hand) and places them with PlaceScrollBars.

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/RenderTypes.h"
#include "GUI/Message.h"
#include "GUI/MultiButton.h"
#include "GUI/ScrollBar.h"
#include "GUI/Window.h"

namespace gui {

class ListBox : public Window {
public:
    static constexpr std::uint32_t Multiselect = 0x100000;
    static constexpr std::uint32_t Sort = 0x200000;
    static constexpr std::uint32_t Horizontal = 0x400000;  // in resources; not read
    static constexpr std::uint32_t WrapItemText = 0x800000;
    static constexpr std::uint32_t ComboBoxStyle = 0x1000000;  // a press neither captures nor drags
    static constexpr std::uint32_t OwnerDrawn = 0x2000000;
    static constexpr std::uint32_t VariableHeight = 0x4000000;
    static constexpr std::uint32_t AutoHideScrolls = 0x8000000;
    static constexpr std::uint32_t NoHScroll = 0x10000000;
    static constexpr std::uint32_t NoVScroll = 0x20000000;

    static constexpr int VerticalBarId = 0;
    static constexpr int HorizontalBarId = 1;

    enum ItemBits : int { ItemSelected = 2 };

    using Image = MultiButton::Image;

    // The payload of notification 18.
    struct ListBoxData : BaseMsgData {
        explicit ListBoxData(int index) : Index(index) {}
        float X = 0.0f;
        float Y = 0.0f;
        int Index;
    };

    struct Item {
        int ImageIndex = -1;
        std::wstring Text;
        int State = 0;
        float Width = 0.0f;
        float Height = 0.0f;
        std::wstring DisplayText;  // the text, or the text wrapped to the list
        Point TextOffset;
        Point ImageOffset;
        std::uintptr_t Data = 0;
    };

    // Every key message wanted; black text, dark blue selection, yellow focus mark, white
    // selected text.
    ListBox();

    GUI_DECLARE_MESSAGE_MAP();

    void Draw(float step) override;
    // From a ListBox template its maximum size (zero parts become the client size), its bars
    // (which take the template's places) and colours; the horizontal bar is hidden.
    void Assign(Window* source) override;
    void OnMove() override;
    void OnLButtonDown(const Message& message) override;
    void OnKeyDown(const Message& message) override;
    void OnTimer(const Message& message) override;
    void OnMouseMove(const Message& message) override;
    // The release of a held key now goes elsewhere: its repeat ends here.
    void OnKillFocus() override;
    // Items at n, the selection highlight behind them at n + 1, then the window from n + 2.
    int AssignZOrder(int next) override;
    virtual void ResetContent();
    // The image is appended to the images and the item refers to it. Each returns the new
    // item's index: in text order with Sort, else at the end or at the position (clamped; a
    // negative one is the end).
    virtual int AddStringWithData(const std::wstring& text, const Image& image);
    virtual int AddString(const std::wstring& text, int imageIndex = -1);
    virtual int InsertStringWithData(int position, const std::wstring& text, const Image& image);
    virtual int InsertString(int position, const std::wstring& text, int imageIndex = -1);
    // The first item of exactly that text; -1, and nothing changed, when there is none.
    virtual int DeleteString(const std::wstring& text);
    virtual bool IsEmpty() const { return m_items.empty(); }
    virtual bool HasString(const std::wstring& text) const;
    virtual int GetCount() const { return static_cast<int>(m_items.size()); }
    virtual void SetItemData(int index, std::uintptr_t value);
    // The first item whose text equals `text` but for case becomes the current one; its index
    // or -1.
    virtual int SelectString(const std::wstring& text);
    // Hooks of the OwnerDrawn style: the item's size, and its drawing.
    virtual Size MeasureItem(int index, float width, int itemInterval, int sideMargin);
    virtual void DrawItem(int index, float depth, const Rect& item, const Rect& clip, bool selected, bool current);
    virtual void OnLButtonUp(const Message& message);
    virtual void OnKeyUp(const Message& message);
    virtual void OnMouseWheel(const Message& message);
    virtual void OnScroll(const Message& message);
    virtual void OnLButtonDblClk(const Message& message);

    void SetColors(const render::ColorValue& text, const render::ColorValue& selection, const render::ColorValue& focus,
                   const render::ColorValue& selectedText);
    // Nothing for an index past the items or the current one; sends nothing.
    void SetCurSel(int index);
    bool TrySetCurSel(int index);
    int GetCurSel() const { return m_current; }
    std::wstring GetItemText(int index) const;
    std::uintptr_t GetItemData(int index) const;
    std::wstring GetSelectedText() const;
    void SetVariableHeight(bool variable);
    void SetWrapItemText(bool wrap);
    void EnsureVisible(int index);
    // Positive: one item up; negative: one item down; the bar follows.
    void ScrollLines(int delta);
    // Client coordinates; -1 off the items.
    int ItemAtPoint(const Point& p) const;
    void UpdateVisibleRange();
    void UpdateScrollBars();
    void RecalcItems();
    void FitToItems();
    // The smallest top item from which the items up to `last` (the last item for -1) fit.
    int TopIndexFor(int last) const;
    // The vertical bar just right of the client area, the horizontal one just below it.
    void PlaceScrollBars();

    int AddImage(const Image& image);
    const std::vector<Item>& GetItems() const { return m_items; }
    bool IsSelected(int index) const;
    int GetTopIndex() const { return m_top; }
    int GetEndIndex() const { return m_end; }
    int GetAnchor() const { return m_anchor; }
    float GetWidestItem() const { return m_widest; }
    float GetTotalHeight() const { return m_totalHeight; }
    // Zero parts stand for the client size when a template is taken over.
    void SetMaxSize(const Size& size) { m_maxSize = size; }
    const Size& GetMaxSize() const { return m_maxSize; }
    void SetItemInterval(int interval) { m_itemInterval = interval; }
    int GetItemInterval() const { return m_itemInterval; }
    ScrollBar& GetVerticalBar() { return m_vertical; }
    ScrollBar& GetHorizontalBar() { return m_horizontal; }

protected:
    // Inserts at `at` (already the insert position); returns it.
    int InsertItem(int at, const std::wstring& text, int imageIndex);
    int InsertPosition(int position, const std::wstring& text) const;
    void RemoveItem(int index);
    void MeasureItemText(Item& item, float available, float imageColumn) const;
    const Image* ImageOf(const Item& item) const;
    // The sum of the heights of the items before `index`.
    float OffsetOf(int index) const;
    // The first item whose offset reaches the pixel position.
    int ItemAtOffset(int position) const;
    // The vertical bar at the top item's offset.
    void BarFollowsTop();
    void HandleKey(const Message& message, bool firstPress);
    void StopKeyRepeat();
    void ApplySelection(int modifiers);
    void SetSelected(int index, bool selected);
    void UpdateBar(ScrollBar& bar, bool show, float content, float client, int position);
    float ClientWidth() const { return m_screenRect.Width() - m_insets.Left - m_insets.Right; }
    float ClientHeight() const { return m_screenRect.Height() - m_insets.Top - m_insets.Bottom; }

    std::vector<Image> m_images;
    ScrollBar m_vertical;
    ScrollBar m_horizontal;
    std::vector<Item> m_items;
    int m_itemZ = 0;
    int m_highlightZ = 0;
    int m_pressSelection = -1;
    int m_current = -1;
    int m_anchor = -1;
    bool m_tracking = false;
    int m_repeatTimer = 0;
    float m_repeatInterval = 0.2f;
    Message m_lastKey;
    Size m_maxSize;
    float m_widest = 0.0f;
    float m_totalHeight = 0.0f;
    int m_top = 0;
    int m_end = 0;
    render::ColorValue m_textColor{0.0f, 0.0f, 0.0f, 1.0f};
    render::ColorValue m_selectionColor{0.0f, 0.0f, 0.6f, 1.0f};
    render::ColorValue m_focusColor{1.0f, 1.0f, 0.0f, 1.0f};
    render::ColorValue m_selectedTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    int m_itemInterval = 2;
    int m_sideMargin = 2;
};

}  // namespace gui
