/*
 * Gives bridges their own desc class and archive record, with TypeBridge as the type id and no
 * added data.
 */
#pragma once
// The desc of a bridge.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/StandingObjectDesc.h"

namespace objects {

class BridgeDesc : public GameObjectDescLeaf<StandingObjectDesc, TypeBridge> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
