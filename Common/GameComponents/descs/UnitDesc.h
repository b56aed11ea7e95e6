#pragma once
// The desc part shared by the units: soldiers, guns, vehicles, trains, aircraft and ships.

#include "GameComponents/descs/GameObjectDesc.h"

namespace objects {

class UnitDesc : public GameObjectDesc {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
