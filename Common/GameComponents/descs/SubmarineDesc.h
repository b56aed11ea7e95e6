#pragma once
// The desc of a submarine type.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/UnitDesc.h"

namespace objects {

class SubmarineDesc : public GameObjectDescLeaf<UnitDesc, TypeSubmarine> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
