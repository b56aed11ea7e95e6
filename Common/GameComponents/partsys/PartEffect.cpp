/*
 * Sets the shader parameters for drawing particle quads. Begin sets what holds for every buffer
 * drawn before End, ApplyInstance sets what differs between instances, and End puts the fog back.
 * End reads the fog state that Begin noted, so the two have to be called in pairs. Parameter
 * indices are looked up once, in the constructor.
 */
#include "GameComponents/partsys/PartEffect.h"

#include "Engine/Camera.h"
#include "Engine/RegisteredEffect.h"
#include "Engine/Renderer.h"
#include "GameComponents/partsys/Emitter.h"
#include "GameComponents/partsys/PartEffectInstance.h"
#include "GameComponents/partsys/PartTechnique.h"

namespace partsys {

common::counted_ptr<PartEffect> PartEffect::GetEffect() {
    return render::GetRegisteredEffect<PartEffect>(*render::g_renderer);
}

PartEffect::PartEffect(render::EffectImplPtr impl)
    : BasicEffect(std::move(impl)),
      m_registry(render::g_renderer->GetResourceRegistry()),
      m_texture(m_impl->GetParameterIndex(L"tPartTex")),
      m_viewProj(m_impl->GetParameterIndex(L"matViewProj")),
      m_params(m_impl->GetParameterIndex(L"vParams")),
      m_billboardUp(m_impl->GetParameterIndex(L"vBillBrdUp")),
      m_billboardRight(m_impl->GetParameterIndex(L"vBillBrdRight")) {
    BindParameters(m_impl);
}

PartEffect::~PartEffect() {
    // The effect uses the registry pointer it took in its constructor, so this step does not go
    // through g_renderer.
    m_registry->Remove(this);
}

int PartEffect::Begin() {
    render::Renderer& renderer = *render::g_renderer;
    m_fogWasOn = renderer.IsFogEnabled();
    if (m_fogWasOn) {
        renderer.EnableFog(false);
    }
    // Both particle techniques draw with technique 0 of the effect file; Replace and Add differ
    // only in the blend factors in vParams.
    m_impl->SetTechnique(0);
    const int passes = m_impl->Begin();
    SetParameters(m_impl);
    const render::Camera* camera = renderer.GetCamera();
    m_impl->SetMatrix(m_viewProj, camera ? camera->ViewProjection : math::mat4x4::Identity);
    // A starting value only: ApplyInstance overwrites it with the instance's own vParams.
    m_impl->SetVector(m_params, GetTechniqueParams(0));
    return passes;
}

void PartEffect::End() {
    if (m_fogWasOn) {
        render::g_renderer->EnableFog(true);
    }
    m_impl->End();
}

void PartEffect::ApplyInstance(const PartEffectInstance& instance) {
    SetTexture(m_texture, instance.Texture);
    m_impl->SetVector(m_params, instance.vParams);
    const render::Camera* camera = render::g_renderer->GetCamera();
    // Without a camera the quads stand in the xy plane.
    const math::vec3 up = camera ? camera->Up : math::vec3(0.0f, 1.0f, 0.0f);
    const math::vec3 right = camera ? camera->Right : math::vec3(1.0f, 0.0f, 0.0f);
    switch (instance.PlaneType) {
    case Billboard:
        m_impl->SetVector3(m_billboardUp, up);
        m_impl->SetVector3(m_billboardRight, right);
        break;
    case Horizontal:
        // Both axes lie in the xz plane, so the quad stays flat whatever the camera does.
        m_impl->SetVector3(m_billboardUp, math::vec3(1.0f, 0.0f, 0.0f));
        m_impl->SetVector3(m_billboardRight, math::vec3(0.0f, 0.0f, -1.0f));
        break;
    case Vertical:
        // Only the up axis is fixed: the quad stands upright and turns with the camera's right
        // axis.
        m_impl->SetVector3(m_billboardUp, math::vec3(0.0f, 1.0f, 0.0f));
        m_impl->SetVector3(m_billboardRight, right);
        break;
    default:  // the axes stay as they were
        break;
    }
}

}  // namespace partsys
