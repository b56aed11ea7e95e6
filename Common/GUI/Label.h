#pragma once
// A text aligned in the client area, optionally wrapped to its width and drawn on the window
// background; it takes no part in clicks (a left press changes nothing, not even the focus).
// Style bits: the alignment (ControlHelpers.h), WrapText = AlignTop, Background = AlignBottom,
// so a wrapped label is top-aligned and one on its background bottom-aligned (both: centred).

#include <cstdint>
#include <string>

#include "Engine/RenderTypes.h"
#include "GUI/Window.h"

namespace gui {

class Label : public Window {
public:
    static constexpr std::uint32_t WrapText = 0x40000;
    static constexpr std::uint32_t Background = 0x80000;
    static constexpr std::uint32_t AutoHideScroll = 0x100000;

    // White; every key message wanted.
    Label();

    GUI_DECLARE_MESSAGE_MAP();

    void Draw(float step) override;
    // From a Label template: laid out again, then its colour.
    void Assign(Window* source) override;
    void OnTextChanged() override;
    void OnMove() override;
    void OnStyleChanged(std::uint32_t oldFlags, std::uint32_t newFlags) override;
    void OnLButtonDown(const Message& message) override;
    // The display text measured and placed by the alignment bits.
    virtual void Layout();
    // The display text: the window text, wrapped to the client width with WrapText.
    virtual void UpdateText();

    void SetColor(const render::ColorValue& color) { m_color = color; }
    const render::ColorValue& GetColor() const { return m_color; }
    // Lays the label out again when the bit changes.
    void SetBackground(bool background);
    void DrawBackgroundIfSet(float step);
    const std::wstring& GetDisplayText() const { return m_displayText; }
    // Screen coordinates of the display text's top-left.
    const Point& GetTextPosition() const { return m_textPos; }

protected:
    Size ClientSize() const;

    std::wstring m_displayText;
    render::ColorValue m_color{1.0f, 1.0f, 1.0f, 1.0f};
    Point m_textPos;
};

}  // namespace gui
