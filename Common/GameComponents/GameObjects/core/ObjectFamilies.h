#pragma once
// The intermediate bases of the object families. Each adds its bits to the flags the family
// passes to both of the game object's constructors.

#include <cstdint>
#include <string>

#include "GameComponents/GameObjects/core/GameObject.h"

namespace objects {

template <std::uint32_t AddedFlags, std::uint32_t AddedFlags2>
class FamilyBase : public GameObject {
public:
    // "GameObject": the game-object record. Defined in GameObjectSerialization.h.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

protected:
    FamilyBase(std::int32_t kind, std::uint32_t flags, std::uint32_t flags2)
        : GameObject(kind, flags | AddedFlags, flags2 | AddedFlags2) {}
    FamilyBase(const std::wstring& descName, std::int32_t id, std::int32_t kind, std::uint32_t flags,
               std::uint32_t flags2)
        : GameObject(descName, id, kind, flags | AddedFlags, flags2 | AddedFlags2) {}
};

// The base of the scenery that stands on the ground: bridges, houses, ruins, stands and trees.
class StandingObject : public FamilyBase<0, 0> {
protected:
    using FamilyBase::FamilyBase;
};

// The base of mines, obstacles and trenches: placed from the start, and found by the segment
// pick.
class SpecialObject : public FamilyBase<GameObject::Placed, GameObject::Relation4> {
protected:
    using FamilyBase::FamilyBase;
};

// The base of shells, torpedoes and tracers is ShellObject (ShellObject.h).

}  // namespace objects
