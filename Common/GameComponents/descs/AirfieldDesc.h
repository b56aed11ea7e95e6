/*
 * Ties UnitDesc to TypeAirfield and adds no fields, only a private serialize that the archive
 * library reaches as a friend.
 */
#pragma once
// The desc of an airfield.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/UnitDesc.h"

namespace objects {

class AirfieldDesc : public GameObjectDescLeaf<UnitDesc, TypeAirfield> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
