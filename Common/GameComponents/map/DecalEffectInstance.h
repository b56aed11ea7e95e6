#pragma once
// A batch of plain decals, drawn with "DecalEffect".

#include "GameComponents/map/BaseDecalEffectInstance.h"

namespace map {

class DecalEffectInstance : public BaseDecalEffectInstance {
public:
    DecalEffectInstance();

    // The base texture.
    void Apply() override;
    bool Equals(int level, const render::EffectInstance& other) const override {
        return SameTextures(level, other, false);
    }
};

}  // namespace map
