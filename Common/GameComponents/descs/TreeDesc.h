#pragma once
// The desc of a tree.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/StandingObjectDesc.h"

namespace objects {

class TreeDesc : public GameObjectDescLeaf<StandingObjectDesc, TypeTree> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
