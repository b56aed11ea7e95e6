#pragma once
// The desc of a gun type.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/UnitDesc.h"

namespace objects {

class CannonDesc : public GameObjectDescLeaf<UnitDesc, TypeCannon> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
