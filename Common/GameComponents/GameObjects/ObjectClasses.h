#pragma once
// The object classes of the game: for each its type id, its class name (the type name the
// object, its desc and its creator share), the base it is built on and its archive keys, the
// constants it hands to its base's constructors, and its creator and archive export once the
// class exists. The table is fixed; a class's row gains its creator and export, in
// ObjectClasses.cpp, when the class is written.

#include <array>
#include <cstdint>

#include "GameComponents/GameObjects/GameObjectTypes.h"
#include "GameComponents/GameObjects/ObjectManager.h"
#include "GameComponents/descs/ObjectTypeNames.h"

namespace managers {

struct ObjectClassRow {
    std::int32_t TypeId;
    const wchar_t* Family;
    // The object's export key (equal to its class name), its save record's and its desc's.
    const char* ObjectKey;
    const char* SaveKey;
    const char* DescKey;
    // Null while the class does not exist.
    ObjectCreator Creator;
    // Makes the class and its save record known to the archives under their keys; null while
    // the class does not exist.
    void (*ExportArchive)();
};

inline constexpr std::size_t ObjectClassCount = 24;

// In type-id order, Airfield (1) to Vehicle (24).
const std::array<ObjectClassRow, ObjectClassCount>& ObjectClasses();

// What a class hands to both of its base's constructors: its kind, its flag word and flags2.
// The bases add their own bits on the way down (ObjectFamilies.h), the game object Visible.
struct ClassConstants {
    std::int32_t Kind;
    std::uint32_t Flags;
    std::uint32_t Flags2;
};

// Indexed by type id; Null (0) and Weapon (25) are no object class.
inline constexpr std::array<ClassConstants, objects::ObjectTypeCount> ClassConstantsById = [] {
    using T = objects::GameObjectTypes;
    std::array<ClassConstants, objects::ObjectTypeCount> c{};
    c[objects::TypeAirfield] = {T::KindUnit, T::Strategic, 0};
    c[objects::TypeAirplane] = {T::KindUnit, T::Aerial, 0};
    c[objects::TypeBridge] = {T::KindBridge, T::Scenery, 0};
    c[objects::TypeCannon] = {T::KindUnit, 0, 0};
    c[objects::TypeDetonation] = {T::KindTransient, T::Hideable, 0};
    c[objects::TypeEffect] = {T::KindTransient, T::Hideable, 0};
    c[objects::TypeHarbor] = {T::KindUnit, T::Strategic | T::Scenery, T::Relation4};
    c[objects::TypeHouse] = {T::KindHouse, T::Scenery, T::Relation4};
    c[objects::TypeMine] = {T::KindSpecial, 0, T::Relation1};
    c[objects::TypeObstacle] = {T::KindSpecial, 0, 0};
    c[objects::TypeRuin] = {T::KindSpecial, T::Hideable, 0};
    c[objects::TypeShell] = {T::KindTransient, T::Aerial, 0};
    c[objects::TypeShip] = {T::KindUnit, T::Water, 0};
    c[objects::TypeSoldier] = {T::KindUnit, T::Scenery | T::Soldier, 0};
    c[objects::TypeStand] = {T::KindStand, 0, 0};
    c[objects::TypeSubmarine] = {T::KindUnit, T::Water, 0};
    c[objects::TypeTank] = {T::KindUnit, 0, 0};
    c[objects::TypeTorpedo] = {T::KindTransient, T::Water, 0};
    c[objects::TypeTracer] = {T::KindTransient, T::Aerial | T::Hideable, 0};
    c[objects::TypeTrain] = {T::KindUnit, T::Train, 0};
    c[objects::TypeTree] = {T::KindTree, T::Scenery, 0};
    c[objects::TypeTrench] = {T::KindSpecial, 0, 0};
    c[objects::TypeTrigger] = {T::KindTransient, T::Hideable, 0};
    c[objects::TypeVehicle] = {T::KindUnit, 0, 0};
    return c;
}();

// Registers the creator of every row that has one, in table order; the first call also makes
// every written class known to the archives, before any object is read.
void RegisterObjectClasses();

}  // namespace managers
