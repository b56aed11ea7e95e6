#pragma once
// What the two decal instances share: a decal batch's base and bump textures, set by the batch
// that owns the instance, and the rule by which the renderer merges consecutive draws: equal
// at level 0 when the textures are the same texture.

#include "Engine/EffectInstance.h"
#include "Engine/Texture.h"
#include "GameComponents/map/DecalEffect.h"

namespace map {

class BaseDecalEffectInstance : public render::EffectInstance {
public:
    int GetQueueKind(int /*level*/) const override { return QueueEachMesh; }
    int CommitPass(int level) override {
        if (level == 0) {
            Apply();
        }
        return 0;
    }

    // Both textures, which Apply sets.
    bool AddToKey(render::PassKey& key) const override {
        return render::AddTextureToKey(key, BaseTexture) && render::AddTextureToKey(key, BumpTexture);
    }

    render::TexturePtr BaseTexture;
    render::TexturePtr BumpTexture;

protected:
    explicit BaseDecalEffectInstance(common::counted_ptr<DecalEffect> effect) : EffectInstance(std::move(effect)) {}

    DecalEffect& Effect() const { return static_cast<DecalEffect&>(*m_effect); }
    // Never at a level other than 0; the base textures must match, and the bump ones too when
    // `bump` is set.
    bool SameTextures(int level, const render::EffectInstance& other, bool bump) const;
};

}  // namespace map
