#pragma once
// One lock on one surface of a texture's implementation, released when the object goes. A lock
// taken for writing tells the implementation on release that the pixels changed, so that a
// dynamic texture uploads them. Locks that read and write use the write mode: the texture's CPU
// copy keeps its content under it.

#include <cstdint>

#include "Engine/LockedLevel.h"
#include "Engine/Texture.h"

namespace render {

class TextureLock {
public:
    // Throws TextureError (code 3) for a texture without an implementation, and whatever the
    // implementation's Lock throws.
    TextureLock(const TexturePtr& texture, std::int32_t mode, const TextureLayer& layer = TextureLayer{});
    ~TextureLock();
    TextureLock(const TextureLock&) = delete;
    TextureLock& operator=(const TextureLock&) = delete;

    std::int32_t Width() const { return m_level.Width; }
    std::int32_t Height() const { return m_level.Height; }
    std::int32_t BPP() const { return m_level.BPP; }
    const LockedLevel& Level() const { return m_level; }
    // The first byte of texel (x, y); no bounds check.
    std::uint8_t* Texel(std::int32_t x, std::int32_t y) const {
        return static_cast<std::uint8_t*>(m_level.Data) + std::intptr_t(y) * m_level.Pitch +
               std::intptr_t(x) * m_level.BPP;
    }

private:
    TextureImplPtr m_impl;
    LockedLevel m_level;
};

// Whether no texel of the texture (of level 0, or of every level) has an alpha under `least`: a
// format without alpha has none; an A8R8G8B8 texture is read; any other format, a texture without
// an implementation or pixels, and one whose levels cannot be read count as having some.
bool AlphaAtLeast(const TexturePtr& texture, std::uint8_t least, bool everyLevel);
// Whether every texel of every level of the texture is white (its red, green and blue at their
// full value): A8R8G8B8 and X8R8G8B8 textures are read; any other format, a texture without an
// implementation or pixels, and one whose levels cannot be read are not white.
bool IsWhite(const TexturePtr& texture);

}  // namespace render
