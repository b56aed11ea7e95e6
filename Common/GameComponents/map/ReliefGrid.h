#pragma once
// The sample geometry of relief patches under the current map parameters: n x n cells, rows
// of w = n + 3 samples with a border of one, ReliefDetail units apart. Taken afresh by every
// patch operation, since the parameters change when a map loads.

#include <cstdint>

#include "BaseComponents/SimpleArray.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/map/HeightMap.h"
#include "GameComponents/map/MapInfo.h"

namespace map {

class ReliefGrid {
public:
    // The patch corners by number, as sample positions: 0 (0, n), 1 (n, n), 2 (0, 0), 3 (n, 0).
    struct Corner {
        std::int32_t X;
        std::int32_t Z;
    };

    // The corners of the two roots of a tree: hypotenuse start, apex, hypotenuse end.
    static constexpr std::int32_t RootCorners[2][3] = {{3, 2, 0}, {0, 1, 3}};

    explicit ReliefGrid(const MapInfo& info = MapInfo::Instance());

    std::int32_t SampleIndex(std::int32_t x, std::int32_t z) const { return (z + 1) * Row + (x + 1); }
    std::int32_t InnerIndex(std::int32_t x, std::int32_t z) const { return z * (Cells + 1) + x; }
    Corner GetCorner(std::int32_t number) const;
    // Whether every array has the size these parameters give (the patch holds samples).
    bool Fits(const HeightMap& heights) const;
    bool UnderWater(std::uint16_t code) const { return Info.SeaLevelCode >= code; }
    float Decode(std::uint16_t code) const { return Info.CodeToHeight(code); }
    float Height(const std::uint16_t* data, std::int32_t x, std::int32_t z) const {
        return Decode(data[SampleIndex(x, z)]);
    }
    // Patch-local position of a sample, at height y.
    math::vec3 Local(std::int32_t x, float y, std::int32_t z) const {
        return math::vec3(static_cast<float>(x) * Detail, y, static_cast<float>(z) * Detail);
    }
    // Bilinear height at patch-local (x, z); sample indices are clamped to the bordered range,
    // so that points off the patch read its border instead of memory beyond it.
    float Bilinear(const std::uint16_t* data, float x, float z) const;

    const MapInfo& Info;
    std::int32_t Cells;  // n
    std::int32_t Row;    // w
    float Detail;
};

// h00 + (h10 - h00) fx, likewise on the far row, then between the rows by fz.
inline float Bilinear(float h00, float h10, float h01, float h11, float fx, float fz) {
    const float a = h00 + (h10 - h00) * fx;
    const float b = h01 + (h11 - h01) * fx;
    return a + (b - a) * fz;
}

// The height of a precomputed grid (VerticesPerSide squared heights, one unit apart) at
// patch-local (x, z), clamped to the grid; false for a grid of any other size. The relief patch
// and the map's ground store both read their grids through this, so they agree to the bit.
inline bool PrecomputedHeightAt(const common::SimpleArray<float>& heights, float x, float z, float& height,
                                const MapInfo& info = MapInfo::Instance()) {
    const std::int32_t width = info.VerticesPerSide;
    const std::int32_t size = heights.GetSize();
    if (size == 0 || size != width * width) {
        return false;
    }
    const float* grid = heights.GetData();
    // Short of the last grid line on both axes no index needs clamping: the plain lookup, with
    // the same values the clamped one gives there. Units ask here every step.
    const auto last = static_cast<float>(width - 1);
    if (x >= 0.0f && x < last && z >= 0.0f && z < last) {
        const auto x0 = static_cast<std::int32_t>(x);
        const auto z0 = static_cast<std::int32_t>(z);
        const float* cell = grid + x0 + z0 * width;
        height = Bilinear(cell[0], cell[1], cell[width], cell[width + 1], x - static_cast<float>(x0),
                          z - static_cast<float>(z0));
        return true;
    }
    std::int32_t i00 = 0, i10 = 0, i01 = 0, i11 = 0;
    float fx = 0.0f;
    float fz = 0.0f;
    info.GetGridCorners(x, z, i00, i10, i01, i11, fx, fz);
    height = Bilinear(grid[i00], grid[i10], grid[i01], grid[i11], fx, fz);
    return true;
}

}  // namespace map
