#pragma once
// The world of the rail car tests: the flat test map of the movement tests with a five-point rail
// (spline 1) along x at the ground's height, x = -200, -100, 0, 100, 200, and test descs of a
// locomotive (1 unit an epoch on the rail at 0.25 per epoch², 10 long), a fast one (100 at 10)
// and a wagon (8 long, carrying vehicles). Cars and the movement tests' tanks are stepped in id order as the epoch
// step steps them.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/vehicles/Train.h"
#include "GameComponents/descs/TrainDesc.h"
#include "GameObjects/UnitMovementFixture.h"

namespace traintest {

using math::vec3;

inline const std::wstring kLocomotiveDesc = L"Units/test_locomotive.dsc";
inline const std::wstring kWagonDesc = L"Units/test_wagon.dsc";
inline const std::wstring kFastDesc = L"Units/test_fast_locomotive.dsc";
constexpr float kGround = 1.0f;

// A car that keeps every code its movement callback is told and lets the tests set its state.
class TestCar : public objects::Train {
public:
    using Train::Train;

    void Finish() {
        InitializeNew();
        Name = Desc->Name;
        NextStateRecord = CurrentStateRecord;
        SetPlayer(managers::GetNullPlayer());
    }
    void Record(std::int32_t code) { Codes.push_back(code); }
    // What the car's death left its child.
    void Die(bool createRuin) override {
        const objects::UnitPtr child = Child;
        Train::Die(createRuin);
        ChildSpeedAtDeath = child ? child->NextUnitState().Speed : -1.0f;
    }
    objects::TrainState& Next() { return NextStateRecord; }
    objects::TrainState& Current() { return CurrentStateRecord; }
    vec3 Position() const { return CurrentStateRecord.Transformation.GetPosition(); }

    std::vector<std::int32_t> Codes;
    float ChildSpeedAtDeath = -1.0f;
};
using TestCarPtr = common::counted_ptr<TestCar>;

class TrainWorld : public movetest::MovementWorld {
protected:
    TrainWorld() {
        managers::RegisterObjectClasses();
        WriteCarDesc(kLocomotiveDesc, L"Test locomotive", 5.0f, 1.0f, 0.25f);
        WriteCarDesc(kWagonDesc, L"Test wagon", 4.0f, 0.0f, 0.0f);
        WriteCarDesc(kFastDesc, L"Fast locomotive", 5.0f, 100.0f, 10.0f);
        SetRail(1, {vec3(-200, kGround, 0), vec3(-100, kGround, 0), vec3(0, kGround, 0), vec3(100, kGround, 0),
                    vec3(200, kGround, 0)});
    }

    // A car of `halfLength` along x; a locomotive when the rail speed is above 0.
    void WriteCarDesc(const std::wstring& name, const std::wstring& title, float halfLength, float speed,
                      float acceleration, std::int32_t cargoType = 1) {
        WriteDesc<objects::TrainDesc>(name, [&](objects::TrainDesc& desc) {
            desc.Name = title;
            // Without a model the bounds are a cube of the radius.
            desc.BoundingRadius = halfLength;
            desc.MaxTurnSpeed = 0.1f;
            desc.TurnAcceleration = 0.05f;
            desc.DistanceToDestination = 4.0f;
            desc.CargoType = cargoType;
            desc.RuinDescs = {objtest::kRuinDesc};
            for (objects::UnitDesc::TerrainDescriptor& terrain : desc.TerrainDescriptors) {
                terrain = objects::UnitDesc::TerrainDescriptor();
            }
            desc.TerrainDescriptors[1].MaxSpeed = speed;
            desc.TerrainDescriptors[1].MaxAcceleration = acceleration;
        });
        descs::DescRegistry::Instance().ClearCaches();
    }

    void SetRail(std::int64_t id, std::vector<vec3> points) {
        map::GameSpline spline;
        spline.Id = id;
        spline.Points = std::move(points);
        gameMap.Splines.GameSplines.erase(spline);
        gameMap.Splines.GameSplines.insert(spline);
    }

    // A car at x on the rail (or at the point), heading along +x (or `angle`), on the map and,
    // unless told otherwise, activated.
    TestCarPtr AddCar(std::int32_t id, const std::wstring& desc, const vec3& at, float angle = 0.0f,
                      bool activate = true) {
        const TestCarPtr car(new TestCar(desc, id, objects::Transformation(at, math::AxisY, angle)));
        car->Finish();
        gameMap.AddObject(map::MapObjectPtr(car.get()));
        gameMap.FlushAddedObjects();
        if (activate) {
            Enter(*car);
        }
        cars.push_back(car);
        return car;
    }
    TestCarPtr AddCar(std::int32_t id, const std::wstring& desc, float x, float angle = 0.0f) {
        return AddCar(id, desc, vec3(x, kGround, 0), angle);
    }
    static void Enter(TestCar& car) {
        car.Activate();
        car.CachePosition();
    }

    // One epoch of every car and tank, in id order.
    void Step() {
        ++epoch;
        managers::TimeManager::Instance().ProcessedEpoch = epoch;
        gameMap.FlushRemovedObjects();
        std::vector<objects::Unit*> units;
        for (const auto& car : cars) {
            units.push_back(car.get());
        }
        for (const auto& tank : tanks) {
            units.push_back(tank.get());
        }
        std::sort(units.begin(), units.end(), [](const auto* a, const auto* b) { return a->Id < b->Id; });
        for (objects::Unit* unit : units) {
            if ((unit->Flags & objects::GameObject::Dead) == 0) {
                unit->ApplyChanges();
            }
        }
        // As the epoch step: a car its child already lived first does not live again.
        for (objects::Unit* unit : units) {
            if ((unit->Flags & objects::GameObject::Dead) == 0 && !unit->HasLived(epoch)) {
                unit->Live(epoch);
            }
        }
        gameMap.FlushAddedObjects();
    }
    // Up to `count` epochs; the number run when `done` held after one, else -1.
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

    static objects::Unit::ResultCallback RecordCallback() {
        return static_cast<objects::Unit::ResultCallback>(&TestCar::Record);
    }
    static void Go(TestCar& car, float x) { car.SetMoveGoal(vec3(x, kGround, 0), 0.0f, RecordCallback()); }

    std::vector<TestCarPtr> cars;
};

}  // namespace traintest
