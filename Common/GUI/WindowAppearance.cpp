// How a window is skinned with its texture: texture coordinates and insets in texture units, the
// background stretched once or in three slices, the plain look, and the hit mask that lets a
// masked window ignore clicks on the transparent parts of its image.

#include "GUI/Window.h"

#include <algorithm>
#include <cmath>

#include "Engine/Renderer.h"
#include "GUI/ControlHelpers.h"
#include "GUI/WindowManager.h"

namespace gui {

// Scale between texels and screen pixels. RecomputeTexInsets stores values derived from it in each
// window, so after a change a window keeps the old scale until that method runs again.
float InterfaceScale = 1.0f;

namespace {

// Texels whose alpha is below this count as transparent.
constexpr std::uint32_t kTransparentAlpha = 10;

}  // namespace

Size Window::GetTextureSize() const { return TextureSizeOf(m_texture); }

// Only the pointer changes. The texture coordinates, insets and middle band still describe the
// previous image, and SetTexCoords converts texels by the size of the current texture, so the
// texture has to be set before the coordinates.
void Window::SetTexture(render::TexturePtr texture) {
    m_texture = std::move(texture);
}

// The coordinates, insets and hit mask stay as they were, so HitTestMask goes on answering from
// the mask already built.
void Window::ReleaseTexture() {
    m_texture.reset();
}

void Window::SetTexCoords(const Rect& texels) {
    UVRect uv;
    if (CutTexels(m_texture, texels, uv)) {
        SetTexRect(uv.U0, uv.V0, uv.U1, uv.V1);
    }
}

void Window::SetTexRect(float u0, float v0, float u1, float v1) {
    m_texCoords[0] = u0;
    m_texCoords[1] = v0;
    m_texCoords[2] = u1;
    m_texCoords[3] = v1;
    // Comes after the four coordinates are stored, because the middle band is measured from them.
    RecomputeTexInsets();
}

bool Window::GetTextureRect(Rect& /*texels*/) const {
    return false;
}

bool Window::TexCoordsToTexels(Rect& texels) const {
    const Size size = GetTextureSize();
    // A size of zero means there is no image; the test also keeps the divisions in the lambda
    // below defined.
    if (size.CX == 0.0f || size.CY == 0.0f) {
        return false;
    }
    // Rounded, not truncated: u x W comes back a hair below the whole texel for many sizes.
    const auto back = [](float coordinate, float extent) {
        // SetTexCoords stores texel 10 of a 256 wide texture as 10.5 / 256; taking off half a
        // texel, 1 / 512, and multiplying by 256 gives 10 again.
        return std::round((coordinate - 1.0f / (2.0f * extent)) * extent);
    };
    texels = Rect(back(m_texCoords[0], size.CX), back(m_texCoords[1], size.CY), back(m_texCoords[2], size.CX),
                  back(m_texCoords[3], size.CY));
    return true;
}

// Needed after the insets, the texture, the coordinates or the interface scale change, since
// SetInsets and SetTexture do not call it. Without a texture or an image the previous results
// stay.
void Window::RecomputeTexInsets() {
    if (!m_texture) {
        return;
    }
    const Size size = GetTextureSize();
    if (size.CX == 0.0f || size.CY == 0.0f) {
        return;
    }
    const float s = InterfaceScale;
    // Insets are in screen pixels, so the scale comes off before the division by the texture size:
    // 12 pixels at scale 1.5 are 8 texels, or 0.03125 of a 256 texel texture.
    m_texInsets[0] = m_insets.Left / s / size.CX;
    m_texInsets[1] = m_insets.Top / s / size.CY;
    m_texInsets[2] = m_insets.Right / s / size.CX;
    m_texInsets[3] = m_insets.Bottom / s / size.CY;
    // What the insets leave of the shown part, back in screen pixels. With v from 0 to 0.5 of 256
    // texels and two insets of 0.03125, 0.4375 x 256 x 1.5 gives a band 168 pixels high. Insets
    // larger than the image make it zero or negative, which DrawBackground checks before tiling.
    m_middle.CX = (m_texCoords[2] - m_texCoords[0] - m_texInsets[2] - m_texInsets[0]) * size.CX * s;
    m_middle.CY = (m_texCoords[3] - m_texCoords[1] - m_texInsets[1] - m_texInsets[3]) * size.CY * s;
}

void Window::DrawTexture(const Rect& r, float depth, float u0, float v0, float u1, float v1) const {
    DrawTexture(m_texture, r, depth, UVRect{u0, v0, u1, v1}, m_cut);
}

void Window::DrawTexture(const Rect& r, float depth, const UVRect& uv) const {
    DrawTexture(m_texture, r, depth, uv, m_cut);
}

void Window::DrawTexture(const render::TexturePtr& texture, const Rect& r, float depth, const UVRect& uv) {
    SampledCut cut;
    DrawTexture(texture, r, depth, uv, cut);
}

void Window::DrawTexture(const render::TexturePtr& texture, const Rect& r, float depth, const UVRect& uv,
                         SampledCut& cut) {
    // Has to run before the counts and spans are read, as they describe the cut for this
    // rectangle, these coordinates and this texture size.
    cut.Update(r, uv, TextureSizeOf(texture));
    const int across = cut.Across();
    const int down = cut.Down();
    // Walks the cut row by row and hands each quad to `add`, so both branches below produce the
    // same quads in the same order.
    const auto eachQuad = [&](auto add) {
        for (int y = 0; y < down; ++y) {
            const SampledSpan& row = cut.Row(y);
            for (int x = 0; x < across; ++x) {
                const SampledSpan& column = cut.Column(x);
                add(Rect(column.Begin, row.Begin, column.End, row.End), Point(column.From, row.From),
                    Point(column.To, row.To));
            }
        }
    };
    QuadBatcher& batcher = WindowManager::Instance().GetQuadBatcher();
    // Every quad of the cut in one run when it has room for them all: one lookup and one room
    // test instead of one each.
    if (TexturedVertex* v = batcher.AddTexturedQuads(texture, across * down)) {
        eachQuad([&](const Rect& quad, const Point& uv0, const Point& uv1) {
            QuadBatcher::WriteTexturedQuad(v, quad, depth, uv0, uv1);
            // Four vertices per quad: a cut of 3 by 2 asks for 6 quads and moves the pointer over
            // 24 vertices.
            v += 4;
        });
    } else {
        eachQuad([&](const Rect& quad, const Point& uv0, const Point& uv1) {
            batcher.AddTexturedRect(quad, depth, texture, uv0, uv1);
        });
    }
}

void Window::DrawBackground(float step) {
    const float depth = GetDepth(step);
    const float u0 = m_texCoords[0];
    const float v0 = m_texCoords[1];
    const float u1 = m_texCoords[2];
    const float v1 = m_texCoords[3];
    const Rect& r = m_screenRect;
    // The no-resize flag wins over the resize styles, and a window with none of these flags is
    // also drawn as one stretched quad.
    if (HasFlag(WindowNoResize) || !HasFlag(WindowVerticalResize | WindowHorizontalResize | WindowFullResize)) {
        DrawTexture(r, depth, u0, v0, u1, v1);
        return;
    }
    if (!HasFlag(WindowVerticalResize)) {
        return;  // the horizontal and full resize styles draw nothing of their own
    }
    const float topT = m_texInsets[1];
    const float bottomT = m_texInsets[3];
    const float middleTop = r.Top + m_insets.Top;
    const float middleBottom = r.Bottom - m_insets.Bottom;
    // The top and bottom slices keep the height of their insets and stretch only in width.
    DrawTexture(Rect(r.Left, r.Top, r.Right, middleTop), depth, u0, v0, u1, v0 + topT);
    DrawTexture(Rect(r.Left, middleBottom, r.Right, r.Bottom), depth, u0, v1 - bottomT, u1, v1);
    const float bandTop = v0 + topT;
    const float bandBottom = v1 - bottomT;
    const float tile = m_middle.CY;
    if (!(tile > 0.0f)) {
        // A band without height cannot be tiled: one stretched slice instead of an endless loop.
        if (middleBottom > middleTop) {
            DrawTexture(Rect(r.Left, middleTop, r.Right, middleBottom), depth, u0, bandTop, u1, bandBottom);
        }
        return;
    }
    float y = middleTop;
    float remaining = middleBottom - middleTop;
    // Whole tiles go down from the top. A middle of 400 pixels with a band of 168 takes two tiles
    // and leaves 64. A remainder equal to the tile ends the loop and is drawn below as a full
    // band.
    while (remaining > tile) {
        DrawTexture(Rect(r.Left, y, r.Right, y + tile), depth, u0, bandTop, u1, bandBottom);
        y += tile;
        remaining -= tile;
    }
    if (remaining > 0.0f) {
        // The last tile is cut in the texture by the same share as on the screen, so it is not
        // squeezed: 64 of 168 pixels show the upper 38 percent of the band.
        const float cut = bandTop + (bandBottom - bandTop) * (remaining / tile);
        DrawTexture(Rect(r.Left, y, r.Right, y + remaining), depth, u0, bandTop, u1, cut);
    }
}

void Window::Draw(float step) {
    QuadBatcher& batcher = WindowManager::Instance().GetQuadBatcher();
    const WindowManager& manager = WindowManager::Instance();
    const float depth = GetDepth(step);
    std::uint32_t outline = 0xFF808080;
    // Later tests overwrite earlier ones: hover beats the active path, which beats the keyboard
    // focus.
    if (manager.GetFocusWindow() == this) {
        outline = 0xFF000080;
    }
    if (IsOnActivePath()) {
        outline = 0xFFFFFFFF;
    }
    if (manager.GetHoverWindow() == this) {
        outline = 0xFF0000FF;
    }
    batcher.AddRect(m_screenRect, depth, 0xFFAAAAAA);
    batcher.AddFrame(m_screenRect, depth, outline);
}

// Depends on the texture, its coordinates and the screen rectangle, so it belongs after all three
// are set, and again after a resize. An early return leaves the existing mask in place; a window
// whose GetTextureRect returns false never gets one here.
void Window::BuildHitMask() {
    if (!HasFlag(WindowMasked) || !m_texture || !render::g_renderer) {
        return;
    }
    Rect texels;
    if (!GetTextureRect(texels)) {
        return;
    }
    const float texelWidth = texels.Width();
    const float texelHeight = texels.Height();
    if (!(texelWidth > 0.0f) || !(texelHeight > 0.0f)) {
        return;
    }
    const render::Rect area{static_cast<std::int32_t>(texels.Left), static_cast<std::int32_t>(texels.Top),
                            static_cast<std::int32_t>(texels.Right), static_cast<std::int32_t>(texels.Bottom)};
    const render::ARGBPixels pixels = render::g_renderer->LockARGB(m_texture, area);
    // Measured over the whole texel rectangle, not over the pixels read back: 128 texels shown 192
    // pixels wide give 1.5, so a cell covers 3 pixels.
    m_hitMask.TexelX = m_screenRect.Width() / texelWidth;
    m_hitMask.TexelY = m_screenRect.Height() / texelHeight;
    // Cells only where texels came back: the read-back is clamped to the texture (and a
    // renderer without a device returns a single texel).
    const int columns = static_cast<int>(std::min(texelWidth, static_cast<float>(pixels.GetWidth())) * 0.5f);
    const int rows = static_cast<int>(std::min(texelHeight, static_cast<float>(pixels.GetHeight())) * 0.5f);
    m_hitMask.Columns = static_cast<float>(columns);
    m_hitMask.Rows = static_cast<float>(rows);
    m_hitMask.Cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 1);
    bool anyTransparent = false;
    const auto transparent = [&pixels](int x, int y) { return (pixels.At(x, y) >> 24) < kTransparentAlpha; };
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const int x = 2 * c;
            const int y = 2 * r;
            const int clear = transparent(x, y) + transparent(x + 1, y) + transparent(x, y + 1) + transparent(x + 1, y + 1);
            // A cell lets clicks through when at least two of its four texels are transparent.
            if (clear >= 2) {
                m_hitMask.Cells[static_cast<std::size_t>(c * rows + r)] = 0;
                anyTransparent = true;
            }
        }
    }
    // An image without clear cells needs no mask: HitTestMask takes an empty one as solid
    // everywhere.
    if (!anyTransparent) {
        m_hitMask.Cells.clear();
        m_hitMask.Columns = 0.0f;
        m_hitMask.Rows = 0.0f;
    }
}

bool Window::HitTestMask(const Point& p) const {
    if (m_hitMask.Cells.empty()) {
        return true;
    }
    // The inverse of the cell layout: with 1.5 pixels per texel, a point 100 pixels from the left
    // edge falls in column 33.
    const float column = std::trunc((p.X - m_screenRect.Left) / (m_hitMask.TexelX * 2.0f));
    const float row = std::trunc((p.Y - m_screenRect.Top) / (m_hitMask.TexelY * 2.0f));
    // Written as negated comparisons so that a NaN, from a window of zero width or height, also
    // counts as a miss. A point exactly on the right or bottom edge lands one past the last cell
    // and misses too.
    if (!(column >= 0.0f) || !(row >= 0.0f) || column >= m_hitMask.Columns || row >= m_hitMask.Rows) {
        return false;
    }
    const std::size_t cell = static_cast<std::size_t>(column * m_hitMask.Rows + row);
    return m_hitMask.Cells[cell] == 1;
}

}  // namespace gui
