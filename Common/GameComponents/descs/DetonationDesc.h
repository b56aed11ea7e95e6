#pragma once
// The desc of an explosion.

#include "GameComponents/descs/GameObjectDesc.h"
#include "GameComponents/descs/GameObjectDescLeaf.h"

namespace objects {

class DetonationDesc : public GameObjectDescLeaf<GameObjectDesc, TypeDetonation> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
