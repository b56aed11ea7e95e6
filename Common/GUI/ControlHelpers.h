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

// One axis of a textured quad as it is to be drawn under bilinear filtering: a screen span and
// the texture coordinates at its two ends.
struct SampledSpan {
    float Begin, End;
    float From, To;
};

// The coordinates `from`..`to` of a texture `extent` texels long, drawn over the pixels `begin`..
// `end`, cut so that no pixel samples a texel beside the area. Drawn as large as its texels or
// smaller, a quad's pixels all sample inside it (the near edge samples the first texel's centre,
// CutTexels): one span, as given. Drawn larger, its texels spread evenly over its pixels and the
// outer half texels, whose samples would blend in the neighbours that skins pack edge to edge,
// become spans held at the edge texels' centres: up to three spans, written to `spans`.
inline int CutSampledSpans(float begin, float end, float from, float to, float extent, SampledSpan spans[3]) {
    spans[0] = SampledSpan{begin, end, from, to};
    const float length = end - begin;
    const float texels = (to - from) * extent;
    if (!(extent > 0.0f) || !(length > 0.0f) || !(texels > 0.0f)) {
        return 1;
    }
    // `from` is the centre of the area's first texel, `last` that of its last one. Pixel centres
    // sit at whole screen coordinates; the last one the quad covers samples `reached`.
    const float texel = 1.0f / extent;
    const float last = to - texel;
    const float reached = from + (std::ceil(end) - 1.0f - begin) / length * (to - from);
    if (reached <= last + texel / 1024.0f) {
        return 1;
    }
    if (last < from) {
        // Less than a texel: its middle everywhere.
        const float middle = (from + last) * 0.5f;
        spans[0] = SampledSpan{begin, end, middle, middle};
        return 1;
    }
    const float scale = length / texels;
    // Where the even spread reaches the first texel's centre, and the last one's.
    const float inner0 = std::clamp(begin + (scale - 1.0f) * 0.5f, begin, end);
    const float inner1 = std::clamp(end - (scale + 1.0f) * 0.5f, inner0, end);
    const float spreadFrom = inner0 > begin ? from : from + (0.5f / scale - 0.5f) * texel;
    int count = 0;
    if (inner0 > begin) {
        spans[count++] = SampledSpan{begin, inner0, from, from};
    }
    if (inner1 > inner0) {
        spans[count++] = SampledSpan{inner0, inner1, spreadFrom, last};
    }
    spans[count++] = SampledSpan{inner1, end, last, last};
    return count;
}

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
