#include "GUI/ControlHelpers.h"

#include <algorithm>
#include <cmath>

#include "BaseComponents/math/Color.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/Renderer.h"
#include "Engine/TLHelper.h"
#include "GUI/Window.h"
#include "GUI/WindowManager.h"

namespace gui {

void TakeOverChild(Window& parent, Window& member, Window& from) {
    if (parent.FindChild(from.GetId()) != &from) {
        return;
    }
    member.Assign(&from);
    parent.ReplaceChild(from.GetId(), &member);
}

void TakeOverTopLevel(Window& member, Window& from) {
    member.Assign(&from);
    WindowManager::Instance().ReplaceHandle(&from, &member);
}

Size TextureSizeOf(const render::TexturePtr& texture) {
    if (!texture) {
        return Size();
    }
    const render::TextureImplPtr impl = texture->GetImpl();
    if (!impl) {
        return Size();
    }
    const render::TextureDesc desc = impl->GetDescription();
    return Size(static_cast<float>(desc.Width), static_cast<float>(desc.Height));
}

bool CutTexels(const render::TexturePtr& texture, const Rect& texels, UVRect& uv) {
    return CutFrames(texture, texels, 1.0f, 1, &uv);
}

bool CutFrames(const render::TexturePtr& texture, const Rect& texels, float fraction, int count, UVRect* frames) {
    const Size size = TextureSizeOf(texture);
    if (size.CX == 0.0f || size.CY == 0.0f) {
        return false;
    }
    const float width = texels.Width() * fraction;
    for (int i = 0; i < count; ++i) {
        float uv[4];
        render::TexelRectToUV(uv, texels.Left + static_cast<float>(i) * width, texels.Top,
                              texels.Left + static_cast<float>(i + 1) * width, texels.Bottom,
                              static_cast<std::int32_t>(size.CX), static_cast<std::int32_t>(size.CY));
        frames[i] = UVRect{uv[0], uv[1], uv[2], uv[3]};
    }
    return true;
}

int CutSampledSpans(float begin, float end, float from, float to, float extent, SampledSpan spans[3]) {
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

Point AlignOffset(std::uint32_t flags, float freeWidth, float freeHeight) {
    // Each pair of bits is one field: both bits set is no side, and so centred.
    const std::uint32_t horizontal = flags & (AlignLeft | AlignRight);
    const std::uint32_t vertical = flags & (AlignTop | AlignBottom);
    const float x = horizontal == AlignLeft ? 0.0f : horizontal == AlignRight ? freeWidth : freeWidth * 0.5f;
    const float y = vertical == AlignTop ? 0.0f : vertical == AlignBottom ? freeHeight : freeHeight * 0.5f;
    return Point(x, y);
}

std::uint32_t ToColorWord(const render::ColorValue& color) {
    return math::color4(color.R, color.G, color.B, color.A).ToARGB();
}

render::Rect ToRenderRect(const Rect& r) {
    return render::Rect{static_cast<std::int32_t>(r.Left), static_cast<std::int32_t>(r.Top),
                        static_cast<std::int32_t>(r.Right), static_cast<std::int32_t>(r.Bottom)};
}

Point ClientMousePoint(const Window& window, const Message& message) {
    const DefMouseData* mouse = message.Get<DefMouseData>();
    return mouse ? window.ScreenToClient(Point(mouse->X, mouse->Y)) : Point();
}

Size MeasureText(const std::wstring& text, const std::wstring& font) {
    int width = 0;
    int height = 0;
    if (render::g_renderer) {
        render::g_renderer->MeasureText(text, font, width, height);
    }
    return Size(static_cast<float>(width), static_cast<float>(height));
}

std::wstring FitText(const std::wstring& text, const std::wstring& font, int width) {
    std::wstring fitted = text;
    if (render::g_renderer) {
        render::g_renderer->FitText(fitted, text, font, width, nullptr, L'\n');
    }
    return fitted;
}

void DrawText(const std::wstring& text, const std::wstring& font, const Point& at, float depth, std::uint32_t color) {
    if (render::g_renderer) {
        render::g_renderer->DrawText(text, font, math::vec3(at.X, at.Y, WindowManager::Instance().TextDepth(depth)),
                                     color);
    }
}

void DrawTextClipped(const std::wstring& text, const std::wstring& font, const Point& at, float depth,
                     const Rect& clip, std::uint32_t color) {
    if (render::g_renderer) {
        render::g_renderer->DrawTextInRect(text, font,
                                           math::vec3(at.X, at.Y, WindowManager::Instance().TextDepth(depth)),
                                           ToRenderRect(clip), color);
    }
}

}  // namespace gui
