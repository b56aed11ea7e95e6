#pragma once
// The desc of a tree: its trunk and crown, the height of its crown, and the effects it shows
// when touched, destroyed or hit in its leaves.

#include <string>

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/StandingObjectDesc.h"

namespace objects {

class TreeDesc : public GameObjectDescLeaf<StandingObjectDesc, TypeTree> {
public:
    // The game-object keys, then "CrownLevel" and the three effects.
    int ToLua(scripts::LuaState& state, const std::wstring& fileName) override;
    void FromLua(scripts::LuaState& state) override;
    // The game-object table, then "CrownLevel" and the three effects.
    std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor() override;
    // The game-object binding, the trunk's and crown's groups and zones, then the wave effect's
    // desc is loaded into the registry, so that the first touched tree finds it; a wave effect
    // that cannot be read fails the binding.
    void BindModel(const models::Model& model) override;

    std::int32_t TrunkFrameGroup = -1;
    std::int32_t CrownFrameGroup = -1;
    std::int32_t TrunkDamageZone = -1;
    std::int32_t CrownDamageZone = -1;
    std::int32_t CrownLevel = 20;
    std::wstring WaveEffect = L"Effects/trees/green_tree_touch.dsc";
    std::wstring DestructionEffect = L"Effects/trees/tree.dsc";
    std::wstring LeavesEffect = L"Effects/trees/green_tree_splash.dsc";

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
