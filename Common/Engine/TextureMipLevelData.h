#pragma once
// One mip level of a texture's CPU copy: its size and format and one surface per face or slice.

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/TextureFormats.h"

namespace boost::serialization {
class access;
}

namespace render {

class TextureMipLevelData {
public:
    // One face, slice or plain surface of a level.
    class SurfaceData {
    public:
        SurfaceData() = default;
        // width x height x bpp zero bytes; no memory when that is not positive.
        SurfaceData(std::int32_t width, std::int32_t height, std::int32_t bpp);
        // A copy starts unlocked and Modified.
        SurfaceData(const SurfaceData& other);
        // Copies Size and the bytes; Modified and the lock state stay.
        SurfaceData& operator=(const SurfaceData& other);
        SurfaceData(SurfaceData&&) noexcept = default;
        SurfaceData& operator=(SurfaceData&&) noexcept = default;

        bool Modified = false;
        // Bits 0-9 the lock count, 10-15 the lock mode (LockWord).
        std::uint32_t LockState = 0;
        std::unique_ptr<std::uint8_t[]> Data;
        std::int32_t Size = 0;

    private:
        friend class boost::serialization::access;
        template <class Archive>
        void serialize(Archive& archive, unsigned int version);
        template <class Archive>
        void save(Archive& archive, unsigned int version) const;
        template <class Archive>
        void load(Archive& archive, unsigned int version);
    };

    TextureMipLevelData() = default;
    // `surfaces` zero-filled surfaces of width x height x bpp bytes, each starting Modified.
    TextureMipLevelData(FormatId format, std::int32_t width, std::int32_t height,
                        std::int32_t surfaces, std::int32_t bpp);

    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t BPP = 0;
    std::int32_t Pitch = 0;
    FormatId Format = FormatUndefined;
    std::vector<SurfaceData> Surfaces;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace render
