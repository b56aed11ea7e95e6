#pragma once
// The constants of every object class, by type id: what each class hands to its base's
// constructors. They sit below the families, which read them, and below the registry
// (ObjectClasses.h), which knows the classes themselves.

#include <array>
#include <cstddef>
#include <cstdint>

#include "GameComponents/GameObjects/core/GameObjectTypes.h"
#include "GameComponents/descs/ObjectTypeNames.h"

namespace managers {

// The object classes have the type ids 1 to ObjectClassCount.
inline constexpr std::size_t ObjectClassCount = 24;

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

}  // namespace managers
