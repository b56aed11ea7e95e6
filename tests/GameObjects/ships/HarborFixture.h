#pragma once
// The world of the harbour and docking tests: the ship tests' open sea with a harbour desc of
// the test's own on the shipped quay ("units/harbor.mdl": waypoints 01, 02 and 04, unload
// points 01 to 03, the load point), whose cached model a test may change before it makes the
// harbour, and ships that may dock.

#include <cstdint>
#include <filesystem>
#include <string>

#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/ships/Harbor.h"
#include "GameComponents/descs/HarborDesc.h"
#include "GameComponents/models/ModelCache.h"
#include "GameObjects/ships/ShipFixture.h"

namespace harbortest {

using objects::Harbor;
using shiptest::Ship;
using shiptest::vec3;

inline const std::wstring kHarborDesc = L"Units/Harbors/test_harbor.dsc";
inline const std::wstring kHarborModel = L"units/harbor.mdl";

class HarborWorld : public shiptest::ShipWorld {
protected:
    HarborWorld() {
        std::filesystem::create_directories(dir.Path() / "Descs" / "Units" / "Harbors");
        WriteDesc<objects::HarborDesc>(kHarborDesc, [](objects::HarborDesc& desc) {
            desc.Name = L"Test harbour";
            desc.ModelFile = kHarborModel;
            desc.BoundingRadius = 20.0f;
        });
        descs::DescRegistry::Instance().ClearCaches();
    }

    // The shipped quay as the model cache holds it; descs bound after a change see it.
    models::Model& HarborModel() { return *models::ModelCache::Instance().GetModel(kHarborModel); }
    void AddHarborLocator(const std::wstring& name, const vec3& at) {
        models::Locator locator;
        locator.Name = name;
        locator.Transform.m[3][0] = at.x;
        locator.Transform.m[3][1] = at.y;
        locator.Transform.m[3][2] = at.z;
        HarborModel().Locators.push_back(locator);
        descs::DescRegistry::Instance().ClearCaches();
    }
    // Every locator whose name begins with the prefix renamed out of the harbour's numbering.
    void HideHarborLocators(const std::wstring& prefix) {
        for (models::Locator& locator : HarborModel().Locators) {
            if (locator.Name.rfind(prefix, 0) == 0) {
                locator.Name = L"hidden_" + locator.Name;
            }
        }
        descs::DescRegistry::Instance().ClearCaches();
    }

    // Dry grass on the cells whose centres lie in the world rectangle.
    void SetLand(float x0, float z0, float x1, float z1) {
        SetDepth(x0, z0, x1, z1, 0);
        for (float x = x0; x <= x1; x += 4.0f) {
            for (float z = z0; z <= z1; z += 4.0f) {
                CellAt(vec3(x, 0, z)).TerrainTypeDecalCount = movetest::kGrass;
            }
        }
    }

    common::counted_ptr<Harbor> AddHarbor(std::int32_t id, const vec3& at, float angle = 0.0f,
                                          const objects::PlayerPtr& player = managers::GetNullPlayer()) {
        return Add<Harbor>(kHarborDesc, id, at, angle, player);
    }
    // A ship that may take Connect orders.
    common::counted_ptr<Ship> AddStrategicShip(std::int32_t id, const vec3& at, float angle = 0.0f) {
        const auto ship = AddShip(id, at, angle);
        ship->Flags |= objects::GameObject::Strategic;
        return ship;
    }

    // A Connect order of the player given to the ship (toward the harbour, or leaving without
    // one), kept to read its status.
    objects::GameObjectCommandPtr Connect(objects::Unit& ship, const objects::GameObjectPtr& harbor) {
        const objects::GameObjectCommandPtr order(new objects::ConnectCommand(harbor, 0));
        order->Add(ship, objects::GameObjectCommand::ModeReplace);
        return order;
    }
};

}  // namespace harbortest
