#pragma once
// Object families for the tests of the object model, one per intermediate base, named and
// numbered as the real classes so that the shipped descs of those classes bind to them: Effect
// (on GameObject), Ruin (StandingObject), Shell (ShellObject) and Mine (SpecialObject), with the
// kinds and flags of the real ones. The operations whose bodies belong to drawing, picking and
// cargo are answered here: nothing drawn or hit, the viewers counted, the visible-state updates
// counted, the carrier dropped.

#include <cstdint>
#include <functional>
#include <string>

#include "GameComponents/GameObjects/GameObjectLeaf.h"
#include "GameComponents/GameObjects/ShellObject.h"
#include "GameComponents/GameObjects/SpecialObject.h"
#include "GameComponents/GameObjects/StandingObject.h"
#include "GameComponents/descs/EffectDesc.h"
#include "GameComponents/descs/MineDesc.h"
#include "GameComponents/descs/RuinDesc.h"
#include "GameComponents/descs/ShellDesc.h"

namespace testsupport {

template <class Base>
class UnbuiltRoles : public Base {
public:
    math::box GetLocalBounds() const override { return LocalBounds; }
    void UpdateAnimationNow() override {}
    bool IntersectRay(const math::ray&, math::vec3&) override { return false; }
    bool IntersectSegment(const math::ray&, math::vec3&) override { return false; }
    bool IntersectModel(const math::segment&, std::int32_t&, math::vec3&) override { return false; }
    void Render() override {}
    void RenderShadow() override {}
    void RenderDebug(render::LineBatch&) override {}
    void RenderDebugModel() override {}
    void RenderInto(managers::InstancingManager&) override {}
    void AddViewer() override { ++this->ViewerCount; }
    void RemoveViewer() override { --this->ViewerCount; }
    void UpdateVisibleState() override { ++VisibleStateUpdates; }
    void ResetCarrier() override { this->Carrier.reset(); }

    // The family base's record as it is, without a level of its own (TestObjectArchive.h).
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    math::box LocalBounds{math::vec3(0.0f, 0.5f, 0.0f), math::vec3(0.5f, 0.5f, 0.5f)};
    std::int32_t VisibleStateUpdates = 0;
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

// Kind, flags and flags2 of a family, passed to both of its constructors.
template <class X, class Base, class Desc, std::int32_t TypeId, std::int32_t Kind,
          std::uint32_t Flags, std::uint32_t Flags2>
class TestFamily : public objects::GameObjectLeaf<X, UnbuiltRoles<Base>, objects::GameObjectState,
                                                  TestSaveState<X>, Desc, TypeId> {
    using Leaf = objects::GameObjectLeaf<X, UnbuiltRoles<Base>, objects::GameObjectState,
                                         TestSaveState<X>, Desc, TypeId>;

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

class Shell : public TestFamily<Shell, objects::ShellObject, objects::ShellDesc, objects::TypeShell,
                                objects::GameObject::KindTransient, objects::GameObject::Aerial, 0> {
public:
    using TestFamily::TestFamily;
};

class Mine : public TestFamily<Mine, objects::SpecialObject, objects::MineDesc, objects::TypeMine,
                               objects::GameObject::KindSpecial, 0, objects::GameObject::Relation1> {
public:
    using TestFamily::TestFamily;
};

}  // namespace testsupport
