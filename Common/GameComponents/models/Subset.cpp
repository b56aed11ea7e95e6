#include "GameComponents/models/Subset.h"

#include "Engine/TextureError.h"
#include "Engine/TextureLock.h"

namespace models {
namespace {

// Alpha at or over 128 / 255 in every texel of every level (the alpha test drops below 0.5).
bool ReadOpaque(const render::TexturePtr& texture) {
    const render::TextureImplPtr impl = texture->GetImpl();
    const render::TextureDesc description = impl->GetDescription();
    switch (description.Format) {
        case render::FormatX8R8G8B8:
        case render::FormatR8G8B8:
        case render::FormatR5G6B5:
        case render::FormatX1R5G5B5:
            return true;
        case render::FormatA8R8G8B8:
            break;
        default:
            return false;
    }
    if (description.MipLevels < 1) {
        return false;
    }
    try {
        for (std::int32_t level = 0; level < description.MipLevels; ++level) {
            const render::TextureLock lock(texture, render::LockRead, render::TextureLayer{level, 0, 0});
            if (lock.BPP() != 4 || !lock.Level().Data) {
                return false;
            }
            for (std::int32_t y = 0; y < lock.Height(); ++y) {
                for (std::int32_t x = 0; x < lock.Width(); ++x) {
                    if (lock.Texel(x, y)[3] < 128) {
                        return false;
                    }
                }
            }
        }
    } catch (const render::TextureError&) {
        return false;
    }
    return true;
}

}  // namespace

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
        m_opaque = ReadOpaque(texture) ? 1 : 0;
        m_opaqueOf = texture.get();
    }
    return m_opaque == 1;
}

}  // namespace models
