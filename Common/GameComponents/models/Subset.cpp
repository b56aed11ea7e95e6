#include "GameComponents/models/Subset.h"

namespace models {

Subset::Subset() : DamageTexture(new render::Texture(kNullDamageTexture)) {}

void Subset::EnsureDamageTexture() {
    if (DamageTexture && DamageTexture->Data && !DamageTexture->Data->GetName().empty()) {
        return;
    }
    DamageTexture = render::TexturePtr(new render::Texture(kNullDamageTexture));
}

}  // namespace models
