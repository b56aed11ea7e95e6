/*
 * Gives torpedoes a desc class and type of their own, while the data all comes from the shell
 * object's desc.
 */
#pragma once
// The desc of a torpedo.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/ShellObjectDesc.h"

namespace objects {

class TorpedoDesc : public GameObjectDescLeaf<ShellObjectDesc, TypeTorpedo> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
