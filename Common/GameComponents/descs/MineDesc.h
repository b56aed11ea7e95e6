#pragma once
// The desc of a mine: the detonation it sets off and its kind. Neither is in the Lua form.

#include <string>

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/SpecialObjectDesc.h"

namespace objects {

class MineDesc : public GameObjectDescLeaf<SpecialObjectDesc, TypeMine> {
public:
    // The game-object table, then the detonation and the mine type.
    std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor() override;

    std::wstring DetonationDescName;  // below "Detonations"
    std::int32_t Type = 0;            // objects::MineType

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
