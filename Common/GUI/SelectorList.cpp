#include "GUI/SelectorList.h"

#include <algorithm>

#include "GUI/ControlHelpers.h"
#include "GUI/SelectorBase.h"

namespace gui {

GUI_BEGIN_MESSAGE_MAP(SelectorList, Window)
    GUI_ON_MESSAGE(SelectorList, MsgLButtonDown, 0, 0, OnLButtonDown),
    GUI_ON_MESSAGE(SelectorList, MsgMouseWheel, 0, 0, OnMouseWheel),
    GUI_ON_MESSAGE(SelectorList, MsgNotify, 0, SelectorList::UpButtonId, OnUpButton),
    GUI_ON_MESSAGE(SelectorList, MsgNotify, 0, SelectorList::DownButtonId, OnDownButton),
GUI_END_MESSAGE_MAP()

SelectorList::SelectorList() : m_up(0.2f), m_down(0.2f) {}

bool SelectorList::PreCreate(WindowCreateParams& params) {
    params.Flags = (params.Flags & ~(WindowChild | WindowVisible)) | WindowPopup;
    return Window::PreCreate(params);
}

void SelectorList::Assign(Window* source) {
    Window::Assign(source);
    if (auto* list = dynamic_cast<SelectorList*>(source)) {
        TakeOverChild(*this, m_up, list->m_up);
        TakeOverChild(*this, m_down, list->m_down);
        m_maxHeight = list->m_maxHeight;
    }
}

float SelectorList::ItemHeight(int index) const { return m_selector ? m_selector->GetItemSize(index).CY : 0.0f; }

float SelectorList::Interval() const {
    return m_selector ? static_cast<float>(m_selector->GetItemInterval()) : 0.0f;
}

void SelectorList::Draw(float step) {
    DrawBackground(step);
    if (!m_selector) {
        return;
    }
    const float depth = GetDepth(step);
    const Rect client = m_selector->GetClientRect();
    const Rect area = ClientToScreen(m_itemArea);
    float y = area.Top;
    const int end = std::min(m_first + m_shown, m_selector->GetCount());
    for (int i = std::max(m_first, 0); i < end; ++i) {
        const Rect r(area.Left, y, area.Left + client.Width(), y + client.Height());
        m_selector->DrawItem(i, r, depth, m_selector->IsItemEnabled(i));
        y += client.Height() + Interval();
    }
}

int SelectorList::ItemAtPoint(const Point& p) const {
    if (!m_selector) {
        return -1;
    }
    float y = m_itemArea.Top;
    const int end = std::min(m_first + m_shown, m_selector->GetCount());
    for (int i = std::max(m_first, 0); i < end; ++i) {
        const float h = ItemHeight(i);
        if (p.Y >= y && p.Y <= y + h) {
            return i;
        }
        y += h + Interval();
    }
    return -1;
}

void SelectorList::OnLButtonDown(const Message& message) {
    const Point p = ClientMousePoint(*this, message);
    if (!m_selector || !m_itemArea.Contains(p)) {
        return;
    }
    const int item = ItemAtPoint(p);
    if (item >= 0 && m_selector->IsItemEnabled(item)) {
        m_selector->Select(item);
    }
}

void SelectorList::OnDeactivated() {
    Show(false);
    m_first = 0;
    Layout();
}

void SelectorList::OnMouseWheel(const Message& message) {
    const DefMouseData* mouse = message.Get<DefMouseData>();
    if (!mouse) {
        return;
    }
    if (mouse->Delta < 0 && m_first < m_lastFirst) {
        ++m_first;
    } else if (mouse->Delta > 0 && m_first > 0) {
        --m_first;
    }
    Layout();
}

void SelectorList::ScrollUp() {
    if (m_first > 0) {
        --m_first;
    }
    Layout();
}

void SelectorList::ScrollDown() {
    if (m_first < m_lastFirst) {
        ++m_first;
    }
    Layout();
}

void SelectorList::OnUpButton(const Message& /*message*/) { ScrollUp(); }

void SelectorList::OnDownButton(const Message& /*message*/) { ScrollDown(); }

float SelectorList::FitCount(float height) {
    const int count = m_selector ? m_selector->GetCount() : 0;
    float used = 0.0f;
    m_shown = 0;
    for (int i = std::max(m_first, 0); i < count; ++i) {
        const float h = ItemHeight(i);
        if (height > 0.0f && !(h < height - used)) {
            break;
        }
        used += h + Interval();
        ++m_shown;
    }
    return used;
}

int SelectorList::LastFirstFor(float height) const {
    const int count = m_selector ? m_selector->GetCount() : 0;
    if (count == 0) {
        return 0;
    }
    if (height <= 0.0f) {
        return count - 1;
    }
    float remaining = height;
    for (int i = count - 1; i >= 0; --i) {
        remaining -= ItemHeight(i) + 2.0f * Interval();
        if (remaining < 0.0f) {
            // Never past the last item, so that scrolling always shows one.
            return std::min(i + 1, count - 1);
        }
    }
    return 0;
}

void SelectorList::Layout() {
    if (!m_selector) {
        return;
    }
    const float a = Interval() * 0.5f;
    const int count = m_selector->GetCount();
    const Rect under = m_selector->GetScreenRect();
    const float width = under.Width() - m_insets.Left - m_insets.Right;
    const float upHeight = m_up.GetLocalRect().Height();
    const float downHeight = m_down.GetLocalRect().Height();
    const bool resize = HasFlag(WindowVerticalResize);
    const float clientHeight = m_localRect.Height() - m_insets.Top - m_insets.Bottom;
    float b = FitCount(resize ? static_cast<float>(m_maxHeight) : clientHeight);
    bool buttons = false;
    if (m_first == 0 && m_shown == count) {
        m_itemArea = Rect(0.0f, a, width, resize ? a + b : clientHeight - a);
        m_lastFirst = 0;
    } else if (HasFlag(HasButtons)) {
        buttons = true;
        m_up.Move(0, 0.0f, 0.0f, 0);
        if (!resize) {
            // The buttons take room from a list of fixed height: only what fits between them shows.
            m_down.Move(0, 0.0f, clientHeight - downHeight, 0);
            b = FitCount(clientHeight - upHeight - downHeight - 2.0f * a);
            m_itemArea = Rect(0.0f, a + upHeight, width, clientHeight - downHeight - a);
        } else {
            m_itemArea = Rect(0.0f, a + upHeight, width, a + upHeight + b);
            m_down.Move(0, 0.0f, m_itemArea.Bottom + a, 0);
        }
        m_lastFirst = LastFirstFor(b);
        m_up.Enable(m_first > 0);
        m_down.Enable(m_first < m_lastFirst);
    } else {
        m_itemArea = Rect(0.0f, a, width, resize ? a + b : clientHeight - a);
        m_lastFirst = LastFirstFor(b);
    }
    m_up.Show(buttons);
    m_down.Show(buttons);
    const float height = resize ? b + m_insets.Top + m_insets.Bottom + (buttons ? upHeight + downHeight : 0.0f)
                                : m_localRect.Height();
    SetWindowPos(0, under.Left, under.Bottom, under.Width(), height, 0);
}

}  // namespace gui
