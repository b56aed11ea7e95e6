#pragma once
// The desc of a house type: its garrison places, its destruction effects, and the damage parts
// found in its model, one per damage zone, with the share of the house's health each holds.

#include <string>
#include <vector>

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/StandingObjectDesc.h"

namespace objects {

class HouseDesc : public GameObjectDescLeaf<StandingObjectDesc, TypeHouse> {
public:
    // One damage zone of the model: "damagezone_" + P, where P names the part.
    struct DamagePart {
        enum PartKind : std::int32_t { Basement, Wall, Corner, Roof, Interior };

        std::int32_t Kind = -1;
        std::int32_t ZoneIndex = -1;
        std::int32_t FrameGroup = -1;        // the intact part, named Name
        std::int32_t DebrisFrameGroup = -1;  // "debris_" + P
        std::int32_t DebrisLocator = -1;     // "locator_debris_" + P
        float HealthShare = 0.0f;
        std::wstring Name;
    };

    // The game-object keys, then the house's.
    int ToLua(scripts::LuaState& state, const std::wstring& fileName) override;
    void FromLua(scripts::LuaState& state) override;
    // The game-object table, then the house entries.
    std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor() override;
    // The game-object binding, the fire positions, the entrance and the damage parts.
    void BindModel(const models::Model& model) override;

    // DamageParts := one part per damage zone of the model, in zone order; all walls together
    // hold 0.7 of the health, all corners 0.3, all roofs 0.01, an interior 0.333 and a basement
    // all of it. A part without its frame group is logged and kept.
    void BuildDamageParts(const models::Model& model, float health);

    std::vector<std::int32_t> FirePositions;  // locators "locator_fireposition*", in model order
    std::int32_t EntranceLocator = -1;
    std::int32_t Garrison = 0;
    std::wstring DestructionRules;
    float AdjustVisibilityRange = 1.0f;  // a factor on a garrison's sight
    std::int32_t MicroAITimeout = 50;    // epochs
    std::vector<DamagePart> DamageParts;
    std::int32_t DebrisPartCount = 0;    // parts that have a debris group
    float DamageToInside = 0.1f;
    std::wstring RoofBreakEffect = L"Effects/buildings/roof_break.dsc";
    std::wstring WallBreakEffect = L"Effects/buildings/stone_brick_big.dsc";
    std::wstring SmokeHouseEffect = L"Effects/smoke/house_bigger.dsc";
    std::wstring DeadDecal = L"spot_08.dcd";

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
