/*
 * Gives obstacles their own type name and id through the leaf and takes all other behaviour from
 * the special-object desc.
 */
#pragma once
// The desc of an obstacle.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/SpecialObjectDesc.h"

namespace objects {

class ObstacleDesc : public GameObjectDescLeaf<SpecialObjectDesc, TypeObstacle> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
