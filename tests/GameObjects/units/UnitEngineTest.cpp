// The unit's engine, fuel and traces: fuel taken every ten epochs of running engine, the two fuel
// warnings given once, and the traces switched by the terrain under the unit.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BaseComponents/poly/PolyContext.h"
#include "Engine/ConsoleRenderer.h"
#include "GameComponents/partsys/PartSysManager.h"
#include "GameObjects/UnitMovementFixture.h"
#include "support/ShippedMedia.h"

namespace {

using objects::Unit;
using movetest::vec3;

// Mounts the shipped folders and installs a renderer before a test adds its tank, so that a desc
// naming a model or particle systems can load them. Teardown goes from user to used: tanks, map,
// particle manager, then the renderer pointer.
class UnitEngine : public movetest::MovementWorld {
protected:
    UnitEngine() {
        testsupport::MountShippedFolders({L"Particles/", L"Textures/", L"Models/", L"ModelTextures/"});
        render::g_renderer = &renderer;
    }
    ~UnitEngine() override {
        // The tanks' particle systems go before the manager is emptied.
        tanks.clear();
        gameMap.Clear();
        partsys::PartSysManager::Instance().Clear();
        // Members are destroyed after this body, so the global pointer is cleared while the
        // renderer it points to still exists.
        render::g_renderer = nullptr;
    }

    render::ConsoleRenderer renderer;
};

TEST_F(UnitEngine, FuelIsTakenInTheFirstEpochOfRunningEngineThenEveryTenAndNeverBelowZero) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    ASSERT_EQ(tank->Fuel, 100.0f);
    tank->StartEngine();
    std::vector<float> fuel;
    for (std::int32_t i = 0; i < 21; ++i) {
        ASSERT_TRUE(tank->UpdateFuel());
        fuel.push_back(tank->Fuel);
    }
    // Index 0 is the first call. It takes one unit, the next nine take none, and the eleventh
    // (index 10) and twenty-first (index 20) take one each: 99, 98, 97.
    EXPECT_EQ(fuel[0], 99.0f);
    EXPECT_EQ(fuel[9], 99.0f);
    EXPECT_EQ(fuel[10], 98.0f);
    EXPECT_EQ(fuel[20], 97.0f);
    tank->StopEngine();
    for (std::int32_t i = 0; i < 30; ++i) {
        tank->UpdateFuel();
    }
    EXPECT_EQ(tank->Fuel, 97.0f);
    tank->Fuel = 0.5f;
    tank->StartEngine();
    // A zero countdown makes the next call one that takes fuel. A whole unit taken from 0.5 would
    // leave -0.5, so the result has to be held at 0.
    tank->FuelCountdown = 0;
    tank->UpdateFuel();
    EXPECT_EQ(tank->Fuel, 0.0f);
}

TEST_F(UnitEngine, TheLowFuelWarningAndTheEmptyTankComeOnce) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    tank->SetMoveGoal(vec3(200, 1, 2), 0.0f, RecordCallback());
    tank->Fuel = 31.0f;
    tank->StartEngine();
    ASSERT_TRUE(tank->UpdateFuel());  // 30: critical, inclusive
    EXPECT_NE(tank->FireFlags & Unit::LowFuelAnnounced, 0u);
    tank->Fuel = 0.5f;
    std::int32_t stops = 0;
    // Forty epochs span several fuel intervals, so a stop repeated on the empty tank would be
    // counted more than once.
    for (std::int32_t i = 0; i < 40; ++i) {
        stops += tank->UpdateFuel() ? 0 : 1;
    }
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(tank->Codes, (std::vector<std::int32_t>{4}));
    EXPECT_EQ(tank->Fuel, 0.0f);
}

TEST_F(UnitEngine, AUnitWithoutFuelInItsDescNeverUsesAnyNorStops) {
    WriteTankDesc([](objects::TankDesc& desc) { desc.Fuel = 0; });
    const auto tank = AddTank(1, vec3(2, 1, 2));
    tank->StartEngine();
    for (std::int32_t i = 0; i < 30; ++i) {
        EXPECT_TRUE(tank->UpdateFuel());
    }
    EXPECT_EQ(tank->FireFlags & (Unit::LowFuelAnnounced | Unit::EmptyTankHandled), 0u);
}

TEST_F(UnitEngine, ANewTerrainRetiresTheTracesIntoTheEffectsAndAnEmptyNameShowsNone) {
    WriteTankDesc([](objects::TankDesc& desc) {
        desc.ModelFile = L"units/tank_small.xmdl";
        objects::UnitDesc::TraceDescriptor trace;
        trace.Name = L"Tracks";
        // The index is the terrain number. Both terrains name the same file, so the pointer
        // comparison below shows that a new terrain gets a new system even when the name stays the
        // same.
        trace.ParticleSystems[2] = L"dust.psy";
        trace.ParticleSystems[4] = L"dust.psy";
        desc.Traces = {trace};
    });
    const auto tank = AddTank(1, vec3(2, 1, 2));
    ASSERT_EQ(tank->Traces.size(), 1u);
    tank->UpdateTraces(2);
    ASSERT_TRUE(tank->Traces[0]);
    const partsys::ParticleSystemPtr asphalt = tank->Traces[0];
    const std::size_t effects = tank->Effects.size();
    tank->UpdateTraces(2);
    EXPECT_EQ(tank->Traces[0], asphalt);
    tank->UpdateTraces(4);
    ASSERT_TRUE(tank->Traces[0]);
    EXPECT_NE(tank->Traces[0], asphalt);
    ASSERT_EQ(tank->Effects.size(), effects + 1);
    EXPECT_EQ(tank->Effects.back(), asphalt);
    EXPECT_TRUE(asphalt->IsStopping());
    // Nothing was named for terrain 9: the old system goes, none replaces it, and the terrain is
    // still remembered.
    tank->UpdateTraces(9);
    EXPECT_FALSE(tank->Traces[0]);
    EXPECT_EQ(tank->TraceTerrain, 9);
    tank->StopTraces();
    EXPECT_EQ(tank->TraceTerrain, -1);
}

}  // namespace
