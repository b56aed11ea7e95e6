// The segment trace of the path grid: every cell stands for a small plane through its centre
// with its ground normal, and the sea is the plane y = SeaLevel. The walk visits the cells under
// the segment's horizontal projection from its start cell to its end cell, 4-connected, each
// once, and stops at the first hit.

#include <cmath>
#include <cstdint>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Plane.h"
#include "BaseComponents/math/Truncate.h"
#include "GameComponents/map/GridMap.h"
#include "GameComponents/map/MapInfo.h"

namespace map {

namespace {

// Below this a normalised horizontal component counts as no movement along its axis.
constexpr float kStill = 0.0001f;

std::int32_t TowardEnd(std::int32_t index, std::int32_t end) {
    return index < end ? 1 : (index > end ? -1 : 0);
}

// The cell walk's state along the major (faster) and minor horizontal axes.
struct Walk {
    bool majorIsX = true;
    float ratio = 1.0f;  // minor progress per major step
    float frac = 0.0f;   // minor progress accumulated
    bool pending = false;
};

// Start parameters of the walk; the seed of frac is taken from the fractional unit position.
Walk StartWalk(const math::segment& s) {
    const math::vec3 d = s.End - s.Start;
    const float length = d.Length();
    float dx = 0.0f;
    float dz = 0.0f;
    if (std::fabs(length) > math::Epsilon) {
        dx = d.x / length;
        dz = d.z / length;
    }
    Walk walk;
    walk.majorIsX = std::fabs(dx) > std::fabs(dz);
    if (std::fabs(dx) <= kStill && std::fabs(dz) <= kStill) {
        return walk;
    }
    const float major0 = walk.majorIsX ? s.Start.x : s.Start.z;
    const float minor0 = walk.majorIsX ? s.Start.z : s.Start.x;
    const float dMajor = walk.majorIsX ? dx : dz;
    const float dMinor = walk.majorIsX ? dz : dx;
    float f = major0 - std::trunc(major0);
    if (!(dMajor + kStill < 0.0f)) {
        f = 1.0f - f;
    }
    walk.frac = (minor0 - std::trunc(minor0)) + f * dMinor / std::fabs(dMajor);
    if (dMinor + kStill < 0.0f) {
        walk.frac = 1.0f - walk.frac;
    }
    walk.ratio = std::fabs(dMinor / dMajor);
    return walk;
}

}  // namespace

bool GridMap::TraceSegment(const math::segment& segment, math::vec3& hit) {
    const MapInfo& info = MapInfo::Instance();
    math::segment s = segment;
    if (!info.MapBox.ClipSegment(s)) {
        return false;
    }
    hit = math::vec3();
    if (MapSize <= 0 || Grid.CellSize <= 0) {
        return false;
    }
    const std::int32_t size = Grid.CellSize;
    const float halfCell = static_cast<float>(size) * 0.5f;
    const float half = static_cast<float>(HalfSize);
    const auto index = [half, size](float v) {
        return math::TruncateToInt32(half + v + 0.5f) / size;
    };
    std::int32_t cx = index(s.Start.x);
    std::int32_t cz = index(s.Start.z);
    const std::int32_t ex = index(s.End.x);
    const std::int32_t ez = index(s.End.z);
    Walk walk = StartWalk(s);

    // Crossing the surface over water the segment stops there, whatever the walk meets beyond
    // the crossing: the floor of shallow water in a cell walked before the crossing's (a plane
    // counts as met within its cell's bounds about its centre, which lie half a unit off the
    // cells' index borders), or after it when the walk passes beside the crossing's cell.
    math::vec3 water;
    const math::plane sea(math::vec3(0.0f, info.SeaLevel, 0.0f), math::AxisY);
    bool waterHit = sea.IntersectSegment(water, s);
    const std::int32_t wx = waterHit ? index(water.x) : 0;
    const std::int32_t wz = waterHit ? index(water.z) : 0;
    waterHit = waterHit && wx >= 0 && wz >= 0 && wx < Grid.Dimension && wz < Grid.Dimension &&
               Grid.GetStoredCell(wx, wz).WaterDepth > 0;
    const float toWater = waterHit ? math::DistanceSq(water, s.Start) : 0.0f;

    for (;;) {
        if (cx >= 0 && cz >= 0 && cx < Grid.Dimension && cz < Grid.Dimension) {
            const Cell& cell = Grid.GetStoredCell(cx, cz);
            const math::vec3 centre(
                static_cast<float>(cx * size + size / 2 - HalfSize),
                static_cast<float>(cell.MinHeight + cell.MaxHeight) * 0.005f,
                static_cast<float>(cz * size + size / 2 - HalfSize));
            if (waterHit && cx == wx && cz == wz) {
                hit = water;
                return true;
            }
            math::vec3 p;
            if (math::plane(centre, cell.Normal).IntersectSegment(p, s) &&
                std::fabs(p.x - centre.x) <= halfCell && std::fabs(p.z - centre.z) <= halfCell) {
                hit = waterHit && math::DistanceSq(p, s.Start) > toWater ? water : p;
                return true;
            }
        }
        // Every move goes one cell toward the end index, so each cell is tested once; once an
        // axis has arrived, only the other one can move.
        if (cx == ex && cz == ez) {
            hit = waterHit ? water : hit;
            return waterHit;
        }
        std::int32_t& major = walk.majorIsX ? cx : cz;
        std::int32_t& minor = walk.majorIsX ? cz : cx;
        const std::int32_t majorEnd = walk.majorIsX ? ex : ez;
        const std::int32_t minorEnd = walk.majorIsX ? ez : ex;
        if (major == majorEnd) {
            minor += TowardEnd(minor, minorEnd);
        } else if (minor == minorEnd) {
            major += TowardEnd(major, majorEnd);
        } else if (walk.pending) {
            walk.pending = false;
            major += TowardEnd(major, majorEnd);
        } else if (walk.frac >= 1.0f) {
            walk.frac = walk.frac - 1.0f + walk.ratio;
            minor += TowardEnd(minor, minorEnd);
            walk.pending = true;
        } else {
            walk.frac += walk.ratio;
            major += TowardEnd(major, majorEnd);
        }
    }
}

}  // namespace map
