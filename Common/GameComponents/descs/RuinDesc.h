#pragma once
// The desc of the remains of a destroyed object.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/StandingObjectDesc.h"

namespace objects {

class RuinDesc : public GameObjectDescLeaf<StandingObjectDesc, TypeRuin> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
