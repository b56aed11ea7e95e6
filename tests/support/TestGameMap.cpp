/*
 * Lays out a ready map in code. The settings go into the shared MapInfo instance first, because
 * the trees take their box and patch size from it; a later build with another layout changes them
 * for whoever reads that instance.
 */
#include "TestGameMap.h"

#include <vector>

#include "GameComponents/map/MapInfo.h"

namespace testsupport {

map::Cell DryGround() {
    map::Cell ground;
    ground.MinHeight = ground.MaxHeight = 100;
    return ground;
}

void BuildTestMap(map::GameMap& gameMap, const TestMapLayout& layout) {
    map::MapInfo& info = map::MapInfo::Instance();
    info.MapSize = layout.MapSize;
    info.PatchSize = layout.PatchSize;
    info.Recompute();

    gameMap.Clear();
    gameMap.PatchTree.Build(info.MapBox, info.PatchSize, map::MapLeaf(map::MapLeaf::LoadPatches));
    gameMap.ObjectTree.Build(info.MapBox, map::ObjectQuadTree::SectorSize, map::ObjectLeaf());
    // Points into the tree, so it can only be taken once ObjectTree has been built.
    gameMap.LeafCursor = &gameMap.ObjectTree.GetLeaf(0);
    gameMap.Paths.Create(static_cast<std::int32_t>(layout.MapSize), layout.GridCellSize,
                         layout.GridPatchCells);
    for (std::vector<map::Cell>& patch : gameMap.Paths.Grid.Cells) {
        patch = {DryGround()};
    }
    gameMap.Flags &= ~map::GameMap::NoPathGrid;
    gameMap.Visibility.SetMapSize();
    gameMap.CreateRenderResources();
    // Set last, when everything above is in place.
    gameMap.Flags |= map::GameMap::Loaded;
}

}  // namespace testsupport
