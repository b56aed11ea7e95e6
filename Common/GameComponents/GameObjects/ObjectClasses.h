#pragma once
// The object classes of the game: for each its type id, its class name (the type name the
// object, its desc and its creator share), the base it is built on and its archive keys, and its
// creator once the class exists. The table is fixed; a class's row gains its creator, and its
// archive registration, in ObjectClasses.cpp when the class is written.

#include <array>
#include <cstdint>

#include "GameComponents/GameObjects/ObjectManager.h"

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
};

inline constexpr std::size_t ObjectClassCount = 24;

// In type-id order, Airfield (1) to Vehicle (24).
const std::array<ObjectClassRow, ObjectClassCount>& ObjectClasses();

// Registers the creator of every row that has one, in table order.
void RegisterObjectClasses();

}  // namespace managers
