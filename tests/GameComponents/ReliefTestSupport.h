#pragma once
// Relief patches for the terrain tests: the map's default parameters (128-unit patches of 32 x
// 32 cells, heights -100..100, sea level 0) and patches filled from a height function of world
// position, border samples included, so that neighbours agree along their edges.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include "BaseComponents/math/Box.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/ReliefPatch.h"
#include "GroundTestSupport.h"

namespace relieftest {

using HeightFunction = std::function<float(float x, float z)>;

constexpr float kPatchSize = 128.0f;
constexpr float kDetail = 4.0f;
constexpr std::int32_t kCells = 32;

inline map::MapInfo& UseMap(float seaLevel = 0.0f) {
    map::MapInfo& info = map::MapInfo::Instance();
    static_cast<map::MapInfoData&>(info) = map::MapInfoData{};
    info.SeaLevel = seaLevel;
    info.Recompute();
    return info;
}

// The leaf box of the patch whose low corner is (x, z).
inline math::box PatchBox(float x, float z) {
    const float half = kPatchSize / 2.0f;
    return math::box(math::vec3(x + half, 0.0f, z + half), math::vec3(half, 100.0f, half));
}

inline void Fill(map::ReliefPatch& patch, const HeightFunction& height) {
    const map::MapInfo& info = map::MapInfo::Instance();
    const std::int32_t row = info.SamplesPerSide;
    for (std::int32_t z = -1; z <= kCells + 1; ++z) {
        for (std::int32_t x = -1; x <= kCells + 1; ++x) {
            const auto index = static_cast<std::size_t>((z + 1) * row + (x + 1));
            const std::uint16_t code = info.HeightToCode(
                height(patch.Origin.x + static_cast<float>(x) * kDetail, patch.Origin.z + static_cast<float>(z) * kDetail));
            patch.Heights.Data[index] = code;
            patch.Heights.Water.WaterMap[index] = info.SeaLevelCode >= code ? 1 : 0;
        }
    }
    patch.ComputeVariance();
}

inline std::unique_ptr<map::ReliefPatch> MakePatch(float x, float z, const HeightFunction& height) {
    auto patch = std::make_unique<map::ReliefPatch>(1);
    patch->SetBounds(PatchBox(x, z));
    Fill(*patch, height);
    return patch;
}

// Vertex i of a relief mesh.
inline map::Modifier::Vertex VertexAt(const geometry::Mesh& mesh, std::int32_t i) {
    map::Modifier::Vertex v;
    std::memcpy(&v, mesh.Vertices.GetData() + static_cast<std::ptrdiff_t>(i) * mesh.Vertices.GetStride(), sizeof v);
    return v;
}

inline math::vec3 VertexPosition(const geometry::Mesh& mesh, std::int32_t i) {
    return VertexAt(mesh, i).Position;
}

// The device-less renderer of the ground tests (terrain maps make textures and draw passes)
// and the map's layers 0 to 9, layer i of terrain type i + 1.
class ReliefFixture : public maptest::GroundFixture {
protected:
    ReliefFixture() {
        UseMap();
        map::TerrainLayerContainer& mapLayers = map::GameMap::Instance().Layers;
        mapLayers.Clear();
        for (int id = 0; id < 10; ++id) {
            map::TerrainLayer layer;
            layer.LayerId = id;
            layer.TerrainId = id + 1;
            mapLayers.Layers.push_back(layer);
        }
        mapLayers.RebuildIndex();
    }
};

}  // namespace relieftest
