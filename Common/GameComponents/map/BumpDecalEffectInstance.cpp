/*
 * Apply sets both textures each time, because the effect is shared and may still hold another
 * batch's.
 */
#include "GameComponents/map/BumpDecalEffectInstance.h"

namespace map {

BumpDecalEffectInstance::BumpDecalEffectInstance() : BaseDecalEffectInstance(BumpDecalEffect::GetShared()) {}

void BumpDecalEffectInstance::Apply() {
    Effect().SetBaseTexture(BaseTexture);
    Effect().SetBumpTexture(BumpTexture);
}

}  // namespace map
