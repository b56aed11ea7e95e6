/*
 * Draws meshes in a single colour and geometry with per-vertex colours. Each instance object holds
 * the values of one draw and pushes them into the effect shared by the whole renderer, either all
 * at once through Apply or level by level through CommitPass, while Equals tells whether two
 * instances agree at a level. Begin selects the technique and sets the camera matrix; the per-draw
 * values follow. A current renderer must exist before any of these objects is constructed, because
 * the constructors read g_renderer.
 */
#include "Engine/ColoringEffect.h"

#include <cfloat>
#include <cmath>

#include "Engine/Camera.h"
#include "Engine/Renderer.h"

namespace render {
namespace {

// About 1.19e-5, an absolute tolerance that does not grow with the size of the values.
constexpr float kNear = 100.0f * FLT_EPSILON;

// With no camera set, the parameter keeps whatever matrix it had.
void SetViewProjection(EffectImpl& impl, int parameter) {
    if (const Camera* camera = g_renderer->GetCamera()) {
        impl.SetMatrix(parameter, camera->ViewProjection);
    }
}

}  // namespace

bool Float4NearlyEqual(const math::vec4& a, const math::vec4& b) {
    return std::fabs(a.x - b.x) <= kNear && std::fabs(a.y - b.y) <= kNear && std::fabs(a.z - b.z) <= kNear &&
           std::fabs(a.w - b.w) <= kNear;
}

// c counts only together with b: (3, false, true, true) gives (3, 1, 1, 0), but (3, false, false,
// true) gives (3, 0, 0, 0).
math::vec4 DrawStateParams(std::int32_t mode, bool a, bool b, bool c) {
    return math::vec4(static_cast<float>(mode), b ? 1.0f : 0.0f, b && c ? 1.0f : 0.0f, a ? 1.0f : 0.0f);
}

// ---- ColoringEffect -------------------------------------------------------------------------

ColoringEffect::ColoringEffect(EffectImplPtr impl)
    : BasicEffect(std::move(impl)),
      m_registry(g_renderer->GetResourceRegistry()),
      m_world(m_impl->GetParameterIndex(L"matWorld")),
      m_viewProj(m_impl->GetParameterIndex(L"matViewProj")),
      m_color(m_impl->GetParameterIndex(L"vColor")),
      m_params(m_impl->GetParameterIndex(L"vParams")),
      m_opaque(m_impl->GetTechniqueIndex(L"TechColoringOpaque")) {}

// Uses the registry handle taken at construction, so removal does not depend on g_renderer still
// being set.
ColoringEffect::~ColoringEffect() {
    m_registry->Remove(this);
}

int ColoringEffect::Begin() {
    return BeginTechnique(0);
}

int ColoringEffect::BeginTechnique(int technique) {
    m_impl->SetTechnique(technique);
    const int passes = m_impl->Begin();
    SetViewProjection(*m_impl, m_viewProj);
    return passes;
}

void ColoringEffect::SetColorAndParams(const math::color4& color, const math::vec4& params) {
    m_impl->SetVector(m_color, math::vec4(color.r, color.g, color.b, color.a));
    m_impl->SetVector(m_params, params);
}

void ColoringEffect::SetWorld(const math::mat4x4& world) {
    m_impl->SetMatrix(m_world, world);
}

void ColoringEffect::SetDrawParameters(const math::color4& color, const math::mat4x4& world, std::int32_t mode,
                                       bool a, bool b, bool c) {
    SetColorAndParams(color, DrawStateParams(mode, a, b, c));
    SetWorld(world);
}

// ---- VertexColoringEffect -------------------------------------------------------------------

VertexColoringEffect::VertexColoringEffect(EffectImplPtr impl)
    : BasicEffect(std::move(impl)),
      m_registry(g_renderer->GetResourceRegistry()),
      m_params(m_impl->GetParameterIndex(L"vParams")),
      m_world(m_impl->GetParameterIndex(L"matWorld")),
      m_viewProj(m_impl->GetParameterIndex(L"matViewProj")) {}

VertexColoringEffect::~VertexColoringEffect() {
    m_registry->Remove(this);
}

int VertexColoringEffect::Begin() {
    m_impl->SetTechnique(0);
    // Until SetParamsAndWorld is called, vertices are taken as already in world space.
    m_impl->SetMatrix(m_world, math::mat4x4::Identity);
    SetViewProjection(*m_impl, m_viewProj);
    return m_impl->Begin();
}

void VertexColoringEffect::SetParamsAndWorld(const math::vec4& params, const math::mat4x4& world) {
    m_impl->SetVector(m_params, params);
    m_impl->SetMatrix(m_world, world);
}

// ---- Instances ------------------------------------------------------------------------------

ColoringEffectInstance::ColoringEffectInstance()
    : EffectInstance(g_renderer->GetColoringEffect()), Params(DrawStateParams(3, false, true, true)) {}

ColoringEffectInstance::ColoringEffectInstance(const math::color4& color, const math::mat4x4& world,
                                               std::int32_t mode, bool a, bool b, bool c)
    : EffectInstance(g_renderer->GetColoringEffect()), Color(color), World(world),
      Params(DrawStateParams(mode, a, b, c)) {}

// The cast holds because both constructors take the effect from GetColoringEffect.
ColoringEffect& ColoringEffectInstance::Effect() const {
    return static_cast<ColoringEffect&>(*m_effect);
}

void ColoringEffectInstance::Apply() {
    Effect().SetColorAndParams(Color, Params);
    Effect().SetWorld(World);
}

// Leaves World out of the comparison, so instances that differ only in position can still match at
// level 0.
bool ColoringEffectInstance::Equals(int level, const EffectInstance& other) const {
    if (level != 0) {
        return false;
    }
    if (&other == this) {
        return true;
    }
    // Gives null for another instance class, which then counts as different.
    const auto* o = dynamic_cast<const ColoringEffectInstance*>(&other);
    return o && o->Color.r == Color.r && o->Color.g == Color.g && o->Color.b == Color.b && o->Color.a == Color.a &&
           Float4NearlyEqual(o->Params, Params);
}

// Splits Apply in two, so that colour and vParams can be set once for several meshes while World
// changes for each.
int ColoringEffectInstance::CommitPass(int level) {
    if (level == 0) {
        Effect().SetColorAndParams(Color, Params);
        return 0;
    }
    if (level == 1) {
        Effect().SetWorld(World);
        return 0;
    }
    return level - 1;
}

VertexColoringEffectInstance::VertexColoringEffectInstance()
    : EffectInstance(g_renderer->GetVertexColoringEffect()), Params(DrawStateParams(3, false, true, true)) {}

// The constructor takes the effect from GetVertexColoringEffect, which makes this downcast valid.
VertexColoringEffect& VertexColoringEffectInstance::Effect() const {
    return static_cast<VertexColoringEffect&>(*m_effect);
}

void VertexColoringEffectInstance::Apply() {
    Effect().SetParamsAndWorld(Params, World);
}

bool VertexColoringEffectInstance::Equals(int level, const EffectInstance& other) const {
    if (level != 0) {
        return true;
    }
    const auto* o = dynamic_cast<const VertexColoringEffectInstance*>(&other);
    return o && Float4NearlyEqual(o->Params, Params);
}

// Level 0 does the whole work of Apply; at other levels nothing is set.
int VertexColoringEffectInstance::CommitPass(int level) {
    if (level == 0) {
        Effect().SetParamsAndWorld(Params, World);
        return 0;
    }
    return level;
}

}  // namespace render
