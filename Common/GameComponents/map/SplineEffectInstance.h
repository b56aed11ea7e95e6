#pragma once
// A batch of spline meshes that share one texture, drawn with "SplineEffect"; batches with the
// same texture merge as decal batches do.

#include "Engine/EffectInstance.h"
#include "Engine/Texture.h"

namespace map {

class SplineEffectInstance : public render::EffectInstance {
public:
    // Takes SplineEffect::GetShared; no texture.
    SplineEffectInstance();

    // The war fog and "tBaseTexture".
    void Apply() override;
    bool Equals(int level, const render::EffectInstance& other) const override;
    bool AddToKey(render::PassKey& key) const override { return render::AddTextureToKey(key, BaseTexture); }
    int GetQueueKind(int /*level*/) const override { return QueueEachMesh; }
    int CommitPass(int level) override {
        if (level == 0) {
            Apply();
            return 0;
        }
        return level;
    }

    render::TexturePtr BaseTexture;
};

}  // namespace map
