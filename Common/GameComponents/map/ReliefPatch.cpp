/*
 * Keeps one square of terrain as height codes, together with what is derived from them: water
 * flags, variance and an optional precomputed height grid. Height edits decode codes through a
 * ReliefGrid built for the call, write through SetSample, and finish with one OnHeightsChanged,
 * which renews the variance, drops the precomputed grid and records the change. Layer and colour
 * work is passed on to TerrainMap, with DirtyBits and Modified updated here where an edit needs
 * it. Array sizes depend on the map parameters, so operations that index the samples first check
 * Fits or resize.
 */
#include "GameComponents/map/ReliefPatch.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <algorithm>
#include <sstream>

#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/SimpleArraySerialization.h"
#include "BaseComponents/math/Color.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Truncate.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "Engine/Renderer.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/HeightBrush.h"
#include "GameComponents/map/HeightSource.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/ReliefGrid.h"

namespace map {

namespace {

// Room for every node both trees of a patch can reach (about 2.5 n^2) with a wide margin; a
// tessellation that needs more is a fault, which the pool turns into abandoned splits.
std::size_t NodeLimit() {
    // With 32 cells inner is 33 and the limit 4 * 1089 + 64 = 4420, against roughly 2560 reachable
    // nodes. At least one cell is assumed, so the limit stays positive before a map has set its
    // parameters.
    const std::size_t inner = static_cast<std::size_t>(std::max(ReliefGrid().Cells, 1)) + 1;
    return 4 * inner * inner + 64;
}

// Sample positions along an edge numbered in the patch tree's order (0 maximum z, 1 maximum x,
// 2 minimum z, 3 minimum x), ascending along it; false for other numbers.
bool EdgeSample(const ReliefGrid& grid, std::int32_t edge, std::int32_t k, std::int32_t& x,
                std::int32_t& z) {
    // Edges run over the inner samples 0 to n and leave out the border, so each corner belongs to
    // two edges. k is not checked; callers keep it within 0 to n.
    const std::int32_t n = grid.Cells;
    switch (edge) {
        case 0: x = k, z = n; return true;
        case 1: x = n, z = k; return true;
        case 2: x = k, z = 0; return true;
        case 3: x = 0, z = k; return true;
        default: return false;
    }
}

// The sample range an area reaches on one axis, end exclusive, in bordered sample numbers.
void SampleRange(float low, float high, float origin, const ReliefGrid& grid, std::int32_t& first,
                 std::int32_t& end) {
    // One past the last border sample n + 1, as Row is n + 3. An area wholly to one side of the
    // patch clamps both ends to the same value and gives an empty range.
    const std::int64_t last = grid.Row - 1;
    const std::int64_t a = math::TruncateToInt32((low - origin) / grid.Detail);
    // Widened to 64 bits before adding one, so the largest 32-bit result cannot overflow. With
    // origin 100 and Detail 2, an area from 103 to 109 gives first 1 and end 5, that is samples 1
    // to 4.
    const std::int64_t b = static_cast<std::int64_t>(math::TruncateToInt32((high - origin) / grid.Detail)) + 1;
    first = static_cast<std::int32_t>(std::clamp<std::int64_t>(a, -1, last));
    end = static_cast<std::int32_t>(std::clamp<std::int64_t>(b, -1, last));
}

}  // namespace

ReliefPatch::ReliefPatch()
    : TerrainMap(GameMap::Instance().Layers),
      Relief(geometry::FVF_XYZ, geometry::PrimitiveTriangleList, 0),
      Water(geometry::FVF_XYZ, geometry::PrimitiveTriangleList, 0),
      NodePool(NodeLimit()) {}

// The argument's value is ignored; it only selects the constructor that also sizes the height
// arrays for the current map.
ReliefPatch::ReliefPatch(std::int32_t /*create*/) : ReliefPatch() {
    Heights.Resize(MapInfo::Instance());
}

ReliefPatch::~ReliefPatch() {
    // Clears the tree links on both sides of every border before the nodes go.
    UnlinkAllNeighbours();
    FreeTrees();
}

void ReliefPatch::SetBounds(const math::box& bounds) {
    // The box is read as a centre and half extents: centre 64 with size 32 puts the corner at 32.
    // World positions of samples and grid points are counted from this minimum corner.
    Origin = math::vec3(bounds.Origin.x - bounds.Size.x, 0.0f, bounds.Origin.z - bounds.Size.z);
}

std::int32_t ReliefPatch::GetPatchType() const {
    return ReliefType;
}

bool ReliefPatch::IsRelief() const {
    return true;
}

TModifierContainer<Modifier>* ReliefPatch::GetSplineMeshes() {
    return &Modifiers;
}

bool ReliefPatch::GetSplineHeight(const math::vec3& position, float& height) const {
    return Modifiers.GetSplineHeight(position, height);
}

void ReliefPatch::InitFlat(float height, std::int32_t layerId) {
    const ReliefGrid grid;
    // Sized whatever the arrays held, so that every later index stays inside them.
    Heights.Resize(grid.Info);
    // The height is quantised once, so the patch reads back as the height of this code, which may
    // differ slightly from the one asked for.
    const std::uint16_t code = grid.Info.HeightToCode(height);
    std::fill(Heights.Data.begin(), Heights.Data.end(), code);
    std::fill(Heights.Water.WaterMap.begin(), Heights.Water.WaterMap.end(),
              grid.UnderWater(code) ? 1 : 0);
    TerrainMap.Reset(layerId);
    // Must follow the fill, since the variance is derived from the stored heights.
    ComputeVariance();
    ClearPrecomputedHeights();
    MarkDirty(MeshDirty);
}

std::uint32_t ReliefPatch::MarkDirty(std::uint32_t bits) {
    // Bits accumulate: marking one kind of change never removes another that is still pending.
    DirtyBits |= bits;
    return DirtyBits;
}

void ReliefPatch::ClearPrecomputedHeights() {
    PrecomputedHeights.Free();
    // The lookup has to see the emptied array, or HasGrid would go on reporting a grid that has
    // been freed.
    AdoptPrecomputedHeights();
    Modified = true;
}

void ReliefPatch::AdoptPrecomputedHeights() { PrecomputedLookup.Adopt(PrecomputedHeights); }

// Writes a code and its water flag together, so the two cannot drift apart; a code equal to the
// sea level counts as under water. The index is a bordered one and is not checked. Nothing is
// marked here: after a batch of samples the caller runs OnHeightsChanged once.
void ReliefPatch::SetSample(std::int32_t index, std::uint16_t code) {
    Heights.Data[static_cast<std::size_t>(index)] = code;
    Heights.Water.WaterMap[static_cast<std::size_t>(index)] = MapInfo::Instance().SeaLevelCode >= code ? 1 : 0;
}

void ReliefPatch::OnHeightsChanged() {
    ComputeVariance();
    MarkDirty(HeightsChanged);
    Modified = true;
    // The precomputed grid was sampled from the old heights, so it is dropped and has to be
    // computed again.
    ClearPrecomputedHeights();
}

bool ReliefPatch::ApplyHeightBrush(const math::box& area, HeightBrush& brush) {
    const ReliefGrid grid;
    if (!grid.Fits(Heights)) {
        return false;
    }
    const math::vec3 low = area.Min();
    const math::vec3 high = area.Max();
    std::int32_t x0 = 0, x1 = 0, z0 = 0, z1 = 0;
    // The ranges may include border samples, which are then edited at their own world positions
    // just like inner ones.
    SampleRange(low.x, high.x, Origin.x, grid, x0, x1);
    SampleRange(low.z, high.z, Origin.z, grid, z0, z1);
    bool stored = false;
    for (std::int32_t z = z0; z < z1; ++z) {
        for (std::int32_t x = x0; x < x1; ++x) {
            const std::int32_t index = grid.SampleIndex(x, z);
            const std::uint16_t old = Heights.Data[static_cast<std::size_t>(index)];
            const float height =
                brush.GetNewHeight(grid.Decode(old), Origin.x + static_cast<float>(x) * grid.Detail,
                                   Origin.z + static_cast<float>(z) * grid.Detail);
            const std::uint16_t code = grid.Info.HeightToCode(height);
            // A change smaller than one code step leaves the code as it was and is normally no
            // edit. A brush that counts unchanged samples makes it one, with the full cost of
            // OnHeightsChanged and a true result.
            if (code == old && !brush.CountsUnchanged()) {
                continue;
            }
            SetSample(index, code);
            stored = true;
        }
    }
    if (stored) {
        OnHeightsChanged();
    }
    return stored;
}

void ReliefPatch::GetEdgeHeights(std::int32_t edge, std::vector<float>& heights) const {
    const ReliefGrid grid;
    std::int32_t x = 0, z = 0;
    // The call with k = 0 only tests the edge number. On failure the vector is left as it came;
    // otherwise n + 1 heights are appended to whatever it holds.
    if (!grid.Fits(Heights) || !EdgeSample(grid, edge, 0, x, z)) {
        return;
    }
    for (std::int32_t k = 0; k <= grid.Cells; ++k) {
        EdgeSample(grid, edge, k, x, z);
        heights.push_back(grid.Height(Heights.Data.GetData(), x, z));
    }
}

void ReliefPatch::SetEdgeHeights(std::int32_t edge, const std::vector<float>& heights) {
    const ReliefGrid grid;
    std::int32_t x = 0, z = 0;
    if (!grid.Fits(Heights) || !EdgeSample(grid, edge, 0, x, z)) {
        return;
    }
    bool changed = false;
    // Surplus heights are ignored, and a short list changes only the start of the edge.
    const std::size_t count = std::min(heights.size(), static_cast<std::size_t>(grid.Cells) + 1);
    for (std::size_t k = 0; k < count; ++k) {
        EdgeSample(grid, edge, static_cast<std::int32_t>(k), x, z);
        const std::int32_t index = grid.SampleIndex(x, z);
        const std::uint16_t code = grid.Info.HeightToCode(heights[k]);
        // Codes are compared, not floats, so heights that quantise to the stored code do not mark
        // the patch as edited.
        if (code != Heights.Data[static_cast<std::size_t>(index)]) {
            SetSample(index, code);
            changed = true;
        }
    }
    // Stored heights that differ are an edit like any other: left unmarked, a patch whose
    // edge was matched to its neighbour's would be dropped unsaved.
    if (changed) {
        OnHeightsChanged();
    }
}

bool ReliefPatch::CopyEdgeFrom(const BasePatch& other, std::int32_t edge) {
    if (!other.IsRelief() || edge < 0 || edge > 3) {
        return false;
    }
    std::vector<float> mine;
    std::vector<float> theirs;
    GetEdgeHeights(edge, mine);
    other.GetEdgeHeights(OppositeEdge(edge), theirs);
    // Theirs are laid over this patch's own heights. If the other edge has 17 samples and this one
    // 33, the first 17 are replaced and the rest are written back as they were. The result is true
    // even if no sample changes.
    std::copy_n(theirs.begin(), std::min(mine.size(), theirs.size()), mine.begin());
    SetEdgeHeights(edge, mine);
    return true;
}

void ReliefPatch::ResampleHeights(const MapInfo& newParameters) {
    // Refers to the current MapInfo for decoding the old codes, so this must run before that
    // instance takes on the new parameters.
    const ReliefGrid before;
    if (!before.Fits(Heights)) {
        return;
    }
    // The old samples are copied because Heights is resized below while they are still being read.
    const common::SimpleArray<std::uint16_t> old(Heights.Data);
    const ReliefGrid after(newParameters);
    Heights.Resize(newParameters);
    for (std::int32_t z = -1; z <= after.Cells + 1; ++z) {
        for (std::int32_t x = -1; x <= after.Cells + 1; ++x) {
            // Going from Detail 2 to 1, new sample 5 lies at position 5, in old cell 2 at fraction
            // 0.5, and becomes the mean of old samples 2 and 3 along that axis. Positions off the
            // old patch read its border.
            const float height = before.Bilinear(old.GetData(), static_cast<float>(x) * after.Detail,
                                                 static_cast<float>(z) * after.Detail);
            const std::uint16_t code = newParameters.HeightToCode(height);
            const auto index = static_cast<std::size_t>(after.SampleIndex(x, z));
            Heights.Data[index] = code;
            // SetSample would compare with the current map's sea level; here the flag must follow
            // the new parameters.
            Heights.Water.WaterMap[index] = after.UnderWater(code) ? 1 : 0;
        }
    }
    MarkDirty(HeightsChanged | MeshDirty);
    Modified = true;
}

void ReliefPatch::GetData(std::int32_t kind, std::string& bytes) const {
    // Cleared first, so an unknown kind yields an empty string instead of the caller's old bytes.
    bytes.clear();
    if (kind == LayerData) {
        TerrainMap.SaveLayerData(bytes);
        return;
    }
    if (kind == ColorData || kind == ColorDataAlt) {
        TerrainMap.SaveColorData(bytes);
        return;
    }
    if (kind != HeightData) {
        return;
    }
    std::ostringstream stream;
    {
        // The inner scope destroys the archive before the stream is read, so anything it still
        // holds back has been written.
        boost::archive::binary_oarchive archive(stream);
        archive << boost::serialization::make_nvp("Data", Heights.Data);
    }
    bytes = stream.str();
}

void ReliefPatch::SetData(std::int32_t kind, const std::string& bytes) {
    if (kind == LayerData || kind == ColorData || kind == ColorDataAlt) {
        if (kind == LayerData) {
            TerrainMap.LoadLayerData(bytes);
        } else {
            TerrainMap.LoadColorData(bytes);
        }
        MarkDirty(TerrainMapChanged);
        Modified = true;
        return;
    }
    if (kind != HeightData) {
        return;
    }
    const ReliefGrid grid;
    common::SimpleArray<std::uint16_t> data;
    {
        std::istringstream stream(bytes);
        poly::CheckedBinaryIArchive archive(stream);
        archive >> boost::serialization::make_nvp("Data", data);
    }
    // The snapshot is read into a local array and checked before Heights is touched, so a failed
    // read or a wrong size throws and leaves the patch's heights as they were.
    if (data.GetSize() != grid.Info.SamplesPerPatch) {
        throw common::failure(COMMON_HERE, L"Height snapshot of %d samples for a patch of %d") %
            data.GetSize() % grid.Info.SamplesPerPatch;
    }
    Heights.Resize(grid.Info);
    for (std::int32_t i = 0; i < data.GetSize(); ++i) {
        // Snapshots carry only the codes; the water flags are worked out again from the current
        // sea level.
        SetSample(i, data[static_cast<std::size_t>(i)]);
    }
    OnHeightsChanged();
}

bool ReliefPatch::ComputePrecomputedHeights(const HeightSource& source, math::vec2& range) {
    // An existing grid is kept as it is and range is not touched; to recompute, call
    // ClearPrecomputedHeights first.
    if (PrecomputedHeights.GetSize() != 0) {
        return false;
    }
    const MapInfo& info = MapInfo::Instance();
    const std::int32_t width = info.VerticesPerSide;
    PrecomputedHeights.Resize(static_cast<std::uint32_t>(width * width));
    float previous = info.DefGroundLevel;
    bool widened = false;
    for (std::int32_t z = 0; z < width; ++z) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::int32_t index = x + z * width;
            const math::vec3 point(Origin.x + static_cast<float>(x), 0.0f,
                                   Origin.z + static_cast<float>(z));
            float value = previous;
            // A point without base height repeats the value of the point before it, or the default
            // ground level at the very first point, and its spline height is not asked for.
            if (!GetBaseHeight(point, value)) {
                debug::LogFormatLine(common::format(L"BaseHeight for %d not found") % index);
                value = previous;
            } else {
                float spline = 0.0f;
                if (GetSplineHeight(point, spline)) {
                    value = std::max(value, spline);
                }
            }
            float outside = 0.0f;
            if (source.GetHeight(point.x, point.z, outside)) {
                // The highest surface wins: ground 10, spline 12 and outside 11 store 12.
                value = std::max(value, outside);
            }
            PrecomputedHeights[static_cast<std::size_t>(index)] = value;
            previous = value;
            // The range is only ever widened, so one range can be carried across several patches.
            // Both ends are tested separately, so a range that starts inverted takes both ends
            // from the first value.
            if (value < range.x) {
                range.x = value;
                widened = true;
            }
            if (value > range.y) {
                range.y = value;
                widened = true;
            }
        }
    }
    // Until this call the lookup does not describe the new array, and HeightAt would take the
    // clamped way for every query.
    AdoptPrecomputedHeights();
    Modified = true;
    return widened;
}

void ReliefPatch::RenderPrecomputedHeights() {
    render::Renderer* renderer = render::g_renderer;
    const std::int32_t width = MapInfo::Instance().VerticesPerSide;
    if (renderer == nullptr || PrecomputedHeights.GetSize() != width * width) {
        return;
    }
    const math::color4 colour(1.0f, 1.0f, 0.0f, 1.0f);
    const math::mat4x4 identity;
    for (std::int32_t z = 0; z < width; ++z) {
        for (std::int32_t x = 0; x < width; ++x) {
            const float px = Origin.x + static_cast<float>(x);
            const float pz = Origin.z + static_cast<float>(z);
            const float height = PrecomputedHeights[static_cast<std::size_t>(x + z * width)];
            // Each grid point becomes a vertical line whose top stands 0.1 above the stored
            // height.
            renderer->AuxDrawLine(math::vec3(px, height + 0.1f, pz), math::vec3(px, -100.0f, pz),
                                  colour, identity);
        }
    }
}

bool ReliefPatch::PaintLayerMap(const math::box& area, LayerBrush& brush) {
    if (!TerrainMap.PaintLayerMap(Origin, area, brush)) {
        return false;
    }
    MarkDirty(TerrainMapChanged);
    Modified = true;
    // Unlike a colour stroke, a layer stroke also discards the precomputed heights.
    ClearPrecomputedHeights();
    return true;
}

bool ReliefPatch::PaintColorBlend(const math::box& area, ColorBrush& brush,
                                  map::TerrainMap::ColorArray* stroke) {
    // When nothing was painted the patch stays unmarked, so an empty stroke causes no rebuild or
    // save.
    if (!TerrainMap.PaintColorBlend(Origin, area, brush, stroke)) {
        return false;
    }
    MarkDirty(TerrainMapChanged);
    Modified = true;
    return true;
}

void ReliefPatch::CopyLayerTable(LayerTable& target) const {
    TerrainMap.CopyLayerTable(target);
}

void ReliefPatch::ClearTerrainMap() {
    TerrainMap.Clear();
}

void ReliefPatch::ValidateLayers() {
    TerrainMap.ValidateLayers();
}

bool ReliefPatch::GetLayerCode(std::int32_t layerId, unsigned char& code) {
    return TerrainMap.GetLayerCode(layerId, code);
}

void ReliefPatch::RebuildLayerInstances() {
    TerrainMap.RebuildLayerInstances();
}

bool ReliefPatch::RemapLayers(const std::map<std::int32_t, std::int32_t>& layerIds) {
    TerrainMap.RemapLayers(layerIds);
    // Set whether or not any layer id was replaced.
    Modified = true;
    return true;
}

bool ReliefPatch::UsesLayer(std::int32_t layerId) {
    const bool uses = TerrainMap.UsesLayer(layerId);
    if (uses) {
        // More than a query: a positive answer also marks the patch as modified, so asking has an
        // effect on what counts as changed.
        Modified = true;
    }
    return uses;
}

std::int32_t ReliefPatch::GetLayerCount() const {
    return TerrainMap.GetLayerCount();
}

void ReliefPatch::GetLayerNames(std::vector<std::wstring>& names) const {
    TerrainMap.GetLayerNames(names);
}

std::unique_ptr<map::TerrainMap::ColorArray> ReliefPatch::CreateColorImage(std::int32_t kind) const {
    // Both colour kinds give the same image, which the caller owns; other kinds give null.
    if (kind != ColorData && kind != ColorDataAlt) {
        return nullptr;
    }
    return TerrainMap.CreateColorImage();
}

}  // namespace map
