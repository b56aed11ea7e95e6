#pragma once
// The world of the unit movement tests: a flat 1024-unit test map of grass (grid cells of 4 units,
// cell i's centre at 4i - 510), a tank desc of the test's own with round per-epoch values, and
// tanks of the test family entered into the map and stepped epoch by epoch as the epoch step
// steps them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/descs/TankDesc.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameObjects/ObjectFixture.h"
#include "support/TestGameMap.h"
#include "support/TestUnits.h"

namespace movetest {

using math::vec3;
using testunits::Tank;

inline const std::wstring kTankDesc = L"Units/test_tank.dsc";
constexpr std::int32_t kGrass = 7;

// A test tank that keeps every code its movement callback is told.
class RecordingTank : public Tank {
public:
    using Tank::Tank;

    // What the family's Create does after constructing.
    void Finish(const objects::PlayerPtr& player) {
        InitializeNew();
        Name = Desc->Name;
        NextStateRecord = CurrentStateRecord;
        SetPlayer(player);
    }
    void Record(std::int32_t code) { Codes.push_back(code); }

    std::vector<std::int32_t> Codes;
};

class MovementWorld : public objtest::ObjectWorld {
protected:
    MovementWorld() : gameMap(map::GameMap::Instance()) {
        testsupport::BuildTestMap(gameMap);
        for (std::vector<map::Cell>& patch : gameMap.Paths.Grid.Cells) {
            patch.front().TerrainTypeDecalCount = kGrass;
        }
        WriteTankDesc([](objects::TankDesc&) {});
        managers::TimeManager::Instance().ProcessedEpoch = 0;
    }
    ~MovementWorld() override {
        managers::TimeManager::Instance().ProcessedEpoch = 0;
        gameMap.Clear();
        managers::ObjectManager::Instance().Clear();
    }

    // The test tank, changed by `fill`: 1 unit an epoch on grass at 0.25 per epoch², turning
    // 0.1 an epoch at 0.05 per epoch², radius 2.5, 100 fuel of which 1 every ten epochs.
    template <class Fill>
    void WriteTankDesc(Fill fill) {
        std::filesystem::create_directories(dir.Path() / "Descs" / "Units");
        WriteDesc<objects::TankDesc>(kTankDesc, [&fill](objects::TankDesc& desc) {
            desc.Name = L"Test tank";
            desc.BoundingRadius = 2.5f;
            desc.BoundingBox = math::box(vec3(0, 1, 0), vec3(2, 1, 1.5f));
            desc.Fuel = 100;
            desc.FuelRate = 1.0f;
            desc.CriticalSupplying = 30;
            desc.MaxTurnSpeed = 0.1f;
            desc.TurnAcceleration = 0.05f;
            desc.DistanceToDestination = 4.0f;
            for (objects::UnitDesc::TerrainDescriptor& terrain : desc.TerrainDescriptors) {
                terrain = objects::UnitDesc::TerrainDescriptor();
            }
            desc.TerrainDescriptors[2].MaxSpeed = 1.5f;
            desc.TerrainDescriptors[2].MaxAcceleration = 0.25f;
            desc.TerrainDescriptors[4].MaxSpeed = 0.5f;
            desc.TerrainDescriptors[4].MaxAcceleration = 0.25f;
            desc.TerrainDescriptors[kGrass].MaxSpeed = 1.0f;
            desc.TerrainDescriptors[kGrass].MaxAcceleration = 0.25f;
            fill(desc);
        });
        descs::DescRegistry::Instance().ClearCaches();
    }

    // A tank at the position, heading along +x (or `angle`), on the map and activated.
    common::counted_ptr<RecordingTank> AddTank(std::int32_t id, const vec3& at, float angle = 0.0f,
                                               const objects::PlayerPtr& player = managers::GetNullPlayer()) {
        const common::counted_ptr<RecordingTank> tank(
            new RecordingTank(kTankDesc, id, objects::Transformation(at, math::AxisY, angle)));
        tank->Finish(player);
        gameMap.AddObject(map::MapObjectPtr(tank.get()));
        gameMap.FlushAddedObjects();
        tank->Activate();
        tank->CachePosition();
        tanks.push_back(tank);
        return tank;
    }

    // One epoch of every tank, in id order as the epoch step runs them.
    void RunEpoch() {
        ++epoch;
        managers::TimeManager::Instance().ProcessedEpoch = epoch;
        gameMap.Paths.ResetSearchBudget();
        for (const auto& tank : tanks) {
            tank->ApplyChanges();
        }
        for (const auto& tank : tanks) {
            tank->Live(epoch);
        }
    }
    // Up to `count` epochs; stops after the one in which `done` holds.
    template <class Done>
    std::int32_t RunUntil(std::int32_t count, const Done& done) {
        for (std::int32_t i = 0; i < count; ++i) {
            RunEpoch();
            if (done()) {
                return i + 1;
            }
        }
        return -1;
    }

    // The cell under the point, made writable.
    map::Cell& CellAt(const vec3& point) { return *gameMap.Paths.GetCellForWrite(point); }

    static objects::Unit::ResultCallback RecordCallback() {
        return static_cast<objects::Unit::ResultCallback>(&RecordingTank::Record);
    }

    map::GameMap& gameMap;
    std::vector<common::counted_ptr<RecordingTank>> tanks;
    std::int32_t epoch = 0;
};

}  // namespace movetest
