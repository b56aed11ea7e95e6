/*
 * Checks the map's parameters and derives from them the values that terrain and height queries
 * use. Recompute validates everything before its first write, then calls SetSampleBorder with a
 * border of one sample, which in turn codes the sea level through HeightToCode. The parameters
 * must therefore be stored before Recompute runs.
 */
#include "GameComponents/map/MapInfo.h"

#include <algorithm>
#include <cmath>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/Truncate.h"

namespace map {

namespace {

void Refuse(const wchar_t* what) {
    throw common::failure(COMMON_HERE, L"Invalid map parameters: %s") % std::wstring(what);
}

}  // namespace

void MapInfo::Recompute() {
    const float values[] = {MinHeight, MaxHeight,    MapSize,       PatchSize,
                            ReliefDetail, TerrainDetail, SeaLevel, DefGroundLevel};
    if (!std::all_of(std::begin(values), std::end(values),
                     [](float v) { return std::isfinite(v); })) {
        Refuse(L"a value is not finite");
    }
    if (!(MaxHeight > MinHeight)) {
        Refuse(L"MaxHeight must lie above MinHeight");
    }
    if (!(PatchSize > 0.0f) || !(ReliefDetail > 0.0f) || !(TerrainDetail > 0.0f)) {
        Refuse(L"PatchSize, ReliefDetail and TerrainDetail must be positive");
    }
    // The defaults give 128 / 1 = 128 texels. Two are taken off below for the texture scale, so
    // with exactly 2 TexCoordPerUnit would be zero and its reciprocal infinite.
    const std::int32_t texels = math::TruncateToInt32(PatchSize / TerrainDetail);
    if (texels <= 2) {
        Refuse(L"a patch must hold more than two terrain texels");
    }
    // A relief mesh's vertices are counted in 16 bits, and the render cache takes at most
    // 10000 of them from one patch.
    const std::int64_t cells = math::TruncateToInt32(PatchSize / ReliefDetail);
    // The 64-bit type keeps the square from overflowing. The defaults give 32 cells and 33 * 33 =
    // 1089 vertices; 99 cells, or 10000 vertices, is the most accepted.
    if ((cells + 1) * (cells + 1) > 10000) {
        Refuse(L"a relief patch would hold more than 10000 vertices");
    }

    const float half = MapSize / 2.0f;
    MapBox.SetFromCorners(math::vec3(-half, MinHeight, -half), math::vec3(half, MaxHeight, half));
    SetSampleBorder(1);
    TexelsPerPatch = texels;
    TexelSize = 1.0f / static_cast<float>(texels);
    TexCoordPerUnit = static_cast<float>(texels - 2) / (PatchSize * static_cast<float>(texels));
    UnitsPerTexCoord = 1.0f / TexCoordPerUnit;
    UnitsPerTexel = UnitsPerTexCoord * TexelSize * 0.5f - UnitsPerTexCoord * TexelSize * -0.5f;
    VerticesPerSide = math::TruncateToInt32(PatchSize) + 1;
}

void MapInfo::SetSampleBorder(std::int32_t n) {
    HeightStep = static_cast<double>(MaxHeight - MinHeight) / 65535.0;
    SamplesPerSide = math::TruncateToInt32(PatchSize / ReliefDetail) + 2 * n + 1;
    SamplesPerPatch = SamplesPerSide * SamplesPerSide;
    SampleBorder = n;
    InvReliefDetail = 1.0f / ReliefDetail;
    HeightScale = 65535.0 / static_cast<double>(MaxHeight - MinHeight);
    // Must come after HeightScale, by which HeightToCode multiplies: with the defaults, sea level
    // 0 gives 100 * 327.675 = 32767.5, cut to 32767.
    SeaLevelCode = HeightToCode(SeaLevel);
}

std::uint16_t MapInfo::HeightToCode(float height) const {
    if (height > MaxHeight) {
        return 65535;
    }
    if (!(height >= MinHeight)) {  // NaN too
        return 0;
    }
    const double code = static_cast<double>(height - MinHeight) * HeightScale;
    return static_cast<std::uint16_t>(std::min(code, 65535.0));
}

}  // namespace map
