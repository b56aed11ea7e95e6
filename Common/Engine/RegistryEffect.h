#pragma once
// A program effect filed in the renderer's resource registry under its name: it keeps the
// registry of the renderer it was made for and takes itself out of it when it is destroyed.

#include "Engine/BasicEffect.h"
#include "Engine/ResourceRegistry.h"

namespace render {

class RegistryEffect : public BasicEffect {
protected:
    // The registry of the global renderer, which must exist.
    explicit RegistryEffect(EffectImplPtr impl);
    ~RegistryEffect() override;

private:
    ResourceRegistryPtr m_registry;
};

}  // namespace render
