#pragma once
// The base of shells, torpedoes and tracers: hidden from hostile players unless seen.

#include "GameComponents/GameObjects/FamilyBase.h"

namespace objects {

class ShellObject : public FamilyBase<GameObject::Hideable, 0> {
protected:
    using FamilyBase::FamilyBase;
};

}  // namespace objects
