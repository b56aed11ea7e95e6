#pragma once
// The world of the house tests: the unit world on the test map, with the stone house's desc
// (the built buildings/house_stone.mdl: zones basement, interior, 1, 2, 1a and roof, a fire
// position in wall_1 facing +z and one in wall_2 facing -z, the entrance at (4.5, 0, 0)), the
// break and collapse effects, and riflemen to garrison it.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/world/House.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameObjects/UnitFixture.h"
#include "support/ShippedMedia.h"
#include "support/TestGameMap.h"

namespace housetest {

using math::vec3;
using objects::GameObject;
using objects::GameObjectPtr;
using objects::House;
using objects::Soldier;

inline const std::wstring kHouse = L"Objects/Buildings/test_house.dsc";

class HouseWorld : public unittest::UnitWorld {
protected:
    HouseWorld() : gameMap(map::GameMap::Instance()) {
        namespace fs = std::filesystem;
        const fs::path media = fs::path(VHT_SOURCE_DIR) / "Media" / "Descs";
        for (const std::wstring name : {L"Effects/buildings/roof_break.dsc", L"Effects/buildings/stone_brick_big.dsc",
                                        L"Effects/buildings/house_collapse.dsc"}) {
            fs::create_directories((dir.Path() / "Descs" / name).parent_path());
            fs::copy_file(media / name, dir.Path() / "Descs" / name);
        }
        fs::create_directories(dir.Path() / "Descs" / "Objects" / "Buildings");
        testsupport::MountShippedFolders({L"Decals/"});
        managers::RegisterObjectClasses();
        testsupport::BuildTestMap(gameMap);
        managers::TimeManager::Instance().ProcessedEpoch = 0;
        math::RandomNG::Synchronous().SetSeed(1);
        WriteHouse(kHouse, [](objects::HouseDesc&) {});
    }
    ~HouseWorld() override {
        for (const auto& house : houses) {
            house->ResetAttachedUnit();
            for (const GameObjectPtr& member : house->GetGarrison().Members) {
                member->ResetCarrier();
            }
        }
        gameMap.Clear();
        managers::TimeManager::Instance().ProcessedEpoch = 0;
        managers::ObjectManager::Instance().Clear();
    }

    // The stone house's desc (health 1000, a garrison of 4), changed by the test.
    void WriteHouse(const std::wstring& name, const std::function<void(objects::HouseDesc&)>& change) const {
        WriteDesc<objects::HouseDesc>(name, [&](objects::HouseDesc& house) {
            house.ModelFile = L"buildings/house_stone.mdl";
            house.Name = L"Stone house";
            house.Health = 1000.0f;
            house.BoundingRadius = 5.0f;
            house.RuinDescs = {objtest::kRuinDesc};
            house.Garrison = 4;
            house.UnloadDelay = 5;
            house.MicroAITimeout = 5;
            house.DeadDecal = L"crater.dcd";
            change(house);
        });
    }

    // A house at (x, 0, 0) on the map, active.
    common::counted_ptr<House> AddHouse(const objects::PlayerPtr& player = managers::GetNullPlayer(),
                                        const std::wstring& desc = kHouse, float x = 0.0f) {
        const auto house = Make<House>(desc, 100, player, GroundAt(x, 0.0f));
        houses.push_back(house);
        gameMap.AddObject(map::MapObjectPtr(house.get()));
        gameMap.FlushAddedObjects();
        house->Activate();
        return house;
    }
    // A rifleman of the player on the map at (x, z), active.
    common::counted_ptr<Soldier> AddSoldier(std::int32_t id, const objects::PlayerPtr& player, float x = 50.0f,
                                            float z = 50.0f, const std::wstring& desc = unittest::kRifleman) {
        const auto soldier = Make<Soldier>(desc, id, player, GroundAt(x, z));
        gameMap.AddObject(map::MapObjectPtr(soldier.get()));
        gameMap.FlushAddedObjects();
        soldier->Activate();
        return soldier;
    }
    // Riflemen of the player, ids first.., entered in that order as the boarding order seats them.
    std::vector<common::counted_ptr<Soldier>> Garrison(House& house, const objects::PlayerPtr& player,
                                                       std::int32_t first, std::int32_t count,
                                                       const std::wstring& desc = unittest::kRifleman) {
        std::vector<common::counted_ptr<Soldier>> soldiers;
        for (std::int32_t i = 0; i < count; ++i) {
            const auto soldier = AddSoldier(first + i, player, 50.0f, 50.0f, desc);
            if (house.PlayerId == 0) {
                house.SetPlayer(player);
            }
            house.AddToGarrison(GameObjectPtr(soldier.get()));
            soldier->LoadInto(house.CurrentState().Transformation.Matrix, GameObjectPtr(&house));
            soldier->ApplyChanges();
            soldiers.push_back(soldier);
        }
        gameMap.FlushRemovedObjects();
        return soldiers;
    }
    // The index of the house's zone record of that name.
    static std::int32_t Zone(const House& house, const std::wstring& name) {
        const auto& zones = house.GetDamageZones();
        for (std::size_t i = 0; i < zones.size(); ++i) {
            if (zones[i].Name == name) {
                return static_cast<std::int32_t>(i);
            }
        }
        return -1;
    }
    static bool IsDeadOrDying(const GameObject& object) {
        return (object.Flags & (GameObject::Dead | GameObject::Dying)) != 0;
    }

    map::GameMap& gameMap;
    std::vector<common::counted_ptr<House>> houses;
};

}  // namespace housetest
