/*
 * Reads g_renderer only at construction, so destruction removes the effect through the stored
 * registry.
 */
#include "Engine/RegistryEffect.h"

#include "Engine/Renderer.h"

namespace render {

RegistryEffect::RegistryEffect(EffectImplPtr impl)
    : BasicEffect(std::move(impl)), m_registry(g_renderer->GetResourceRegistry()) {}

RegistryEffect::~RegistryEffect() {
    m_registry->Remove(this);
}

}  // namespace render
