#pragma once
// The renderer's one program effect of class E: the one filed in its resource registry under
// E::kName, else one made around the effect file E::kFile and filed there.

#include "BaseComponents/Counted.h"
#include "Engine/Renderer.h"

namespace render {

template <class E>
common::counted_ptr<E> GetRegisteredEffect(Renderer& renderer) {
    const ResourceRegistryPtr& registry = renderer.GetResourceRegistry();
    if (E* found = dynamic_cast<E*>(registry->Find(E::kName)))
        return common::counted_ptr<E>(found);
    common::counted_ptr<E> effect(new E(renderer.LoadEffectImpl(E::kFile)));
    registry->Add(effect.get());
    return effect;
}

}  // namespace render
