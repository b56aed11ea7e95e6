/*
 * Answers height, terrain and hit-point queries for one relief patch. Height queries work in
 * patch-local x and z, found by subtracting Origin: they descend the two triangle trees over the
 * height codes, and GetBaseHeight falls back to a downward ray against the Relief mesh. Ground
 * height and terrain type then weigh that base against the spline height and, for terrain type,
 * the sea level. Ray and segment queries gather candidate hits from ground, spline meshes and sea
 * plane in Nearest, with the mode choosing which sources take part. The queries are const and
 * write their answers through reference parameters.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "BaseComponents/Log.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/MeshPicking.h"
#include "BaseComponents/math/Plane.h"
#include "BaseComponents/math/Polygon2D.h"
#include "BaseComponents/math/Triangle.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/ReliefGrid.h"
#include "GameComponents/map/ReliefPatch.h"
#include "GameComponents/map/TerrainLayer.h"
#include "GameComponents/map/TerrainType.h"

namespace map {

namespace {

using math::vec2;
using math::vec3;

// Start height of the fallback ray in GetBaseHeight. The ray only travels down, so relief above
// this height would not be found by it.
constexpr float kProbeHeight = 1000.0f;

// The height where the vertical line through p meets the triangle, when it meets it inside.
bool VerticalHit(const vec3& a, const vec3& b, const vec3& c, const vec2& p, float& height) {
    vec3 hit;
    const math::segment line(vec3(p.x, 0.0f, p.y), vec3(p.x, 1.0f, p.y));
    if (!math::plane(a, math::Cross(b - a, c - a)).IntersectLine(hit, line) ||
        !math::PointInTriangle(hit, a, b, c)) {
        return false;
    }
    height = hit.y;
    return true;
}

// The descent of GetBaseHeight: the first leaf (left before right) whose triangle holds the
// point, or the node itself when its children both miss.
bool TreeHeight(const ReliefGrid& grid, const std::uint16_t* data, const TriangleNode* node,
                ReliefGrid::Corner s, ReliefGrid::Corner a, ReliefGrid::Corner e, const vec2& p,
                float& height) {
    // Plan position of a grid corner. The second component of the vec2 holds z, matching how p is
    // built in FindTreeHeight.
    const auto flat = [&](ReliefGrid::Corner c) {
        return vec2(static_cast<float>(c.X) * grid.Detail, static_cast<float>(c.Z) * grid.Detail);
    };
    if (!math::PointInTriangle2D(p, flat(s), flat(a), flat(e))) {
        return false;
    }
    if (!node->IsLeaf()) {
        // A node is split at the midpoint of its s-e edge, and m becomes the middle corner of both
        // children. With s (0,0), a (8,0), e (8,8), m is (4,4): the left child is
        // (8,0),(4,4),(0,0) and the right child (8,8),(4,4),(8,0). The corner order passed down
        // must match the order used when the tree was built, or nodes and triangles no longer
        // correspond.
        const ReliefGrid::Corner m{(s.X + e.X) >> 1, (s.Z + e.Z) >> 1};
        if (TreeHeight(grid, data, node->LeftChild, a, m, s, p, height) ||
            TreeHeight(grid, data, node->RightChild, e, m, a, p, height)) {
            return true;
        }
    }
    const auto at = [&](ReliefGrid::Corner c) { return grid.Local(c.X, grid.Height(data, c.X, c.Z), c.Z); };
    return VerticalHit(at(s), at(a), at(e), p, height);
}

// The hits of one query in the order of preference (relief, spline meshes, sea): a later hit
// replaces the one held unless it lies farther from the start by more than the tolerance.
struct Nearest {
    explicit Nearest(const vec3& from) : From(from) {}
    void Offer(const vec3& p) {
        // Both distances are squared, so the tolerance applies to squared lengths. Offers must be
        // made in the order of preference, since a near tie goes to the latest one.
        if (!Found || !(math::DistanceSq(p, From) > math::DistanceSq(Hit, From) + math::Epsilon)) {
            Hit = p;
            Found = true;
        }
    }
    // Leaves hit untouched when nothing was offered, so a caller's value survives a miss.
    bool Give(vec3& hit) const {
        if (Found) {
            hit = Hit;
        }
        return Found;
    }
    vec3 From;
    vec3 Hit;
    bool Found = false;
};

// Where the segment meets the grid's triangle, inside it.
bool SegmentTriangle(const math::segment& s, const vec3& a, const vec3& b, const vec3& c, vec3& hit) {
    // hit may already be overwritten when the second test fails, so its value counts only when the
    // result is true.
    return math::plane(a, math::Cross(b - a, c - a)).IntersectSegment(hit, s) &&
           math::PointInTriangle(hit, a, b, c);
}

}  // namespace

// Fails without touching height when there are no trees or the height codes do not fit the grid;
// the fit is checked before the raw data is indexed. A point held by both root triangles is
// answered by the first.
bool ReliefPatch::FindTreeHeight(float x, float z, float& height) const {
    const ReliefGrid grid;
    if (!HasTrees() || !grid.Fits(Heights)) {
        return false;
    }
    const vec2 p(x - Origin.x, z - Origin.z);
    for (std::int32_t r = 0; r < 2; ++r) {
        const auto& c = ReliefGrid::RootCorners[r];
        if (TreeHeight(grid, Heights.Data.GetData(), ReliefRoots[r], grid.GetCorner(c[0]),
                       grid.GetCorner(c[1]), grid.GetCorner(c[2]), p, height)) {
            return true;
        }
    }
    return false;
}

// Only x and z of position matter. Both a patch without trees and a miss in the trees write a log
// line and then go on to the mesh, so false means that the mesh was missed as well.
bool ReliefPatch::GetBaseHeight(const vec3& position, float& height) const {
    if (!HasTrees()) {
        debug::WriteLogLine(L"ReliefPatch::GetBaseHeight used on non editing patch");
    } else if (FindTreeHeight(position.x, position.z, height)) {
        return true;
    } else {
        debug::WriteLogLine(L"ReleifPatch::GetBaseHeight Not found intersect with triangles");
    }
    vec3 hit;
    const math::ray down(vec3(position.x, kProbeHeight, position.z), math::AxisNegY, math::AsGiven);
    if (!math::IntersectRayMesh(hit, Relief, down)) {
        return false;
    }
    height = hit.y;
    return true;
}

// Tree lookup only, with no mesh fallback and no logging. A miss returns 0, which a caller cannot
// tell from ground at height 0; use GetBaseHeight where that matters.
float ReliefPatch::GetMeshHeight(float x, float z) const {
    float height = 0.0f;
    return FindTreeHeight(x, z, height) ? height : 0.0f;
}

bool ReliefPatch::GetPrecomputedHeight(const vec3& position, float& height) const {
    return PrecomputedLookup.HeightAt(PrecomputedHeights, position.x - Origin.x, position.z - Origin.z, height);
}

// The higher of base and spline wins: base 3 with spline 5 gives 5, with spline 2 gives 3. A
// spline without base ground under it does not count, and the result is then false.
bool ReliefPatch::GetGroundHeight(const vec3& position, float& height) const {
    float base = 0.0f;
    if (!GetBaseHeight(position, base)) {
        return false;
    }
    float spline = 0.0f;
    height = GetSplineHeight(position, spline) ? std::max(base, spline) : base;
    return true;
}

void ReliefPatch::GetHeightRange(float& minHeight, float& maxHeight) const {
    const MapInfo& info = MapInfo::Instance();
    // An empty array has no smallest or largest element to dereference below.
    if (Heights.Data.GetSize() == 0) {
        minHeight = maxHeight = 0.0f;
        return;
    }
    // The extremes are taken on the raw codes and converted afterwards, which needs CodeToHeight
    // to grow with the code.
    const auto [low, high] = std::minmax_element(Heights.Data.begin(), Heights.Data.end());
    minHeight = info.CodeToHeight(*low);
    // The top is raised to the sea level plus a margin, while the bottom stays at the lowest
    // ground. Heights from 2 to 7 with the sea at 10 give a range of 2 to 15.
    maxHeight = std::max(info.SeaLevel, info.CodeToHeight(*high)) + 5.0f;
}

void ReliefPatch::GetCellInfo(float x, float z, float halfSize, float& minHeight, float& maxHeight,
                              vec3& normal, float& waterDepth, std::int32_t& terrainType) const {
    enum { P0, P1, C, P3, P4 };
    vec3 points[5] = {{x - halfSize, 0.0f, z - halfSize}, {x + halfSize, 0.0f, z - halfSize},
                      {x, 0.0f, z}, {x - halfSize, 0.0f, z + halfSize},
                      {x + halfSize, 0.0f, z + halfSize}};
    bool found[5] = {};
    // The limits start inverted, so if no sample finds ground the minimum stays above the maximum
    // and both are reset to 0 below.
    minHeight = math::MaxFloat;
    maxHeight = -math::MaxFloat;
    for (int i = 0; i < 5; ++i) {
        // The position and the output share memory here. This works because GetGroundHeight writes
        // height only after its last read of position.
        found[i] = GetGroundHeight(points[i], points[i].y);
        if (found[i]) {
            minHeight = std::min(minHeight, points[i].y);
            maxHeight = std::max(maxHeight, points[i].y);
        }
    }
    if (minHeight > maxHeight) {
        minHeight = maxHeight = 0.0f;
    }
    // The edges run round the cell in one direction, so the four cross products agree in pointing
    // up. On flat ground with halfSize 1, the first fan crosses (1,0,1) with (2,0,0) and gets a y
    // of 2.
    const int fans[4][2] = {{P0, P1}, {P1, P4}, {P4, P3}, {P3, P0}};
    vec3 sum(0.0f, 0.0f, 0.0f);
    bool any = false;
    for (const auto& fan : fans) {
        if (found[fan[0]] && found[fan[1]] && found[C]) {
            const vec3& first = points[fan[0]];
            // Each triangle is normalized before summing, so a steep one, with its larger area,
            // weighs no more than a flat one.
            sum += math::Normalize(math::Cross(points[C] - first, points[fan[1]] - first));
            any = true;
        }
    }
    normal = any ? math::Normalize(sum) : math::AxisY;
    // Depth is measured from the middle of the sampled range: sea 10 with ground from 4 to 8 gives
    // 4, and ground above the sea gives 0.
    waterDepth = std::max(0.0f, MapInfo::Instance().SeaLevel - (minHeight + maxHeight) / 2.0f);
    terrainType = GetTerrainType(vec3(x, 0.0f, z));
}

std::int32_t ReliefPatch::GetTerrainType(const vec3& position) const {
    float base = 0.0f;
    if (Heights.Data.GetSize() == 0 || !GetBaseHeight(position, base)) {
        return TerrainNoPasaran;
    }
    // The result of GetSplineHeight is ignored. If spline keeps this lowest value, the maximum
    // below is the base and the spline branch is not taken.
    float spline = -math::MaxFloat;
    GetSplineHeight(position, spline);
    // The comparison is strict, so ground exactly at sea level is land. Likewise, a spline level
    // with the base leaves the choice to the terrain layer.
    if (MapInfo::Instance().SeaLevel > std::max(base, spline)) {
        return TerrainWater;
    }
    if (spline > base) {
        return Modifiers.GetTerrainId(position);
    }
    const TerrainLayer* layer = GameMap::Instance().Layers.FindLayer(TerrainMap.GetLayerIdAt(position - Origin));
    return layer != nullptr ? layer->TerrainId : TerrainNoPasaran;
}

// Returns -1 when the heights do not fit the grid or the ground lies under the sea. The height is
// interpolated bilinearly from the grid, without the tree descent or spline heights that
// GetTerrainType uses.
std::int32_t ReliefPatch::GetLayerIdAt(const vec3& position) const {
    const ReliefGrid grid;
    if (!grid.Fits(Heights)) {
        return -1;
    }
    const vec3 local = position - Origin;
    if (grid.Bilinear(Heights.Data.GetData(), local.x, local.z) < grid.Info.SeaLevel) {
        return -1;
    }
    return TerrainMap.GetLayerIdAt(local);
}

bool ReliefPatch::IntersectRayInLeaf(const math::box& leaf, const math::ray& r, vec3& hit,
                                     std::int32_t mode) const {
    const vec3& h = leaf.Size;
    // Long enough to reach the leaf and pass through it: the distance to its centre along the ray
    // plus the squared length of its half extents. A centre 20 away with half extents (4,4,4)
    // gives 20 + 48 = 68.
    const float t = std::abs(math::Dot(leaf.Origin - r.Origin, r.Direction)) + h.x * h.x + h.y * h.y + h.z * h.z;
    return IntersectSegmentInLeaf(leaf, math::segment(r.Origin, r.At(t)), hit, mode);
}

bool ReliefPatch::IntersectSegmentInLeaf(const math::box& leaf, const math::segment& s, vec3& hit,
                                         std::int32_t mode) const {
    Nearest nearest(s.Start);
    vec3 p;
    // With precomputed heights, the grid alone stands for the ground and the spline meshes are not
    // tested. QueryRelief still goes to the mesh, where hits are bound by the segment and not by
    // the leaf box.
    if (mode != QuerySea && PrecomputedHeights.GetSize() != 0 && mode != QueryRelief) {
        if (MarchGrid(leaf, s, p)) {
            nearest.Offer(p);
        }
    } else if (mode != QuerySea) {
        const vec3 d = s.End - s.Start;
        const float lengthSq = math::Dot(d, d);
        const math::ray r(s.Start, d);
        // Spline meshes are held to the segment as the relief is: a hit past its end is no hit
        // of the segment.
        const auto within = [&](const vec3& q) {
            // The projection on d is a fraction of the segment, 0 at the start and 1 at the end.
            // With d (10,0,0), a hit 12 along x gives 1.2 and is dropped. The length test comes
            // first to avoid dividing by zero.
            return lengthSq > 0.0f && math::Dot(q - s.Start, d) / lengthSq <= 1.0f + math::Epsilon;
        };
        if (math::IntersectRayMesh(p, Relief, r) && within(p)) {
            nearest.Offer(p);
        }
        if (mode != QueryRelief && Modifiers.IntersectRay(r, p) && within(p)) {
            nearest.Offer(p);
        }
    }
    if ((mode == QueryAll || mode == QuerySea) && HasOcean) {
        const math::plane plane(Origin + vec3(0.0f, MapInfo::Instance().SeaLevel, 0.0f), math::AxisY, math::AsGiven);
        // The sea plane is unbounded, so the hit is held to the leaf's x-z extent, with Origin as
        // the centre and Size as the half extents. Height is not checked.
        if (plane.IntersectSegment(p, s) && std::abs(p.x - leaf.Origin.x) <= leaf.Size.x + math::Epsilon &&
            std::abs(p.z - leaf.Origin.z) <= leaf.Size.z + math::Epsilon) {
            nearest.Offer(p);
        }
    }
    return nearest.Give(hit);
}

// Covers the whole patch and always uses the meshes, even when precomputed heights exist.
bool ReliefPatch::IntersectRay(const math::ray& r, vec3& hit, std::int32_t mode) const {
    Nearest nearest(r.Origin);
    vec3 p;
    if (mode != QuerySea && math::IntersectRayMesh(p, Relief, r)) {
        nearest.Offer(p);
    }
    if ((mode == QueryAll || mode == QueryLand) && Modifiers.IntersectRay(r, p)) {
        nearest.Offer(p);
    }
    if ((mode == QueryAll || mode == QuerySea) && HasOcean) {
        const MapInfo& info = MapInfo::Instance();
        const math::plane plane(Origin + vec3(0.0f, info.SeaLevel, 0.0f), math::AxisY, math::AsGiven);
        // Here Origin is the low corner of the patch, so the range runs from it to Origin plus
        // PatchSize. The tolerance keeps hits on the border.
        const auto inside = [&](float v, float origin) {
            return v >= origin - math::Epsilon && v <= origin + info.PatchSize + math::Epsilon;
        };
        if (plane.IntersectRay(p, r) && inside(p.x, Origin.x) && inside(p.z, Origin.z)) {
            nearest.Offer(p);
        }
    }
    return nearest.Give(hit);
}

bool ReliefPatch::IntersectSegment(const math::segment& s, vec3& hit, std::int32_t mode) const {
    const vec3 d = s.End - s.Start;
    const float lengthSq = math::Dot(d, d);
    vec3 p;
    // Only the hit that IntersectRay prefers is checked against the segment's end. A zero-length
    // segment has no direction and is reported as a miss, and hit is written only on success.
    if (lengthSq == 0.0f || !IntersectRay(math::ray(s.Start, d), p, mode) ||
        math::Dot(p - s.Start, d) / lengthSq > 1.0f + math::Epsilon) {
        return false;
    }
    hit = p;
    return true;
}

bool ReliefPatch::MarchGrid(const math::box& leaf, const math::segment& s, vec3& hit) const {
    const MapInfo& info = MapInfo::Instance();
    const std::int32_t width = info.VerticesPerSide;
    const std::int32_t cells = width - 1;
    // The walk indexes the array by x + z * width, so the size must match exactly.
    if (cells < 1 || PrecomputedHeights.GetSize() != width * width) {
        return false;
    }
    math::segment clipped = s;
    if (!leaf.ClipSegment(clipped)) {
        return false;
    }
    // In patch-local space one cell is one unit wide, so the floor of a coordinate is its cell
    // index. Hits get Origin added back before they are returned.
    const math::segment local(clipped.Start - Origin, clipped.End - Origin);
    const float* grid = PrecomputedHeights.GetData();
    const auto corner = [&](std::int32_t x, std::int32_t z) {
        return vec3(static_cast<float>(x), grid[x + z * width], static_cast<float>(z));
    };
    // The nearer of the hits on the cell's two triangles.
    const auto testCell = [&](std::int32_t x, std::int32_t z, vec3& out) {
        if (x < 0 || z < 0 || x >= cells || z >= cells) {
            return false;
        }
        const vec3 p00 = corner(x, z);
        const vec3 p10 = corner(x + 1, z);
        const vec3 p11 = corner(x + 1, z + 1);
        const vec3 p01 = corner(x, z + 1);
        vec3 first;
        vec3 second;
        // The cell is split along the p00-p11 diagonal. Each of first and second is read only if
        // its own test succeeded.
        const bool a = SegmentTriangle(local, p00, p10, p11, first);
        const bool b = SegmentTriangle(local, p00, p11, p01, second);
        if (!a && !b) {
            return false;
        }
        out = a && (!b || math::DistanceSq(first, local.Start) <= math::DistanceSq(second, local.Start))
                  ? first
                  : second;
        return true;
    };
    // Every cell the segment's x-z projection passes through, in order: a walk that advanced
    // one axis per step by a rounded slope would step past cells the segment crosses at a
    // corner and miss the ground there.
    const vec3 d = local.End - local.Start;
    const auto cellOf = [](float v) {
        // Floor, unlike a plain cast, sends -0.5 to cell -1 and not to 0. The clamp keeps the
        // conversion within the integer range and bounds the number of steps.
        const float f = std::floor(v);
        return static_cast<std::int32_t>(std::clamp(f, -2.0f, 1e6f));
    };
    std::int32_t x = cellOf(local.Start.x);
    std::int32_t z = cellOf(local.Start.z);
    const std::int32_t endX = cellOf(local.End.x);
    const std::int32_t endZ = cellOf(local.End.z);
    // A point on the far border belongs to the last cell.
    const auto clampCell = [cells](std::int32_t v) { return std::clamp(v, 0, cells - 1); };
    vec3 found;
    // A nearly vertical segment is treated as staying in one cell, which also ensures that at
    // least one axis moves in the walk below.
    if (std::abs(d.x) < 0.0001f && std::abs(d.z) < 0.0001f) {
        if (!testCell(clampCell(x), clampCell(z), found)) {
            return false;
        }
        hit = found + Origin;
        return true;
    }
    const float inf = std::numeric_limits<float>::infinity();
    const std::int32_t stepX = d.x > 0.0f ? 1 : d.x < 0.0f ? -1 : 0;
    const std::int32_t stepZ = d.z > 0.0f ? 1 : d.z < 0.0f ? -1 : 0;
    // Fraction of the segment at which it first crosses a cell border on this axis. From 2.25 with
    // a delta of 3, the border at 3 is reached at 0.25, and further ones follow every 1/3. An axis
    // that does not move gets infinity, so the other one is chosen.
    const auto boundary = [](std::int32_t cell, std::int32_t step, float start, float delta) {
        if (step == 0) {
            return std::numeric_limits<float>::infinity();
        }
        return (static_cast<float>(step > 0 ? cell + 1 : cell) - start) / delta;
    };
    float nextX = boundary(x, stepX, local.Start.x, d.x);
    float nextZ = boundary(z, stepZ, local.Start.z, d.z);
    const float deltaX = stepX != 0 ? 1.0f / std::abs(d.x) : inf;
    const float deltaZ = stepZ != 0 ? 1.0f / std::abs(d.z) : inf;
    // Each step moves one cell on one axis, so the count is the sum of both distances. From cell
    // (2,3) to (5,1) that is 5 steps and 6 cells visited.
    std::int32_t steps = std::abs(endX - x) + std::abs(endZ - z);
    std::int32_t testedX = -1;
    std::int32_t testedZ = -1;
    for (;;) {
        const std::int32_t cx = clampCell(x);
        const std::int32_t cz = clampCell(z);
        // Cells outside the grid are clamped to its edge, so successive steps can name the same
        // cell; it is tested once. The starting -1 matches no clamped cell. Cells come in order
        // along the segment, so the first hit ends the walk.
        if ((cx != testedX || cz != testedZ) && testCell(cx, cz, found)) {
            hit = found + Origin;
            return true;
        }
        testedX = cx;
        testedZ = cz;
        // Checked after the test, so the end cell is tested too, even when the count starts at 0.
        if (steps-- <= 0) {
            return false;
        }
        // The axis whose border comes first advances. On a tie z goes first and x follows, so a
        // crossing exactly at a corner also visits one side cell.
        if (nextX < nextZ) {
            x += stepX;
            nextX += deltaX;
        } else {
            z += stepZ;
            nextZ += deltaZ;
        }
    }
}

}  // namespace map
