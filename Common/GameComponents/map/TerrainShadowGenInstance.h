#pragma once
// A terrain draw into the shadow map: the effect sets everything, the instance nothing.

#include "Engine/EffectInstance.h"

namespace map {

class TerrainShadowGenInstance : public render::EffectInstance {
public:
    // Takes TerrainShadowGenEffect::GetShared.
    TerrainShadowGenInstance();

    void Apply() override {}
    bool Equals(int /*level*/, const render::EffectInstance& other) const override { return &other == this; }
    int GetQueueKind(int /*level*/) const override { return QueueEachMesh; }
    int CommitPass(int /*level*/) override { return 0; }
};

}  // namespace map
