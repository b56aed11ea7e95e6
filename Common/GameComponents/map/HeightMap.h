#pragma once
// A relief patch's sample arrays: the 16-bit height codes of an n x n cell patch with a border
// of one sample (w = n + 3 samples a row), the relief variance per inner sample and the two
// water bytes per sample. Sample (x, z), x and z from -1 to n + 1, lies at (z + 1) w + (x + 1);
// the variance of inner sample (x, z) at z (n + 1) + x.

#include <cstdint>

#include "BaseComponents/SimpleArray.h"

namespace map {

class MapInfo;

struct HeightMap {
    struct WaterVariance {
        common::SimpleArray<std::uint8_t> WaterMap;        // 1 where the sample is under water
        common::SimpleArray<std::uint8_t> WaterSplitInfo;  // 1 where the water mesh must split
    };

    // Sizes every array for the parameters; an array already of its size keeps its contents,
    // the others start zeroed.
    void Resize(const MapInfo& info);
    // The sizes the parameters give: inner samples per side n + 1, samples per row w.
    static std::int32_t CellsPerSide(const MapInfo& info);

    common::SimpleArray<std::uint16_t> Data;
    common::SimpleArray<std::uint8_t> ReliefVariance;
    WaterVariance Water;
};

}  // namespace map
