/*
 * Ties instances to the registered coloured-geometry effect; two are equal when they share the
 * effect object, as there are no parameters to compare.
 */
#include "GUI/VertexColorEffect.h"

#include "Engine/RegisteredEffect.h"
#include "Engine/Renderer.h"

namespace gui {

VertexColorEffectInstance::VertexColorEffectInstance()
    : EffectInstance(render::GetRegisteredEffect<VertexColorEffect>(*render::g_renderer)) {}

bool VertexColorEffectInstance::Equals(int /*level*/, const render::EffectInstance& other) const {
    return other.GetEffect() == m_effect;
}

}  // namespace gui
