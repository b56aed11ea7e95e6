#pragma once
// The desc part shared by the projectiles: shells, torpedoes and tracer rounds.

#include "GameComponents/descs/GameObjectDesc.h"

namespace objects {

class ShellObjectDesc : public GameObjectDesc {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
