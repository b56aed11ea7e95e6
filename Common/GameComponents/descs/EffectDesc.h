#pragma once
// The desc of a stand-alone particle effect.

#include "GameComponents/descs/GameObjectDesc.h"
#include "GameComponents/descs/GameObjectDescLeaf.h"

namespace objects {

class EffectDesc : public GameObjectDescLeaf<GameObjectDesc, TypeEffect> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
