/*
 * Blends the four patch values around a point, reading the map settings anew on each call so the
 * table is checked against the current grid.
 */
#include "GameComponents/map/DistanceModifier.h"

#include <algorithm>

#include "BaseComponents/math/Truncate.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/ReliefGrid.h"

namespace map {

float DistanceModifier::GetValue(const math::vec3& point) const {
    const MapInfo& info = MapInfo::Instance();
    const std::int32_t n = math::TruncateToInt32(info.MapSize / info.PatchSize);
    // A table stored for other settings would be read past its end.
    if (n <= 0 || Data.GetSize() != n * n) {
        return 0.0f;
    }
    // The map is centred on the origin; the shift puts patch centres on whole numbers: size 512
    // and patch 32 give offset 240, so x = -240 gives fx = 0.
    const float offset = info.MapSize * 0.5f - info.PatchSize * 0.5f;
    const float fx = (point.x + offset) / info.PatchSize;
    const float fz = (point.z + offset) / info.PatchSize;
    const auto index = [n](float f) { return std::clamp(math::TruncateToInt32(f), 0, n - 1); };
    const std::int32_t i0 = index(fx);
    const std::int32_t j0 = index(fz);
    // Past the last centre both indices meet, so the edge value holds: with n = 16, fx = 15.3
    // gives 15 twice.
    const std::int32_t i1 = index(fx + 1.0f);
    const std::int32_t j1 = index(fz + 1.0f);
    const float tx = std::clamp(fx - static_cast<float>(i0), 0.0f, 1.0f);
    const float tz = std::clamp(fz - static_cast<float>(j0), 0.0f, 1.0f);
    const float* v = Data.GetData();
    return Bilinear(v[i0 + j0 * n], v[i1 + j0 * n], v[i0 + j1 * n], v[i1 + j1 * n], tx, tz);
}

}  // namespace map
