#pragma once
// The map's terrain layers in their stored order, with an index by layer id. The index points
// into the list, so the container is not copied; the map loads it and then rebuilds the index.

#include <cstdint>
#include <list>
#include <map>

#include "GameComponents/map/TerrainLayer.h"

namespace map {

class TerrainLayerContainer {
public:
    TerrainLayerContainer() = default;
    TerrainLayerContainer(const TerrainLayerContainer&) = delete;
    TerrainLayerContainer& operator=(const TerrainLayerContainer&) = delete;

    // Null when no layer has the id.
    TerrainLayer* FindLayer(std::int32_t id);
    const TerrainLayer* FindLayer(std::int32_t id) const;
    // From Layers in list order: of two layers with one id the later is indexed.
    void RebuildIndex();
    void Clear();

    std::list<TerrainLayer> Layers;
    // Stored and restored with the container; nothing here reads it.
    std::int32_t MaxLayerId = 0;

private:
    std::map<std::int32_t, TerrainLayer*> m_index;
};

}  // namespace map
