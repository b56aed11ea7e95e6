#pragma once
// The world of the ship tests: the movement tests' 1024-unit map turned into open sea 10 m deep
// (cells of 4 units, cell i's centre at 4i - 510), the shipped models mounted, the device-less
// renderer, the ship, submarine and test unit classes registered, and descs of the test's own: a
// two-turret ship on the shipped small hull, its turret (the shipped field gun without crew)
// and a submarine.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "Engine/ConsoleRenderer.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/ships/Ship.h"
#include "GameComponents/GameObjects/ships/Submarine.h"
#include "GameComponents/descs/CannonDesc.h"
#include "GameComponents/descs/ShipDesc.h"
#include "GameComponents/descs/SubmarineDesc.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/models/ModelCache.h"
#include "GameObjects/UnitMovementFixture.h"
#include "support/ShippedMedia.h"
#include "support/TestUnitArchive.h"

namespace shiptest {

using movetest::vec3;
using objects::Ship;

inline const std::wstring kShipDesc = L"Units/Ships/test_ship.dsc";
inline const std::wstring kTurretDesc = L"Units/Ships/test_turret.dsc";
inline const std::wstring kSubmarineDesc = L"Units/Ships/test_submarine.dsc";
constexpr std::int32_t kWater = 9;
// Centimetres of the open sea.
constexpr std::int16_t kSeaDepth = 1000;

class ShipWorld : public movetest::MovementWorld {
protected:
    ShipWorld() {
        // The same draws whatever ran before in this process.
        math::RandomNG::Synchronous().SetSeed(1);
        for (std::vector<map::Cell>& patch : gameMap.Paths.Grid.Cells) {
            patch.front().TerrainTypeDecalCount = kWater;
            patch.front().WaterDepth = kSeaDepth;
        }
        testsupport::MountShippedFolders({L"Models/", L"ModelTextures/", L"Particles/"});
        render::g_renderer = &renderer;
        // The game's classes first: the turrets are the game's guns.
        managers::RegisterObjectClasses();
        testunits::RegisterTestUnitArchives();
        std::filesystem::create_directories(dir.Path() / "Descs" / "Units" / "Ships");
        WriteDesc<objects::CannonDesc>(kTurretDesc, [](objects::CannonDesc& desc) {
            desc.Name = L"Test turret";
            desc.ModelFile = L"units/gun_field.mdl";
        });
        WriteShipDesc([](objects::ShipDesc&) {});
        WriteDesc<objects::SubmarineDesc>(kSubmarineDesc, [](objects::SubmarineDesc& desc) {
            desc.Name = L"Test submarine";
            desc.ModelFile = L"units/submarine.mdl";
            desc.HeightSpeed = 0.25f;
            desc.HeightAcceleration = 0.125f;
        });
    }
    ~ShipWorld() override {
        for (const auto& object : made) {
            Untangle(*object);
        }
        models::ModelCache::Instance().Clear();
        map::MapInfo::Instance().SeaLevel = 0.0f;
        render::g_renderer = nullptr;
    }

    // The test ship, changed by `fill`: the small hull with two turrets, radius 12, a draught of
    // 3 m, 1 unit an epoch on water at 0.1 per epoch², turning 0.05 an epoch.
    void WriteShipDesc(const std::function<void(objects::ShipDesc&)>& fill) {
        WriteDesc<objects::ShipDesc>(kShipDesc, [&fill](objects::ShipDesc& desc) {
            desc.Name = L"Test ship";
            desc.ModelFile = L"units/ship_small.mdl";
            desc.BoundingRadius = 12.0f;
            desc.BoundingBox = math::box(vec3(0, 1, 0), vec3(12, 2, 3));
            desc.WaterDepth = 3.0f;
            desc.MaxTurnSpeed = 0.05f;
            desc.TurnAcceleration = 0.01f;
            desc.DistanceToDestination = 6.0f;
            desc.BackMovingSpeedCoef = 0.5f;
            for (objects::UnitDesc::TerrainDescriptor& terrain : desc.TerrainDescriptors) {
                terrain = objects::UnitDesc::TerrainDescriptor();
            }
            desc.TerrainDescriptors[kWater].MaxSpeed = 1.0f;
            desc.TerrainDescriptors[kWater].MaxAcceleration = 0.1f;
            desc.ShipTurrets = {{kTurretDesc}, {kTurretDesc}};
            fill(desc);
        });
        descs::DescRegistry::Instance().ClearCaches();
    }

    // A unit of the class by the factory at the position heading along +x (or `angle`), its
    // members' ids following its own, on the map and activated.
    template <class X>
    common::counted_ptr<X> Add(const std::wstring& desc, std::int32_t id, const vec3& at, float angle = 0.0f,
                               const objects::PlayerPtr& player = managers::GetNullPlayer()) {
        managers::ObjectManager::Instance().OIDs = id;
        const common::counted_ptr<X> unit = X::Create(desc, id, player, objects::Transformation(at, math::AxisY, angle));
        made.push_back(unit);
        gameMap.AddObject(map::MapObjectPtr(unit.get()));
        gameMap.FlushAddedObjects();
        unit->Activate();
        unit->CachePosition();
        return unit;
    }
    common::counted_ptr<Ship> AddShip(std::int32_t id, const vec3& at, float angle = 0.0f,
                                      const objects::PlayerPtr& player = managers::GetNullPlayer()) {
        return Add<Ship>(kShipDesc, id, at, angle, player);
    }

    // One epoch of the units made, in id order.
    void Step() {
        ++epoch;
        managers::TimeManager::Instance().ProcessedEpoch = epoch;
        gameMap.Paths.ResetSearchBudget();
        for (const auto& unit : made) {
            unit->ApplyChanges();
        }
        for (const auto& unit : made) {
            unit->Live(epoch);
        }
    }
    template <class Done>
    std::int32_t StepUntil(std::int32_t count, const Done& done) {
        for (std::int32_t i = 0; i < count; ++i) {
            Step();
            if (done()) {
                return i + 1;
            }
        }
        return -1;
    }

    // Sets the water depth (centimetres) of the cells whose centres lie in the world rectangle.
    void SetDepth(float x0, float z0, float x1, float z1, std::int16_t depth) {
        for (float x = x0; x <= x1; x += 4.0f) {
            for (float z = z0; z <= z1; z += 4.0f) {
                CellAt(vec3(x, 0, z)).WaterDepth = depth;
            }
        }
    }

    static void Untangle(objects::GameObject& object) {
        object.ResetCarrier();
        if (auto* ship = dynamic_cast<Ship*>(&object)) {
            const std::vector<objects::GameObjectPtr> turrets = std::move(ship->Turrets.Members);
            ship->Turrets.Members.clear();
            for (const objects::GameObjectPtr& turret : turrets) {
                Untangle(*turret);
            }
        }
    }

    render::ConsoleRenderer renderer;
    std::vector<common::counted_ptr<objects::Unit>> made;
};

}  // namespace shiptest
