// The game map's side of ground decals: placing play-time decals, cutting a decal from the
// patches under it and filing it on its leaf.

#include "GameComponents/map/BasePatch.h"
#include "GameComponents/map/DecalCutter.h"
#include "GameComponents/map/GameMap.h"

namespace map {

namespace {

constexpr float SteepestNormalY = 0.8f;
constexpr std::int32_t MaxCellDecals = 4;

}  // namespace

void GameMap::AddTerrainDecal(const std::wstring& name, const math::vec3& position, float size, float rotation) {
    const CellPtr cell = Paths.GetCell(position);
    if (!cell || cell->Normal.y <= SteepestNormalY) {
        return;
    }
    const std::int32_t count = cell->GetDecalCount();
    if (count >= MaxCellDecals) {
        return;
    }
    // The count is the one part of a decal the simulation sees: it goes into the stored cell.
    Cell* stored = Paths.GetCellForWrite(position);
    if (stored == nullptr) {
        return;
    }
    stored->TerrainTypeDecalCount =
        static_cast<std::uint8_t>(((count + 1) << 4) | (stored->TerrainTypeDecalCount & 0x0F));
    MapLeaf* leaf = PatchTree.FindLeafCached(position.x, position.z);
    if (leaf == nullptr) {
        return;
    }
    Decal* decal = Decals.CreateDecal(name, position, size, rotation);
    Decals.QueueDecal(decal, PatchTree.LeafIndex(leaf), leaf->ViewCount > 0);
    Decals.RetireOldGameDecals(*this);
}

void GameMap::CutDecal(Decal& decal) {
    DecalCutter cutter(decal);
    common::GrowArray<MapLeaf> leaves;
    PatchTree.CollectLeavesInOrientedBox(decal.GetLocalBounds(), decal.GetWorldMatrix(), leaves);
    for (MapLeaf* leaf : leaves) {
        // A leaf out of every view is loaded for the cut alone, and let go a while later.
        if (LoadPatchData(*leaf)) {
            TemporaryPatches.PushBack(leaf);
        }
        if (leaf->Patch) {
            leaf->Patch->CutDecal(cutter);
        }
    }
    cutter.Finish();
}

void GameMap::FileDecal(Decal& decal) {
    MapLeaf* leaf = PatchTree.FindLeafCached(decal.Position.x, decal.Position.z);
    if (leaf != nullptr) {
        Decals.AddToLeaf(&decal, PatchTree.LeafIndex(leaf));
    }
}

}  // namespace map
