#pragma once
// The desc of an aircraft type.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/UnitDesc.h"

namespace objects {

class AirplaneDesc : public GameObjectDescLeaf<UnitDesc, TypeAirplane> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
