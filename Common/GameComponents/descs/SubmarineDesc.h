#pragma once
// The desc of a submarine type: a unit with the speeds at which it changes depth.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/UnitDesc.h"

namespace objects {

class SubmarineDesc : public GameObjectDescLeaf<UnitDesc, TypeSubmarine> {
public:
    // Both kept as stored, without the clock's conversion; neither is scripted.
    float HeightSpeed = 0.0f;
    float HeightAcceleration = 0.0f;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
