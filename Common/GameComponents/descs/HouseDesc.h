#pragma once
// The desc of a house type.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/StandingObjectDesc.h"

namespace objects {

class HouseDesc : public GameObjectDescLeaf<StandingObjectDesc, TypeHouse> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
