/*
 * Holds texture content in main memory, apart from any device. SetDescription builds the chain of
 * levels; Lock and LockRect both go through LockSurface, which checks the request, takes the lock
 * of one surface and fills a record pointing into its memory. Unlock finds the surface again from
 * the level, slice and face in that record, so the caller must hand them back unchanged. Lock
 * state belongs to a single surface, so other levels, faces and slices remain free. Rebuilding the
 * levels frees the memory that records point to and must not happen while one is in use.
 */
#include "Engine/TextureData.h"

#include "BaseComponents/Trace.h"
#include "Engine/TextureError.h"

namespace render {

const std::wstring& _TextureData::EmptyName() {
    // A static, because callers receive a reference that has to outlive the call.
    static const std::wstring empty;
    return empty;
}

const std::wstring& _TextureData::GetName() const {
    return EmptyName();
}

TextureDesc _TextureData::GetDescription() const {
    return TextureDesc();
}

void _TextureData::Dump() const {
    debug::trace(L"Basic Texture Data\n");
}

const TextureDataPtr& DefaultTextureData() {
    // The static pointer holds a reference of its own, so the object survives when the last
    // texture using it goes away.
    static const TextureDataPtr data(new _TextureData());
    return data;
}

void _StaticTextureData::Dump() const {
    debug::trace(L"Static Texture Data\n");
    debug::trace(L"Name=%s\n") % Name;
}

void _DynamicTextureData::Dump() const {
    debug::trace(L"Dynamic Texture Data\n");
    debug::trace(L"Name=%s\n") % GetName();
    Description.Dump();
}

void _DynamicTextureData::SetDescription(const TextureDesc& description) {
    Levels.clear();
    Description = description;
    const std::int32_t bpp = GetFormatBytesPerPixel(description.Format);
    // Levels still to build. 0 is never counted down and means the whole chain; 2 drops to 1 after
    // the first level and to 0 after the second, which ends the loop.
    std::int32_t count = description.MipLevels;
    // True when the requested number of levels is used up.
    auto usedUp = [&count]() { return count != 0 && --count == 0; };

    std::int32_t w = description.Width;
    std::int32_t h = description.Height;
    // A size below 1 would never halve down to 1x1.
    if (w < 1 || h < 1) {
        Description.MipLevels = 0;
        return;
    }
    switch (description.Type) {
    case TexturePlain:
        // Each edge halves, rounding down, and stays at 1 once there: 8 x 2 gives 8 x 2, 4 x 1, 2
        // x 1 and 1 x 1.
        for (;;) {
            Levels.emplace_back(description.Format, w, h, 1, bpp);
            if (usedUp() || (w == 1 && h == 1)) {
                break;
            }
            if (h > 1) {
                h /= 2;
            }
            if (w >= 2) {
                w /= 2;
            }
        }
        break;
    case TextureVolume: {
        std::int32_t d = description.Depth;
        if (d < 1) {
            break;
        }
        // The depth shrinks with the edges: 4 x 4 x 2 is followed by 2 x 2 x 1 and 1 x 1 x 1, so a
        // slice valid in one level may not exist in the next.
        for (;;) {
            Levels.emplace_back(description.Format, w, h, d, bpp);
            if (usedUp() || (w == 1 && h == 1 && d == 1)) {
                break;
            }
            w = w > 1 ? w / 2 : w;
            h = h > 1 ? h / 2 : h;
            d = d > 1 ? d / 2 : d;
        }
        break;
    }
    case TextureCube:
        // Cube faces are square and the width decides: a description of 64 x 32 becomes 64 x 64.
        Description.Height = w;
        for (;;) {
            Levels.emplace_back(description.Format, w, w, 6, bpp);
            if (usedUp() || w == 1) {
                break;
            }
            w /= 2;
        }
        break;
    default:
        break;
    }
    // The number built replaces the number requested: 10 levels asked of a plain 4 x 4 texture
    // become 3.
    Description.MipLevels = static_cast<std::int32_t>(Levels.size());
}

TextureMipLevelData::SurfaceData& _DynamicTextureData::Surface(const TextureLayer& layer) {
    // Slice counts only for volumes and Face only for cubes; a plain texture ignores both and uses
    // surface 0.
    const std::int32_t index = Description.Type == TextureVolume ? layer.Slice
                               : Description.Type == TextureCube ? layer.Face
                                                                 : 0;
    if (layer.Level < 0 || static_cast<std::size_t>(layer.Level) >= Levels.size()) {
        throw TextureError{TextureError::E_Fail, TextureError::InvalidLockMode};
    }
    std::vector<TextureMipLevelData::SurfaceData>& surfaces =
        Levels[static_cast<std::size_t>(layer.Level)].Surfaces;
    if (index < 0 || static_cast<std::size_t>(index) >= surfaces.size()) {
        throw TextureError{TextureError::E_Fail, TextureError::InvalidLockMode};
    }
    return surfaces[static_cast<std::size_t>(index)];
}

void _DynamicTextureData::Lock(LockedLevel& out, std::int32_t mode, const TextureLayer& layer) {
    LockSurface(out, mode, layer, nullptr);
}

void _DynamicTextureData::LockRect(LockedLevel& out, std::int32_t mode, std::int32_t left,
                                   std::int32_t top, std::int32_t right, std::int32_t bottom,
                                   const TextureLayer& layer) {
    const std::int32_t rect[4] = {left, top, right, bottom};
    LockSurface(out, mode, layer, rect);
}

void _DynamicTextureData::LockSurface(LockedLevel& out, std::int32_t mode, const TextureLayer& layer,
                                      const std::int32_t* rect) {
    if (mode != LockRead && mode != LockWrite) {
        throw TextureError{TextureError::E_Fail, TextureError::InvalidLockMode};
    }
    // Throws for a level out of range, so the indexing on the next line needs no test of its own.
    TextureMipLevelData::SurfaceData& surface = Surface(layer);
    const TextureMipLevelData& level = Levels[static_cast<std::size_t>(layer.Level)];
    // Right and bottom are exclusive: a whole 64 x 64 level is 0, 0, 64, 64.
    const std::int32_t left = rect ? rect[0] : 0;
    const std::int32_t top = rect ? rect[1] : 0;
    const std::int32_t right = rect ? rect[2] : level.Width;
    const std::int32_t bottom = rect ? rect[3] : level.Height;
    // The record's pointer is the rectangle's first texel: the rectangle must lie in the level.
    if (left < 0 || top < 0 || left >= right || top >= bottom || right > level.Width || bottom > level.Height) {
        throw TextureError{TextureError::E_Fail, TextureError::InvalidLockMode};
    }
    // Taken after every check that can throw, so a refused request leaves no lock behind.
    if (!LockWord::Take(surface.LockState, mode)) {
        throw TextureError{TextureError::E_Fail, TextureError::MultiLock};
    }
    out.Level = layer.Level;
    out.Slice = layer.Slice;
    out.Face = layer.Face;
    out.Mode = mode;
    out.Width = right - left;
    out.Height = bottom - top;
    out.BPP = level.BPP;
    // The pitch remains that of the whole level, also for a rectangle; step from row to row by it,
    // not by Width times BPP.
    out.Pitch = level.Pitch;
    out.Format = level.Format;
    // With 4 bytes per pixel and a pitch of 64, left 2 and top 3 start at byte 8 + 192 = 200. A
    // surface without memory gives null, yet it is locked all the same.
    out.Data = surface.Data ? surface.Data.get() + std::ptrdiff_t(left) * level.BPP +
                                  std::ptrdiff_t(top) * level.Pitch
                            : nullptr;
}

void _DynamicTextureData::Unlock(const LockedLevel& record) {
    TextureLayer layer;
    layer.Level = record.Level;
    layer.Slice = record.Slice;
    layer.Face = record.Face;
    TextureMipLevelData::SurfaceData& surface = Surface(layer);
    if (LockWord::Count(surface.LockState) > 0) {
        // The record's flag replaces the surface's, false included.
        surface.Modified = record.Modified;
    }
    LockWord::Release(surface.LockState);
}

_RenderTargetData::_RenderTargetData(const TextureDesc& description)
    : Description(description),
      ViewportRecord(Viewport::Full(static_cast<std::uint32_t>(description.Width),
                                    static_cast<std::uint32_t>(description.Height))) {}

void _RenderTargetData::Dump() const {
    debug::trace(L"RenderTarget Data\n");
    Description.Dump();
}

}  // namespace render
