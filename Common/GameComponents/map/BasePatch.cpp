/*
 * Supplies the fallback behaviour of a terrain patch and keeps the links between adjacent patches.
 * Most operations here do nothing or answer with zero, false, null or an empty container, while
 * four of the height queries throw. The one piece of state handled is the Neighbours table:
 * SetNeighbour makes links in pairs, UnlinkNeighbour removes both ends, and the destructor clears
 * all four sides.
 */
#include "GameComponents/map/BasePatch.h"

#include "BaseComponents/DualMap.h"
#include "BaseComponents/Exception.h"

namespace map {

BasePatch::~BasePatch() {
    // Partners hold plain pointers to this patch, so they must forget it before its memory goes.
    // Derived parts are already destroyed at this point, hence this class's own version.
    BasePatch::UnlinkAllNeighbours();
}

void BasePatch::LoadHeights(poly::PolyContext /*context*/, const std::wstring& /*name*/) {}

void BasePatch::SaveHeights(poly::PolyContext /*context*/, const std::wstring& /*name*/) {}

std::int32_t BasePatch::GetTerrainType(const math::vec3& /*position*/) const {
    return 0;
}

std::int32_t BasePatch::GetLayerIdAt(const math::vec3& /*position*/) const {
    return -1;
}

void BasePatch::SetBounds(const math::box& /*bounds*/) {}

std::int32_t BasePatch::GetPatchType() const {
    return BaseType;
}

// If A is linked to B and C to D, linking A to C on those sides first cuts A from B and C from D,
// leaving B and D with a null side. Passing null only cuts the old link.
void BasePatch::SetNeighbour(std::int32_t side, BasePatch* patch) {
    if (Neighbours[side] == patch) {
        return;
    }
    // Both old partners are told, or they would keep pointing at patches that may be gone.
    UnlinkNeighbour(side);
    if (patch == nullptr) {
        return;
    }
    const std::int32_t opposite = OppositeSide(side);
    patch->UnlinkNeighbour(opposite);
    Neighbours[side] = patch;
    patch->Neighbours[opposite] = this;
}

// None of the outputs is written, so they keep whatever the caller put in them; set them before
// the call.
void BasePatch::GetCellInfo(float /*x*/, float /*z*/, float /*halfSize*/, float& /*minHeight*/,
                            float& /*maxHeight*/, math::vec3& /*normal*/, float& /*waterDepth*/,
                            std::int32_t& /*terrainType*/) const {}

void BasePatch::Render() {}

void BasePatch::RenderPasses(std::uint32_t /*flags*/) {}

void BasePatch::Reserved() {}

bool BasePatch::IntersectRayInLeaf(const math::box& /*leaf*/, const math::ray& /*r*/,
                                   math::vec3& /*hit*/, std::int32_t /*mode*/) const {
    return false;
}

bool BasePatch::IntersectSegmentInLeaf(const math::box& /*leaf*/, const math::segment& /*s*/,
                                       math::vec3& /*hit*/, std::int32_t /*mode*/) const {
    return false;
}

bool BasePatch::IntersectRay(const math::ray& /*r*/, math::vec3& /*hit*/,
                             std::int32_t /*mode*/) const {
    return false;
}

bool BasePatch::IntersectSegment(const math::segment& /*s*/, math::vec3& /*hit*/,
                                 std::int32_t /*mode*/) const {
    return false;
}

float BasePatch::GetDefaultHeight(float /*x*/, float /*z*/) const {
    return 0.0f;
}

// Throws instead of returning false, so a call that ends up here cannot pass for a position
// without a height. The precomputed, ground and spline queries do the same.
bool BasePatch::GetBaseHeight(const math::vec3& /*position*/, float& /*height*/) const {
    throw common::failure(L"BasePatch GetBaseHeight Called");
}

float BasePatch::GetMeshHeight(float x, float z) const {
    return GetDefaultHeight(x, z);
}

bool BasePatch::GetPrecomputedHeight(const math::vec3& /*position*/, float& /*height*/) const {
    throw common::failure(L"BasePatch GetPrecomputedHeight Called");
}

bool BasePatch::GetGroundHeight(const math::vec3& /*position*/, float& /*height*/) const {
    throw common::failure(L"BasePatch GetGroundHeight Called");
}

bool BasePatch::GetSplineHeight(const math::vec3& /*position*/, float& /*height*/) const {
    throw common::failure(L"BasePatch GetSplineHeight Called");
}

// Leaves both limits as they were, so a caller gathering a range over several patches is not
// disturbed by this one.
void BasePatch::GetHeightRange(float& /*minHeight*/, float& /*maxHeight*/) const {}

void BasePatch::CollectTriangles(TriangleVisitor& /*visitor*/) const {}

void BasePatch::FillRenderCache(MapRenderCache& /*cache*/) {}

void BasePatch::InitFlat(float /*height*/, std::int32_t /*layerId*/) {}

bool BasePatch::ApplyHeightBrush(const math::box& /*area*/, HeightBrush& /*brush*/) {
    return false;
}

bool BasePatch::PaintLayerMap(const math::box& /*area*/, LayerBrush& /*brush*/) {
    return false;
}

bool BasePatch::PaintColorBlend(const math::box& /*area*/, ColorBrush& /*brush*/,
                                TerrainMap::ColorArray* /*stroke*/) {
    return false;
}

void BasePatch::Tessellate(float /*threshold*/, float /*waterStep*/) {}

void BasePatch::ComputeVariance() {}

std::uint32_t BasePatch::MarkDirty(std::uint32_t /*bits*/) {
    return 0;
}

void BasePatch::RebuildMesh() {}

bool BasePatch::CopyEdgeFrom(const BasePatch& /*other*/, std::int32_t /*edge*/) {
    return false;
}

bool BasePatch::IsRelief() const {
    return false;
}

// Empties the target, so entries from an earlier use do not remain.
void BasePatch::CopyLayerTable(LayerTable& target) const {
    target.Clear();
}

void BasePatch::ClearTerrainMap() {}

void BasePatch::ValidateLayers() {}

void BasePatch::SetOverlayEffect(render::EffectInstance* /*instance*/) {}

// The code is set to 0 even though the answer is false, so the caller's variable never stays
// uninitialised.
bool BasePatch::GetLayerCode(std::int32_t /*layerId*/, unsigned char& code) {
    code = 0;
    return false;
}

void BasePatch::RebuildLayerInstances() {}

bool BasePatch::RemapLayers(const std::map<std::int32_t, std::int32_t>& /*layerIds*/) {
    return false;
}

bool BasePatch::UsesLayer(std::int32_t /*layerId*/) {
    return false;
}

TModifierContainer<Modifier>* BasePatch::GetSplineMeshes() {
    return nullptr;
}

bool BasePatch::ComputePrecomputedHeights(const HeightSource& /*source*/, math::vec2& /*range*/) {
    return false;
}

void BasePatch::CutRelief(const math::box& /*area*/, const gpc::gpc_polygon& /*polygon*/) {}

void BasePatch::ClearPrecomputedHeights() {}

void BasePatch::RenderPrecomputedHeights() {}

std::int32_t BasePatch::GetLayerCount() const {
    return 0;
}

void BasePatch::GetLayerNames(std::vector<std::wstring>& names) const {
    names.clear();
}

void BasePatch::CutDecal(DecalCutter& /*cutter*/) {}

void BasePatch::GetData(std::int32_t /*kind*/, std::string& bytes) const {
    bytes.clear();
}

// The result is null here, so callers have to test it before use.
std::unique_ptr<TerrainMap::ColorArray> BasePatch::CreateColorImage(std::int32_t /*kind*/) const {
    return nullptr;
}

void BasePatch::SetData(std::int32_t /*kind*/, const std::string& /*bytes*/) {}

void BasePatch::ResampleHeights(const MapInfo& /*newParameters*/) {}

void BasePatch::GetEdgeHeights(std::int32_t /*edge*/, std::vector<float>& /*heights*/) const {}

void BasePatch::SetEdgeHeights(std::int32_t /*edge*/, const std::vector<float>& /*heights*/) {}

void BasePatch::GetEdgeNodes(std::int32_t side, EdgePair& pair) {
    // Both nodes get the same code, 1 for the two Z sides and 3 for the others, with no node
    // behind them.
    const std::int32_t code = side == SideMaxZ || side == SideMinZ ? 1 : 3;
    pair = {EdgeNode{nullptr, code}, EdgeNode{nullptr, code}};
}

void BasePatch::UnlinkNeighbour(std::int32_t side) {
    BasePatch* neighbour = Neighbours[side];
    // The own pointer is cleared before the partner is called. The partner's call then finds this
    // side already null, so the mutual recursion ends after one step.
    Neighbours[side] = nullptr;
    const std::int32_t opposite = OppositeSide(side);
    // A partner whose opposite side points at another patch is left alone, since that link is not
    // this patch's to cut.
    if (neighbour != nullptr && neighbour->Neighbours[opposite] == this) {
        neighbour->UnlinkNeighbour(opposite);
    }
}

void BasePatch::UnlinkAllNeighbours() {
    for (std::int32_t side = 0; side < 4; ++side) {
        // A side without a neighbour is simply set to null again, so calling this repeatedly does
        // no harm.
        UnlinkNeighbour(side);
    }
}

}  // namespace map
