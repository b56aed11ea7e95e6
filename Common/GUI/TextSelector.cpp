/*
 * Draws a text of the list centred in its rectangle and takes over the list of a template.
 */
#include "GUI/TextSelector.h"

#include <cmath>

#include "GUI/ControlHelpers.h"

namespace gui {

void TextSelector::DrawItem(int index, const Rect& r, float depth, bool /*selected*/) {
    if (!IsItem(index)) {
        return;
    }
    const std::wstring& text = m_texts[static_cast<std::size_t>(index)];
    const Size size = MeasureText(text, m_fontName);
    // A text larger than the rectangle gets a negative offset and starts outside it.
    const Point at(std::floor(r.Left + (r.Width() - size.CX) * 0.5f), std::floor(r.Top + (r.Height() - size.CY) * 0.5f));
    DrawTextClipped(text, m_fontName, at, depth, r, m_textColor);
}

void TextSelector::Assign(Window* source) {
    SelectorBase::Assign(source);
    if (auto* selector = dynamic_cast<TextSelector*>(source)) {
        // The source is left with this selector's former texts.
        m_texts.swap(selector->m_texts);
        m_textColor = selector->m_textColor;
    }
}

}  // namespace gui
