/*
 * Ties a plain decal batch to the shared effect, whose base texture Apply sets.
 */
#include "GameComponents/map/DecalEffectInstance.h"

namespace map {

DecalEffectInstance::DecalEffectInstance() : BaseDecalEffectInstance(DecalEffect::GetShared()) {}

void DecalEffectInstance::Apply() {
    Effect().SetBaseTexture(BaseTexture);
}

}  // namespace map
