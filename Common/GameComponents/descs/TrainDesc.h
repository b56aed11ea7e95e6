#pragma once
// The desc of a train.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/UnitDesc.h"

namespace objects {

class TrainDesc : public GameObjectDescLeaf<UnitDesc, TypeTrain> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
