/*
 * Shows a row or column of image and caption items, starting at a chosen first item and ending
 * before the first one that does not fit. LayoutItems places the items and sets the end of the
 * visible range; Draw and ItemAtPoint walk just that range, so what is drawn and what can be hit
 * agree. Mouse handlers turn a point into an index, change state bits through helpers that ignore
 * unusable indices, and notify the parent of presses and double clicks.
 */
#include "GUI/ScrollList.h"

#include <algorithm>
#include <iterator>

#include "GUI/ControlHelpers.h"

namespace gui {

GUI_BEGIN_MESSAGE_MAP(ScrollList, Window)
    GUI_ON_MESSAGE(ScrollList, MsgMouseMove, 0, 0, OnMouseMove),
    GUI_ON_MESSAGE(ScrollList, MsgLButtonDown, 0, 0, OnLButtonDown),
    GUI_ON_MESSAGE(ScrollList, MsgLButtonDblClk, 0, 0, OnLButtonDblClk),
GUI_END_MESSAGE_MAP()

Size ScrollList::ItemSize(const Item& item) const {
    if (item.ImageIndex < 0 || item.ImageIndex >= static_cast<int>(m_images.size())) {
        return Size();
    }
    const Image& image = m_images[static_cast<std::size_t>(item.ImageIndex)];
    return Size(image.Width, image.Height);
}

// Also false for -1, the "no item" value of ItemAtPoint, so callers can pass its result on
// unchecked.
bool ScrollList::IsUsable(int index) const {
    return index >= 0 && index < GetItemCount() && !(m_items[static_cast<std::size_t>(index)].State & ItemDisabled);
}

void ScrollList::Draw(float step) {
    const float depth = GetDepth(step);
    const Rect client = GetClientRect();
    for (int i = m_first; i < m_end; ++i) {
        const Item& item = m_items[static_cast<std::size_t>(i)];
        const Point at(client.Left + item.Position.X, client.Top + item.Position.Y);
        // One frame number, derived from the state bits, picks both the image's frame and the
        // caption's colour.
        const int frame = FrameOf(item.State);
        if (item.ImageIndex >= 0 && item.ImageIndex < static_cast<int>(m_images.size())) {
            const Image& image = m_images[static_cast<std::size_t>(item.ImageIndex)];
            DrawTexture(image.Texture, Rect::At(at, Size(image.Width, image.Height)), depth, image.Frames[frame]);
        }
        if (!item.Caption.empty()) {
            DrawText(item.Caption, L"Default",
                     Point(at.X + item.CaptionOffset.X + 1.0f, at.Y + item.CaptionOffset.Y + 1.0f), depth,
                     ToColorWord(m_colors[frame]));
        }
    }
}

void ScrollList::SetHover(bool hover) {
    // Acts on leaving only; OnMouseMove sets the hover bit, since that needs a point.
    if (!hover && IsUsable(m_hover)) {
        m_items[static_cast<std::size_t>(m_hover)].State &= ~ItemHover;
    }
}

void ScrollList::OnMove() { LayoutItems(); }

void ScrollList::ReleaseTexture() {
    m_items.clear();
    m_images.clear();
    // The visible range has to be emptied with the items, because Draw and ItemAtPoint index by it
    // without a check.
    m_first = 0;
    m_end = 0;
    m_anchor = -1;
    m_hover = -1;
    Window::ReleaseTexture();
}

void ScrollList::OnLButtonDown(const Message& message) {
    const int a = ItemAtPoint(ClientMousePoint(*this, message));
    const DefMouseData* mouse = message.Get<DefMouseData>();
    const int modifiers = mouse ? mouse->Flags : 0;
    if (!HasFlag(Multiselect)) {
        // The anchor is the item of the last press, so clearing it undoes the previous selection.
        // A press beside the items selects nothing, as SetItemSelected ignores -1.
        SetItemSelected(m_anchor, false);
        SetItemSelected(a, true);
    } else if (modifiers & ModCtrl) {
        if (IsUsable(a)) {
            SetItemSelected(a, !(m_items[static_cast<std::size_t>(a)].State & ItemSelected));
        }
    } else if ((modifiers & ModShift) && m_anchor != -1) {
        SetRangeSelected(0, GetItemCount(), false);
        // Without an item under the point there is no range to select.
        if (a != -1) {
            // SetRangeSelected excludes its end, hence the + 1: with the anchor at 5 and a press
            // on 2, items 2 to 5 are selected.
            SetRangeSelected(std::min(m_anchor, a), std::max(m_anchor, a) + 1, true);
        }
    } else {
        SetRangeSelected(0, GetItemCount(), false);
        SetItemSelected(a, true);
    }
    // The anchor moves on every press, Shift included, so a further Shift press extends from this
    // item. It becomes -1 beside the items, and the next Shift press then selects a single item.
    m_anchor = a;
    Notify(5);
}

void ScrollList::OnMouseMove(const Message& message) {
    if (!HasFlag(HoverTracking)) {
        return;
    }
    if (IsUsable(m_hover)) {
        m_items[static_cast<std::size_t>(m_hover)].State &= ~ItemHover;
    }
    m_hover = ItemAtPoint(ClientMousePoint(*this, message));
    if (IsUsable(m_hover)) {
        m_items[static_cast<std::size_t>(m_hover)].State |= ItemHover;
    }
}

void ScrollList::OnLButtonDblClk(const Message& message) {
    // Moves the anchor without touching the selection.
    m_anchor = ItemAtPoint(ClientMousePoint(*this, message));
    Notify(6);
}

void ScrollList::Assign(Window* source) {
    Window::Assign(source);
    if (const auto* list = dynamic_cast<const ScrollList*>(source)) {
        std::copy(std::begin(list->m_colors), std::end(list->m_colors), m_colors);
    }
}

int ScrollList::AddImage(const Image& image) {
    m_images.push_back(image);
    return static_cast<int>(m_images.size()) - 1;
}

int ScrollList::AddItem(int imageIndex, const std::wstring& caption, const Point& captionOffset) {
    Item item;
    item.ImageIndex = imageIndex;
    item.Caption = caption;
    item.CaptionOffset = captionOffset;
    m_items.push_back(std::move(item));
    // Sizes come from the images, so an item's image should be added before it; AddImage does not
    // lay out again.
    LayoutItems();
    return GetItemCount() - 1;
}

void ScrollList::SetItemDisabled(int index, bool disabled) {
    if (index >= 0 && index < GetItemCount()) {
        int& state = m_items[static_cast<std::size_t>(index)].State;
        state = disabled ? (state | ItemDisabled) : (state & ~ItemDisabled);
    }
}

int ScrollList::ItemAtPoint(const Point& p) const {
    for (int i = m_first; i < m_end; ++i) {
        const Item& item = m_items[static_cast<std::size_t>(i)];
        if (Rect::At(item.Position, ItemSize(item)).Contains(p)) {
            return i;
        }
    }
    return -1;
}

void ScrollList::SetItemSelected(int index, bool selected) {
    if (IsUsable(index)) {
        int& state = m_items[static_cast<std::size_t>(index)].State;
        state = selected ? (state | ItemSelected) : (state & ~ItemSelected);
    }
}

void ScrollList::SetRangeSelected(int first, int last, bool selected) {
    for (int i = std::max(first, 0); i < std::min(last, GetItemCount()); ++i) {
        SetItemSelected(i, selected);
    }
}

void ScrollList::LayoutItems() {
    const bool vertical = HasFlag(Vertical);
    const Rect client = GetClientRect();
    const float limit = vertical ? client.Height() : client.Width();
    float offset = 0.0f;
    // Assumes that everything fits until an item overruns the limit. With a limit of 100 and items
    // 40 long, the first two start at 0 and 40; the third would end at 120, so the end becomes 2.
    // An item ending exactly at the limit stays visible, and a first item longer than the limit
    // leaves nothing visible.
    m_end = GetItemCount();
    for (int i = m_first; i < GetItemCount(); ++i) {
        Item& item = m_items[static_cast<std::size_t>(i)];
        const Size size = ItemSize(item);
        item.Position = vertical ? Point(0.0f, offset) : Point(offset, 0.0f);
        offset += vertical ? size.CY : size.CX;
        if (offset > limit) {
            m_end = i;
            break;
        }
    }
}

void ScrollList::SetFirstItem(int first) {
    // The item count itself is allowed and gives an empty view; it is also the one valid value for
    // an empty list.
    m_first = std::clamp(first, 0, GetItemCount());
    LayoutItems();
}

}  // namespace gui
