#pragma once
// The desc of a ruin: what a destroyed object leaves for a while. It has no model of its own
// (the ruin takes the destroyed object's), and its record holds the basic part and a few
// game-object members only.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/StandingObjectDesc.h"

namespace objects {

class RuinDesc : public GameObjectDescLeaf<StandingObjectDesc, TypeRuin> {
public:
    // The basic root with the time to live, the lasting looks and the leftover lists of the
    // game-object table.
    std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor() override;

    std::int32_t TimeToLive = 0;  // epochs

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
