/*
 * Flips the pressed bit at the press and leaves the reporting of the new state to the click.
 */
#include "GUI/FixedButton.h"

namespace gui {

GUI_BEGIN_MESSAGE_MAP(FixedButton, ButtonBase)
    GUI_ON_MESSAGE(FixedButton, MsgLButtonUp, 0, 0, OnLButtonUp),
GUI_END_MESSAGE_MAP()

bool FixedButton::IsClickable() const { return m_pending; }

void FixedButton::OnPress() {
    m_stateBits ^= BitPressed;
    m_pending = true;
}

void FixedButton::OnClick() {
    Notify(4);
    Notify(IsPressed() ? 2 : 3);
    // Cleared after both notifications, so IsClickable still answers true while they are being
    // sent.
    m_pending = false;
}

void FixedButton::OnPressCancelled(const Point& /*p*/) { m_stateBits ^= BitPressed; }

}  // namespace gui
