#pragma once
// The loaded map's global parameters and the values the terrain code derives from them on every
// query. One process-wide instance; the map loader writes it (the stored parameters, then
// Recompute) and everything else only reads it.

#include <cstdint>

#include "BaseComponents/Singleton.h"
#include "BaseComponents/math/Box.h"

namespace map {

// The stored parameters: the map file's "Parameters" record.
struct MapInfoData {
    float MinHeight = -100.0f;
    float MaxHeight = 100.0f;
    float MapSize = 1024.0f;  // side of the square map, centred on the origin
    float PatchSize = 128.0f;
    float ReliefDetail = 4.0f;   // map units per height sample
    float TerrainDetail = 1.0f;  // map units per terrain texel
    float SeaLevel = 0.0f;
    // Ground height where there is no terrain: new patches, and the camera's ground plane.
    float DefGroundLevel = 3.0f;
    std::int32_t InitialPatchType = 0;  // 0 relief, 1 ocean
};

class MapInfo : public MapInfoData {
public:
    // Process-wide instance with the default parameters, created on first use; "Dead Reference
    // Detected" after exit. Inline: every height query of the simulation asks for it.
    static MapInfo& Instance() { return common::Singleton<MapInfo>::Instance(); }

    // Derives every value below from the parameters. Throws common::failure, changing nothing,
    // for parameters that leave no height range, no patch, no relief or terrain detail, no
    // texel inside a patch or more than 10000 relief vertices in one, or that are not finite:
    // the map cannot be loaded.
    void Recompute();
    // The derived values that depend on the border of samples around a relief patch.
    void SetSampleBorder(std::int32_t n);

    // Bilinear lookup on a patch's VerticesPerSide x VerticesPerSide grid (rows along z), at
    // (x, z) map units from the patch's low corner: the indices of the four corners and the
    // fractions between them. Indices are clamped to the grid, where the fraction becomes 0.
    void GetGridCorners(float x, float z, std::int32_t& i00, std::int32_t& i10, std::int32_t& i01,
                        std::int32_t& i11, float& fx, float& fz) const {
        // Held within a cell of the grid first (NaN goes below it), so that the conversion is
        // defined and the clamps below stay free of branches: the height queries of every
        // unit step pass here.
        const std::int32_t last = VerticesPerSide - 1;
        const float high = static_cast<float>(last + 1);
        const auto clamp = [last](std::int32_t i) { return i < 0 ? 0 : i > last ? last : i; };
        const auto cell = [&](float v, std::int32_t& c0, std::int32_t& c1, float& f) {
            const float held = v >= -1.0f ? (v <= high ? v : high) : -1.0f;
            const auto i = static_cast<std::int32_t>(held);
            c0 = clamp(i);
            c1 = clamp(i + 1);
            f = c0 == c1 ? 0.0f : v - static_cast<float>(c0);
        };
        std::int32_t x0 = 0, x1 = 0, z0 = 0, z1 = 0;
        cell(x, x0, x1, fx);
        cell(z, z0, z1, fz);
        i00 = x0 + z0 * VerticesPerSide;
        i10 = x1 + z0 * VerticesPerSide;
        i01 = x0 + z1 * VerticesPerSide;
        i11 = x1 + z1 * VerticesPerSide;
    }

    // 16-bit height codes over MinHeight..MaxHeight; heights outside code as 0 or 65535, NaN
    // as 0.
    std::uint16_t HeightToCode(float height) const;
    float CodeToHeight(std::uint16_t code) const {
        return static_cast<float>(static_cast<double>(MinHeight) + code * HeightStep);
    }

    math::box MapBox;
    std::int32_t SamplesPerSide = 0;
    std::int32_t SamplesPerPatch = 0;
    std::int32_t SampleBorder = 0;
    float InvReliefDetail = 0.0f;
    double HeightScale = 0.0;  // heights to codes
    double HeightStep = 0.0;   // one code in height units
    std::uint16_t SeaLevelCode = 0;
    std::int32_t TexelsPerPatch = 0;  // c texels, of which c - 2 cover the patch
    float TexelSize = 0.0f;
    float TexCoordPerUnit = 0.0f;
    float UnitsPerTexCoord = 0.0f;
    float UnitsPerTexel = 0.0f;
    std::int32_t VerticesPerSide = 0;
};

}  // namespace map
