#pragma once
// A batch of decals with a normal map, drawn with "BumpDecalEffect".

#include "GameComponents/map/BaseDecalEffectInstance.h"

namespace map {

class BumpDecalEffectInstance : public BaseDecalEffectInstance {
public:
    BumpDecalEffectInstance();

    // The base texture, then the bump texture (which the effect binds only when it draws with
    // its bump technique).
    void Apply() override;
    bool Equals(int level, const render::EffectInstance& other) const override {
        return SameTextures(level, other, true);
    }
};

}  // namespace map
