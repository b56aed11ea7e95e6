/*
 * Ties a texture lock to an object's lifetime and builds two texel tests on it. The constructor
 * locks through the texture's implementation, and the destructor hands the same record back,
 * marked as modified unless its mode is for reading. The tests decide by format whether pixels
 * must be read, then scan the levels one lock at a time and answer false when locking throws a
 * TextureError.
 */
#include "Engine/TextureLock.h"

#include "Engine/TextureError.h"
#include "Engine/TextureFormats.h"

namespace render {

TextureLock::TextureLock(const TexturePtr& texture, std::int32_t mode, const TextureLayer& layer)
    : m_impl(texture ? texture->GetImpl() : TextureImplPtr()) {
    // Throwing here, or from Lock below, leaves the object unconstructed, so the destructor does
    // not run and Unlock is not called for a lock that was never taken.
    if (!m_impl) {
        throw TextureError{TextureError::E_Fail, TextureError::InvalidLockMode};
    }
    m_impl->Lock(m_level, mode, layer);
}

TextureLock::~TextureLock() {
    m_level.Modified = m_level.Mode != LockRead;
    m_impl->Unlock(m_level);
}

namespace {

// Whether every texel of the first `levels` levels of a 4-byte texture holds at least `least` in
// each byte (B, G, R, A in memory).
bool BytesAtLeast(const TexturePtr& texture, std::int32_t levels, const std::uint8_t (&least)[4]) {
    // Without this test a count of 0 would skip the loop and report success with nothing read.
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
                    const std::uint8_t* texel = lock.Texel(x, y);
                    // A minimum of 0 switches a channel off: {0, 0, 0, 200} tests alpha only, and
                    // an alpha of 199 ends the scan.
                    if (texel[0] < least[0] || texel[1] < least[1] || texel[2] < least[2] || texel[3] < least[3]) {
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

}  // namespace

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
            return BytesAtLeast(texture, everyLevel ? description.MipLevels : 1, {0, 0, 0, least});
        default:
            return false;
    }
}

bool IsWhite(const TexturePtr& texture) {
    const TextureImplPtr impl = texture ? texture->GetImpl() : TextureImplPtr();
    if (!impl) {
        return false;
    }
    const TextureDesc description = impl->GetDescription();
    if (description.Format != FormatA8R8G8B8 && description.Format != FormatX8R8G8B8) {
        return false;
    }
    return BytesAtLeast(texture, description.MipLevels, {255, 255, 255, 0});
}

}  // namespace render
