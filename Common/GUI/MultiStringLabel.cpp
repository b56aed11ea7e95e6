/*
 * Lays text out once and scrolls it cheaply. Layout has UpdateText split the text, then stores a
 * screen position for each line and counts how many fit; Draw only picks a range of lines and
 * moves them up by the scrolled height. UpdateScrollBar derives the bar's range from those counts,
 * so it has to run after they change.
 */
#include "GUI/MultiStringLabel.h"

#include <algorithm>
#include <cmath>

#include "GUI/ControlHelpers.h"
#include "GUI/ScrollBar.h"
#include "GUI/WindowManager.h"

namespace gui {

void MultiStringLabel::Draw(float step) {
    if (!IsVisible()) {
        return;
    }
    DrawBackgroundIfSet(step);
    const int count = static_cast<int>(m_lines.size());
    const int first = std::clamp(m_scrollBar ? m_scrollBar->GetPos() : 0, 0, count);
    const int last = std::min(first + m_visibleLines, count);
    const float depth = GetDepth(step);
    const Rect clip = GetClientRect();
    const std::uint32_t color = ToColorWord(m_color);
    const float shift = static_cast<float>(first * m_lineHeight);
    for (int i = first; i < last; ++i) {
        const Line& line = m_lines[static_cast<std::size_t>(i)];
        DrawTextClipped(line.Text, m_fontName, Point(std::floor(line.X), std::floor(line.Y - shift)), depth, clip,
                        color);
    }
}

// The argument is not used, as UpdateScrollBar asks IsVisible itself.
void MultiStringLabel::OnShow(bool /*show*/) { UpdateScrollBar(); }

void MultiStringLabel::UpdateText() {
    m_lines.clear();
    const std::wstring fitted = FitText(m_text, m_fontName, static_cast<int>(ClientSize().CX));
    std::size_t start = 0;
    while (start < fitted.size()) {
        // Without a further line break find returns npos, which min turns into the text's end.
        // "a\n\nb" gives three lines, the middle one empty, while "a\n" gives one.
        const std::size_t end = std::min(fitted.find(L'\n', start), fitted.size());
        m_lines.push_back(Line{fitted.substr(start, end - start)});
        start = end + 1;
    }
}

void MultiStringLabel::Layout() {
    UpdateText();
    if (m_lines.empty()) {
        // Nothing is hidden any more: the bar must not go on scrolling the old text.
        m_visibleLines = 0;
        UpdateScrollBar();
        return;
    }
    const Size client = ClientSize();
    // An empty string is measured to get the font's line height, which the visible count and the
    // scroll shift share.
    m_lineHeight = static_cast<int>(MeasureText(std::wstring(), m_fontName).CY);
    const int count = static_cast<int>(m_lines.size());
    const float lineHeight = static_cast<float>(m_lineHeight);
    // Text too tall for the client area starts at its top, whatever the vertical alignment, so
    // that scrolling begins with the first line.
    const bool stacked = static_cast<float>(count) * lineHeight > client.CY || HasFlag(WrapText);
    float top = 0.0f;
    for (int n = 0; n < count; ++n) {
        Line& line = m_lines[static_cast<std::size_t>(n)];
        const Size size = MeasureText(line.Text, m_fontName);
        const Point aligned = AlignOffset(m_flags, client.CX - size.CX, client.CY - size.CY);
        float y = top;
        if (!stacked) {
            // Bottom alignment ends the block of lines at the bottom edge; centred, the block's
            // middle is the client area's.
            const float fromBlockTop = (m_flags & (AlignTop | AlignBottom)) == AlignBottom
                                           ? -static_cast<float>(count - 1 - n) * lineHeight
                                           : std::trunc((static_cast<float>(n) - static_cast<float>(count) * 0.5f) *
                                                        lineHeight);
            y = fromBlockTop + aligned.Y;
        }
        top += size.CY;
        const Point screen = ClientToScreen(Point(aligned.X, y));
        line.X = screen.X;
        line.Y = screen.Y;
    }
    // Only whole lines count: a height of 70 with lines of 20 gives 3. The test avoids dividing by
    // zero.
    m_visibleLines = m_lineHeight > 0 ? static_cast<int>(client.CY / lineHeight) : 0;
    if (m_scrollBar) {
        UpdateScrollBar();
        // A new layout is shown from its first line, after the range has been set.
        m_scrollBar->SetPos(0);
    }
}

int MultiStringLabel::GetHiddenLineCount() const {
    return std::max(0, static_cast<int>(m_lines.size()) - m_visibleLines);
}

void MultiStringLabel::AttachScrollBar(ScrollBar* bar) {
    m_scrollBar = bar;
    if (bar) {
        // The bar becomes a child here, so the window order is renumbered before it is updated.
        bar->SetParent(this, 0);
        WindowManager::Instance().RenumberZOrder();
    }
    UpdateScrollBar();
}

void MultiStringLabel::UpdateScrollBar() {
    if (!m_scrollBar) {
        return;
    }
    ScrollBar& bar = *m_scrollBar;
    if (!IsVisible()) {
        bar.Show(false);
        return;
    }
    bar.Show(true);
    const int hidden = GetHiddenLineCount();
    if (hidden > 0) {
        // The range ends at the hidden count: 10 lines with 4 visible give 0 to 6, and position 6
        // shows the last four.
        bar.SetRange(0, hidden);
        bar.SetPageSize(1);
        bar.SetEnabled(true);
    } else {
        bar.SetRange(0, 0);
        bar.SetEnabled(false);
        if (HasFlag(AutoHideScroll)) {
            bar.Show(false);
        }
    }
    bar.UpdateThumb();
}

}  // namespace gui
