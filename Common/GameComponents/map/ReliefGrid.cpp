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

}  // namespace map
