/*
 * Turns strings into textured quads in a dynamic vertex buffer and draws them in batches through
 * the font effect. Begin opens the effect, binds the buffer and locks it; the text calls append
 * vertices through m_cursor; End unlocks, draws the remainder and closes the effect. m_cursor is
 * non-null only while the buffer is locked, and m_pending counts the quads waiting to be drawn.
 * Outside Begin and End m_font is null and text is ignored.
 */
#include "Engine/d3dRenderer/d3dTextDrawImpl.h"

#include "BaseComponents/Log.h"
#include "Engine/font/FontResource.h"
#include "Engine/d3dRenderer/d3dRenderer.h"

namespace render::d3dRender {

using namespace d3d9;

namespace {

// Must match Vertex and kFvf: position (12 bytes), colour (4) and texture coordinates (8). A full
// batch takes 300 * 6 * 24 = 43200 bytes.
constexpr UINT kVertexBytes = 24;
constexpr UINT kBufferBytes = d3dTextDrawImpl::kQuadsPerBatch * 6 * kVertexBytes;

}  // namespace

// The part of a line or glyph that lies in the clip rectangle, as fractions of its extent.
struct d3dTextDrawImpl::Clip {
    // Edges in the coordinates of the text position; DrawLines derives the fractions from them.
    float left, top, right, bottom;
};

d3dTextDrawImpl::d3dTextDrawImpl(d3dRenderer& renderer) : m_effect(renderer.GetFontEffect()), m_renderer(renderer) {
    CreateBuffer();
}

d3dTextDrawImpl::~d3dTextDrawImpl() {
    ReleaseBuffer();
}

void d3dTextDrawImpl::CreateBuffer() {
    if (!m_buffer) {
        if (FAILED(m_renderer.GetDevice()->CreateVertexBuffer(kBufferBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                                              D3DPOOL_DEFAULT, m_buffer.Put(), nullptr)))
            debug::WriteLogLine(L"Error creating VErtex buffer for text draw");
    }
    m_pending = 0;
}

void d3dTextDrawImpl::ReleaseBuffer() {
    // Unlock goes through m_buffer, so it has to precede the reset. Quads not yet drawn are
    // dropped.
    Unlock();
    m_pending = 0;
    m_buffer.Reset();
}

void d3dTextDrawImpl::Lock() {
    void* data = nullptr;
    // A discard lock hands out fresh memory while the GPU may still read the previous batch. On
    // failure m_cursor stays null and AddQuad drops its quads.
    if (m_buffer && !m_cursor && SUCCEEDED(m_buffer->Lock(0, 0, &data, D3DLOCK_DISCARD)))
        m_cursor = static_cast<Vertex*>(data);
}

void d3dTextDrawImpl::Unlock() {
    if (m_cursor) {
        m_buffer->Unlock();
        m_cursor = nullptr;
    }
}

void d3dTextDrawImpl::Relock() {
    Lock();
    m_pending = 0;
}

void d3dTextDrawImpl::DrawPending() {
    if (m_pending == 0)
        return;
    // Effect parameters changed after BeginPass reach the device only when committed. Callers
    // unlock the buffer first.
    m_renderer.CommitActiveEffect();
    m_renderer.GetDevice()->DrawPrimitive(D3DPT_TRIANGLELIST, 0, UINT(2 * m_pending));
    m_pending = 0;
}

void d3dTextDrawImpl::Begin(const FontResource& font) {
    m_effect->Begin();
    m_effect->BeginPass(0);
    m_effect->SetFontTexture(font.Texture);
    d3dStateManager& states = m_renderer.GetStateManager();
    states.SetFVF(kFvf);
    states.SetStreamSource(0, m_buffer.Get(), 0, kVertexBytes);
    states.SetIndices(nullptr);
    m_font = &font;
    if (!m_cursor)
        Relock();
}

void d3dTextDrawImpl::End() {
    m_font = nullptr;
    // The buffer must be unlocked before the draw, and the draw must fall inside the still open
    // pass.
    Unlock();
    DrawPending();
    m_effect->EndPass();
    m_effect->End();
}

void d3dTextDrawImpl::AddQuad(float x0, float x1, float top, float bottom, const math::vec4& uv, float z,
                              std::uint32_t color) {
    if (!m_cursor)
        return;
    // uv holds the left, top, right and bottom texture edges in x, y, z and w.
    const Vertex quad[6] = {{x0, bottom, z, color, uv.x, uv.w}, {x0, top, z, color, uv.x, uv.y},
                            {x1, bottom, z, color, uv.z, uv.w}, {x1, top, z, color, uv.z, uv.y},
                            {x1, bottom, z, color, uv.z, uv.w}, {x0, top, z, color, uv.x, uv.y}};
    for (const Vertex& v : quad)
        *m_cursor++ = v;
    if (++m_pending == kQuadsPerBatch) {
        Unlock();
        DrawPending();
        Relock();
    }
}

void d3dTextDrawImpl::DrawText(const std::wstring& text, const math::vec3& position, std::uint32_t color) {
    DrawLines(text, position, nullptr, color);
}

void d3dTextDrawImpl::DrawTextClipped(const std::wstring& text, const math::vec3& position,
                                      const Rect& clip, std::uint32_t color) {
    const Clip c{float(clip.Left), float(clip.Top), float(clip.Right), float(clip.Bottom)};
    DrawLines(text, position, &c, color);
}

void d3dTextDrawImpl::DrawLines(const std::wstring& text, const math::vec3& position, const Clip* clip,
                                std::uint32_t color) {
    if (!m_font || m_font->Glyphs.empty())
        return;
    const FontResource& font = *m_font;
    const float lineHeight = font.LineHeight();
    const float space = font.GlyphWidth(L' ');
    // The half-pixel shift puts glyph edges between pixel centres, so texels meet pixels.
    const float left = position.x - 0.5f;
    float pen = left;
    Line line{position.y - 0.5f, position.y - 0.5f + lineHeight};

    // The line's drawn part and, when the clip cuts it, the cut as fractions of its height.
    bool visible = true;
    Line drawn = line;
    bool cutTop = false, cutBottom = false;
    float t0 = 0.0f, t1 = 1.0f;
    // Has to run after each change of line. t0 and t1 are not reset, so they are read only under
    // cutTop and cutBottom. For a line from 100 to 120 and a clip from 105 to 115, t0 is 0.25 and
    // t1 is 0.75.
    const auto clipLine = [&] {
        drawn = line;
        cutTop = cutBottom = false;
        if (!clip)
            return;
        visible = !(line.top >= clip->bottom || line.bottom <= clip->top);
        const float h = line.bottom - line.top;
        cutTop = visible && line.top < clip->top;
        cutBottom = visible && clip->bottom < line.bottom;
        if (cutTop) {
            t0 = (clip->top - line.top) / h;
            drawn.top = line.top + t0 * h;
        }
        if (cutBottom) {
            t1 = (clip->bottom - line.top) / h;
            drawn.bottom = line.top + t1 * h;
        }
    };
    clipLine();

    for (const wchar_t c : text) {
        if (c == L'\n') {
            pen = left;
            line = {line.bottom, line.bottom + lineHeight};
            clipLine();
            continue;
        }
        // The pen can stay put, since visible changes only at a line feed, which also resets the
        // pen.
        if (!visible)
            continue;
        if (c == L'\t') {
            pen += 4.0f * space;
            continue;
        }
        if (c == L' ') {
            pen += space;
            continue;
        }
        const math::vec4& glyph = font.Glyphs[font.GlyphIndex(c)];
        const float width = (glyph.z - glyph.x) * font.SizeFactor;
        float x0 = pen, x1 = pen + width;
        math::vec4 uv = glyph;
        if (cutTop)
            uv.y = glyph.y + (glyph.w - glyph.y) * t0;
        if (cutBottom)
            uv.w = glyph.y + (glyph.w - glyph.y) * t1;
        bool draw = true;
        if (clip) {
            // With the pen at 10, a width of 8 and the clip's left edge at 12, s0 is 0.25 and the
            // left quarter of the glyph is cut. A glyph of zero width is never divided by: it is
            // drawn only with the pen strictly between the edges, where neither cut applies.
            draw = pen < clip->right && clip->left < pen + width;
            if (draw && pen < clip->left) {
                const float s0 = (clip->left - pen) / width;
                x0 = pen + s0 * width;
                uv.x = glyph.x + (glyph.z - glyph.x) * s0;
            }
            if (draw && clip->right < pen + width) {
                const float s1 = (clip->right - pen) / width;
                x1 = pen + s1 * width;
                uv.z = glyph.x + (glyph.z - glyph.x) * s1;
            }
        }
        if (draw)
            AddQuad(x0, x1, drawn.top, drawn.bottom, uv, position.z, color);
        // Cut and undrawn glyphs advance by their full width too, so clipping does not shift the
        // rest of the line.
        pen += width;
    }
}

}  // namespace render::d3dRender
