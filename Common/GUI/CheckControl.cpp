/*
 * Steps an index through a list of looks as mouse buttons are released over the control, and draws
 * the frame of the current look. Both buttons share one path: the press takes the capture, and
 * Release gives it back, moves the index and notifies. Code that shrinks or replaces the list also
 * drops an index it no longer covers, because GetLook does not check the upper bound.
 */
#include "GUI/CheckControl.h"

#include "GUI/ControlHelpers.h"
#include "GUI/WindowManager.h"

namespace gui {

GUI_BEGIN_MESSAGE_MAP(CheckControl, Window)
    GUI_ON_MESSAGE(CheckControl, MsgLButtonUp, 0, 0, OnLButtonUp),
    GUI_ON_MESSAGE(CheckControl, MsgLButtonDown, 0, 0, OnLButtonDown),
    GUI_ON_MESSAGE(CheckControl, MsgRButtonUp, 0, 0, OnRButtonUp),
    GUI_ON_MESSAGE(CheckControl, MsgRButtonDown, 0, 0, OnRButtonDown),
GUI_END_MESSAGE_MAP()

void CheckControl::Draw(float step) {
    // Disabled wins over hovered.
    const int frame = IsDisabled() ? 2 : WindowManager::Instance().GetHoverWindow() == this ? 1 : 0;
    DrawTexture(m_screenRect, GetDepth(step), GetLook(m_current).Frames[frame]);
}

void CheckControl::Assign(Window* source) {
    Window::Assign(source);
    if (const auto* check = dynamic_cast<const CheckControl*>(source)) {
        m_looks = check->m_looks;
        m_default = check->m_default;
        if (m_current >= GetLookCount()) {
            m_current = -1;
        }
    }
}

void CheckControl::OnLButtonDown(const Message& message) {
    Window::OnLButtonDown(message);
    SetCapture();
}

void CheckControl::OnRButtonDown(const Message& message) {
    Window::OnRButtonDown(message);
    SetCapture();
}

void CheckControl::OnLButtonUp(const Message& /*message*/) { Release(1); }

void CheckControl::OnRButtonUp(const Message& /*message*/) { Release(-1); }

void CheckControl::Release(int step) {
    // Given back before the hover window is read, as in ButtonBase.
    ReleaseCapture();
    const int count = GetLookCount();
    if (WindowManager::Instance().GetHoverWindow() != this || count == 0) {
        return;
    }
    if (step > 0) {
        // With three looks, left clicks go -1, 0, 1, 2, 0 and right clicks -1, 2, 1, 0, 2.
        // Clicking never returns to -1, and a single look still notifies although the index stays
        // 0.
        m_current = m_current < 0 || m_current + 1 >= count ? 0 : m_current + 1;
    } else {
        m_current = m_current <= 0 ? count - 1 : m_current - 1;
    }
    Notify(4);
}

void CheckControl::SetCheck(int index) {
    if (index < 0) {
        m_current = -1;
    } else if (index < GetLookCount()) {
        m_current = index;
    }
}

void CheckControl::SetLookCount(int count) {
    // Looks below the new count keep their frames.
    m_looks.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
    if (m_current >= GetLookCount()) {
        m_current = -1;
    }
}

void CheckControl::SetLookCoords(int index, const Rect& texels) {
    if (index >= GetLookCount()) {
        return;
    }
    // Filled aside, so that a failed cut leaves the existing look untouched.
    Look look;
    if (CutFrames(m_texture, texels, 0.33333334f, 3, look.Frames)) {
        (index < 0 ? m_default : m_looks[static_cast<std::size_t>(index)]) = look;
    }
}

}  // namespace gui
