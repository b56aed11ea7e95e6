#pragma once
// The world of the airplane tests: the unit tests' world with the shipped fighter and bomber and
// the detonation they splash with, the game's object classes registered, and a flat 1024-unit
// test map of dry ground 1 m up (grid cells of 4 units), stepped epoch by epoch as the epoch
// step steps its objects.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/aircraft/Airplane.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameObjects/UnitFixture.h"
#include "support/TestGameMap.h"

namespace planetest {

using math::vec3;
using objects::Airplane;

inline const std::wstring kFighter = L"Units/Air/fighter.dsc";
inline const std::wstring kBomber = L"Units/Air/bomber.dsc";
inline const std::wstring kDetonation = L"Detonations/shell_small.dsc";

class AirplaneWorld : public unittest::UnitWorld {
protected:
    AirplaneWorld() : gameMap(map::GameMap::Instance()) {
        namespace fs = std::filesystem;
        const fs::path media = fs::path(VHT_SOURCE_DIR) / "Media" / "Descs";
        for (const std::wstring& name : {kFighter, kBomber, kDetonation}) {
            fs::create_directories((dir.Path() / "Descs" / name).parent_path());
            fs::copy_file(media / name, dir.Path() / "Descs" / name);
        }
        managers::RegisterObjectClasses();
        testsupport::BuildTestMap(gameMap);
        managers::TimeManager::Instance().ProcessedEpoch = 0;
        // The traces depend on the synchronised draws: every test draws the same ones.
        math::RandomNG::Synchronous().SetSeed(1);
    }
    ~AirplaneWorld() override {
        stepped.clear();
        managers::TimeManager::Instance().ProcessedEpoch = 0;
        gameMap.Clear();
        managers::ObjectManager::Instance().Clear();
    }

    // An airplane of the desc at the position heading along +x (or `angle`), on the map and
    // activated, stepped with the world.
    common::counted_ptr<Airplane> AddAirplane(std::int32_t id, const vec3& at, float angle = 0.0f,
                                              const std::wstring& desc = kFighter) {
        const auto plane = Make<Airplane>(desc, id, managers::GetNullPlayer(),
                                          objects::Transformation(at, math::AxisY, angle));
        gameMap.AddObject(map::MapObjectPtr(plane.get()));
        gameMap.FlushAddedObjects();
        plane->Activate();
        stepped.push_back(plane);
        return plane;
    }
    // Also stepped by RunEpoch, before the airplanes added after it (id order).
    void Step(const objects::GameObjectPtr& object) { stepped.push_back(object); }

    // One epoch of every object, as the epoch step runs them.
    void RunEpoch() {
        ++epoch;
        managers::TimeManager::Instance().ProcessedEpoch = epoch;
        gameMap.FlushRemovedObjects();
        for (const auto& object : stepped) {
            object->ApplyChanges();
        }
        for (const auto& object : stepped) {
            if ((object->Flags & objects::GameObject::Dead) == 0) {
                object->Live(epoch);
            }
        }
        gameMap.FlushAddedObjects();
    }
    // Up to `count` epochs; the number run when `done` first held, -1 when it never did.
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

    map::Cell& CellAt(const vec3& point) { return *gameMap.Paths.GetCellForWrite(point); }
    // The cell under the point turned to water of the depth, its bottom below sea level.
    void MakeSea(const vec3& point, float bottom) {
        map::Cell& cell = CellAt(point);
        cell.MinHeight = cell.MaxHeight = static_cast<decltype(cell.MinHeight)>(bottom * 100.0f);
        cell.WaterDepth = static_cast<decltype(cell.WaterDepth)>(-bottom * 100.0f);
    }

    map::GameMap& gameMap;
    std::vector<objects::GameObjectPtr> stepped;
    std::int32_t epoch = 0;
};

}  // namespace planetest
