/*
 * Derives a patch's cell count from the map parameters and sizes its sample arrays to match.
 */
#include "GameComponents/map/HeightMap.h"

#include "GameComponents/map/MapInfo.h"

namespace map {

std::int32_t HeightMap::CellsPerSide(const MapInfo& info) {
    // With 35 samples and a border of 1, 35 - 2 - 1 gives 32 cells.
    return info.SamplesPerSide - 2 * info.SampleBorder - 1;
}

void HeightMap::Resize(const MapInfo& info) {
    const auto samples = static_cast<std::uint32_t>(info.SamplesPerPatch);
    const auto inner = static_cast<std::uint32_t>(CellsPerSide(info) + 1);
    Data.Resize(samples);
    ReliefVariance.Resize(inner * inner);
    Water.WaterMap.Resize(samples);
    Water.WaterSplitInfo.Resize(samples);
}

}  // namespace map
