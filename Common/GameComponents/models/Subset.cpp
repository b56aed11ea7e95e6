#include "GameComponents/models/Subset.h"

#include "Engine/TextureLock.h"

namespace models {

Subset::Subset() : DamageTexture(new render::Texture(kNullDamageTexture)) {}

void Subset::EnsureDamageTexture() {
    if (DamageTexture && DamageTexture->Data && !DamageTexture->Data->GetName().empty()) {
        return;
    }
    DamageTexture = render::TexturePtr(new render::Texture(kNullDamageTexture));
}

bool Subset::HasOpaqueTexture() const {
    const render::TexturePtr& texture = Material.Texture;
    if (!texture || !texture->GetImpl()) {
        return false;
    }
    if (m_opaque < 0 || m_opaqueOf != texture.get()) {
        // The alpha test drops texels under one half.
        m_opaque = render::AlphaAtLeast(texture, 128, true) ? 1 : 0;
        m_opaqueOf = texture.get();
    }
    return m_opaque == 1;
}

bool Subset::HasWhiteDamageTexture() const {
    if (!DamageTexture || !DamageTexture->GetImpl()) {
        return false;
    }
    if (m_whiteDamage < 0 || m_whiteDamageOf != DamageTexture.get()) {
        m_whiteDamage = render::IsWhite(DamageTexture) ? 1 : 0;
        m_whiteDamageOf = DamageTexture.get();
    }
    return m_whiteDamage == 1;
}

}  // namespace models
