/*
 * Draws terrain layers by picking, for each draw, one of a table of techniques resolved once in
 * the constructor. Begin opens the effect with the full three-layer technique and sends the values
 * that hold for the whole effect, BeginPass tells the base class which technique the pass starts
 * with, and UseTechnique may then switch within the pass. SetBlendParams only stores its values,
 * so it has to come before the Begin that should send them. AddToKey must cover whatever Begin
 * sends.
 */
#include "GameComponents/map/LayerBlendEffect.h"

#include "Engine/DirLight.h"
#include "Engine/PassKey.h"
#include "Engine/RegisteredEffect.h"
#include "Engine/Renderer.h"
#include "Engine/SceneInputs.h"
#include "Engine/ShadowState.h"

namespace map {

common::counted_ptr<LayerBlendEffect> LayerBlendEffect::GetShared() {
    return render::GetRegisteredEffect<LayerBlendEffect>(*render::g_renderer);
}

LayerBlendEffect::LayerBlendEffect(render::EffectImplPtr impl) : GroundEffect(std::move(impl)) {
    BindParameters(m_impl);
    m_technique = m_impl->GetTechniqueIndex(L"TechLayerBlend");
    // Looked up here one by one instead of through LookUpViewAndSun, because this effect's order
    // puts its own parameters in between.
    m_viewProj = m_impl->GetParameterIndex(L"matViewProj");
    m_lightViewProj = m_impl->GetParameterIndex(L"matLightViewProj");
    m_shadowTexProj = m_impl->GetParameterIndex(L"matShadowTexProj");
    m_pass.Layers = m_impl->GetParameterIndex(L"vLayers");
    m_lightDir = m_impl->GetParameterIndex(L"vLightDir");
    m_lightDiffuse = m_impl->GetParameterIndex(L"cLightDiffuse");
    m_lightAmbient = m_impl->GetParameterIndex(L"cLightAmbient");
    m_params = m_impl->GetParameterIndex(L"vParams");
    m_pass.DiffuseMap = m_impl->GetParameterIndex(L"tDiffuseMap");
    m_blendMap = m_impl->GetParameterIndex(L"tBlendMap");
    m_shadowMap = m_impl->GetParameterIndex(L"tShadowMap");
    m_pass.LayerMatrices[0] = m_impl->GetParameterIndex(L"matLayer0");
    m_pass.LayerMatrices[1] = m_impl->GetParameterIndex(L"matLayer1");
    m_pass.LayerMatrices[2] = m_impl->GetParameterIndex(L"matLayer2");
    m_pass.LayerTextures[0] = m_impl->GetParameterIndex(L"tLayerTex0");
    m_pass.LayerTextures[1] = m_impl->GetParameterIndex(L"tLayerTex1");
    m_pass.LayerTextures[2] = m_impl->GetParameterIndex(L"tLayerTex2");
    m_pass.ColorMap = m_impl->GetParameterIndex(L"tColorMap");
    m_pass.Tint = m_impl->GetParameterIndex(L"vTint");
    // Each technique, and its twin without the fog read where the file has one (else itself).
    const auto technique = [this](int sight, const std::wstring& name) {
        const std::int32_t plain = m_impl->GetTechniqueIndex(name);
        // A negative twin covers both cases, the fog being wanted and the file having no twin, and
        // falls back to the plain technique. The table thus never holds a missing twin's index.
        const std::int32_t twin = sight ? FindInSightTwin(m_impl, name) : -1;
        return twin >= 0 ? twin : plain;
    };
    for (int sight = 0; sight < 2; ++sight) {
        for (int cut = 0; cut < 2; ++cut) {
            const std::wstring suffix = cut ? L"Cut" : L"";
            // Indexed as [sight][plain tint][cut][layer count].
            auto& of = m_techniqueOf[sight];
            of[0][cut][0] = technique(sight, L"TechLayerBlend" + suffix);
            of[0][cut][1] = technique(sight, L"TechLayerBlend1" + suffix);
            of[0][cut][2] = technique(sight, L"TechLayerBlend2" + suffix);
            of[1][cut][0] = technique(sight, L"TechLayerBlendPlainTint" + suffix);
            of[1][cut][1] = technique(sight, L"TechLayerBlend1PlainTint" + suffix);
            of[1][cut][2] = technique(sight, L"TechLayerBlend2PlainTint" + suffix);
            for (int tint = 0; tint < 2; ++tint) {
                // Three layers need the full technique, which slot 0 already holds for counts out
                // of range.
                of[tint][cut][3] = of[tint][cut][0];
            }
        }
        m_solidTechnique[sight][0] = technique(sight, L"TechLayerSolid");
        m_solidTechnique[sight][1] = technique(sight, L"TechLayerSolidPlainTint");
    }
}

void LayerBlendEffect::SetBlendParams(const TerrainMap::BlendParams& params) {
    m_blendTexture = params.BlendTexture;
    m_blendScale = params.BlendScale;
}

int LayerBlendEffect::Begin() {
    // Refreshed at each Begin, since the renderer's bias can change between frames.
    m_shadowBias = render::g_renderer->GetShadowState().DepthBias;
    m_impl->SetTechnique(m_technique);
    const int passes = m_impl->Begin();
    SetParameters(m_impl);
    SetViewAndShadow();
    m_impl->SetTexture(m_blendMap, m_blendTexture);
    m_impl->SetVector(m_params, math::vec4(m_paramX, m_paramY, m_shadowBias, m_blendScale));
    const render::DirLight& light = render::CurrentLight();
    // The sun goes out as three-component vectors here, the bias having its place in vParams.z, so
    // SetSun is not used.
    m_impl->SetVector3(m_lightDir, light.Dir);
    m_impl->SetVector3(m_lightAmbient, math::vec3(light.Ambient.r, light.Ambient.g, light.Ambient.b));
    m_impl->SetVector3(m_lightDiffuse, math::vec3(light.Diffuse.r, light.Diffuse.g, light.Diffuse.b));
    return passes;
}

bool LayerBlendEffect::AddToKey(render::PassKey& key) const {
    key.Add(m_technique);
    // Takes the bias from the renderer, not from m_shadowBias, which holds the value of the last
    // Begin and could be out of date when the key is built.
    key.Add(math::vec4(m_paramX, m_paramY, render::g_renderer->GetShadowState().DepthBias, m_blendScale));
    // If the first call fails, the blend texture is not added; the key is unusable by then anyway.
    return AddViewAndSunToKey(key) && render::AddTextureToKey(key, m_blendTexture);
}

void LayerBlendEffect::BeginPass(int pass) {
    GroundEffect::BeginPass(pass);
    SetPassTechnique(m_technique);
}

void LayerBlendEffect::UseTechnique(int count, bool plainTint, bool solid, bool cut, bool inSight) {
    const int sight = inSight ? 1 : 0;
    // For example, count 2 with plain tint, cut and in sight reads m_techniqueOf[1][1][1][2], the
    // twin of "TechLayerBlend2PlainTintCut" or that technique itself. A count of -1 or 5 falls to
    // slot 0, all three layers. When solid is set, count and cut are ignored.
    const std::int32_t technique =
        solid ? m_solidTechnique[sight][plainTint ? 1 : 0]
              : m_techniqueOf[sight][plainTint ? 1 : 0][cut ? 1 : 0][count < 0 || count > 3 ? 0 : count];
    SwitchTechniqueInPass(technique);
}

}  // namespace map
