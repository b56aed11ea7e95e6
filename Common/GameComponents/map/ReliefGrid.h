#pragma once
// The sample geometry of relief patches under the current map parameters: n x n cells, rows
// of w = n + 3 samples with a border of one, ReliefDetail units apart. Taken afresh by every
// patch operation, since the parameters change when a map loads.

#include <bit>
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

// The precomputed grid's height anywhere, indices clamped to it, for a grid of this map's
// size; false for one of any other. Out of line, so that the fast query saves no registers
// for it.
bool ClampedGridHeight(const common::SimpleArray<float>& heights, float x, float z, float& height);

// What the fast height query knows of a precomputed grid (VerticesPerSide squared heights, one
// unit apart), fixed where the grid is made, loaded or dropped: its element count (NoGrid
// without one, so that one compare with the array's size checks both), its side, and the bits
// of the float of its last line, under which the bits of a coordinate lie exactly when
// 0 <= coordinate < last line (negative zero and NaN above). The relief patch and the map's
// ground store both read their grids through it, so they agree to the bit.
class GridLookup {
public:
    static constexpr std::uint32_t NoGrid = 0xFFFFFFFFu;

    // Describes `heights` when it fits this map's grid, else no grid.
    void Adopt(const common::SimpleArray<float>& heights);
    bool HasGrid() const { return Count != NoGrid; }
    // The height at grid-local (x, z). A grid this lookup adopted and a point short of its last
    // lines on both axes: no index needs clamping and no map parameter is read (units ask every
    // step); anything else goes the clamped way, which answers alike.
    bool HeightAt(const common::SimpleArray<float>& heights, float x, float z, float& height) const {
        const auto size = static_cast<std::uint32_t>(heights.GetSize());
        if (size == Count && std::bit_cast<std::uint32_t>(x) < LastBits && std::bit_cast<std::uint32_t>(z) < LastBits) {
            const auto x0 = static_cast<std::int32_t>(x);
            const auto z0 = static_cast<std::int32_t>(z);
            const float* cell = heights.GetData() + x0 + z0 * Side;
            height = Bilinear(cell[0], cell[1], cell[Side], cell[Side + 1], x - static_cast<float>(x0),
                              z - static_cast<float>(z0));
            return true;
        }
        return ClampedGridHeight(heights, x, z, height);
    }

private:
    std::uint32_t Count = NoGrid;
    std::int32_t Side = 0;
    std::uint32_t LastBits = 0;
};

}  // namespace map
