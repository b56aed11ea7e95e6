#pragma once
// The desc of a stand: a static object that dies with an explosion and, when it refuels or
// supplies, shows its stock as one or four groups of boxes in its model.

#include <string>

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/StandingObjectDesc.h"

namespace objects {

class StandDesc : public GameObjectDescLeaf<StandingObjectDesc, TypeStand> {
public:
    // The game-object keys, then "DieExplosionDesc".
    int ToLua(scripts::LuaState& state, const std::wstring& fileName) override;
    void FromLua(scripts::LuaState& state) override;
    // The game-object table, then "DieExplosionDesc".
    std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor() override;
    // The game-object binding; "part_a" stands in for a missing "all"; a refueller or supplier
    // takes the box groups "boxes_01" ... in a row, which must be one or four (else it is
    // logged and has none).
    void BindModel(const models::Model& model) override;

    std::wstring DieExplosionDesc;  // below "Detonations"
    std::int32_t BoxCount = 0;
    std::int32_t BoxFrameGroups[MaxBoxGroups] = {-1, -1, -1, -1};

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
