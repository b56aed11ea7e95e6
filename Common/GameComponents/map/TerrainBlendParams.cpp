// The map's blend-noise texture (TerrainMap::BlendParams).

#include <algorithm>
#include <cstdint>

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
    return static_cast<std::uint8_t>(static_cast<std::int8_t>(std::clamp(math::TruncateToInt32(127.0f * g), -127, 127)));
}

std::int32_t Signed(std::uint8_t byte) {
    return static_cast<std::int8_t>(byte);
}

void FillNoise(const render::TexturePtr& texture) {
    const render::TextureLock level(texture, render::LockWrite);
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
        return Signed(parent.Texel(std::min(x, parent.Width() - 1), std::min(y, parent.Height() - 1))[channel]);
    };
    for (std::int32_t y = 0; y < child.Height(); ++y) {
        for (std::int32_t x = 0; x < child.Width(); ++x) {
            std::uint8_t* texel = child.Texel(x, y);
            for (int c = 0; c < 2; ++c) {
                const std::int32_t sum =
                    at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c);
                texel[c] = static_cast<std::uint8_t>(static_cast<std::int8_t>(sum / 4));
            }
        }
    }
}

}  // namespace

void TerrainMap::BlendParams::BuildTexture(float patchSize, std::int32_t texelsPerPatch) {
    BlendTexture.reset();
    BlendScale = static_cast<float>(texelsPerPatch - 2) * Radius / (static_cast<float>(texelsPerPatch) * patchSize);
    const std::int32_t largest = render::g_renderer ? render::g_renderer->GetMaxTextureWidth() : 0;
    if (Width <= 0 || Width > largest) {
        debug::WriteLogLine((common::format(L"No blend texture of width %d") % Width).str());
        return;
    }
    try {
        render::TexturePtr texture(new render::Texture(
            render::TextureDesc{render::TexturePlain, render::UsageStatic, Width, Width, 1, 0, render::FormatV8U8}));
        FillNoise(texture);
        const render::TextureImplPtr impl = texture->GetImpl();
        const std::int32_t levels = impl ? impl->GetDescription().MipLevels : 0;
        for (std::int32_t d = 0; d + 1 < levels; ++d) {
            Reduce(texture, d);
        }
        BlendTexture = std::move(texture);
    } catch (...) {
        // The terrain draws without rough borders rather than not at all.
        debug::WriteLogLine(L"The blend texture could not be built");
    }
}

}  // namespace map
