/*
 * Gathers the camera, sun and shadow values that the ground effects have in common and sends them
 * to the shader through parameter indices looked up beforehand. SetViewAndShadow and SetSun read
 * the renderer's current state at each call, and AddViewAndSunToKey reads the same sources. A
 * value added to a setter therefore needs its counterpart in the key, or a kept picture would
 * outlive a change in it. End undoes the state that would otherwise reach later draws.
 */
#include "GameComponents/map/GroundEffect.h"

#include "Engine/Camera.h"
#include "Engine/DirLight.h"
#include "Engine/DrawQueue.h"
#include "Engine/PassKey.h"
#include "Engine/Renderer.h"
#include "Engine/SceneInputs.h"
#include "Engine/ShadowState.h"

namespace map {

// The renderer keeps what the ranks of the ground draw while their key stays the same.
static_assert(GroundEffect::kSplineRank >= render::kGroundFirstRank && GroundEffect::kDecalRank <= render::kGroundLastRank);

void GroundEffect::LookUpViewAndSun() {
    m_viewProj = m_impl->GetParameterIndex(L"matViewProj");
    m_lightViewProj = m_impl->GetParameterIndex(L"matLightViewProj");
    m_shadowTexProj = m_impl->GetParameterIndex(L"matShadowTexProj");
    m_lightDir = m_impl->GetParameterIndex(L"vLightDir");
    m_lightDiffuse = m_impl->GetParameterIndex(L"cLightDiffuse");
    m_lightAmbient = m_impl->GetParameterIndex(L"cLightAmbient");
    m_shadowMap = m_impl->GetParameterIndex(L"tShadowMap");
}

void GroundEffect::End() {
    // Unbound while the effect is still begun, so the shadow map does not stay behind as a shader
    // input.
    m_impl->SetTexture(m_shadowMap, render::TexturePtr());
    m_impl->End();
    render::g_renderer->ResetStencilAndColorWrite();
}

void GroundEffect::SetViewAndShadow() const {
    const render::ShadowState& shadow = render::g_renderer->GetShadowState();
    m_impl->SetMatrix(m_viewProj, render::CurrentCamera().ViewProjection);
    m_impl->SetMatrix(m_lightViewProj, shadow.LightViewProjection);
    m_impl->SetMatrix(m_shadowTexProj, shadow.TextureProjection);
    m_impl->SetTexture(m_shadowMap, render::GetShadowMapTexture(shadow));
}

void GroundEffect::SetSun() const {
    const render::DirLight& light = render::CurrentLight();
    const float bias = render::g_renderer->GetShadowState().DepthBias;
    // The bias travels in w beside the direction. LayerBlendEffect sends its bias in vParams.z
    // instead and does not call this.
    m_impl->SetVector(m_lightDir, math::vec4(light.Dir, bias));
    m_impl->SetVector(m_lightAmbient, math::vec4(light.Ambient.r, light.Ambient.g, light.Ambient.b, light.Ambient.a));
    m_impl->SetVector(m_lightDiffuse, math::vec4(light.Diffuse.r, light.Diffuse.g, light.Diffuse.b, light.Diffuse.a));
}

bool GroundEffect::AddViewAndSunToKey(render::PassKey& key) const {
    const render::ShadowState& shadow = render::g_renderer->GetShadowState();
    key.AddHeld(m_impl.get());
    key.Add(render::CurrentCamera().ViewProjection);
    key.Add(shadow.LightViewProjection);
    key.Add(shadow.TextureProjection);
    key.Add(shadow.DepthBias);
    key.AddHeld(render::GetShadowMapTexture(shadow).get());
    // The texture pointer alone cannot tell a redrawn shadow map from the one before it; the
    // revision stands for its contents.
    key.Add(shadow.GetMapRevision());
    const render::DirLight& light = render::CurrentLight();
    key.Add(light.Dir);
    key.Add(light.Ambient);
    key.Add(light.Diffuse);
    // On false the key has already taken the values above, so it is incomplete, not untouched.
    return WarFogHelper::AddToKey(key);
}

}  // namespace map
