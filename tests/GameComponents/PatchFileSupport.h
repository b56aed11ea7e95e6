#pragma once
// Relief patches for the patch file tests, on the ground tests' renderer: the map's layers 0 and
// 1 and small parameters (patches of 16 units, 4 cells and 16 terrain texels a side), patches
// filled from a height function of world position.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/HeightSource.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/ReliefPatch.h"
#include "GroundTestSupport.h"
#include "MapFileSupport.h"
#include "ModifierTestSupport.h"

namespace patchfiles {

using HeightFunction = std::function<float(float x, float z)>;

inline float Slope(float x, float z) {
    return 5.0f + 0.25f * x + 0.125f * z;
}

class NoObjects final : public map::HeightSource {
public:
    bool GetHeight(float, float, float&) const override { return false; }
};

// The leaf box of the patch whose low corner is (x, z).
inline math::box PatchBox(float x, float z) {
    const float half = map::MapInfo::Instance().PatchSize / 2.0f;
    return math::box(math::vec3(x + half, 0.0f, z + half), math::vec3(half, 100.0f, half));
}

// A patch ready to be stored: heights, terrain map of layer 0 with a stripe of layer 1, meshes,
// a spline mesh (high over the patch's centre) and the precomputed grid.
inline std::unique_ptr<map::ReliefPatch> MakeStoredPatch(const math::box& box, bool withRoad = true,
                                                         const HeightFunction& height = Slope) {
    const map::MapInfo& info = map::MapInfo::Instance();
    auto patch = std::make_unique<map::ReliefPatch>(1);
    patch->SetBounds(box);
    patch->InitFlat(0.0f, 0);
    const std::int32_t row = info.SamplesPerSide;
    for (std::int32_t z = -1; z <= row - 2; ++z) {
        for (std::int32_t x = -1; x <= row - 2; ++x) {
            const auto index = static_cast<std::size_t>((z + 1) * row + (x + 1));
            const std::uint16_t code = info.HeightToCode(
                height(patch->Origin.x + static_cast<float>(x) * info.ReliefDetail, patch->Origin.z + static_cast<float>(z) * info.ReliefDetail));
            patch->Heights.Data[index] = code;
            patch->Heights.Water.WaterMap[index] = info.SeaLevelCode >= code ? 1 : 0;
        }
    }
    patch->ComputeVariance();
    unsigned char code = 0;
    patch->GetLayerCode(1, code);
    if (withRoad) {
        map::Modifier* road = modifiertest::Quad(box.Origin.x - 2.0f, box.Origin.z - 2.0f, box.Origin.x + 2.0f,
                                                 box.Origin.z + 2.0f, 40.0f, 2);
        road->Texture.reset(new render::Texture(L"MapTextures/road.dds"));
        patch->Modifiers.Modifiers.push_back(road);
    }
    patch->Tessellate(0.0f, 64.0f);
    patch->RebuildMesh();
    patch->RebuildWaterMesh();
    math::vec2 range;
    patch->ComputePrecomputedHeights(NoObjects(), range);
    patch->Modified = false;
    return patch;
}

// The ground tests' renderer with the map's layers 0 and 1 and the small parameters on a map
// of 2 x 2 patches.
class PatchFileFixture : public maptest::GroundFixture {
protected:
    PatchFileFixture() {
        map::MapInfo& info = map::MapInfo::Instance();
        info.MapSize = 32.0f;
        info.Recompute();
        map::TerrainLayerContainer& mapLayers = map::GameMap::Instance().Layers;
        mapLayers.Clear();
        for (int id = 0; id < 2; ++id) {
            map::TerrainLayer layer;
            layer.LayerId = id;
            layer.Name = id == 0 ? L"grass" : L"sand";
            mapLayers.Layers.push_back(layer);
        }
        mapLayers.RebuildIndex();
    }
    ~PatchFileFixture() override { map::GameMap::Instance().Clear(); }
};

}  // namespace patchfiles
