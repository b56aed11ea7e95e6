#pragma once
// The desc of a tracer round.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/ShellObjectDesc.h"

namespace objects {

class TracerDesc : public GameObjectDescLeaf<ShellObjectDesc, TypeTracer> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
