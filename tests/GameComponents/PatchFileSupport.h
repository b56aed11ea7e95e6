#pragma once
// Relief patches for the patch file tests, on the ground tests' renderer: the map's layers 0 and
// 1 and small parameters (patches of 16 units, 4 cells and 16 terrain texels a side), patches
// filled from a height function of world position.

#include <boost/serialization/nvp.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/MapSerial/MapRecords.h"
#include "GameComponents/MapSerial/PatchArchive.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/OceanPatch.h"
#include "GameComponents/map/HeightSource.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/ReliefPatch.h"
#include "GroundTestSupport.h"
#include "MapFileSupport.h"
#include "ModifierTestSupport.h"
#include "Platform/win32/MessageBox.h"
#include "support/ShippedMedia.h"
#include "support/TempDir.h"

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

inline poly::PolyContext Folder(const std::filesystem::path& path) {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(path.wstring()));
}

// A map of 2 x 2 patches written into a folder through the game's records: leaves 0 to 2 relief
// patches of the slope, leaf 3 open sea. With `unknownTypes` the map stores no patch types (as
// maps before version 4 did) and the sea has a record of its own.
inline void WriteMap(const std::filesystem::path& path, bool unknownTypes = false) {
    map::GameMap& gameMap = map::GameMap::Instance();
    const map::MapInfo& info = map::MapInfo::Instance();
    gameMap.Clear();
    gameMap.PatchTree.Build(info.MapBox, info.PatchSize, map::MapLeaf(map::MapLeaf::LoadPatches));
    gameMap.TerrainLOD = 2;
    gameMap.PatchTypes = {0, 0, 0, 1};
    std::filesystem::create_directories(path / "patches");
    std::filesystem::create_directories(path / "edit" / "heights");
    const poly::PolyContext folder = Folder(path);
    for (std::int32_t i = 0; i < 3; ++i) {
        map::MapLeaf& leaf = gameMap.PatchTree.GetLeaf(i);
        const auto patch = MakeStoredPatch(leaf.Box);
        map::WritePatchArchive(*patch, "Patch", map::GameMap::GetPatchFileName(i, 4), folder);
        patch->SaveHeights(folder, map::GameMap::GetHeightFileName(i, 4));
    }
    if (unknownTypes) {
        gameMap.PatchTypes.clear();
        map::WritePatchArchive(map::OceanPatch(), "Patch", map::GameMap::GetPatchFileName(3, 4), folder);
    }
    poly::BinaryOArchiveFile file(L"map.dat", folder);
    file.archive << boost::serialization::make_nvp("Parameters", static_cast<const map::MapInfo&>(info));
    file.archive << boost::serialization::make_nvp("Map", static_cast<const map::GameMap&>(gameMap));
    file.Close();
    gameMap.Clear();
}

// The map WriteMap makes, written into a folder of the test's own and loaded with a work folder
// of its own, every patch at rest; message boxes only logged.
class WrittenMapFixture : public PatchFileFixture {
protected:
    WrittenMapFixture() {
        testsupport::MountShippedFolders({L"Decals/"});
        win32::SetMessageBoxHeadless(true);
        WriteMap(dir.Path());
        Load();
    }
    void Load() { gameMap.Load(Folder(dir.Path()), Folder(work.Path())); }
    map::MapLeaf& Leaf(std::int32_t i) { return gameMap.PatchTree.GetLeaf(i); }

    testsupport::TempDir dir;   // the map's folder
    testsupport::TempDir work;  // the player's work folder
    map::GameMap& gameMap = map::GameMap::Instance();
};

}  // namespace patchfiles
