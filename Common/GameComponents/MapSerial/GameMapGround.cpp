// The game map's ground store: each patch's stored ground, taken from the patch in memory or
// read once from its record.

#include "BaseComponents/Exception.h"
#include "BaseComponents/Log.h"
#include "GameComponents/MapSerial/PatchArchive.h"
#include "GameComponents/map/GameMap.h"

namespace map {

const GroundStore::Ground& GameMap::FillGround(const MapLeaf& leaf) {
    using Ground = GroundStore::Ground;
    Ground& ground = Grounds.At(PatchTree.LeafIndex(&leaf), PatchTree.LeafCount());
    if (ground.Source != Ground::Unread) {
        return ground;
    }
    ground.Source = Ground::Cells;
    if (GetPatchType(leaf) == BasePatch::OceanType) {
        ground.Source = Ground::Sea;
        return ground;
    }
    // A temporary patch was read without its grid; a full one holds what its record holds.
    if (leaf.Patch && !leaf.Temporary) {
        ground.TakeFrom(*leaf.Patch);
        return ground;
    }
    // A map laid out in code, without folders, has no records to read.
    const poly::PolyContext& folder = leaf.LoadFrom == MapLeaf::LoadWorking ? PatchContext : MapContext;
    if ((leaf.LoadFrom != MapLeaf::LoadWorking && leaf.LoadFrom != MapLeaf::LoadPatches) || !folder) {
        return ground;
    }
    try {
        FullPatchLoad = true;
        ground.TakeFrom(ReadPatch(leaf, leaf.LoadFrom, false));
    } catch (const common::exception& e) {
        debug::WriteLogLine(e.GetMessage());
    }
    return ground;
}

}  // namespace map
