#pragma once
// A water mesh's draw with the shared water effect. Every parameter is the frame's and set by
// the effect's Begin, so the instance sets nothing and each water mesh is its own node.

#include "Engine/EffectInstance.h"

namespace render {

class WaterEffectInstance : public EffectInstance {
public:
    // Takes WaterEffect::GetShared.
    WaterEffectInstance();

    void Apply() override {}
    bool Equals(int /*level*/, const EffectInstance& /*other*/) const override { return true; }
    int GetQueueKind(int /*level*/) const override { return QueueEachMesh; }
    int CommitPass(int /*level*/) override { return 0; }
};

}  // namespace render
