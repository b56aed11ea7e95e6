/*
 * Allocates and copies the pixel memory of a mip level's surfaces. A level builds one zeroed
 * surface and copies it for each face or slice, so the copy constructor's rules set the starting
 * state of them all.
 */
#include "Engine/TextureMipLevelData.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace render {

TextureMipLevelData::SurfaceData::SurfaceData(std::int32_t width, std::int32_t height,
                                              std::int32_t bpp) {
    // Computed in 64 bits, because 32768 x 32768 x 4 is 4294967296 and would overflow 32. Outside
    // 1 to INT_MAX the surface keeps Size 0 and null Data.
    const std::int64_t size = std::int64_t(width) * height * bpp;
    if (size > 0 && size <= INT_MAX) {
        Size = static_cast<std::int32_t>(size);
        Data = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(Size));
    }
}

TextureMipLevelData::SurfaceData::SurfaceData(const SurfaceData& other)
    : Modified(true), Size(other.Size) {
    if (other.Data && Size > 0) {
        Data = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(Size));
        std::memcpy(Data.get(), other.Data.get(), static_cast<std::size_t>(Size));
    }
}

TextureMipLevelData::SurfaceData& TextureMipLevelData::SurfaceData::operator=(
    const SurfaceData& other) {
    if (this != &other) {
        // The new bytes are complete before Data is replaced, so a failed allocation leaves the
        // target as it was.
        std::unique_ptr<std::uint8_t[]> bytes;
        if (other.Data && other.Size > 0) {
            bytes = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(other.Size));
            std::memcpy(bytes.get(), other.Data.get(), static_cast<std::size_t>(other.Size));
        }
        Data = std::move(bytes);
        Size = Data ? other.Size : 0;
    }
    return *this;
}

TextureMipLevelData::TextureMipLevelData(FormatId format, std::int32_t width, std::int32_t height,
                                         std::int32_t surfaces, std::int32_t bpp)
    : Width(width), Height(height), BPP(bpp), Pitch(width * bpp), Format(format) {
    const SurfaceData blank(width, height, bpp);
    Surfaces.reserve(static_cast<std::size_t>(std::max(surfaces, 0)));
    for (std::int32_t i = 0; i < surfaces; ++i) {
        Surfaces.push_back(blank);
    }
}

}  // namespace render
