/*
 * Ties a billboard subset to the shared billboard effect and sets its material without a damage
 * texture parameter.
 */
#include "GameComponents/models/BillboardEffectInstance.h"

#include "GameComponents/models/SkinBillboardEffect.h"

namespace models {

BillboardEffectInstance::BillboardEffectInstance() : ModelEffectInstance(SkinBillboardEffect::GetEffect()) {}

void BillboardEffectInstance::SetSubsetParameters() {
    SetMaterialParameters(-1);
}

}  // namespace models
