#pragma once
// Object families for the tests of the object model, one per intermediate base, named and
// numbered as the real classes so that the shipped descs of those classes bind to them: Effect
// (on GameObject), Ruin (StandingObject), Shell (ShellObject), Mine (SpecialObject) and Vehicle
// (a unit on GameObject), with the kinds and flags of the real ones. They count their
// visible-state updates and keep the drawn placement they are handed. The test ruin is made
// directly, never by the factory or an archive, which make the game's own.

#include <cstdint>
#include <functional>
#include <string>

#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/core/ObjectFamilies.h"
#include "GameComponents/GameObjects/projectiles/ShellObject.h"
#include "GameComponents/descs/EffectDesc.h"
#include "GameComponents/descs/MineDesc.h"
#include "GameComponents/descs/RuinDesc.h"
#include "GameComponents/descs/ShellDesc.h"
#include "GameComponents/descs/VehicleDesc.h"

namespace testsupport {

template <class Base>
class UnbuiltRoles : public Base {
public:
    void SetRenderPlacement(const math::mat4x4& matrix) override { RenderPlacement = matrix; }
    void UpdateVisibleState() override {
        Base::UpdateVisibleState();
        ++VisibleStateUpdates;
    }

    // The family base's record as it is, without a level of its own (TestObjectArchive.h).
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    std::int32_t VisibleStateUpdates = 0;
    // The last drawn placement handed to the object.
    math::mat4x4 RenderPlacement;
    // What the epoch passes did to the object, in the order they did it.
    std::int32_t Applied = 0;
    std::int32_t Lives = 0;

protected:
    using Base::Base;
};

// Each family's save record: the base record under "GameObjectSave" (TestObjectArchive.h).
template <class X>
struct TestSaveState : objects::GameObjectSaveState {
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

// Kind, flags and flags2 of a family, passed to both of its constructors; the state is the one
// its base reads.
template <class X, class Base, class Desc, std::int32_t TypeId, std::int32_t Kind,
          std::uint32_t Flags, std::uint32_t Flags2, class State = objects::GameObjectState>
class TestFamily : public objects::GameObjectLeaf<X, UnbuiltRoles<Base>, State, TestSaveState<X>, Desc, TypeId> {
    using Leaf = objects::GameObjectLeaf<X, UnbuiltRoles<Base>, State, TestSaveState<X>, Desc, TypeId>;

public:
    TestFamily() : Leaf(Kind, Flags, Flags2) {}
    TestFamily(const std::wstring& descName, std::int32_t id, const objects::Transformation& placement)
        : Leaf(descName, id, placement, Kind, Flags, Flags2) {}

    // "Leaf", the family having no fields of its own (TestObjectArchive.h).
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    void ApplyChanges() override {
        Leaf::ApplyChanges();
        this->Applied += 1;
    }
    void Live(std::int32_t epoch) override {
        Leaf::Live(epoch);
        this->Lives += 1;
        if (OnLive) {
            OnLive(static_cast<X&>(*this));
        }
    }

    // Called at the end of each Live.
    std::function<void(X&)> OnLive;
};

class Effect : public TestFamily<Effect, objects::GameObject, objects::EffectDesc, objects::TypeEffect,
                                 objects::GameObject::KindTransient, objects::GameObject::Hideable, 0> {
public:
    using TestFamily::TestFamily;
};

class Ruin : public TestFamily<Ruin, objects::StandingObject, objects::RuinDesc, objects::TypeRuin,
                               objects::GameObject::KindSpecial, objects::GameObject::Hideable, 0> {
public:
    using TestFamily::TestFamily;
};

// The shell family's state, whose record is the game-object state's alone.
struct TestShellState : objects::ShellObjectState {};

class Shell : public TestFamily<Shell, objects::ShellObject, objects::ShellDesc, objects::TypeShell,
                                objects::GameObject::KindTransient, objects::GameObject::Aerial, 0, TestShellState> {
public:
    using TestFamily::TestFamily;
};

class Mine : public TestFamily<Mine, objects::SpecialObject, objects::MineDesc, objects::TypeMine,
                               objects::GameObject::KindSpecial, 0, objects::GameObject::Relation1> {
public:
    using TestFamily::TestFamily;
};

// A unit on a desc the test writes (no shipped vehicle desc is copied).
class Vehicle : public TestFamily<Vehicle, objects::GameObject, objects::VehicleDesc, objects::TypeVehicle,
                                  objects::GameObject::KindUnit, 0, objects::GameObject::Relation1> {
public:
    using TestFamily::TestFamily;
};

}  // namespace testsupport
