#pragma once
// The desc of a stand (a supply or fuel store).

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/StandingObjectDesc.h"

namespace objects {

class StandDesc : public GameObjectDescLeaf<StandingObjectDesc, TypeStand> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
