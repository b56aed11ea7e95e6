/*
 * Works out a label's display text and screen position when its text, place or style changes, so
 * that Draw only uses stored results. Those events all go through Layout, which wraps first, then
 * measures the wrapped text, then aligns it.
 */
#include "GUI/Label.h"

#include <cmath>

#include "BaseComponents/math/Truncate.h"
#include "GUI/ControlHelpers.h"

namespace gui {

GUI_BEGIN_MESSAGE_MAP(Label, Window)
    GUI_ON_MESSAGE(Label, MsgLButtonDown, 0, 0, OnLButtonDown),
GUI_END_MESSAGE_MAP()

Label::Label() { SetInputMask(InputAll); }

Size Label::ClientSize() const {
    return Size(m_localRect.Width() - m_insets.Left - m_insets.Right,
                m_localRect.Height() - m_insets.Top - m_insets.Bottom);
}

void Label::Draw(float step) {
    if (!IsVisible()) {
        return;
    }
    DrawBackgroundIfSet(step);
    // Rounded down to whole pixels, since centring can leave halves: 10.5 becomes 10.
    DrawTextClipped(m_displayText, m_fontName, Point(std::floor(m_textPos.X), std::floor(m_textPos.Y)),
                    GetDepth(step), GetClientRect(), ToColorWord(m_color));
}

void Label::Assign(Window* source) {
    Window::Assign(source);
    if (const auto* label = dynamic_cast<const Label*>(source)) {
        Layout();
        m_color = label->m_color;
    }
}

void Label::OnTextChanged() { Layout(); }

void Label::OnMove() { Layout(); }

void Label::OnStyleChanged(std::uint32_t /*oldFlags*/, std::uint32_t /*newFlags*/) { Layout(); }

// Overrides the window's handler without calling it, so a press ends here.
void Label::OnLButtonDown(const Message& /*message*/) {}

void Label::Layout() {
    UpdateText();
    const Size text = MeasureText(m_displayText, m_fontName);
    const Size client = ClientSize();
    // The alignment shares out the room left around the text: 100 of client width and 60 of text
    // leave 40. The difference is negative when the text is the larger.
    m_textPos = ClientToScreen(AlignOffset(m_flags, client.CX - text.CX, client.CY - text.CY));
}

void Label::UpdateText() {
    // The wrap width loses its fraction, so 99.6 becomes 99.
    m_displayText = HasFlag(WrapText) ? FitText(m_text, m_fontName, math::TruncateToInt32(ClientSize().CX)) : m_text;
}

void Label::SetBackground(bool background) {
    ModifyFlags(background ? 0 : Background, background ? Background : 0);
}

void Label::DrawBackgroundIfSet(float step) {
    if (HasFlag(Background)) {
        DrawBackground(step);
    }
}

}  // namespace gui
