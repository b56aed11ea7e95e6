#pragma once
// What every concrete game-object desc class shares: its type name and type id, both fixed by
// the class's entry in the table of object types. A concrete class derives from the leaf over
// its base class (TankDesc from GameObjectDescLeaf<UnitDesc, TypeTank>).

#include <cstdint>
#include <string>

#include "GameComponents/descs/ObjectTypeNames.h"

namespace objects {

template <class Base, ObjectTypeId Id>
class GameObjectDescLeaf : public Base {
public:
    const std::wstring& GetClassName() const final { return ObjectTypeNames[Id]; }
    std::int32_t GetTypeId() const final { return Id; }
};

}  // namespace objects
