// Draws the ground decals' textures, each 64 x 64 A8R8G8B8 unless said otherwise:
//   crater.dds       a scorched bowl: black in the middle, browner toward a raised rim, fading
//                    to clear just outside it;
//   crater_bump.dds  the normal map of the same bowl, (x, y, z) at 0.5 + 0.5 n in (r, g, b);
//   track.dds        a tread strip in the left half of the texture (u 0 to 0.5, the part the
//                    track description shows): dark cross bars on a dusty band, clear at its
//                    sides, so that a track mark is twice as long as it is wide;
//   null_bump.dds    4 x 4, the flat normal (0, 0, 1) everywhere: the name that descriptions
//                    give for a decal without relief.
// Each texel is a function of the texel centre in [0, 1]^2; each file holds its whole chain of
// levels, reduced as the game would reduce it, so that loading one reduces nothing.
//
// DecalTextureBuilder <decal media folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>

#include "ToolSupport/DdsOutput.h"

namespace {

constexpr int kSize = 64;

struct Rgba {
    double r, g, b, a;
};

// The texel function in colour fractions, as the tools write it in bytes.
template <Rgba (*Texel)(double, double)>
tools::Colour Bytes(float u, float v) {
    const auto byte = [](double value) { return std::uint8_t(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); };
    const Rgba c = Texel(u, v);
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// ---- Crater ---------------------------------------------------------------------------------

constexpr double kRim = 0.42;  // radius of the rim's crest, in texture units

// The ground's height over the bowl at distance r from the centre: a dish sunk to -1 in the
// middle, a crest of +0.3 at the rim, flat ground beyond.
double CraterHeight(double r) {
    const double k = r / kRim;
    if (k < 1.0) {
        return -std::cos(k * 1.5707963) + 0.3 * k * k * k * k;
    }
    return 0.3 * std::exp(-(k - 1.0) * (k - 1.0) * 40.0);
}

Rgba CraterColour(double u, double v) {
    const double r = std::hypot(u - 0.5, v - 0.5);
    const double k = std::min(r / kRim, 1.3);
    const double alpha = std::clamp((1.25 - k) / 0.25, 0.0, 1.0);
    const double scorch = std::clamp(1.0 - k, 0.0, 1.0);
    return {0.35 - 0.3 * scorch, 0.27 - 0.25 * scorch, 0.18 - 0.17 * scorch, alpha};
}

Rgba CraterNormal(double u, double v) {
    constexpr double step = 1.0 / kSize;
    const auto height = [](double x, double y) { return CraterHeight(std::hypot(x - 0.5, y - 0.5)); };
    // The bowl is about a tenth as deep as it is wide.
    const double dx = (height(u + step, v) - height(u - step, v)) / (2.0 * step) * 0.1;
    const double dy = (height(u, v + step) - height(u, v - step)) / (2.0 * step) * 0.1;
    const double length = std::sqrt(dx * dx + dy * dy + 1.0);
    return {0.5 - 0.5 * dx / length, 0.5 - 0.5 * dy / length, 0.5 + 0.5 / length, 1.0};
}

// ---- Track ----------------------------------------------------------------------------------

Rgba TrackColour(double u, double v) {
    if (u >= 0.5) {
        return {0.0, 0.0, 0.0, 0.0};
    }
    const double across = std::fabs(u - 0.25) / 0.25;  // 0 in the middle, 1 at the strip's sides
    const double alpha = std::clamp((0.9 - across) / 0.2, 0.0, 1.0) * 0.8;
    const bool bar = std::fmod(v * 16.0, 1.0) < 0.45;
    const double shade = bar ? 0.18 : 0.32;
    return {shade + 0.04, shade, shade - 0.04, alpha};
}

Rgba FlatNormal(double, double) { return {0.5, 0.5, 1.0, 1.0}; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: DecalTextureBuilder <decal media folder>\n";
        return 2;
    }
    try {
        const std::filesystem::path folder(argv[1]);
        std::filesystem::create_directories(folder);
        constexpr tools::DdsLevels kChain = tools::DdsLevels::FullChain;
        tools::WriteArgbDds(folder / "crater.dds", kSize, kSize, Bytes<CraterColour>, kChain);
        tools::WriteArgbDds(folder / "crater_bump.dds", kSize, kSize, Bytes<CraterNormal>, kChain);
        tools::WriteArgbDds(folder / "track.dds", kSize, kSize, Bytes<TrackColour>, kChain);
        tools::WriteArgbDds(folder / "null_bump.dds", 4, 4, Bytes<FlatNormal>, kChain);
    } catch (const std::exception& e) {
        std::cerr << "DecalTextureBuilder: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
