#include "Engine/TextureLock.h"

#include "Engine/TextureError.h"
#include "Engine/TextureFormats.h"

namespace render {

TextureLock::TextureLock(const TexturePtr& texture, std::int32_t mode, const TextureLayer& layer)
    : m_impl(texture ? texture->GetImpl() : TextureImplPtr()) {
    if (!m_impl) {
        throw TextureError{TextureError::E_Fail, TextureError::InvalidLockMode};
    }
    m_impl->Lock(m_level, mode, layer);
}

TextureLock::~TextureLock() {
    m_level.Modified = m_level.Mode != LockRead;
    m_impl->Unlock(m_level);
}

bool AlphaAtLeast(const TexturePtr& texture, std::uint8_t least, bool everyLevel) {
    const TextureImplPtr impl = texture ? texture->GetImpl() : TextureImplPtr();
    if (!impl) {
        return false;
    }
    const TextureDesc description = impl->GetDescription();
    switch (description.Format) {
        case FormatX8R8G8B8:
        case FormatR8G8B8:
        case FormatR5G6B5:
        case FormatX1R5G5B5:
            return true;
        case FormatA8R8G8B8:
            break;
        default:
            return false;
    }
    const std::int32_t levels = everyLevel ? description.MipLevels : 1;
    if (levels < 1) {
        return false;
    }
    try {
        for (std::int32_t level = 0; level < levels; ++level) {
            const TextureLock lock(texture, LockRead, TextureLayer{level, 0, 0});
            if (lock.BPP() != 4 || !lock.Level().Data) {
                return false;
            }
            for (std::int32_t y = 0; y < lock.Height(); ++y) {
                for (std::int32_t x = 0; x < lock.Width(); ++x) {
                    if (lock.Texel(x, y)[3] < least) {
                        return false;
                    }
                }
            }
        }
    } catch (const TextureError&) {
        return false;
    }
    return true;
}

}  // namespace render
