/*
 * Keeps one timer going while the button is held: a press starts it, a tick rearms it and
 * notifies, and a click, a cancelled press or lost hover stops it.
 */
#include "GUI/RepeatButton.h"

#include "GUI/WindowManager.h"

namespace gui {

GUI_BEGIN_MESSAGE_MAP(RepeatButton, ButtonBase)
    GUI_ON_MESSAGE(RepeatButton, MsgTargeted, 0, 0, OnTimer),
GUI_END_MESSAGE_MAP()

void RepeatButton::StartRepeat(float delay) {
    // Without this the old timer's id would be overwritten and nothing here could stop it.
    StopRepeat();
    m_timer = SetTimer(delay);
}

void RepeatButton::StopRepeat() {
    KillTimer(m_timer);
    m_timer = 0;
}

void RepeatButton::SetHover(bool hover) {
    if (IsPressed()) {
        if (hover) {
            Notify(0);
            StartRepeat(m_interval);
        } else {
            StopRepeat();
        }
    }
    ButtonBase::SetHover(hover);
}

void RepeatButton::OnTimer(const Message& message) {
    const DefTimerData* timer = message.Get<DefTimerData>();
    if (!timer || timer->TimerId != m_timer || WindowManager::Instance().GetHoverWindow() != this) {
        return;
    }
    ResetTimer(m_timer, m_interval);
    Notify(0);
}

void RepeatButton::OnPress() {
    ButtonBase::OnPress();
    // With an interval of 0.2 s the first repeat comes after 0.6 s, later ones every 0.2 s.
    StartRepeat(3.0f * m_interval);
    Notify(0);
}

void RepeatButton::OnClick() {
    ButtonBase::OnClick();
    StopRepeat();
}

void RepeatButton::OnPressCancelled(const Point& p) {
    StopRepeat();
    ButtonBase::OnPressCancelled(p);
}

}  // namespace gui
