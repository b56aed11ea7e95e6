/*
 * Runs the buttons' mouse handling on a small set of state bits that also picks the frame to draw.
 * A press captures the mouse and sets the pressed bit through OnPress; the release ends in OnClick
 * or OnPressCancelled, which both clear it here. Disabling is kept in the window itself, not in
 * the bits. The caption's screen position is cached, so text changes and moves have to pass
 * through LayoutCaption.
 */
#include "GUI/ButtonBase.h"

#include <iterator>

#include "GUI/ControlHelpers.h"
#include "GUI/WindowManager.h"

namespace gui {

GUI_BEGIN_MESSAGE_MAP(ButtonBase, Window)
    GUI_ON_MESSAGE(ButtonBase, MsgLButtonDown, 0, 0, OnLButtonDown),
    GUI_ON_MESSAGE(ButtonBase, MsgLButtonUp, 0, 0, OnLButtonUp),
    GUI_ON_MESSAGE(ButtonBase, MsgLButtonDblClk, 0, 0, OnLButtonDblClk),
GUI_END_MESSAGE_MAP()

void ButtonBase::Draw(float step) { DrawOver(m_screenRect, step); }

void ButtonBase::DrawOver(const Rect& r, float step) {
    // Made once: the name is longer than a wide string holds without the heap, and a caption is
    // drawn every frame.
    static const std::wstring kCaptionFont = L"Default";
    // The two low bits are the record index: hover 1 + pressed 2 = 3, pressed and hovered. A
    // disabled window overrides them.
    const StateRecord& record = m_states[IsDisabled() ? StateDisabled : (m_stateBits & 3)];
    const float depth = GetDepth(step);
    DrawTexture(r, depth, record.Coords);
    DrawText(m_text, kCaptionFont, m_captionPos, depth, ToColorWord(record.Color));
}

void ButtonBase::Assign(Window* source) {
    Window::Assign(source);
    if (const auto* button = dynamic_cast<const ButtonBase*>(source)) {
        std::copy(std::begin(button->m_states), std::end(button->m_states), m_states);
    }
    LayoutCaption();
}

bool ButtonBase::OnCreate() {
    LayoutCaption();
    return true;
}

void ButtonBase::OnTextChanged() { LayoutCaption(); }

void ButtonBase::OnMove() { LayoutCaption(); }

void ButtonBase::SetHover(bool hover) {
    m_stateBits = hover ? (m_stateBits | BitHover) : (m_stateBits & ~BitHover);
}

void ButtonBase::OnLButtonDown(const Message& /*message*/) {
    SetCapture();
    if (m_parent && IsChild()) {
        m_parent->SetFocusPath(this);
    } else {
        WindowManager::Instance().Activate(this, false);
    }
    OnPress();
}

void ButtonBase::Enable(bool enable) {
    // Disabling passes the disabled bit alone, so a latched press is lost; enabling keeps it.
    SetState(enable ? (m_stateBits & ~BitDisabled) : BitDisabled);
}

void ButtonBase::OnLButtonUp(const Message& message) {
    ReleaseCapture();
    const WindowManager& manager = WindowManager::Instance();
    if (manager.GetHoverWindow() == this && IsClickable()) {
        OnClick();
    } else {
        // A release that carries no mouse data falls back on the manager's last known position.
        const DefMouseData* mouse = message.Get<DefMouseData>();
        OnPressCancelled(mouse ? Point(mouse->X, mouse->Y) : manager.GetLastMousePosition());
    }
}

void ButtonBase::OnLButtonDblClk(const Message& /*message*/) { Notify(1); }

// Both bits are needed: a release over a button that was not pressed is no click.
bool ButtonBase::IsClickable() const { return (m_stateBits & (BitHover | BitPressed)) == (BitHover | BitPressed); }

void ButtonBase::OnPress() { m_stateBits |= BitPressed; }

void ButtonBase::OnClick() { m_stateBits &= ~BitPressed; }

void ButtonBase::OnPressCancelled(const Point& p) {
    m_stateBits &= ~BitPressed;
    // The capture is already released here, so the hover is worked out afresh for the window under
    // the mouse.
    WindowManager::Instance().UpdateHover(p);
}

void ButtonBase::SetState(int bits) {
    bits &= ~BitHover;
    // A request of 6 disables the window and stores 2: the disabled bit moves to the window and
    // the pressed bit stays.
    if (bits & BitDisabled) {
        SetEnabled(false);
        bits &= ~BitDisabled;
    } else {
        SetEnabled(true);
    }
    m_stateBits = bits;
    if (WindowManager::Instance().GetHoverWindow() == this) {
        m_stateBits |= BitHover;
    }
}

void ButtonBase::LayoutCaption() {
    // Measured in the font that DrawOver uses; another one would misplace the aligned caption.
    const Size text = MeasureText(m_text, L"Default");
    const Point offset = AlignOffset(m_flags, m_localRect.Width() - text.CX, m_localRect.Height() - text.CY);
    m_captionPos = ClientToScreen(offset);
}

void ButtonBase::SetStateCoords(const Rect& texels) {
    UVRect frames[5];
    // The frames are cut into a local array first, so a failed cut leaves the records as they
    // were.
    if (CutFrames(m_texture, texels, 0.2f, 5, frames)) {
        for (int i = 0; i < 5; ++i) {
            m_states[i].Coords = frames[i];
        }
    }
}

void ButtonBase::Check(bool notify) {
    if (m_stateBits & BitPressed) {
        return;
    }
    // Changed before the notification, so that a handler reading the state sees the new one;
    // m_pending follows only after the handler returns.
    m_stateBits |= BitPressed;
    if (notify) {
        Notify(4);
    }
    m_pending = true;
}

void ButtonBase::Uncheck(bool notify) {
    if (!(m_stateBits & BitPressed)) {
        return;
    }
    m_stateBits &= ~BitPressed;
    if (notify) {
        Notify(4);
    }
    m_pending = false;
}

}  // namespace gui
