// The descs the game ships under Media/Descs: this file is their writer (run the tests with
// VHT_UPDATE_GOLDEN set to write them again), and each one reads and writes back unchanged.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/DescTestSupport.h"
#include "GameComponents/ModelTestSupport.h"
#include "GameComponents/descs/DescClasses.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/DetonationDesc.h"
#include "GameComponents/descs/EffectDesc.h"
#include "GameComponents/descs/HouseDesc.h"
#include "GameComponents/descs/RuinDesc.h"
#include "GameComponents/descs/ShellDesc.h"
#include "GameComponents/models/ModelCache.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kMediaDescs = fs::path(VHT_SOURCE_DIR) / "Media" / "Descs";

template <class T>
common::counted_ptr<T> Make(const std::function<void(T&)>& fill) {
    common::counted_ptr<T> desc(new T);
    fill(*desc);
    return desc;
}

descs::DescPtr Effect(std::vector<std::wstring> particles, std::int32_t timeToLive) {
    return Make<objects::EffectDesc>([&](objects::EffectDesc& effect) {
        effect.ParticleSystems = std::move(particles);
        effect.TimeToLive = timeToLive;
    });
}

struct Shipped {
    const wchar_t* name;  // below Media/Descs
    std::function<descs::DescPtr()> make;
};

const Shipped kShipped[] = {
    {L"Objects/Buildings/house_small.dsc",
     [] {
         return Make<objects::HouseDesc>([](objects::HouseDesc& house) {
             house.ModelFile = L"buildings/house_small.mdl";
             house.Name = L"Small house";
             house.TargetType = objects::TargetType::House;
             house.TargetCost = 20;
             house.Score = 100;
             house.Health = 600.0f;
             house.VehiclePassability = 0;
             house.HumanPassability = 0;
             house.BoundingRadius = 4.5f;
             house.LuaScript = L"Objects/house_small.lua";
             house.RuinDescs = {L"Effects/ruins/house_small.dsc"};
             house.EffectDescs = {L"Effects/buildings/house_collapse.dsc"};
             house.Sounds.DeathSound = L"Explosion";
             house.Garrison = 2;
             house.DeadDecal = L"crater.dcd";
         });
     }},
    {L"Effects/ruins/house_small.dsc",
     [] {
         return Make<objects::RuinDesc>([](objects::RuinDesc& ruin) {
             ruin.TimeToLive = 1800;
             ruin.VehiclePassability = 20;
             ruin.HumanPassability = 60;
             ruin.DecalDescs = {L"crater.dcd"};
             ruin.EffectDescs = {L"Effects/smoke/house_bigger.dsc"};
         });
     }},
    {L"Effects/buildings/house_collapse.dsc", [] { return Effect({L"dust.psy", L"smoke.psy"}, 80); }},
    {L"Effects/buildings/roof_break.dsc", [] { return Effect({L"dust.psy"}, 30); }},
    {L"Effects/buildings/stone_brick_big.dsc", [] { return Effect({L"dust.psy", L"explosion.psy"}, 40); }},
    {L"Effects/smoke/house_bigger.dsc", [] { return Effect({L"smoke.psy"}, 600); }},
    {L"Detonations/shell_small.dsc",
     [] {
         return Make<objects::DetonationDesc>([](objects::DetonationDesc& blast) {
             blast.Damage = 35.0f;
             blast.Radius = 4.0f;
             blast.ObjectParticles = {L"explosion.psy"};
             blast.ObjectSound = L"Explosion";
             blast.DecalSize = 1.5f;
             blast.DecalSizeDispersion = 0.25f;
             blast.TimeToLive = 20;
             for (std::int32_t type = 0; type < objects::DetonationDesc::TerrainCount; ++type) {
                 objects::DetonationDesc::TerrainDescriptor& terrain = blast.Terrains[type];
                 terrain.Sound = L"Explosion";
                 if (type == map::TerrainWater) {
                     terrain.Particles = {L"smoke.psy"};
                 } else if (type < map::TerrainWater) {
                     terrain.Particles = {L"explosion.psy", L"dust.psy"};
                     terrain.DecalDescs = {L"crater.dcd"};
                 } else {
                     terrain.Particles = {L"explosion.psy"};
                 }
             }
         });
     }},
    {L"Mobile/Shells/shell_small.dsc",
     [] {
         return Make<objects::ShellDesc>([](objects::ShellDesc& shell) {
             shell.Name = L"Small shell";
             shell.Health = 1.0f;
             shell.Speed = 50.0f;
         });
     }},
};

// A registry over the shipped descs, scripts and models, with a renderer to load models.
class ShippedDescs : public modeltest::ModelFixture {
protected:
    ShippedDescs() {
        for (const poly::FolderMount& row : poly::StandardFolderTable()) {
            if (row.name == L"Descs/" || row.name == L"Scripts" || row.name == L"Models/") {
                poly::MountFolderTable(fs::path(VHT_SOURCE_DIR).wstring(), {row});
            }
        }
        registry.Initialize(true);
    }
    // The models hold resources of the fixture's renderer.
    ~ShippedDescs() override { models::ModelCache::Instance().Clear(); }

    descs::DescRegistry& registry = descs::DescRegistry::Instance();
    testsupport::TempDir out;
};

TEST_F(ShippedDescs, AreWhatTheirWriterMakes) {
    const poly::PolyContext folder(new poly::PolyContext_Impl_CRT(out.Path().wstring()));
    for (const Shipped& shipped : kShipped) {
        SCOPED_TRACE(fs::path(shipped.name).string());
        descs::WriteDescXml(shipped.make(), L"written.dsc", folder);
        const std::string written = testsupport::ReadFileBytes(out / "written.dsc");
        EXPECT_EQ(written, desctest::GoldenFile(kMediaDescs / shipped.name, written));
    }
}

TEST_F(ShippedDescs, EachReadsAndWritesBackByteForByte) {
    const poly::PolyContext folder(new poly::PolyContext_Impl_CRT(out.Path().wstring()));
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kMediaDescs)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        const descs::DescPtr desc = registry.GetDesc(fs::relative(entry.path(), kMediaDescs).generic_wstring());
        descs::WriteDescXml(desc, L"again.dsc", folder);
        EXPECT_EQ(testsupport::ReadFileBytes(out / "again.dsc"), testsupport::ReadFileBytes(entry.path()));
        ++count;
    }
    EXPECT_EQ(count, static_cast<int>(std::size(kShipped)));
}

TEST_F(ShippedDescs, TheHouseKeepsItsReferencesAndBindsToItsModel) {
    const descs::DescPtr desc = registry.GetDesc(L"Objects/Buildings/house_small.dsc");
    auto& house = dynamic_cast<objects::HouseDesc&>(*desc);
    EXPECT_EQ(house.LuaScript, L"Objects/house_small.lua");
    EXPECT_EQ(house.RuinDescs.size(), 1u);
    EXPECT_EQ(house.EffectDescs.size(), 1u);
    for (const std::wstring* effect : {&house.RoofBreakEffect, &house.WallBreakEffect, &house.SmokeHouseEffect}) {
        EXPECT_NE(dynamic_cast<objects::EffectDesc*>(registry.GetDesc(*effect).get()), nullptr);
    }
    ASSERT_NE(house.GetModel(), nullptr);
    EXPECT_EQ(house.FirePositions.size(), 2u);
    EXPECT_NE(house.EntranceLocator, -1);
    // "damagezone_1" is the one wall, "damagezone_roof" the one roof.
    ASSERT_EQ(house.DamageParts.size(), 2u);
    EXPECT_EQ(house.DamageParts[0].Name, L"wall_1");
    EXPECT_FLOAT_EQ(house.DamageParts[0].HealthShare, 420.0f);
    EXPECT_NE(house.DamageParts[0].FrameGroup, -1);
    EXPECT_EQ(house.DamageParts[1].Name, L"roof");
    EXPECT_NE(house.DamageParts[1].FrameGroup, -1);
}

}  // namespace
