#pragma once
// The effect instance of a billboard subset, on the shared "BBSkin" effect.

#include "GameComponents/models/ModelEffectInstance.h"

namespace models {

class BillboardEffectInstance : public ModelEffectInstance {
public:
    BillboardEffectInstance();

    // The base texture; outside the shadow pass also the material colours.
    void SetSubsetParameters() override;

protected:
    bool RecordCarriesDamage() const override { return false; }
};

}  // namespace models
