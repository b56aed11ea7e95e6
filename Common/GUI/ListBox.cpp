/*
 * Shows scrolling rows of text, with optional images, and turns mouse and keys into a current row
 * and selection marks. A change of items runs RecalcItems for the sizes, FitToItems for the window
 * and bars, then UpdateVisibleRange for the rows in [m_top, m_end), which drawing and hit tests
 * walk. The scroll position is the row index m_top; the vertical bar counts in units of height, so
 * OffsetOf and ItemAtOffset convert between them. m_current is one row or -1, while the marks live
 * in each item's State. Input handlers notify the window's owner; setters such as SetCurSel do
 * not.
 */
#include "GUI/ListBox.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "BaseComponents/StringUtils.h"
#include "GUI/ControlHelpers.h"
#include "GUI/WindowManager.h"

namespace gui {
namespace {

// A colour this faint is not drawn at all.
bool Visible(const render::ColorValue& color) { return color.A > 100.0f * FLT_EPSILON; }

// A row from 90 to 110 in a client area from 0 to 100 becomes 90 to 100. Rectangles that do not
// meet give a right edge before the left one, or a bottom above the top.
Rect Intersect(const Rect& a, const Rect& b) {
    return Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom));
}

// Lets ApplySelection serve mouse and key messages alike; a message carrying neither kind of data
// counts as having no modifier held.
int ModifiersOf(const Message& message) {
    if (const DefMouseData* mouse = message.Get<DefMouseData>()) {
        return mouse->Flags;
    }
    const DefKeyData* key = message.Get<DefKeyData>();
    return key ? key->Flags : 0;
}

}  // namespace

GUI_BEGIN_MESSAGE_MAP(ListBox, Window)
    GUI_ON_MESSAGE(ListBox, MsgLButtonDown, 0, 0, OnLButtonDown),
    GUI_ON_MESSAGE(ListBox, MsgLButtonUp, 0, 0, OnLButtonUp),
    GUI_ON_MESSAGE(ListBox, MsgMouseMove, 0, 0, OnMouseMove),
    GUI_ON_MESSAGE(ListBox, MsgKeyDown, 0, 0, OnKeyDown),
    GUI_ON_MESSAGE(ListBox, MsgKeyUp, 0, 0, OnKeyUp),
    GUI_ON_MESSAGE(ListBox, MsgMouseWheel, 0, 0, OnMouseWheel),
    GUI_ON_MESSAGE(ListBox, MsgNotify, 10, ListBox::VerticalBarId, OnScroll),
    // The items have no horizontal offset; the bar's news must not reach the parent either.
    GUI_ON_MESSAGE(ListBox, MsgNotify, 10, ListBox::HorizontalBarId, IgnoreMessage),
    GUI_ON_MESSAGE(ListBox, MsgLButtonDblClk, 0, 0, OnLButtonDblClk),
GUI_END_MESSAGE_MAP()

ListBox::ListBox() { m_keyMask = InputAll; }

// ---- Template, placement and colours --------------------------------------------------------

void ListBox::Assign(Window* source) {
    Window::Assign(source);
    if (auto* list = dynamic_cast<ListBox*>(source)) {
        m_maxSize = list->m_maxSize;
        TakeOverChild(*this, m_vertical, list->m_vertical);
        TakeOverChild(*this, m_horizontal, list->m_horizontal);
        const Size client(ClientWidth(), ClientHeight());
        // A template without a maximum height takes the whole client size, its width included; one
        // lacking just the width keeps its height. With a client area of 90 by 60, a maximum of
        // (0, 200) becomes (90, 200).
        if (m_maxSize.CY == 0.0f) {
            m_maxSize = client;
        } else if (m_maxSize.CX == 0.0f) {
            m_maxSize.CX = client.CX;
        }
        m_horizontal.Show(false);
        m_textColor = list->m_textColor;
        m_selectionColor = list->m_selectionColor;
        m_focusColor = list->m_focusColor;
        m_selectedTextColor = list->m_selectedTextColor;
    }
    // Runs for a source of any type, so the visible range and the bars match this window even when
    // no list was copied.
    OnMove();
}

// The range comes before the bars because it clamps m_top, from which the vertical bar's position
// is computed.
void ListBox::OnMove() {
    BuildHitMask();
    UpdateVisibleRange();
    UpdateScrollBars();
}

// The ids must be the ones the message map names, or the bars' notifications miss OnScroll and
// IgnoreMessage. The bars start where the client area ends, at its right and bottom edges, so the
// insets have to leave room for them.
void ListBox::PlaceScrollBars() {
    m_vertical.SetId(VerticalBarId);
    m_horizontal.SetId(HorizontalBarId);
    m_vertical.Move(0, ClientWidth(), 0.0f, 0);
    m_horizontal.Move(0, 0.0f, ClientHeight(), 0);
}

// Takes two levels for the list before the base class numbers the rest: from 10, items get 10,
// highlights 11, and the window goes on from 12. Draw turns the two stored levels into depths.
int ListBox::AssignZOrder(int next) {
    m_itemZ = next;
    m_highlightZ = next + 1;
    return Window::AssignZOrder(next + 2);
}

void ListBox::SetColors(const render::ColorValue& text, const render::ColorValue& selection,
                        const render::ColorValue& focus, const render::ColorValue& selectedText) {
    m_textColor = text;
    m_selectionColor = selection;
    m_focusColor = focus;
    m_selectedTextColor = selectedText;
}

// ---- Items ----------------------------------------------------------------------------------

int ListBox::AddImage(const Image& image) {
    // Items refer to images by index, and neither RemoveItem nor ResetContent drops an image, so
    // indices handed out earlier stay valid.
    m_images.push_back(image);
    return static_cast<int>(m_images.size()) - 1;
}

// Null means a row without an image; an index of -1 or one past the end is therefore allowed in an
// item.
const ListBox::Image* ListBox::ImageOf(const Item& item) const {
    if (item.ImageIndex < 0 || item.ImageIndex >= static_cast<int>(m_images.size())) {
        return nullptr;
    }
    return &m_images[static_cast<std::size_t>(item.ImageIndex)];
}

// A sorted list ignores the requested position and inserts before the first greater text, so equal
// texts keep their order of arrival: "c" goes to 3 in "a", "c", "c". The comparison is
// case-sensitive. In an unsorted list a negative position, or one beyond the count, appends.
int ListBox::InsertPosition(int position, const std::wstring& text) const {
    const int count = GetCount();
    if (HasFlag(Sort)) {
        const auto at = std::find_if(m_items.begin(), m_items.end(), [&text](const Item& i) { return i.Text > text; });
        return static_cast<int>(at - m_items.begin());
    }
    return position < 0 || position > count ? count : position;
}

// Expects a position from 0 to the count, as InsertPosition returns; it is not checked here.
int ListBox::InsertItem(int at, const std::wstring& text, int imageIndex) {
    Item item;
    item.ImageIndex = imageIndex;
    item.Text = text;
    m_items.insert(m_items.begin() + at, std::move(item));
    RecalcItems();
    FitToItems();
    // Keeps the indices on the same items: after an insertion at 1, a current row of 2 becomes 3,
    // while 0 stays. An index of -1 is below any position and is never moved.
    for (int* index : {&m_current, &m_anchor, &m_pressSelection}) {
        if (*index >= at) {
            ++*index;
        }
    }
    UpdateVisibleRange();
    return at;
}

int ListBox::AddStringWithData(const std::wstring& text, const Image& image) {
    const int imageIndex = AddImage(image);
    return InsertItem(InsertPosition(-1, text), text, imageIndex);
}

int ListBox::AddString(const std::wstring& text, int imageIndex) {
    return InsertItem(InsertPosition(-1, text), text, imageIndex);
}

int ListBox::InsertStringWithData(int position, const std::wstring& text, const Image& image) {
    const int imageIndex = AddImage(image);
    return InsertItem(InsertPosition(position, text), text, imageIndex);
}

int ListBox::InsertString(int position, const std::wstring& text, int imageIndex) {
    return InsertItem(InsertPosition(position, text), text, imageIndex);
}

// The index must name an existing item; DeleteString passes one it has just found.
void ListBox::RemoveItem(int index) {
    m_items.erase(m_items.begin() + index);
    RecalcItems();
    FitToItems();
    // With fewer rows the old top could leave empty space below the last one, so it is held to the
    // top of the last page.
    m_top = std::min(m_top, TopIndexFor(-1));
    // Removing row 2 turns an index of 2 into -1 and 5 into 4, and leaves 1 alone.
    for (int* other : {&m_anchor, &m_pressSelection}) {
        *other = *other == index ? -1 : *other > index ? *other - 1 : *other;
    }
    if (m_current == index) {
        // Removing the current row leaves none current; no neighbour takes its place and no
        // notification is sent.
        m_current = -1;
    } else if (m_current > index) {
        --m_current;
        EnsureVisible(m_current);
    }
    UpdateVisibleRange();
}

// Matches the exact text, case included, and removes just the first of several equal items. The
// result is the index the item had, or -1.
int ListBox::DeleteString(const std::wstring& text) {
    const auto at = std::find_if(m_items.begin(), m_items.end(), [&text](const Item& i) { return i.Text == text; });
    if (at == m_items.end()) {
        return -1;
    }
    const int index = static_cast<int>(at - m_items.begin());
    RemoveItem(index);
    return index;
}

void ListBox::ResetContent() {
    m_items.clear();
    m_current = -1;
    m_anchor = -1;
    m_pressSelection = -1;
    // The indices are reset before the sizes are fitted, because fitting also places the bar from
    // m_top.
    m_top = 0;
    RecalcItems();
    FitToItems();
    UpdateScrollBars();
    UpdateVisibleRange();
}

bool ListBox::HasString(const std::wstring& text) const {
    return std::any_of(m_items.begin(), m_items.end(), [&text](const Item& i) { return i.Text == text; });
}

// The value is kept as a plain number: removing the item frees nothing it may refer to. An index
// out of range is ignored here and reads back as 0 in GetItemData.
void ListBox::SetItemData(int index, std::uintptr_t value) {
    if (index >= 0 && index < GetCount()) {
        m_items[static_cast<std::size_t>(index)].Data = value;
    }
}

std::uintptr_t ListBox::GetItemData(int index) const {
    return index >= 0 && index < GetCount() ? m_items[static_cast<std::size_t>(index)].Data : 0;
}

std::wstring ListBox::GetItemText(int index) const {
    return index >= 0 && index < GetCount() ? m_items[static_cast<std::size_t>(index)].Text : std::wstring();
}

std::wstring ListBox::GetSelectedText() const { return GetItemText(m_current); }

bool ListBox::IsSelected(int index) const {
    return index >= 0 && index < GetCount() && (m_items[static_cast<std::size_t>(index)].State & ItemSelected);
}

// Ignores an index out of range, which lets SetCurSel pass -1 for the old or the new row without a
// test.
void ListBox::SetSelected(int index, bool selected) {
    if (index >= 0 && index < GetCount()) {
        int& state = m_items[static_cast<std::size_t>(index)].State;
        state = selected ? (state | ItemSelected) : (state & ~ItemSelected);
    }
}

// Ignores case, unlike HasString and DeleteString, and picks the first match. Without a match the
// current row stays as it was.
int ListBox::SelectString(const std::wstring& text) {
    const auto at = std::find_if(m_items.begin(), m_items.end(),
                                 [&text](const Item& i) { return common::EqualNoCase(i.Text, text); });
    if (at == m_items.end()) {
        return -1;
    }
    const int index = static_cast<int>(at - m_items.begin());
    SetCurSel(index);
    return index;
}

// An index of -1 clears the current row; other invalid indices change nothing. With Multiselect
// just the current row moves and the marks stay, otherwise the mark moves along with it.
void ListBox::SetCurSel(int index) {
    if (index >= GetCount() || index < -1 || index == m_current) {
        return;
    }
    const int old = m_current;
    m_current = index;
    if (index != -1) {
        EnsureVisible(index);
    }
    if (!HasFlag(Multiselect)) {
        SetSelected(old, false);
        SetSelected(index, true);
    }
}

// True also when the row was current already, since the test looks at the outcome and not at a
// change.
bool ListBox::TrySetCurSel(int index) {
    SetCurSel(index);
    return m_current == index;
}

// Row heights are stored in the items, so a change of this flag has no effect on them until they
// are measured again.
void ListBox::SetVariableHeight(bool variable) {
    ModifyFlags(variable ? 0 : VariableHeight, variable ? VariableHeight : 0);
    RecalcItems();
    FitToItems();
}

void ListBox::SetWrapItemText(bool wrap) {
    ModifyFlags(wrap ? 0 : WrapItemText, wrap ? WrapItemText : 0);
    RecalcItems();
    FitToItems();
}

// ---- Measuring and fitting ------------------------------------------------------------------

Size ListBox::MeasureItem(int /*index*/, float /*width*/, int /*itemInterval*/, int /*sideMargin*/) {
    return Size();
}

void ListBox::DrawItem(int /*index*/, float /*depth*/, const Rect& /*item*/, const Rect& /*clip*/, bool /*selected*/,
                       bool /*current*/) {}

// Fills in one row's size, display text and offsets. Without an image, a text 14 high and an
// interval of 3 give a row 20 high with the text 3 below its top.
void ListBox::MeasureItemText(Item& item, float available, float imageColumn) const {
    const float interval = static_cast<float>(m_itemInterval);
    item.DisplayText = item.Text;
    item.TextOffset = Point(imageColumn, interval);
    item.ImageOffset = Point();
    Size text;
    // Here the row is as wide as its text needs, which lets FitToItems widen the window; in the
    // other two cases it fills the client width.
    if (HasFlag(WindowHorizontalResize)) {
        text = MeasureText(item.Text, m_fontName);
        item.Width = text.CX + imageColumn;
    } else if (HasFlag(WrapItemText)) {
        // The wrapped copy goes to DisplayText alone, so searches and sorting still see the
        // original text.
        item.DisplayText = FitText(item.Text, m_fontName, static_cast<int>(available));
        text = MeasureText(item.DisplayText, m_fontName);
        item.Width = available + imageColumn;
    } else {
        text = MeasureText(item.Text, m_fontName);
        item.Width = available + imageColumn;
    }
    item.Height = text.CY;
    if (const Image* image = ImageOf(item)) {
        item.Height = std::max(text.CY, image->Height);
        item.TextOffset.Y = (item.Height - text.CY) * 0.5f;
        item.ImageOffset = Point(0.0f, (item.Height - image->Height) * 0.5f);
    }
    item.Height += 2.0f * interval;
    item.Width += static_cast<float>(m_sideMargin);
}

void ListBox::RecalcItems() {
    m_widest = 0.0f;
    m_totalHeight = 0.0f;
    float tallest = 0.0f;
    float imageWidth = 0.0f;
    // The widest image is needed before any row is measured, because all texts start at the same
    // column, with or without an image of their own.
    for (const Item& item : m_items) {
        if (const Image* image = ImageOf(item)) {
            imageWidth = std::max(imageWidth, image->Width);
        }
    }
    const float margin = static_cast<float>(m_sideMargin);
    const float imageColumn = margin + imageWidth;
    // With a client width of 200, a margin of 4 and images 16 wide, the column is 20 and 176
    // remains for text; 176 + 20 + 4 makes the row 200 wide again.
    const float available = ClientWidth() - imageColumn - margin;
    for (int i = 0; i < GetCount(); ++i) {
        Item& item = m_items[static_cast<std::size_t>(i)];
        if (HasFlag(OwnerDrawn)) {
            const Size size = MeasureItem(i, ClientWidth(), m_itemInterval, m_sideMargin);
            item.Width = size.CX;
            item.Height = size.CY;
        } else {
            MeasureItemText(item, available, imageColumn);
        }
        m_widest = std::max(m_widest, item.Width);
        tallest = std::max(tallest, item.Height);
        m_totalHeight += item.Height;
    }
    // Rows share the tallest height unless VariableHeight is set: heights of 14, 30 and 14 total
    // 90 here and 58 with the flag.
    if (!HasFlag(VariableHeight)) {
        for (Item& item : m_items) {
            item.Height = tallest;
        }
        m_totalHeight = tallest * static_cast<float>(GetCount());
    }
}

void ListBox::FitToItems() {
    float width = m_localRect.Width();
    float height = m_localRect.Height();
    bool resize = false;
    // m_maxSize.CX is the width beyond which the window grows to its widest row, and not a cap on
    // the result.
    if (HasFlag(WindowHorizontalResize) && m_widest > m_maxSize.CX) {
        width = m_widest + m_insets.Left + m_insets.Right;
        resize = true;
    }
    if (HasFlag(WindowVerticalResize)) {
        // Here the maximum is a cap: rows totalling 90 with a maximum of 60 and insets of 2 and 2
        // give 64, and rows totalling 30 give 34.
        height = m_insets.Top + m_insets.Bottom + std::min(m_totalHeight, m_maxSize.CY);
        resize = true;
    }
    if (resize) {
        SetWindowPos(0, 0.0f, 0.0f, width, height, PosKeepPosition);
    }
    // Comes after the resize, since the ranges of the bars depend on the new client size.
    UpdateScrollBars();
}

// Content of 90 in a client height of 60 gives a range of 0 to 30. Without AutoHideScrolls a bar
// with too little content stays in view but disabled; with it, the content alone decides and
// overrides the caller's wish. A negative position asks for the offset of m_top.
void ListBox::UpdateBar(ScrollBar& bar, bool show, float content, float client, int position) {
    bool enable = client <= content;
    if (HasFlag(AutoHideScrolls)) {
        show = content >= client;
        enable = true;
    }
    bar.Show(show);
    bar.SetRange(0, std::max(0, static_cast<int>(std::trunc(content - client))));
    bar.Validate();
    bar.UpdateThumb();
    // Validate told the list where the bar is: the top item may have moved with it.
    bar.SetPos(position < 0 ? static_cast<int>(OffsetOf(m_top)) : position);
    bar.SetEnabled(enable);
}

void ListBox::UpdateScrollBars() {
    UpdateBar(m_horizontal, !HasFlag(NoHScroll), m_widest, ClientWidth(), 0);
    UpdateBar(m_vertical, !HasFlag(NoVScroll), m_totalHeight, ClientHeight(), -1);
}

// The height of the rows above the index: 0 for a negative one, the total height for one past the
// end.
float ListBox::OffsetOf(int index) const {
    float offset = 0.0f;
    for (int i = 0; i < std::min(index, GetCount()); ++i) {
        offset += m_items[static_cast<std::size_t>(i)].Height;
    }
    return offset;
}

// Rounds up to the next row that starts at or after the position: with rows 20 high, 20 gives row
// 1 and 21 gives row 2. Positions past the last start give the last row, and an empty list gives
// 0.
int ListBox::ItemAtOffset(int position) const {
    float offset = 0.0f;
    for (int i = 0; i < GetCount(); ++i) {
        if (offset >= static_cast<float>(position)) {
            return i;
        }
        offset += m_items[static_cast<std::size_t>(i)].Height;
    }
    return std::max(0, GetCount() - 1);
}

// Must follow every change of m_top or of the items, since Draw and ItemAtPoint index the range
// without a check. The last row may show in part: with a height of 60 and rows of 25 the range
// holds three.
void ListBox::UpdateVisibleRange() {
    m_top = std::clamp(m_top, 0, GetCount());
    m_end = m_top;
    float remaining = ClientHeight();
    while (remaining > 0.0f && m_end < GetCount()) {
        remaining -= m_items[static_cast<std::size_t>(m_end)].Height;
        ++m_end;
    }
}

// The smallest top at which the row `last` still fits whole; -1 stands for the last item and so
// yields the furthest scroll position. With ten rows of 25 in a height of 60 that is 8. A row
// taller than the client area becomes the top itself.
int ListBox::TopIndexFor(int last) const {
    if (m_items.empty()) {
        return 0;
    }
    if (last < 0 || last >= GetCount()) {
        last = GetCount() - 1;
    }
    const float room = ClientHeight();
    int top = last;
    float used = m_items[static_cast<std::size_t>(last)].Height;
    while (top > 0 && used + m_items[static_cast<std::size_t>(top - 1)].Height <= room) {
        --top;
        used += m_items[static_cast<std::size_t>(top)].Height;
    }
    return top;
}

void ListBox::BarFollowsTop() { m_vertical.SetPos(static_cast<int>(OffsetOf(m_top))); }

void ListBox::ScrollLines(int delta) {
    // Just the sign of the delta counts, so a wheel step of any size moves one row; positive goes
    // up. Scrolling down stops once the last row is whole.
    if (delta > 0 && m_top > 0) {
        --m_top;
    } else if (delta < 0 && m_top < TopIndexFor(-1)) {
        ++m_top;
    }
    UpdateVisibleRange();
    BarFollowsTop();
}

// Scrolls no further than needed: a row above the view becomes the top, one below becomes the last
// whole row, and one fully in view moves nothing. With rows of 25, a height of 60 and the top at
// 0, row 4 puts the top at 3.
void ListBox::EnsureVisible(int index) {
    if (index < 0 || index >= GetCount()) {
        return;
    }
    const float y = OffsetOf(index) - OffsetOf(m_top);
    if (y < 0.0f) {
        m_top = index;
    } else if (y + m_items[static_cast<std::size_t>(index)].Height > ClientHeight()) {
        m_top = TopIndexFor(index);
    }
    UpdateVisibleRange();
    BarFollowsTop();
}

// Takes client coordinates and walks the visible rows, so y starts at 0 for m_top. A point to the
// right of a row's width, or below the last row, gives -1.
int ListBox::ItemAtPoint(const Point& p) const {
    float y = 0.0f;
    for (int i = m_top; i < m_end; ++i) {
        const Item& item = m_items[static_cast<std::size_t>(i)];
        if (p.X < item.Width && p.Y > y && p.Y < y + item.Height) {
            return i;
        }
        y += item.Height;
    }
    return -1;
}

// ---- Selection and input --------------------------------------------------------------------

void ListBox::ApplySelection(int modifiers) {
    if (m_current < 0) {
        return;
    }
    EnsureVisible(m_current);
    // Without Shift the current row becomes the anchor of a later range. With the anchor at 2,
    // Shift at row 5 marks 2 to 5, and Shift at row 1 then marks 1 to 2, because the anchor has
    // stayed.
    if (HasFlag(Multiselect)) {
        if (!(modifiers & ModShift)) {
            m_anchor = m_current;
        }
        // Tested before Shift, so with both keys held the row is toggled and no range is marked.
        if (modifiers & ModCtrl) {
            SetSelected(m_current, !IsSelected(m_current));
            return;
        }
        if (modifiers & ModShift) {
            // An anchor that names no item anchors the range at the current item.
            const int anchor = m_anchor >= 0 && m_anchor < GetCount() ? m_anchor : m_current;
            const int first = std::min(anchor, m_current);
            const int last = std::max(anchor, m_current);
            for (int i = 0; i < GetCount(); ++i) {
                SetSelected(i, i >= first && i <= last);
            }
            return;
        }
    }
    // A plain press, or a list without Multiselect, leaves the current row as the only marked one.
    for (int i = 0; i < GetCount(); ++i) {
        SetSelected(i, i == m_current);
    }
}

void ListBox::OnLButtonDown(const Message& message) {
    const int item = ItemAtPoint(ClientMousePoint(*this, message));
    // Taken at every press, so that a press beside the items reports no change at its release.
    m_pressSelection = m_current;
    if (item >= 0) {
        m_tracking = true;
        m_current = item;
        ApplySelection(ModifiersOf(message));
        // With ComboBoxStyle the list takes no capture, and OnMouseMove ignores drags there.
        if (!HasFlag(ComboBoxStyle)) {
            SetCapture();
        }
    }
    Window::OnLButtonDown(message);
}

void ListBox::OnMouseMove(const Message& message) {
    if (HasFlag(ComboBoxStyle) || !m_tracking) {
        return;
    }
    const Point p = ClientMousePoint(*this, message);
    // A drag beyond the top or bottom scrolls one row for each move message, and the row is looked
    // up afterwards in the new visible range.
    if (p.Y < 0.0f) {
        ScrollLines(1);
    } else if (p.Y > ClientHeight()) {
        ScrollLines(-1);
    }
    if (p.X >= 0.0f && p.X <= ClientWidth()) {
        // Only a new item: a Ctrl drag must not toggle the same item on every move.
        const int item = ItemAtPoint(p);
        if (item >= 0 && item != m_current) {
            m_current = item;
            ApplySelection(ModifiersOf(message));
        }
    }
}

void ListBox::OnLButtonUp(const Message& /*message*/) {
    ReleaseCapture();
    m_tracking = false;
    // Compared with the row at the press, so a drag that ends where it began sends 16 without 14.
    if (m_current != m_pressSelection) {
        Notify(14);
    }
    Notify(16);
}

void ListBox::OnLButtonDblClk(const Message& message) {
    const int item = ItemAtPoint(ClientMousePoint(*this, message));
    if (item >= 0) {
        // Carries the row that was hit; a double click beside the rows sends nothing.
        Notify(18, MsgDataPtr(new ListBoxData(item)));
    }
}

void ListBox::OnMouseWheel(const Message& message) {
    if (const DefMouseData* mouse = message.Get<DefMouseData>()) {
        ScrollLines(mouse->Delta);
    }
}

void ListBox::OnScroll(const Message& message) {
    const auto* scroll = message.Get<ScrollBar::ScrollData>();
    // The bar's own position is the source here. With rows of 20 a position of 30 gives row 2, and
    // the bar then moves to 40; during a thumb drag it is left alone, so that the thumb is not
    // pulled from the mouse.
    if (!scroll || scroll->Kind == ScrollBar::ScrollData::ThumbDragged) {
        m_top = ItemAtOffset(m_vertical.GetPos());
        UpdateVisibleRange();
        if (!scroll) {
            BarFollowsTop();
        }
        return;
    }
    switch (scroll->Kind) {
    case ScrollBar::ScrollData::LineForward:
    case ScrollBar::ScrollData::PageForward:
        // Line and page steps both move one row and stop at the last page.
        if (m_top < TopIndexFor(-1)) {
            ++m_top;
        }
        break;
    case ScrollBar::ScrollData::LineBack:
    case ScrollBar::ScrollData::PageBack:
        if (m_top > 0) {
            --m_top;
        }
        break;
    default:
        return;
    }
    UpdateVisibleRange();
    BarFollowsTop();
}

void ListBox::OnKeyDown(const Message& message) {
    HandleKey(message, true);
    // Kept for OnTimer, which replays this message while the key is held.
    m_lastKey = message;
}

void ListBox::OnTimer(const Message& message) {
    const DefTimerData* timer = message.Get<DefTimerData>();
    // Zero means that no repeat is running; the test also passes over timers with other ids.
    if (!timer || timer->TimerId != m_repeatTimer || m_repeatTimer == 0) {
        return;
    }
    // Passing false keeps the replay from starting a new timer with the long first delay.
    HandleKey(m_lastKey, false);
    ResetTimer(m_repeatTimer, m_repeatInterval);
}

void ListBox::OnKeyUp(const Message& /*message*/) { StopKeyRepeat(); }

// Once the focus is gone the key's release may go to another window, and the repeat would run on
// without this.
void ListBox::OnKillFocus() { StopKeyRepeat(); }

void ListBox::StopKeyRepeat() {
    KillTimer(m_repeatTimer);
    m_repeatTimer = 0;
}

void ListBox::HandleKey(const Message& message, bool firstPress) {
    const DefKeyData* key = message.Get<DefKeyData>();
    if (!key || m_items.empty()) {
        return;
    }
    const int code = key->Key;
    // Other keys leave before the timer is set, so they start no repeat.
    if (code != KeyHome && code != KeyUp && code != KeyPageUp && code != KeyEnd && code != KeyDown &&
        code != KeyPageDown) {
        return;
    }
    if ((code == KeyPageUp || code == KeyPageDown) && m_current < 0) {
        return;
    }
    if (!(key->Flags & ModShift)) {
        m_anchor = m_current;
    }
    if (firstPress) {
        KillTimer(m_repeatTimer);
        // The first repeat waits three intervals and later ones a single interval: with 0.1 that
        // is 0.3, then 0.1 each time.
        m_repeatTimer = SetTimer(3.0f * m_repeatInterval);
    }
    const int old = m_current;
    const int last = GetCount() - 1;
    switch (code) {
    case KeyHome:
        m_current = 0;
        break;
    case KeyUp:
        if (m_current > 0) {
            --m_current;
        }
        break;
    case KeyEnd:
        m_current = last;
        break;
    case KeyDown:
        // With no current row, -1 is below the last index, so Down selects row 0; Up leaves -1,
        // which EnsureVisible and ApplySelection both ignore.
        if (m_current < last) {
            ++m_current;
        }
        break;
    default:
        break;
    }
    EnsureVisible(m_current);
    ApplySelection(key->Flags);
    BarFollowsTop();
    // Holding Down on the last row therefore sends no further notifications.
    if (m_current != old) {
        Notify(14);
    }
}

// ---- Drawing --------------------------------------------------------------------------------

void ListBox::Draw(float step) {
    DrawBackground(step);
    if (m_items.empty()) {
        return;
    }
    QuadBatcher& batcher = WindowManager::Instance().GetQuadBatcher();
    const float depth = static_cast<float>(m_itemZ) * step;
    const float highlight = static_cast<float>(m_highlightZ) * step;
    const bool multiple = HasFlag(Multiselect);
    const Rect client = GetClientRect();
    float y = client.Top;
    for (int i = m_top; i < m_end; ++i) {
        const Item& item = m_items[static_cast<std::size_t>(i)];
        const Rect r(client.Left, y, client.Left + item.Width, y + item.Height);
        y += item.Height;
        const bool selected = (item.State & ItemSelected) != 0;
        const bool current = i == m_current;
        if (HasFlag(OwnerDrawn)) {
            // The row's rectangle is passed uncut, with the client area beside it, so keeping the
            // last row inside is up to DrawItem.
            DrawItem(i, depth, r, client, multiple ? selected : current, current);
            continue;
        }
        const Rect shown = Intersect(r, client);
        const bool clipped = !(shown == r);
        // A single-selection list highlights the current row, a multiple one the marked rows,
        // current or not.
        if ((multiple ? selected : current) && Visible(m_selectionColor)) {
            batcher.AddRect(shown, highlight, ToColorWord(m_selectionColor));
        }
        // A row cut by the client area gets no frame, since the cut rectangle would draw an edge
        // where the row does not end.
        if (current && !clipped && Visible(m_focusColor)) {
            batcher.AddFrame(shown, highlight, ToColorWord(m_focusColor));
        }
        if (const Image* image = ImageOf(item)) {
            const Point at(r.Left + item.ImageOffset.X, r.Top + item.ImageOffset.Y);
            // State also chooses the image's frame, clamped so that it stays within five.
            DrawTexture(image->Texture, Rect::At(at, Size(image->Width, image->Height)), depth,
                        image->Frames[std::clamp(item.State, 0, 4)]);
        }
        DrawTextClipped(item.DisplayText, m_fontName,
                        Point(std::floor(r.Left + item.TextOffset.X), std::floor(r.Top + item.TextOffset.Y)), depth,
                        client, ToColorWord(selected ? m_selectedTextColor : m_textColor));
    }
}

}  // namespace gui
