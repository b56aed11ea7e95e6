#pragma once
// The desc of a vehicle type.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/UnitDesc.h"

namespace objects {

class VehicleDesc : public GameObjectDescLeaf<UnitDesc, TypeVehicle> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
