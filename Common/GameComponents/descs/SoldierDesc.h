#pragma once
// The desc of a kind of soldier.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/UnitDesc.h"

namespace objects {

class SoldierDesc : public GameObjectDescLeaf<UnitDesc, TypeSoldier> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
