#pragma once
// The base of mines, obstacles and trenches: placed from the start, and found by the segment
// pick.

#include "GameComponents/GameObjects/FamilyBase.h"

namespace objects {

class SpecialObject : public FamilyBase<GameObject::Placed, GameObject::Relation4> {
protected:
    using FamilyBase::FamilyBase;
};

}  // namespace objects
