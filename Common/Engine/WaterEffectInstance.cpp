/*
 * Ties each instance to the renderer's single shared water effect.
 */
#include "Engine/WaterEffectInstance.h"

#include "Engine/WaterEffect.h"

namespace render {

WaterEffectInstance::WaterEffectInstance() : EffectInstance(WaterEffect::GetShared()) {}

}  // namespace render
