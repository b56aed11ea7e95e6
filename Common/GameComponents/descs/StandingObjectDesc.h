#pragma once
// The desc part shared by the standing objects: bridges, houses, ruins, stands and trees.

#include "GameComponents/descs/GameObjectDesc.h"

namespace objects {

class StandingObjectDesc : public GameObjectDesc {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
