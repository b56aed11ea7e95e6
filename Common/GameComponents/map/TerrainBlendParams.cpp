// The map's blend-noise texture (TerrainMap::BlendParams).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/math/Truncate.h"
#include "Engine/Renderer.h"
#include "Engine/TextureLock.h"
#include "GameComponents/map/TerrainMap.h"

namespace map {
namespace {

// The noise is only looked at, never stored or compared, but one seed keeps every run alike.
constexpr std::int32_t kNoiseSeed = 1;

// 127 x g clamped before narrowing: beyond one deviate the byte would wrap and flip its sign.
std::uint8_t NoiseByte(float g) {
    // The cast truncates towards zero: 0.5 gives 63, stored as 0x3F, and -0.5 gives -63, stored as
    // 0xC1. The limits are symmetric, so -128 does not occur.
    return static_cast<std::uint8_t>(static_cast<std::int8_t>(std::clamp(math::TruncateToInt32(127.0f * g), -127, 127)));
}

// Undoes the storage cast so that averages work on signed values: 0xC1 reads as -63, not 193.
std::int32_t Signed(std::uint8_t byte) {
    return static_cast<std::int8_t>(byte);
}

void FillNoise(const render::TexturePtr& texture) {
    const render::TextureLock level(texture, render::LockWrite);
    // A single generator runs through the texels row by row, two deviates to a texel, so a given
    // size yields the same noise each time.
    math::RandomNG generator(kNoiseSeed);
    for (std::int32_t y = 0; y < level.Height(); ++y) {
        for (std::int32_t x = 0; x < level.Width(); ++x) {
            float g1 = 0.0f, g2 = 0.0f;
            math::RandomGaussianPair(generator, g1, g2);
            std::uint8_t* texel = level.Texel(x, y);
            texel[0] = NoiseByte(g1);
            texel[1] = NoiseByte(g2);
        }
    }
}

// Each texel the truncated average of its four parents, per channel.
void Reduce(const render::TexturePtr& texture, std::int32_t parentLevel) {
    const render::TextureLock parent(texture, render::LockRead, render::TextureLayer{parentLevel, 0, 0});
    const render::TextureLock child(texture, render::LockWrite, render::TextureLayer{parentLevel + 1, 0, 0});
    const auto at = [&parent](std::int32_t x, std::int32_t y, int channel) {
        // Clamping repeats the last column or row where the parent has no second one: for a parent
        // one texel wide, index 1 becomes 0.
        return Signed(parent.Texel(std::min(x, parent.Width() - 1), std::min(y, parent.Height() - 1))[channel]);
    };
    for (std::int32_t y = 0; y < child.Height(); ++y) {
        for (std::int32_t x = 0; x < child.Width(); ++x) {
            std::uint8_t* texel = child.Texel(x, y);
            for (int c = 0; c < 2; ++c) {
                const std::int32_t sum =
                    at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c);
                // Division truncates towards zero: 5, -2, -3 and -2 sum to -2 and give 0, where a
                // shift would give -1. The average of four values within -127..127 stays in that
                // range, so the narrowing loses nothing.
                texel[c] = static_cast<std::uint8_t>(static_cast<std::int8_t>(sum / 4));
            }
        }
    }
}

// One level's texels as rows of two bytes each.
struct NoiseLevel {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> bytes;
};

// Reading sizes the copy from the level. Writing relies on the size already stored in the copy, so
// Matches has to compare it with the texture first.
void CopyLevel(const render::TexturePtr& texture, std::int32_t level, NoiseLevel& copy, bool toTexture) {
    const render::TextureLock lock(texture, toTexture ? render::LockWrite : render::LockRead,
                                   render::TextureLayer{level, 0, 0});
    if (!toTexture) {
        copy.width = lock.Width();
        copy.height = lock.Height();
        copy.bytes.resize(static_cast<std::size_t>(copy.width) * copy.height * 2);
    }
    const std::size_t row = static_cast<std::size_t>(copy.width) * 2;
    for (std::int32_t y = 0; y < copy.height; ++y) {
        std::uint8_t* texels = lock.Texel(0, y);
        std::uint8_t* kept = copy.bytes.data() + row * y;
        if (toTexture) {
            for (std::int32_t x = 0; x < copy.width; ++x) {
                // The texture is stepped by its own texel size and the copy by two bytes: at 4
                // bytes per texel, texel 3 lies at offset 12 in the texture and 6 in the copy.
                std::memcpy(texels + static_cast<std::ptrdiff_t>(x) * lock.BPP(), kept + 2 * x, 2);
            }
        } else {
            for (std::int32_t x = 0; x < copy.width; ++x) {
                std::memcpy(kept + 2 * x, texels + static_cast<std::ptrdiff_t>(x) * lock.BPP(), 2);
            }
        }
    }
}

// The noise depends on nothing but its seed and size: it is drawn and reduced once per process
// and every later texture of the same size copies the levels kept from the first.
class NoiseLevels {
public:
    // On a first or differing size the noise is made in the texture itself and then copied out; on
    // a match the kept levels are copied in. One size is kept at a time, so alternating between
    // two sizes draws the noise anew at each change.
    void Fill(const render::TexturePtr& texture, std::int32_t width, std::int32_t levels) {
        // Held for the whole fill, so that a second thread waits for complete levels instead of
        // copying half-kept ones.
        const std::lock_guard<std::mutex> guard(m_mutex);
        if (!Matches(texture, width, levels)) {
            FillNoise(texture);
            // Each level is made from the one before it, so the order matters; four levels take
            // three reductions.
            for (std::int32_t d = 0; d + 1 < levels; ++d) {
                Reduce(texture, d);
            }
            m_width = width;
            // Fresh levels have width 0, which Matches refuses, so levels that a throwing copy did
            // not reach are not mistaken for kept noise.
            m_levels.assign(static_cast<std::size_t>(levels), NoiseLevel{});
            for (std::int32_t d = 0; d < levels; ++d) {
                CopyLevel(texture, d, m_levels[static_cast<std::size_t>(d)], false);
            }
            return;
        }
        for (std::int32_t d = 0; d < levels; ++d) {
            CopyLevel(texture, d, m_levels[static_cast<std::size_t>(d)], true);
        }
    }

private:
    // The kept levels fit this texture's chain level by level.
    bool Matches(const render::TexturePtr& texture, std::int32_t width, std::int32_t levels) const {
        if (width != m_width || static_cast<std::size_t>(levels) != m_levels.size()) {
            return false;
        }
        for (std::int32_t d = 0; d < levels; ++d) {
            const render::TextureLock lock(texture, render::LockRead, render::TextureLayer{d, 0, 0});
            const NoiseLevel& kept = m_levels[static_cast<std::size_t>(d)];
            // CopyLevel moves two bytes per texel, so narrower texels are refused.
            if (lock.Width() != kept.width || lock.Height() != kept.height || lock.BPP() < 2) {
                return false;
            }
        }
        return true;
    }

    std::mutex m_mutex;
    std::int32_t m_width = 0;
    std::vector<NoiseLevel> m_levels;
};

NoiseLevels& KeptNoise() {
    static NoiseLevels kept;
    return kept;
}

}  // namespace

void TerrainMap::BlendParams::BuildTexture(float patchSize, std::int32_t texelsPerPatch) {
    BlendTexture.reset();
    // Set before the width check, so it holds even when no texture gets built. With 64 texels per
    // patch, a patch size of 32 and a Radius of 1 it is 62 / (64 x 32), about 0.0303.
    BlendScale = static_cast<float>(texelsPerPatch - 2) * Radius / (static_cast<float>(texelsPerPatch) * patchSize);
    // Without a renderer the limit is 0, so every width is refused below.
    const std::int32_t largest = render::g_renderer ? render::g_renderer->GetMaxTextureWidth() : 0;
    if (Width <= 0 || Width > largest) {
        debug::WriteLogLine((common::format(L"No blend texture of width %d") % Width).str());
        return;
    }
    try {
        render::TexturePtr texture(new render::Texture(
            render::TextureDesc{render::TexturePlain, render::UsageStatic, Width, Width, 1, 0, render::FormatV8U8}));
        const render::TextureImplPtr impl = texture->GetImpl();
        // The chain length is read back from the created texture, since Fill has to visit exactly
        // the levels that exist.
        const std::int32_t levels = impl ? impl->GetDescription().MipLevels : 0;
        if (levels > 0) {
            KeptNoise().Fill(texture, Width, levels);
        } else {
            FillNoise(texture);
        }
        // Published once filled; after an exception BlendTexture stays null from the reset above.
        BlendTexture = std::move(texture);
    } catch (...) {
        // The terrain draws without rough borders rather than not at all.
        debug::WriteLogLine(L"The blend texture could not be built");
    }
}

}  // namespace map
