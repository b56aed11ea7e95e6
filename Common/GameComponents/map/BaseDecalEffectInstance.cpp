/*
 * Compares the textures of two decal instances for draw merging; an instance of any other kind
 * fails the cast and gives false.
 */
#include "GameComponents/map/BaseDecalEffectInstance.h"

namespace map {

bool BaseDecalEffectInstance::SameTextures(int level, const render::EffectInstance& other, bool bump) const {
    const auto* decal = dynamic_cast<const BaseDecalEffectInstance*>(&other);
    if (level != 0 || !decal) {
        return false;
    }
    return render::IsSameEffectType(BaseTexture, decal->BaseTexture) &&
           (!bump || render::IsSameEffectType(BumpTexture, decal->BumpTexture));
}

}  // namespace map
