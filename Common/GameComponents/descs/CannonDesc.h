#pragma once
// The desc of a gun type: a unit whose crew deploys it from march to battle and back.

#include <cstdint>

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/UnitDesc.h"

namespace objects {

class CannonDesc : public GameObjectDescLeaf<UnitDesc, TypeCannon> {
public:
    // The unit keys, then "MinDragging".
    int ToLua(scripts::LuaState& state, const std::wstring& fileName) override;
    void FromLua(scripts::LuaState& state) override;
    // The unit table, then "DeadAnimation" and "MinDragging".
    std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor() override;
    // The unit binding, then the deployment animations "march_to_battle" and "battle_to_march".
    void BindModel(const models::Model& model) override;

    std::int32_t DeadAnimation = -1;
    std::int32_t MarchToBattleAnimation = -1;
    std::int32_t BattleToMarchAnimation = -1;
    // The crew strength that can drag the gun by hand; 0 or less: it cannot.
    std::int32_t MinDragging = -1;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
