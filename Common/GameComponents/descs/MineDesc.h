#pragma once
// The desc of a mine type.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/SpecialObjectDesc.h"

namespace objects {

class MineDesc : public GameObjectDescLeaf<SpecialObjectDesc, TypeMine> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
