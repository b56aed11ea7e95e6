#pragma once
// A window that shows a value between a minimum and a maximum as a partly filled bar, and is at
// the same time the progress display of long loads: every position reported within the range
// draws the whole interface at once. The kinds draw the bar: TextureProgressBar (a cut of the
// window's texture), ColorProgressBar (one colour), MaskedProgressBar (the cut tinted by the
// colour). The bar fills from the left, or from the bottom with BottomToTop; an empty range or a
// fraction that is not finite shows an empty bar.
//
// SetText here is the progress text (not drawn); the window text is Window::SetText.

#include <string>

#include "BaseComponents/Progress.h"
#include "Engine/RenderTypes.h"
#include "GUI/UVRect.h"
#include "GUI/Window.h"

namespace gui {

class BaseProgressBar : public Window, public virtual common::BasicProgress {
public:
    static constexpr std::uint32_t BottomToTop = 0x200000;

    // The value becomes the minimum.
    void SetRange(double minimum, double maximum) override;
    void GetRange(double& minimum, double& maximum) const override;
    void SetText(const std::wstring& text) override { m_progressText = text; }
    // Within the range: the value, the interface drawn, true. Outside: the nearer bound, false.
    bool SetPosition(double position) override;
    void Reset() override { m_value = m_minimum; }
    void End(int /*result*/) override {}

    // From a BaseProgressBar template its bar coordinates and offsets; the bar is laid out.
    void Assign(Window* source) override;

    // Clamped into the range; nothing is drawn.
    void SetValue(float value);
    float GetValue() const { return m_value; }
    // The bar's inset from the window's edges; the bar is laid out.
    void SetOffset(int x, int y);
    // Texel rectangles: of the filled bar, and of the window's own background.
    void SetCoords(const Rect& bar, const Rect& window);
    // Of the Color and Masked kinds.
    void SetColor(const render::ColorValue& color) { m_color = color; }
    const render::ColorValue& GetColor() const { return m_color; }
    const std::wstring& GetProgressText() const { return m_progressText; }
    // Relative to the window's screen top-left.
    const Rect& GetBarRect() const { return m_barRect; }
    // The filled part on the screen with its texture coordinates.
    void GetFilledBar(Rect& r, UVRect& uv) const;

protected:
    float m_minimum = 0.0f;
    float m_maximum = 100.0f;
    float m_value = 0.0f;
    Rect m_barRect;
    UVRect m_barCoords;
    std::wstring m_progressText;
    int m_offsetX = 0;
    int m_offsetY = 0;
    render::ColorValue m_color{1.0f, 0.0f, 0.0f, 1.0f};

private:
    void LayoutBar();
};

}  // namespace gui
