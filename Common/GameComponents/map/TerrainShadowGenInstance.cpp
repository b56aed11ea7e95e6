/*
 * Ties every instance to the shared shadow effect, which does the setup.
 */
#include "GameComponents/map/TerrainShadowGenInstance.h"

#include "GameComponents/map/TerrainShadowGenEffect.h"

namespace map {

TerrainShadowGenInstance::TerrainShadowGenInstance() : EffectInstance(TerrainShadowGenEffect::GetShared()) {}

}  // namespace map
