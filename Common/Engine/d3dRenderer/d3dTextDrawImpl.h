#pragma once
// The Direct3D text drawer: every glyph of the texts of one font becomes a textured quad in a
// dynamic vertex buffer, drawn 300 quads at a time with the font effect between Begin and End.

#include <cstdint>
#include <string>

#include "BaseComponents/math/Vector.h"
#include "Engine/TextDrawImpl.h"
#include "Engine/d3dRenderer/ComPtr.h"
#include "Engine/d3dRenderer/d3dFontEffect.h"
#include "Platform/d3d9/d3d9.h"

namespace render::d3dRender {

class d3dRenderer;

class d3dTextDrawImpl : public TextDrawImpl {
public:
    static constexpr int kQuadsPerBatch = 300;
    static constexpr d3d9::DWORD kFvf = d3d9::D3DFVF_XYZ | d3d9::D3DFVF_DIFFUSE | d3d9::D3DFVF_TEX1;

    // Takes the renderer's font effect and makes the buffer.
    explicit d3dTextDrawImpl(d3dRenderer& renderer);
    ~d3dTextDrawImpl() override;
    d3dTextDrawImpl(const d3dTextDrawImpl&) = delete;
    d3dTextDrawImpl& operator=(const d3dTextDrawImpl&) = delete;

    void Begin(const FontResource& font) override;
    void End() override;
    // Line feeds start a new line at the position's x, tabs advance four spaces.
    void DrawText(const std::wstring& text, const math::vec3& position, std::uint32_t color) override;
    // The same, cut to `clip`: cut glyphs show the matching part of their texture.
    void DrawTextClipped(const std::wstring& text, const math::vec3& position, const Rect& clip,
                         std::uint32_t color) override;

    // Makes the default-pool buffer when there is none (at construction and after a device
    // reset); a failure is logged and nothing is drawn until a later call succeeds.
    void CreateBuffer();
    // Before the device is reset.
    void ReleaseBuffer();
    bool HasBuffer() const { return static_cast<bool>(m_buffer); }
    int GetPendingQuads() const { return m_pending; }

private:
    struct Vertex {
        float x, y, z;
        std::uint32_t color;
        float u, v;
    };
    struct Line {
        float top, bottom;
    };
    struct Clip;

    void DrawLines(const std::wstring& text, const math::vec3& position, const Clip* clip, std::uint32_t color);
    void AddQuad(float x0, float x1, float top, float bottom, const math::vec4& uv, float z, std::uint32_t color);
    void DrawPending();
    void Lock();
    void Unlock();
    void Relock();

    const FontResource* m_font = nullptr;
    common::counted_ptr<d3dFontEffect> m_effect;
    d3dRenderer& m_renderer;
    ComPtr<d3d9::IDirect3DVertexBuffer9> m_buffer;
    int m_pending = 0;
    Vertex* m_cursor = nullptr;
};

}  // namespace render::d3dRender
