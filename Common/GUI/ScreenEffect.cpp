/*
 * Begins technique 0 and then sets the screen parameters, and keeps the registry found at
 * construction so that the destructor removes the effect from that same one.
 */
#include "GUI/ScreenEffect.h"

#include "Engine/Renderer.h"

namespace gui {

ScreenEffect::ScreenEffect(render::EffectImplPtr impl)
    : BasicEffect(std::move(impl)), m_registry(render::g_renderer->GetResourceRegistry()) {
    BindParameters(m_impl);
}

ScreenEffect::~ScreenEffect() {
    m_registry->Remove(this);
}

int ScreenEffect::Begin() {
    m_impl->SetTechnique(0);
    const int passes = m_impl->Begin();
    TLHelper::SetParameters(m_impl);
    return passes;
}

}  // namespace gui
