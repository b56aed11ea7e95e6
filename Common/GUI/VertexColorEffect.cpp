#include "GUI/VertexColorEffect.h"

#include "Engine/Renderer.h"
#include "Engine/d3dRenderer/RegisteredEffect.h"

namespace gui {

VertexColorEffectInstance::VertexColorEffectInstance()
    : EffectInstance(render::d3dRender::GetRegisteredEffect<VertexColorEffect>(*render::g_renderer)) {}

bool VertexColorEffectInstance::Equals(int /*level*/, const render::EffectInstance& other) const {
    return other.GetEffect() == m_effect;
}

}  // namespace gui
