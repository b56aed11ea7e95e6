/*
 * Ties the text effect to its font texture: the constructor looks the texture parameter up once,
 * Begin selects technique 0 and writes the screen parameters before starting, and the destructor
 * unregisters the effect.
 */
#include "Engine/d3dRenderer/d3dFontEffect.h"

#include "Engine/Renderer.h"

namespace render::d3dRender {

d3dFontEffect::d3dFontEffect(EffectImplPtr impl)
    : BasicEffect(std::move(impl)),
      m_registry(g_renderer->GetResourceRegistry()),
      m_fontTexture(m_impl->GetParameterIndex(L"tFontTexture")) {
    BindParameters(m_impl);
}

d3dFontEffect::~d3dFontEffect() {
    m_registry->Remove(this);
}

int d3dFontEffect::Begin() {
    m_impl->SetTechnique(0);
    SetParameters(m_impl);
    return m_impl->Begin();
}

void d3dFontEffect::SetFontTexture(TexturePtr texture) {
    m_impl->SetTexture(m_fontTexture, std::move(texture));
}

}  // namespace render::d3dRender
