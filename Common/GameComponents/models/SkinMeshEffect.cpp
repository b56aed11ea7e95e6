/*
 * Defines the mesh effect and three variants that differ from it only in registered name and
 * technique names. All four share one vertex layout, light share and set of view parameters, and
 * pass through the protected constructor, which hands the chosen techniques to SkinEffect for
 * lookup. A new variant therefore needs just a name, its four techniques and a GetEffect.
 */
#include "GameComponents/models/SkinMeshEffect.h"

#include "Engine/RegisteredEffect.h"
#include "Engine/Renderer.h"

namespace models {
namespace {

// Stream 0 the model mesh, stream 1 the per-object record.
std::vector<render::VertexElement> Elements() {
    using namespace render;
    // Stream 0 matches the 36 bytes of SkinVertex: 16 of position, 12 of normal, 8 of UV. The
    // record's texture coordinates start at set 1, not 2 as for billboards, because a mesh vertex
    // uses only set 0.
    return {{0, 0, DeclFloat4, UsagePosition, 0}, {0, 16, DeclFloat3, UsageNormal, 0},
            {0, 28, DeclFloat2, UsageTexCoord, 0}, {1, 0, DeclFloat4, UsageTexCoord, 1},
            {1, 16, DeclFloat4, UsageTexCoord, 2}, {1, 32, DeclFloat4, UsageTexCoord, 3},
            {1, 48, DeclFloat4, UsageTexCoord, 4}, {1, 64, DeclFloat4, UsageTexCoord, 5},
            {1, 80, DeclFloat1, UsageTexCoord, 6}};
}

}  // namespace

common::counted_ptr<SkinMeshEffect> SkinMeshEffect::GetEffect() {
    return render::GetRegisteredEffect<SkinMeshEffect>(*render::g_renderer);
}

SkinMeshEffect::SkinMeshEffect(render::EffectImplPtr impl)
    : SkinMeshEffect(std::move(impl), kAlphaTested) {}

// "tDamageTexture" is looked up for the white-damage variants as well, so
// GetDamageTextureParameter gives an index for all four effects.
SkinMeshEffect::SkinMeshEffect(render::EffectImplPtr impl, Techniques techniques)
    : SkinEffect(std::move(impl), 0.66f, Elements(), techniques),
      m_eyePos(m_impl->GetParameterIndex(L"vEyePos")),
      m_damageTexture(m_impl->GetParameterIndex(L"tDamageTexture")) {}

int SkinMeshEffect::GetViewParameters(const math::BaseCamera& view, bool shadowPass, float s, float,
                                      ViewParameter (&parameters)[kMaxViewParameters]) const {
    // Returning 0 leaves the array unwritten, so callers may read only the first count entries. It
    // also keeps the eye and s out of the shadow pass's key.
    if (shadowPass) {
        return 0;
    }
    parameters[0] = ViewParameter{m_eyePos, math::vec4(view.Eye, s)};
    return 1;
}

void SkinMeshEffect::UnbindShadowMapForShadowPass() {
    m_impl->SetTexture(m_shadowMap, render::TexturePtr());
}

common::counted_ptr<SkinMeshOpaqueEffect> SkinMeshOpaqueEffect::GetEffect() {
    return render::GetRegisteredEffect<SkinMeshOpaqueEffect>(*render::g_renderer);
}

SkinMeshOpaqueEffect::SkinMeshOpaqueEffect(render::EffectImplPtr impl)
    : SkinMeshEffect(std::move(impl),
                     Techniques{L"TechShadowOpaque", L"TechShadowOpaqueInst", L"TechDrawOpaque", L"TechDrawOpaqueInst"}) {}

common::counted_ptr<SkinMeshWhiteDamageEffect> SkinMeshWhiteDamageEffect::GetEffect() {
    return render::GetRegisteredEffect<SkinMeshWhiteDamageEffect>(*render::g_renderer);
}

// Only the drawing techniques change; the shadow techniques are those of the plain effect, alpha
// test included.
SkinMeshWhiteDamageEffect::SkinMeshWhiteDamageEffect(render::EffectImplPtr impl)
    : SkinMeshEffect(std::move(impl),
                     Techniques{L"TechShadow", L"TechShadowInst", L"TechDrawWhiteDamage", L"TechDrawWhiteDamageInst"}) {}

common::counted_ptr<SkinMeshOpaqueWhiteDamageEffect> SkinMeshOpaqueWhiteDamageEffect::GetEffect() {
    return render::GetRegisteredEffect<SkinMeshOpaqueWhiteDamageEffect>(*render::g_renderer);
}

SkinMeshOpaqueWhiteDamageEffect::SkinMeshOpaqueWhiteDamageEffect(render::EffectImplPtr impl)
    : SkinMeshEffect(std::move(impl), Techniques{L"TechShadowOpaque", L"TechShadowOpaqueInst",
                                                 L"TechDrawOpaqueWhiteDamage", L"TechDrawOpaqueWhiteDamageInst"}) {}

}  // namespace models
