/*
 * Passes a screen rectangle, a texture and a texture rectangle to the effect that draws a software
 * cursor. Parameter indices are looked up once at construction, Begin starts the first technique,
 * and SetParameters supplies the values of each draw.
 */
#include "Engine/d3dRenderer/d3dSoftwareCursorEffect.h"

#include "BaseComponents/math/Vector.h"
#include "Engine/Renderer.h"

namespace render::d3dRender {

// Needs g_renderer to be set. The lookups use m_impl because impl has been moved into the base.
d3dSoftwareCursorEffect::d3dSoftwareCursorEffect(EffectImplPtr impl)
    : BasicEffect(std::move(impl)),
      m_registry(g_renderer->GetResourceRegistry()),
      m_position(m_impl->GetParameterIndex(L"vPosition")),
      m_texCoords(m_impl->GetParameterIndex(L"vTexCoords")),
      m_texture(m_impl->GetParameterIndex(L"tTexture")) {
    BindParameters(m_impl);
}

d3dSoftwareCursorEffect::~d3dSoftwareCursorEffect() {
    // Leaves no entry for a destroyed effect in the registry.
    m_registry->Remove(this);
}

int d3dSoftwareCursorEffect::Begin() {
    m_impl->SetTechnique(0);
    const int passes = m_impl->Begin();
    TLHelper::SetParameters(m_impl);
    return passes;
}

void d3dSoftwareCursorEffect::SetParameters(const float screen[4], TexturePtr texture, const float texCoords[4]) {
    m_impl->SetVector(m_position, math::vec4(screen[0], screen[1], screen[2], screen[3]));
    m_impl->SetTexture(m_texture, std::move(texture));
    m_impl->SetVector(m_texCoords, math::vec4(texCoords[0], texCoords[1], texCoords[2], texCoords[3]));
}

}  // namespace render::d3dRender
