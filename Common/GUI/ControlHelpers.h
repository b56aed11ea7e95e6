#pragma once
// What the controls share: texel cuts of a texture by the half-texel rule, the alignment of a
// caption in its box, colours as colour words, and the renderer's text services (without a
// renderer a text measures 0 x 0, fits as it is and draws nothing).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "BaseComponents/math/Color.h"
#include "Engine/RenderTypes.h"
#include "Engine/Texture.h"
#include "GUI/Point.h"
#include "GUI/Rect.h"
#include "GUI/SampledSpans.h"
#include "GUI/Size.h"
#include "GUI/UVRect.h"

namespace gui {

class Window;
struct Message;

// Style bits of the text controls: where the caption or text sits in its box (neither bit of a
// pair: centred).
enum TextAlignFlags : std::uint32_t {
    AlignLeft = 0x10000,
    AlignRight = 0x20000,
    AlignTop = 0x40000,
    AlignBottom = 0x80000,
};

// Keyboard scan codes (the input layer's key codes) of the keys the text and list controls use.
enum ScanCode : int {
    KeyBackspace = 14,
    KeyEnter = 28,
    KeyA = 30,
    KeyHome = 199,
    KeyUp = 200,
    KeyPageUp = 201,
    KeyLeft = 203,
    KeyRight = 205,
    KeyEnd = 207,
    KeyDown = 208,
    KeyPageDown = 209,
    KeyDelete = 211,
};

// A member control takes over the template's child `from` and its place among the parent's
// children; nothing when `from` is not among them (a template that was never laid out).
void TakeOverChild(Window& parent, Window& member, Window& from);
// A top-level member (a popup) takes over the template's and its place in the window manager.
void TakeOverTopLevel(Window& member, Window& from);

// The texture's size in texels as the renderer describes it; 0 x 0 without an image.
Size TextureSizeOf(const render::TexturePtr& texture);

// The texel rectangle as texture coordinates of `texture` (u = x / W + 0.5 / W on both edges);
// false, and `uv` unchanged, when the texture has no image.
bool CutTexels(const render::TexturePtr& texture, const Rect& texels, UVRect& uv);

// `count` frames side by side from the rectangle's left edge, each (right - left) x `fraction`
// wide and as high as the rectangle, by the rule of CutTexels; false, and the frames unchanged,
// when the texture has no image.
bool CutFrames(const render::TexturePtr& texture, const Rect& texels, float fraction, int count, UVRect* frames);

// The offset of a box of the free size (box minus content) by the alignment bits of `flags`.
Point AlignOffset(std::uint32_t flags, float freeWidth, float freeHeight);

// Each channel times 255, truncated, as 0xAARRGGBB.
inline std::uint32_t ToColorWord(const render::ColorValue& color) {
    return math::color4(color.R, color.G, color.B, color.A).ToARGB();
}

render::Rect ToRenderRect(const Rect& r);

// The point of a mouse message in the window's client coordinates; (0, 0) without a payload.
Point ClientMousePoint(const Window& window, const Message& message);

// Whole pixels: the widest line and one line height per line.
Size MeasureText(const std::wstring& text, const std::wstring& font);
// The text with line breaks (character 10) at word boundaries so that no line is wider than
// `width`.
std::wstring FitText(const std::wstring& text, const std::wstring& font, int width);
void DrawText(const std::wstring& text, const std::wstring& font, const Point& at, float depth, std::uint32_t color);
void DrawTextClipped(const std::wstring& text, const std::wstring& font, const Point& at, float depth,
                     const Rect& clip, std::uint32_t color);

}  // namespace gui
