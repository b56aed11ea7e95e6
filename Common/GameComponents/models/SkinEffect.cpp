/*
 * Chooses the technique for a draw and feeds it the view, light and shadow values. Begin and
 * BeginInstanced meet in BeginTechnique, which reads the renderer's current state afresh and
 * records the choice in members; BeginPass and DrawInSight rely on these, so they belong after a
 * Begin. In the shadow pass AddToKey gathers the same values without setting them. Derived effects
 * add their own through GetViewParameters and UnbindShadowMapForShadowPass.
 */
#include "GameComponents/models/SkinEffect.h"

#include "Engine/Camera.h"
#include "Engine/DirLight.h"
#include "Engine/PassKey.h"
#include "Engine/Renderer.h"
#include "Engine/SceneInputs.h"
#include "Engine/ShadowState.h"
#include "GameComponents/managers/TimeManager.h"

namespace models {
namespace {

math::vec4 Vector(const math::color4& c) {
    return math::vec4(c.r, c.g, c.b, c.a);
}

// What Begin reads of the renderer's shadow state; the shadow-map technique needs both flags.
struct ShadowInputs {
    bool InShadowPass = false;
    math::mat4x4 LightViewProjection;
    math::mat4x4 TextureProjection;
    render::TexturePtr Texture;
    // Passed to GetViewParameters as s; the effects put it in the w of "vEyePos" or "vBillBrdUp".
    float Value = 0.0f;
};

ShadowInputs CurrentShadow() {
    const render::ShadowState& state = render::g_renderer->GetShadowState();
    ShadowInputs shadow;
    shadow.InShadowPass = state.InShadowPass && state.ShadowsEnabled;
    shadow.LightViewProjection = state.LightViewProjection;
    shadow.TextureProjection = state.TextureProjection;
    shadow.Texture = render::GetShadowMapTexture(state);
    shadow.Value = state.DepthBias;
    return shadow;
}

}  // namespace

SkinEffect::SkinEffect(render::EffectImplPtr impl, float lightShare, std::vector<render::VertexElement> elements)
    : SkinEffect(std::move(impl), lightShare, std::move(elements), kAlphaTested) {}

// The base is built first and takes over impl, so every lookup has to go through m_impl and none
// through the moved-from argument. The registry is kept as a member for the destructor.
SkinEffect::SkinEffect(render::EffectImplPtr impl, float lightShare, std::vector<render::VertexElement> elements,
                       Techniques techniques)
    : BasicEffect(std::move(impl)),
      m_shadowMap(m_impl->GetParameterIndex(L"tShadowMap")),
      m_registry(render::g_renderer->GetResourceRegistry()),
      m_lightShare(lightShare),
      m_techShadow(m_impl->GetTechniqueIndex(techniques.Shadow)),
      m_techDraw(m_impl->GetTechniqueIndex(techniques.Draw)),
      m_techShadowInst(m_impl->GetTechniqueIndex(techniques.ShadowInstanced)),
      m_techDrawInst(m_impl->GetTechniqueIndex(techniques.DrawInstanced)),
      m_viewProj(m_impl->GetParameterIndex(L"matViewProj")),
      m_lightViewProj(m_impl->GetParameterIndex(L"matLightViewProj")),
      m_shadowTexProj(m_impl->GetParameterIndex(L"matShadowTexProj")),
      m_lightDir(m_impl->GetParameterIndex(L"vLightDir")),
      m_lightDiffuse(m_impl->GetParameterIndex(L"cLightDiffuse")),
      m_lightAmbient(m_impl->GetParameterIndex(L"cLightAmbient")) {
    m_parameters.Bones = m_impl->GetParameterIndex(L"arrBones");
    m_parameters.Frames = m_impl->GetParameterIndex(L"arrFrames");
    m_parameters.BaseTexture = m_impl->GetParameterIndex(L"tBaseTexture");
    m_parameters.Params = m_impl->GetParameterIndex(L"vParams");
    m_parameters.MatDiffuse = m_impl->GetParameterIndex(L"cMatDiffuse");
    m_parameters.MatAmbient = m_impl->GetParameterIndex(L"cMatAmbient");
    m_techDrawInSight = FindInSightTwin(m_impl, techniques.Draw);
    m_techDrawInstInSight = FindInSightTwin(m_impl, techniques.DrawInstanced);
    // The room comes from the arrays' own parameter info, so the limits of a draw's blocks follow
    // the effect file and are not repeated as constants here.
    m_blocks.BoneRoom = m_impl->GetParameterInfo(L"arrBones").Count;
    m_blocks.FrameRoom = m_impl->GetParameterInfo(L"arrFrames").Count;
    BindParameters(m_impl);
    m_declaration.Elements = std::move(elements);
    render::g_renderer->CreateVertexDeclaration(m_declaration);
}

SkinEffect::~SkinEffect() {
    // A virtual call in a destructor reaches this class's own Release, as the derived parts are
    // already gone.
    Release();
    // Uses the registry stored at construction, not g_renderer, which may be null here, as the
    // test in Release allows for.
    m_registry->Remove(this);
}

void SkinEffect::Release() {
    if (render::g_renderer) {
        render::VertexDeclaration* declaration = &m_declaration;
        render::g_renderer->ReleaseResource(declaration);
    }
}

int SkinEffect::Begin() {
    return BeginTechnique(false);
}

int SkinEffect::BeginInstanced() {
    render::g_renderer->SetVertexDeclaration(&m_declaration);
    return BeginTechnique(true);
}

void SkinEffect::End() {
    m_impl->SetInt(m_shadowMap, 0);
    m_impl->End();
}

void SkinEffect::BeginPass(int pass) {
    BasicEffect::BeginPass(pass);
    // A shadow Begin returns before it touches m_chosen, which then still names the technique of
    // an earlier drawing Begin; -1 is passed so that this old choice is not taken for the current
    // one.
    SetPassTechnique(m_shadowPass ? -1 : m_chosen);
}

void SkinEffect::DrawInSight(bool inSight) {
    // Without a twin m_chosenInSight is -1 and both answers lead to m_chosen, so the fog is read
    // even for objects in sight.
    SwitchTechniqueInPass(inSight && m_chosenInSight >= 0 ? m_chosenInSight : m_chosen);
}

void SkinEffect::SetViewParameters(const math::BaseCamera& view, bool shadowPass, float s, float t) {
    ViewParameter parameters[kMaxViewParameters];
    const int count = GetViewParameters(view, shadowPass, s, t, parameters);
    for (int i = 0; i < count; ++i) {
        m_impl->SetVector(parameters[i].Index, parameters[i].Value);
    }
}

// Mirrors the shadow branch of BeginTechnique: a value newly set there from changing state must be
// added here too, or two different passes would get equal keys. Game time enters only through the
// view parameters. The billboard effect puts it in the w of "vBillBrdRight", so its key changes
// with time, while the mesh effects write no parameters in this pass and theirs does not.
bool SkinEffect::AddToKey(render::PassKey& key) const {
    const ShadowInputs shadow = CurrentShadow();
    if (!shadow.InShadowPass) {
        return false;
    }
    const render::DirLight& light = render::CurrentLight();
    key.AddHeld(m_impl.get());
    // Both shadow techniques go in, since nothing here tells whether Begin or BeginInstanced will
    // follow.
    key.Add(m_techShadow);
    key.Add(m_techShadowInst);
    key.Add(shadow.LightViewProjection);
    key.Add(math::vec4(light.Dir, m_lightShare));
    ViewParameter parameters[kMaxViewParameters];
    const int count = GetViewParameters(light, true, shadow.Value, managers::TimeManager::Instance().GetTime(),
                                        parameters);
    // The count precedes the pairs, so the key also records how many follow; it is 0 for meshes
    // and 2 for billboards.
    key.Add(count);
    for (int i = 0; i < count; ++i) {
        key.Add(parameters[i].Index);
        key.Add(parameters[i].Value);
    }
    return true;
}

int SkinEffect::BeginTechnique(bool instanced) {
    const render::DirLight& light = render::CurrentLight();
    const ShadowInputs shadow = CurrentShadow();
    const float time = managers::TimeManager::Instance().GetTime();
    const math::vec4 lightDir(light.Dir, m_lightShare);
    m_shadowPass = shadow.InShadowPass;
    if (m_shadowPass) {
        m_impl->SetTechnique(instanced ? m_techShadowInst : m_techShadow);
        const int passes = m_impl->Begin();
        ClearTexture(m_impl);
        SetViewParameters(light, true, shadow.Value, time);
        m_impl->SetMatrix(m_lightViewProj, shadow.LightViewProjection);
        m_impl->SetVector(m_lightDir, lightDir);
        UnbindShadowMapForShadowPass();
        return passes;
    }
    // Begins with the technique that reads the fog and keeps its twin beside it, both plain or
    // both instanced, so that DrawInSight can switch between them without knowing which Begin was
    // called.
    m_chosen = instanced ? m_techDrawInst : m_techDraw;
    m_chosenInSight = instanced ? m_techDrawInstInSight : m_techDrawInSight;
    m_impl->SetTechnique(m_chosen);
    const int passes = m_impl->Begin();
    SetParameters(m_impl);
    SetViewParameters(render::CurrentCamera(), false, shadow.Value, time);
    m_impl->SetTexture(m_shadowMap, shadow.Texture);
    m_impl->SetVector(m_lightDir, lightDir);
    m_impl->SetVector(m_lightDiffuse, Vector(light.Diffuse));
    m_impl->SetVector(m_lightAmbient, Vector(light.Ambient));
    m_impl->SetMatrix(m_viewProj, render::CurrentCamera().ViewProjection);
    m_impl->SetMatrix(m_lightViewProj, shadow.LightViewProjection);
    m_impl->SetMatrix(m_shadowTexProj, shadow.TextureProjection);
    return passes;
}

}  // namespace models
