#pragma once
// The description of a texture: kind, use, size, mip levels and pixel format. A plain record,
// copied by value.

#include <cstdint>

#include "Engine/TextureFormats.h"

namespace render {

enum TextureType : std::int32_t {
    TextureProxy = 0,  // no device texture is ever made for it
    TexturePlain = 1,
    TextureVolume = 2,
    TextureCube = 3,
};

enum TextureUsage : std::int32_t {
    UsageStatic = 0,
    UsageDynamic = 1,
    UsageRenderTarget = 2,
    UsageDepthStencil = 3,
    UsageShadowMap = 4,
};

struct TextureDesc {
    std::int32_t Type = TextureProxy;
    std::int32_t Usage = UsageStatic;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    // Slices of a volume texture (1 otherwise); for render targets and shadow maps the format
    // id of the depth buffer (51: none).
    std::int32_t Depth = 0;
    // 0 asks for the whole chain down to 1x1.
    std::int32_t MipLevels = 0;
    FormatId Format = FormatUndefined;

    // Writes the description to the debug trace, one trace line per piece.
    void Dump() const;

    bool operator==(const TextureDesc&) const = default;
};

}  // namespace render
