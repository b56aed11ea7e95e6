/*
 * Draws the filled part of a progress bar as one textured, tinted quad through the shared batcher.
 * Each Draw passes the batcher the bar's own effect instance, which is made on first use and then
 * kept.
 */
#include "GUI/MaskedProgressBar.h"

#include "BaseComponents/VIBuffers/MeshSubset.h"
#include "GUI/ControlHelpers.h"
#include "GUI/TextureEffect.h"
#include "GUI/WindowManager.h"

namespace gui {

MaskedProgressBar::MaskedProgressBar() = default;

MaskedProgressBar::~MaskedProgressBar() { m_instance.reset(); }

TextureVColorModEffectInstance& MaskedProgressBar::Instance() {
    if (!m_instance) {
        m_instance = std::make_unique<TextureVColorModEffectInstance>();
    }
    // The texture may have changed since the last draw, so the kept instance is brought up to date
    // here.
    if (m_instance->Texture != m_texture) {
        m_instance->Texture = m_texture;
    }
    return *m_instance;
}

void MaskedProgressBar::Draw(float step) {
    QuadBatcher& batcher = WindowManager::Instance().GetQuadBatcher();
    if (!batcher.IsInitialized()) {
        return;
    }
    Rect r;
    UVRect uv;
    GetFilledBar(r, uv);
    const float z = GetDepth(step);
    const std::uint32_t color = ToColorWord(m_color);
    TexturedColorVertex* v =
        batcher.GetTexturedColorRun(&Instance(), 4, 6, geometry::PrimitiveTriangleList).Run->AddQuad<TexturedColorVertex>();
    // Corners run from top left by way of top right; four vertices and six indices make two
    // triangles.
    v[0] = {r.Left, r.Top, z, color, uv.U0, uv.V0};
    v[1] = {r.Right, r.Top, z, color, uv.U1, uv.V0};
    v[2] = {r.Right, r.Bottom, z, color, uv.U1, uv.V1};
    v[3] = {r.Left, r.Bottom, z, color, uv.U0, uv.V1};
}

}  // namespace gui
