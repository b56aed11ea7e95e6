#pragma once
// What the intermediate bases of the object families share: each adds its bits to the flags the
// family passes to both of the game object's constructors.

#include <cstdint>
#include <string>

#include "GameComponents/GameObjects/GameObject.h"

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

}  // namespace objects
