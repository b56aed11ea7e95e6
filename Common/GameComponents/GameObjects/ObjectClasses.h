#pragma once
// The object classes of the game: for each its type id, its class name (the type name the
// object, its desc and its creator share), the base it is built on and its archive keys, and
// its creator and archive export once the class exists. The table is fixed; a class's row
// gains its creator and export, in ObjectClasses.cpp, when the class is written. The
// constants each class hands to its base's constructors are in ClassConstants.h.

#include <array>
#include <cstdint>

#include "GameComponents/GameObjects/core/ClassConstants.h"
#include "GameComponents/GameObjects/core/GameObjectTypes.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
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

// In type-id order, Airfield (1) to Vehicle (24).
const std::array<ObjectClassRow, ObjectClassCount>& ObjectClasses();

// Registers the creator of every row that has one, in table order; the first call also makes
// every written class known to the archives, before any object is read.
void RegisterObjectClasses();

}  // namespace managers
