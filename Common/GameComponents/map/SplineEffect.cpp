/*
 * Parameter indices are resolved once, at construction. Begin then sets what a whole pass shares,
 * and SetDrawParameters repeats the SetParameters step before each draw and adds that draw's
 * texture.
 */
#include "GameComponents/map/SplineEffect.h"

#include "Engine/RegisteredEffect.h"
#include "Engine/Renderer.h"

namespace map {

common::counted_ptr<SplineEffect> SplineEffect::GetShared() {
    // The renderer must exist by now, since it is dereferenced here.
    return render::GetRegisteredEffect<SplineEffect>(*render::g_renderer);
}

SplineEffect::SplineEffect(render::EffectImplPtr impl) : GroundEffect(std::move(impl)) {
    BindParameters(m_impl);
    LookUpViewAndSun();
    m_baseTexture = m_impl->GetParameterIndex(L"tBaseTexture");
}

int SplineEffect::Begin() {
    m_impl->SetTechnique(0);
    const int passes = m_impl->Begin();
    SetParameters(m_impl);
    SetViewAndShadow();
    SetSun();
    return passes;
}

void SplineEffect::SetDrawParameters(render::TexturePtr baseTexture) {
    SetParameters(m_impl);
    m_impl->SetTexture(m_baseTexture, std::move(baseTexture));
}

}  // namespace map
