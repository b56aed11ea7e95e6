/*
 * Turns positions on a relief patch into array indices and heights, for two kinds of storage.
 * ReliefGrid decodes and blends the bordered height codes. GridLookup and ClampedGridHeight read
 * the precomputed float grid: Adopt records the size and limits that HeightAt compares on its fast
 * path, and whatever that path turns down goes to ClampedGridHeight. Adopt has to run again
 * whenever the array is resized or freed.
 */
#include "GameComponents/map/ReliefGrid.h"

#include <algorithm>
#include <cmath>

namespace map {

ReliefGrid::ReliefGrid(const MapInfo& info)
    : Info(info), Cells(HeightMap::CellsPerSide(info)), Row(info.SamplesPerSide), Detail(info.ReliefDetail) {}

ReliefGrid::Corner ReliefGrid::GetCorner(std::int32_t number) const {
    const Corner corners[4] = {{0, Cells}, {Cells, Cells}, {0, 0}, {Cells, 0}};
    return corners[number];
}

bool ReliefGrid::Fits(const HeightMap& heights) const {
    const std::int32_t inner = (Cells + 1) * (Cells + 1);
    return Cells > 0 && heights.Data.GetSize() == Info.SamplesPerPatch &&
           heights.ReliefVariance.GetSize() == inner &&
           heights.Water.WaterMap.GetSize() == Info.SamplesPerPatch &&
           heights.Water.WaterSplitInfo.GetSize() == Info.SamplesPerPatch;
}

float ReliefGrid::Bilinear(const std::uint16_t* data, float x, float z) const {
    // The cell below the point, within the border; a point beyond it reads the border's edge.
    const auto cell = [this](float v, float& fraction) {
        const float below = std::floor(v / Detail);
        // Stopping at Cells keeps i + 1 on the last border sample. With Detail 2 and 32 cells, v =
        // 5 gives cell 2, fraction 0.5, while v = 100 gives cell 32, fraction 1. A non-finite
        // quotient becomes 0, since casting it to an integer is undefined.
        const float i = std::clamp(std::isfinite(below) ? below : 0.0f, -1.0f, static_cast<float>(Cells));
        fraction = std::clamp((v - i * Detail) / Detail, 0.0f, 1.0f);
        return static_cast<std::int32_t>(i);
    };
    float fx = 0.0f;
    float fz = 0.0f;
    const std::int32_t i = cell(x, fx);
    const std::int32_t j = cell(z, fz);
    return map::Bilinear(Height(data, i, j), Height(data, i + 1, j), Height(data, i, j + 1),
                         Height(data, i + 1, j + 1), fx, fz);
}

[[gnu::noinline]] bool ClampedGridHeight(const common::SimpleArray<float>& heights, float x, float z,
                                         float& height) {
    const MapInfo& info = MapInfo::Instance();
    const std::int32_t width = info.VerticesPerSide;
    const auto size = static_cast<std::uint32_t>(heights.GetSize());
    // Emptiness is tested separately because a width of zero would match an empty array.
    if (size == 0 || size != static_cast<std::uint32_t>(width * width)) {
        return false;
    }
    const float* grid = heights.GetData();
    std::int32_t i00 = 0, i10 = 0, i01 = 0, i11 = 0;
    float fx = 0.0f;
    float fz = 0.0f;
    info.GetGridCorners(x, z, i00, i10, i01, i11, fx, fz);
    height = Bilinear(grid[i00], grid[i10], grid[i01], grid[i11], fx, fz);
    return true;
}

void GridLookup::Adopt(const common::SimpleArray<float>& heights) {
    const std::int32_t width = MapInfo::Instance().VerticesPerSide;
    const auto count = static_cast<std::uint32_t>(width * width);
    if (width < 1 || static_cast<std::uint32_t>(heights.GetSize()) != count) {
        *this = GridLookup();
        return;
    }
    Count = count;
    Side = width;
    // For a side of 65 this holds the bits of 64.0f, so a passing coordinate truncates to 63 at
    // most and its right neighbour exists.
    LastBits = std::bit_cast<std::uint32_t>(static_cast<float>(width - 1));
}

}  // namespace map
