#include "GUI/SelectorBase.h"

#include "GUI/ControlHelpers.h"

namespace gui {

GUI_BEGIN_MESSAGE_MAP(SelectorBase, Window)
    GUI_ON_MESSAGE(SelectorBase, MsgLButtonDown, 0, 0, OnLButtonDown),
GUI_END_MESSAGE_MAP()

SelectorBase::SelectorBase() { m_dropDown.SetSelector(this); }

void SelectorBase::Draw(float step) {
    DrawBackground(step);
    if (IsItem(m_current)) {
        DrawItem(m_current, GetClientRect(), GetDepth(step), false);
    }
}

void SelectorBase::Assign(Window* source) {
    Window::Assign(source);
    if (auto* selector = dynamic_cast<SelectorBase*>(source)) {
        if (selector->m_dropDown.GetHandle() != 0) {
            TakeOverTopLevel(m_dropDown, selector->m_dropDown);
        }
        m_itemInterval = selector->m_itemInterval;
        m_current = selector->m_current;
    }
    m_dropDown.SetSelector(this);
}

void SelectorBase::ReleaseTexture() {
    if (m_dropDown.GetHandle() != 0) {
        m_dropDown.Destroy();
    }
    Window::ReleaseTexture();
}

Size SelectorBase::GetItemSize(int /*index*/) const {
    const Rect client = GetClientRect();
    return Size(client.Width(), client.Height());
}

void SelectorBase::OnLButtonDown(const Message& /*message*/) {
    if (m_dropDown.IsVisible()) {
        m_dropDown.Show(false);
    } else {
        m_dropDown.Show(true);
        m_dropDown.SetFocus();
    }
    m_dropDown.SetFirstItem(0);
    m_dropDown.Layout();
}

void SelectorBase::SetCurrent(int index) {
    m_current = index;
    m_dropDown.Show(false);
    m_dropDown.SetFirstItem(0);
    m_dropDown.Layout();
}

void SelectorBase::Select(int index) {
    SetCurrent(index);
    Notify(20);
}

}  // namespace gui
