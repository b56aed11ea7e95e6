#pragma once
// The archive forms of the test families and their registration, as the class registration
// source does for the real classes, under keys of their own ("TestEffect"/"TestEffectSave",
// "TestShell", "TestMine" ...): the game's classes hold the real keys, so that an archive never
// names two classes by one key. The test ruin is never archived: the game's ruin is.

#include "GameComponents/GameObjects/core/GameObjectSerialization.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "TestGameObjects.h"

namespace boost::serialization {

// The roles add no level: their record is their base's, with its version.
template <class Base>
struct version<testsupport::UnbuiltRoles<Base>> : version<Base> {};
// Nor does the shell family's state: its record is the game-object state's.
template <>
struct version<testsupport::TestShellState> : version<objects::GameObjectState> {};

}  // namespace boost::serialization

namespace testsupport {

template <class Base>
template <class Archive>
void UnbuiltRoles<Base>::serialize(Archive& archive, unsigned int version) {
    Base::serialize(archive, version);
}

template <class Archive>
void serialize(Archive& archive, TestShellState& state, const unsigned int version) {
    objects::serialize(archive, static_cast<objects::GameObjectState&>(state), version);
}

template <class X>
template <class Archive>
void TestSaveState<X>::serialize(Archive& archive, unsigned int /*version*/) {
    archive& boost::serialization::make_nvp(
        "GameObjectSave", boost::serialization::base_object<objects::GameObjectSaveState>(*this));
}

template <class X, class Base, class Desc, std::int32_t TypeId, std::int32_t Kind, std::uint32_t Flags,
          std::uint32_t Flags2, class State>
template <class Archive>
void TestFamily<X, Base, Desc, TypeId, Kind, Flags, Flags2, State>::serialize(Archive& archive,
                                                                              unsigned int /*version*/) {
    archive& boost::serialization::make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
}

}  // namespace testsupport

BOOST_CLASS_EXPORT_KEY2(testsupport::Effect, "TestEffect")
BOOST_CLASS_EXPORT_KEY2(testsupport::Shell, "TestShell")
BOOST_CLASS_EXPORT_KEY2(testsupport::Mine, "TestMine")
BOOST_CLASS_EXPORT_KEY2(testsupport::TestSaveState<testsupport::Effect>, "TestEffectSave")
BOOST_CLASS_EXPORT_KEY2(testsupport::TestSaveState<testsupport::Shell>, "TestShellSave")
BOOST_CLASS_EXPORT_KEY2(testsupport::TestSaveState<testsupport::Mine>, "TestMineSave")

namespace testsupport {

// The test families' creators, and their archive pointer forms once.
inline void RegisterTestFamilies() {
    static const bool exported = [] {
        objects::ExportObjectClasses(
            poly::ClassList<Effect, Shell, Mine, TestSaveState<Effect>, TestSaveState<Shell>,
                            TestSaveState<Mine>>());
        return true;
    }();
    static_cast<void>(exported);
    // The factory may have been cleared since: its creators are registered at every call.
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    manager.RegisterClass(L"Effect", managers::CreateObjectOf<Effect>);
    manager.RegisterClass(L"Shell", managers::CreateObjectOf<Shell>);
    manager.RegisterClass(L"Mine", managers::CreateObjectOf<Mine>);
}

}  // namespace testsupport
