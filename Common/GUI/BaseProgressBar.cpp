/*
 * Keeps a value inside a range and turns it into the screen rectangle and texture coordinates of
 * the bar's filled part. SetPosition redraws the interface at once for a position in range, while
 * SetValue changes the value silently. The window's size and the offsets feed LayoutBar, whose
 * window-relative rectangle GetFilledBar scales by the value's fraction and moves to the screen.
 */
#include "GUI/BaseProgressBar.h"

#include <algorithm>
#include <cmath>

#include "GUI/ControlHelpers.h"
#include "GUI/WindowManager.h"

namespace gui {

void BaseProgressBar::SetRange(double minimum, double maximum) {
    m_minimum = static_cast<float>(minimum);
    m_maximum = static_cast<float>(maximum);
    m_value = m_minimum;
}

void BaseProgressBar::GetRange(double& minimum, double& maximum) const {
    minimum = m_minimum;
    maximum = m_maximum;
}

bool BaseProgressBar::SetPosition(double position) {
    const float x = static_cast<float>(position);
    if (x >= m_minimum && x <= m_maximum) {
        // Stored before the render, so that the frame drawn here already shows it.
        m_value = x;
        WindowManager::Instance().Render();
        return true;
    }
    // NaN fails both comparisons and so ends at the minimum.
    m_value = x > m_maximum ? m_maximum : m_minimum;
    return false;
}

void BaseProgressBar::Assign(Window* source) {
    Window::Assign(source);
    if (const auto* bar = dynamic_cast<const BaseProgressBar*>(source)) {
        m_barCoords = bar->m_barCoords;
        m_offsetX = bar->m_offsetX;
        m_offsetY = bar->m_offsetY;
    }
    LayoutBar();
}

void BaseProgressBar::SetValue(float value) { m_value = std::max(m_minimum, std::min(value, m_maximum)); }

void BaseProgressBar::SetOffset(int x, int y) {
    m_offsetX = x;
    m_offsetY = y;
    LayoutBar();
}

void BaseProgressBar::LayoutBar() {
    const float x = static_cast<float>(m_offsetX);
    const float y = static_cast<float>(m_offsetY);
    // In a window 200 wide, an offset of 5 gives a bar from 5 to 195.
    m_barRect = Rect(x, y, m_screenRect.Width() - x, m_screenRect.Height() - y);
}

void BaseProgressBar::SetCoords(const Rect& bar, const Rect& window) {
    CutTexels(m_texture, bar, m_barCoords);
    SetTexCoords(window);
}

void BaseProgressBar::GetFilledBar(Rect& r, UVRect& uv) const {
    float f = (m_value - m_minimum) / (m_maximum - m_minimum);
    // Equal bounds make this 0 / 0, and the NaN would spread into the rectangle.
    if (!std::isfinite(f)) {
        f = 0.0f;
    }
    r = m_barRect;
    uv = m_barCoords;
    if (HasFlag(BottomToTop)) {
        r.Top = r.Bottom - std::trunc(r.Height() * f);
        uv.V1 = uv.V0 + (uv.V1 - uv.V0) * f;
    } else {
        // Whole pixels: a width of 190 at fraction 0.25 fills 47, while the texture cut keeps the
        // exact fraction.
        r.Right = r.Left + std::trunc(r.Width() * f);
        uv.U1 = uv.U0 + (uv.U1 - uv.U0) * f;
    }
    r = r.Offset(m_screenRect.Left, m_screenRect.Top);
}

}  // namespace gui
