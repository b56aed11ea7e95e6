#pragma once
// The desc of a shell.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/ShellObjectDesc.h"

namespace objects {

class ShellDesc : public GameObjectDescLeaf<ShellObjectDesc, TypeShell> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
