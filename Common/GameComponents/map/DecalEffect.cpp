/*
 * Drives the decal shader in a plain and a bump-mapped form. The constructor looks up technique
 * and parameter indices once; Begin then picks the technique and sends the view and sun values.
 * Textures are set after Begin, since the choice it stores decides whether a bump texture is
 * passed on.
 */
#include "GameComponents/map/DecalEffect.h"

#include "Engine/Camera.h"
#include "Engine/PassKey.h"
#include "Engine/RegisteredEffect.h"
#include "Engine/Renderer.h"
#include "Engine/SceneInputs.h"

namespace map {

common::counted_ptr<DecalEffect> DecalEffect::GetShared() {
    return render::GetRegisteredEffect<DecalEffect>(*render::g_renderer);
}

DecalEffect::DecalEffect(render::EffectImplPtr impl) : GroundEffect(std::move(impl)) {
    BindParameters(m_impl);
    m_simpleTechnique = m_impl->GetTechniqueIndex(L"TechDrawSimple");
    m_bumpTechnique = m_impl->GetTechniqueIndex(L"TechDrawBump");
    LookUpViewAndSun();
    m_baseTexture = m_impl->GetParameterIndex(L"tBaseTexture");
    m_bumpTexture = m_impl->GetParameterIndex(L"tBumpTexture");
    m_eyePos = m_impl->GetParameterIndex(L"vEyePos");
}

// Low graphics detail turns bump off even for BumpDecalEffect.
bool DecalEffect::DrawsBump() const {
    return m_bumpClass && render::g_renderer->GetGraphDetail() != render::Renderer::DetailLow;
}

bool DecalEffect::AddToKey(render::PassKey& key) const {
    const bool bump = DrawsBump();
    key.Add(bump);
    // Begin sends the eye position only with bump, so the plain form leaves it out of the key.
    if (bump) {
        key.Add(render::CurrentCamera().Eye);
    }
    return AddViewAndSunToKey(key);
}

int DecalEffect::Begin() {
    // Stored so that SetBumpTexture follows the technique chosen here, even if the detail setting
    // changes before the next Begin.
    m_bumpCurrent = DrawsBump();
    m_impl->SetTechnique(m_bumpCurrent ? m_bumpTechnique : m_simpleTechnique);
    const int passes = m_impl->Begin();
    SetParameters(m_impl);
    SetViewAndShadow();
    SetSun();
    if (m_bumpCurrent) {
        m_impl->SetVector3(m_eyePos, render::CurrentCamera().Eye);
    }
    return passes;
}

void DecalEffect::SetBaseTexture(render::TexturePtr texture) {
    m_impl->SetTexture(m_baseTexture, std::move(texture));
}

void DecalEffect::SetBumpTexture(render::TexturePtr texture) {
    if (m_bumpCurrent) {
        m_impl->SetTexture(m_bumpTexture, std::move(texture));
    }
}

common::counted_ptr<BumpDecalEffect> BumpDecalEffect::GetShared() {
    return render::GetRegisteredEffect<BumpDecalEffect>(*render::g_renderer);
}

BumpDecalEffect::BumpDecalEffect(render::EffectImplPtr impl) : DecalEffect(std::move(impl)) {
    // Setting this after the base constructor is early enough, because the technique is not chosen
    // until Begin.
    m_bumpClass = true;
}

}  // namespace map
