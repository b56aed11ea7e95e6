#pragma once
// The desc of a tank type.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/UnitDesc.h"

namespace objects {

class TankDesc : public GameObjectDescLeaf<UnitDesc, TypeTank> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
