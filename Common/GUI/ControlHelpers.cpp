/*
 * Gives the controls shared routines for taking over a template's parts, cutting textures,
 * aligning content and reaching the renderer. Texture cuts go through CutFrames, which takes its
 * size from TextureSizeOf and treats a zero side as no image. The text functions test the global
 * renderer on each call, so they can be used before one exists. Drawn text gets its depth from the
 * window manager's TextDepth.
 */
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
    // Comparing addresses, not just ids, rejects another child that happens to carry the same id.
    if (parent.FindChild(from.GetId()) != &from) {
        return;
    }
    member.Assign(&from);
    // The id of `from` is read again after Assign, so this relies on Assign leaving it the id
    // under which the parent knows it.
    parent.ReplaceChild(from.GetId(), &member);
}

void TakeOverTopLevel(Window& member, Window& from) {
    member.Assign(&from);
    WindowManager::Instance().ReplaceHandle(&from, &member);
}

Size TextureSizeOf(const render::TexturePtr& texture) {
    // Read through the handle's own reference: a size asked for every quad takes none.
    const render::_TextureImpl* impl = texture ? texture->Impl.get() : nullptr;
    if (!impl) {
        return Size();
    }
    const render::_TextureImpl::Extent extent = impl->GetExtent();
    return Size(static_cast<float>(extent.Width), static_cast<float>(extent.Height));
}

bool CutTexels(const render::TexturePtr& texture, const Rect& texels, UVRect& uv) {
    // A single cut is one frame that spans the full width, so both functions keep the same
    // half-texel rule.
    return CutFrames(texture, texels, 1.0f, 1, &uv);
}

bool CutFrames(const render::TexturePtr& texture, const Rect& texels, float fraction, int count, UVRect* frames) {
    const Size size = TextureSizeOf(texture);
    if (size.CX == 0.0f || size.CY == 0.0f) {
        return false;
    }
    const float width = texels.Width() * fraction;
    // Each edge is computed from the left side, not by adding up, so neighbouring frames share the
    // same edge. Texels from 10 to 50 with fraction 0.25 give a width of 10, and frame 2 spans 30
    // to 40.
    for (int i = 0; i < count; ++i) {
        float uv[4];
        render::TexelRectToUV(uv, texels.Left + static_cast<float>(i) * width, texels.Top,
                              texels.Left + static_cast<float>(i + 1) * width, texels.Bottom,
                              static_cast<std::int32_t>(size.CX), static_cast<std::int32_t>(size.CY));
        frames[i] = UVRect{uv[0], uv[1], uv[2], uv[3]};
    }
    return true;
}

Point AlignOffset(std::uint32_t flags, float freeWidth, float freeHeight) {
    // Each pair of bits is one field: both bits set is no side, and so centred.
    const std::uint32_t horizontal = flags & (AlignLeft | AlignRight);
    const std::uint32_t vertical = flags & (AlignTop | AlignBottom);
    // With 30 free, left gives 0, right 30 and centred 15. Content larger than its box makes the
    // free size negative: -10 centred gives -5, so it overhangs both sides equally.
    const float x = horizontal == AlignLeft ? 0.0f : horizontal == AlignRight ? freeWidth : freeWidth * 0.5f;
    const float y = vertical == AlignTop ? 0.0f : vertical == AlignBottom ? freeHeight : freeHeight * 0.5f;
    return Point(x, y);
}

render::Rect ToRenderRect(const Rect& r) {
    // The casts cut towards zero: 10.9 becomes 10 and -0.5 becomes 0.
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
        // The clip is cut to whole pixels while the text position keeps its fraction, so a right
        // edge of 99.8 clips at 99.
        render::g_renderer->DrawTextInRect(text, font,
                                           math::vec3(at.X, at.Y, WindowManager::Instance().TextDepth(depth)),
                                           ToRenderRect(clip), color);
    }
}

}  // namespace gui
