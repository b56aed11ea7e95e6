#pragma once
// The base of the scenery that stands on the ground: bridges, houses, ruins, stands and trees.

#include "GameComponents/GameObjects/FamilyBase.h"

namespace objects {

class StandingObject : public FamilyBase<0, 0> {
protected:
    using FamilyBase::FamilyBase;
};

}  // namespace objects
