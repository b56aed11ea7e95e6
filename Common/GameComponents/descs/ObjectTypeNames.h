#pragma once
// The type names of the object classes, indexed by type id. Each is the one string object that
// the object class returns as its type name, that its desc class returns from GetClassName and
// under which the desc creator is registered, so that the three always compare equal.

#include <cstdint>
#include <string>

namespace objects {

// Type ids of the object classes; Weapon and Null belong to no object class.
enum ObjectTypeId : std::int32_t {
    TypeNull = 0,
    TypeAirfield = 1,
    TypeAirplane = 2,
    TypeBridge = 3,
    TypeCannon = 4,
    TypeDetonation = 5,
    TypeEffect = 6,
    TypeHarbor = 7,
    TypeHouse = 8,
    TypeMine = 9,
    TypeObstacle = 10,
    TypeRuin = 11,
    TypeShell = 12,
    TypeShip = 13,
    TypeSoldier = 14,
    TypeStand = 15,
    TypeSubmarine = 16,
    TypeTank = 17,
    TypeTorpedo = 18,
    TypeTracer = 19,
    TypeTrain = 20,
    TypeTree = 21,
    TypeTrench = 22,
    TypeTrigger = 23,
    TypeVehicle = 24,
    TypeWeapon = 25,
};

inline constexpr std::int32_t ObjectTypeCount = 26;

// "Null", "Airfield" ... "Vehicle" in alphabetical order, "Weapon".
extern const std::wstring ObjectTypeNames[ObjectTypeCount];

}  // namespace objects
