#pragma once
// The desc part shared by the special objects: mines, obstacles and trenches.

#include "GameComponents/descs/GameObjectDesc.h"

namespace objects {

class SpecialObjectDesc : public GameObjectDesc {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
