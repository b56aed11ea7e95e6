/*
 * Looks layers up by id through an index beside the list. RebuildIndex has to run after Layers or
 * a LayerId changes, or FindLayer answers from the old state.
 */
#include "GameComponents/map/TerrainLayerContainer.h"

namespace map {

TerrainLayer* TerrainLayerContainer::FindLayer(std::int32_t id) {
    const auto found = m_index.find(id);
    return found == m_index.end() ? nullptr : found->second;
}

const TerrainLayer* TerrainLayerContainer::FindLayer(std::int32_t id) const {
    const auto found = m_index.find(id);
    return found == m_index.end() ? nullptr : found->second;
}

void TerrainLayerContainer::RebuildIndex() {
    m_index.clear();
    for (TerrainLayer& layer : Layers) {
        m_index[layer.LayerId] = &layer;
    }
}

void TerrainLayerContainer::Clear() {
    Layers.clear();
    m_index.clear();
}

}  // namespace map
