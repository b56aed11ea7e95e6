#pragma once
// The effect instance of an ordinary subset, on the shared "MSkin" effect, or "MSkinOpaque" for a
// subset whose base texture the alpha test never cuts; "MSkinWhiteDamage" and
// "MSkinOpaqueWhiteDamage" the same for a subset whose damage texture is white everywhere.

#include "GameComponents/models/ModelEffectInstance.h"

namespace models {

class MeshEffectInstance : public ModelEffectInstance {
public:
    explicit MeshEffectInstance(bool opaque = false, bool whiteDamage = false);

    // The base texture; outside the shadow pass also the material colours and the damage
    // texture.
    void SetSubsetParameters() override;

protected:
    bool RecordCarriesDamage() const override { return true; }
    bool DropsHiddenFrames() const override { return true; }
};

}  // namespace models
