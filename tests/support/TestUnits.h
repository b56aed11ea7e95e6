#pragma once
// Unit families for the tests of the unit record, named and numbered as the real classes so
// that the shipped unit descs bind to them: Vehicle (24), Tank (17), Soldier (14) and Cannon (4),
// each on objects::Unit with its family's kind and flags. They are registered with the object
// manager by the tests only (RegisterTestUnits); their archive forms are in TestUnitArchive.h.
// They count the epoch passes that reached them and keep the drawn placement they are handed.

#include <cstdint>
#include <functional>
#include <string>

#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/units/UnitState.h"
#include "GameComponents/descs/CannonDesc.h"
#include "GameComponents/descs/SoldierDesc.h"
#include "GameComponents/descs/TankDesc.h"
#include "GameComponents/descs/VehicleDesc.h"
#include "GameComponents/managers/TimeManager.h"

namespace testunits {

// Each family's save record: the unit's, under "UnitSave".
template <class X>
struct TestUnitSaveState : objects::UnitSaveState {
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

template <class X, class Desc, std::int32_t TypeId, std::uint32_t Flags>
class TestUnit : public objects::GameObjectLeaf<X, objects::Unit, objects::UnitState,
                                                TestUnitSaveState<X>, Desc, TypeId> {
    using Leaf = objects::GameObjectLeaf<X, objects::Unit, objects::UnitState, TestUnitSaveState<X>,
                                         Desc, TypeId>;

public:
    TestUnit() : Leaf(objects::GameObject::KindUnit, Flags, 0) {}
    TestUnit(const std::wstring& descName, std::int32_t id, const objects::Transformation& placement)
        : Leaf(descName, id, placement, objects::GameObject::KindUnit, Flags, 0) {
        this->CurrentStateRecord = objects::UnitState::FromPlacement(
            placement, managers::TimeManager::Instance().ProcessedEpoch);
    }

    // "Leaf", the family having no fields of its own (TestUnitArchive.h).
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    void ApplyChanges() override {
        Leaf::ApplyChanges();
        ++Applied;
    }
    void Live(std::int32_t epoch) override {
        Leaf::Live(epoch);
        ++Lives;
        if (OnLive) {
            OnLive(static_cast<X&>(*this));
        }
    }
    // The unit's own frame step.
    bool FrameStepRepeats() const override { return this->UnitStepRepeats(); }
    void SetRenderPlacement(const math::mat4x4& matrix) override {
        Leaf::SetRenderPlacement(matrix);
        RenderPlacement = matrix;
    }

    std::int32_t Applied = 0;
    std::int32_t Lives = 0;
    // Called at the end of each Live.
    std::function<void(X&)> OnLive;
    // The last drawn placement handed to the unit.
    math::mat4x4 RenderPlacement;
};

class Vehicle : public TestUnit<Vehicle, objects::VehicleDesc, objects::TypeVehicle, 0> {
public:
    using TestUnit::TestUnit;
};

class Tank : public TestUnit<Tank, objects::TankDesc, objects::TypeTank, 0> {
public:
    using TestUnit::TestUnit;
};

class Soldier : public TestUnit<Soldier, objects::SoldierDesc, objects::TypeSoldier,
                                objects::GameObject::Soldier | objects::GameObject::Scenery> {
public:
    using TestUnit::TestUnit;

    // A soldier keeps his own experience.
    float GetExperience() const override { return Experience; }
    void AddExperience(float amount) override { Experience += amount; }
    void SetExperience(float value) override { Experience = value; }

    float Experience = 0.0f;
};

class Cannon : public TestUnit<Cannon, objects::CannonDesc, objects::TypeCannon, 0> {
public:
    using TestUnit::TestUnit;
};

// The four families' creators (a name registered already keeps its creator).
inline void RegisterTestUnits() {
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    manager.RegisterClass(L"Vehicle", managers::CreateObjectOf<Vehicle>);
    manager.RegisterClass(L"Tank", managers::CreateObjectOf<Tank>);
    manager.RegisterClass(L"Soldier", managers::CreateObjectOf<Soldier>);
    manager.RegisterClass(L"Cannon", managers::CreateObjectOf<Cannon>);
}

}  // namespace testunits
