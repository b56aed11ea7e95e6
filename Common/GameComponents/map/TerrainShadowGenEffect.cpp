/*
 * Resolves the technique and parameter indices once at construction; each Begin then selects the
 * technique, starts the effect and sets the light matrix from the renderer's current shadow state.
 */
#include "GameComponents/map/TerrainShadowGenEffect.h"

#include "Engine/RegisteredEffect.h"
#include "Engine/Renderer.h"
#include "Engine/ShadowState.h"

namespace map {

common::counted_ptr<TerrainShadowGenEffect> TerrainShadowGenEffect::GetShared() {
    return render::GetRegisteredEffect<TerrainShadowGenEffect>(*render::g_renderer);
}

TerrainShadowGenEffect::TerrainShadowGenEffect(render::EffectImplPtr impl)
    : RegistryEffect(std::move(impl)),
      m_technique(m_impl->GetTechniqueIndex(L"TechShadowGen")),
      m_lightViewProj(m_impl->GetParameterIndex(L"matLightViewProj")),
      m_shadowMap(m_impl->GetParameterIndex(L"tShadowMap")) {}

int TerrainShadowGenEffect::Begin() {
    m_impl->SetTechnique(m_technique);
    const int passes = m_impl->Begin();
    m_impl->SetMatrix(m_lightViewProj, render::g_renderer->GetShadowState().LightViewProjection);
    // The shadow map is being rendered to, so an empty texture clears any earlier binding that
    // would read it.
    m_impl->SetTexture(m_shadowMap, render::TexturePtr());
    return passes;
}

}  // namespace map
