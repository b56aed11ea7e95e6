/*
 * Supplies what billboards add to SkinEffect: the vertex elements, two view vectors and a way of
 * clearing the shadow map parameter. The base's BeginTechnique calls both overrides once the
 * technique has begun, and its AddToKey calls GetViewParameters too, so the two must get equal
 * values for equal arguments.
 */
#include "GameComponents/models/SkinBillboardEffect.h"

#include "Engine/RegisteredEffect.h"
#include "Engine/Renderer.h"

namespace models {
namespace {

// Stream 0 the billboard mesh (the corner's offset in the second texture coordinates), stream 1
// the per-object record.
std::vector<render::VertexElement> Elements() {
    using namespace render;
    // Stream 0 follows BillboardVertex: HalfSize at 28, Tint at 32, UV at 36 and Corner at 44,
    // ending at 52. Stream 1 is five float4 and a float, 5 * 16 + 4 = 84 bytes.
    return {{0, 0, DeclFloat4, UsagePosition, 0},  {0, 16, DeclFloat3, UsageNormal, 0},
            {0, 28, DeclFloat1, UsagePSize, 0},    {0, 32, DeclColor, UsageColor, 0},
            {0, 36, DeclFloat2, UsageTexCoord, 0}, {0, 44, DeclFloat2, UsageTexCoord, 1},
            {1, 0, DeclFloat4, UsageTexCoord, 2},  {1, 16, DeclFloat4, UsageTexCoord, 3},
            {1, 32, DeclFloat4, UsageTexCoord, 4}, {1, 48, DeclFloat4, UsageTexCoord, 5},
            {1, 64, DeclFloat4, UsageTexCoord, 6}, {1, 80, DeclFloat1, UsageTexCoord, 7}};
}

}  // namespace

common::counted_ptr<SkinBillboardEffect> SkinBillboardEffect::GetEffect() {
    return render::GetRegisteredEffect<SkinBillboardEffect>(*render::g_renderer);
}

SkinBillboardEffect::SkinBillboardEffect(render::EffectImplPtr impl)
    : SkinEffect(std::move(impl), 0.25f, Elements()),
      m_up(m_impl->GetParameterIndex(L"vBillBrdUp")),
      m_right(m_impl->GetParameterIndex(L"vBillBrdRight")) {}

// The pass flag is ignored because the base already hands in the light as the view in the shadow
// pass; both vectors are written either way.
int SkinBillboardEffect::GetViewParameters(const math::BaseCamera& view, bool, float s, float t,
                                           ViewParameter (&parameters)[kMaxViewParameters]) const {
    parameters[0] = ViewParameter{m_up, math::vec4(view.Up, s)};
    parameters[1] = ViewParameter{m_right, math::vec4(view.Right, t)};
    return 2;
}

void SkinBillboardEffect::UnbindShadowMapForShadowPass() {
    m_impl->SetInt(m_shadowMap, 0);
}

}  // namespace models
