#pragma once
// The desc of a kind of soldier: what it is (infantry, sapper, officer, gunner), whether it can
// crew guns and vehicles or fly, how it fires, how it lays and clears mines, its binoculars and
// the animation sets and damage zones it finds in its model.
//
// Animation tables are indexed by stance: 0 walking, 1 running, 2 sitting, 3 crawling (the
// movement modes of SoldierMovementModes.h). None of them is stored: the binding fills them from
// the model's animation sets by name, -1 where the model has none; before a binding they are -1
// and the idle counts 0. Times are held in epochs, angles in radians. The records and the Lua
// form are described in SoldierDesc.cpp.

#include <cstddef>
#include <cstdint>
#include <string>

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/SoldierMovementModes.h"
#include "GameComponents/descs/UnitDesc.h"

namespace objects {

class SoldierDesc : public GameObjectDescLeaf<UnitDesc, TypeSoldier> {
public:
    static constexpr std::size_t StanceCount = SoldierMovementModeCount;
    static constexpr std::size_t MaxIdleAnimations = 5;
    static constexpr std::size_t CargoStanceCount = 3;  // standing, sitting, crawling
    static constexpr std::size_t CargoPoseCount = 3;

    // A grenade throw: the wind-up, then the release.
    struct FireSecondaryAnimation {
        std::int32_t FirstAnimation = -1;
        std::int32_t SecondAnimation = -1;

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);
    };

    // The idle animation sets of one stance: the first Count entries are those to choose from.
    struct IdleAnimationGroup {
        std::int32_t Animations[MaxIdleAnimations] = {-1, -1, -1, -1, -1};
        std::int32_t Count = 0;
    };

    struct AnimationDescription {
        std::int32_t MoveAnimation[StanceCount] = {-1, -1, -1, -1};
        std::int32_t MoveToIdleAnimation[StanceCount] = {-1, -1, -1, -1};
        std::int32_t AimAnimation[StanceCount] = {-1, -1, -1, -1};
        std::int32_t FireAnimation[StanceCount] = {-1, -1, -1, -1};
        std::int32_t DeathAnimation[StanceCount] = {-1, -1, -1, -1};
        FireSecondaryAnimation FireSecondaryAnimations[StanceCount];
        std::int32_t BinocularAnimation[StanceCount] = {-1, -1, -1, -1};
        std::int32_t SupplyingAnimation = -1;
        IdleAnimationGroup IdleAnimation[StanceCount];

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);
    };

    // Laying or clearing a mine sitting (in the standing stances too) and crawling.
    struct MineAnimationDescription {
        std::int32_t SittingMineAnimation = -1;
        std::int32_t LyingMineAnimation = -1;

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);
    };

    // Chances from 0 to 1 to clear an anti-tank and an anti-personnel mine.
    struct MineDisarmChance {
        float TankDisarmChance = 0.0f;
        float PersonalDisarmChance = 0.0f;

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);

        static std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor(
            MineDisarmChance& record, const std::wstring& name);
    };

    struct SapperDescription {
        std::int32_t MineScanTime = -1;  // epochs; -1: cannot search for or clear mines
        std::int32_t SetMineTime = -1;   // epochs; -1: cannot lay mines
        float MineScanRadius = 0.0f;
        std::int32_t MineAmmoIndex = 1;  // objects::AmmoSlot holding the mines
        std::int32_t MineAmmoAmount = 0;  // per mine
        std::wstring MineDescName;        // the mine desc laid
        struct MineDisarmChance MineDisarmChance;

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);

        static std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor(
            SapperDescription& record, const std::wstring& name);
    };

    // The unit keys, then "CanBeCrew", "CanBePilot", "Experience", "FirePosition",
    // "ChangePositionTime" (seconds), "BinocularDistance" and "BinocularSector" (degrees, -1
    // for a negative sector both ways).
    int ToLua(scripts::LuaState& state, const std::wstring& fileName) override;
    void FromLua(scripts::LuaState& state) override;
    // The unit table, then the soldier entries.
    std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor() override;
    // The unit binding, the stances' damage zones (one missing logs "Incorrect
    // damagezone(%s) for Model(%s)"), the idle groups, then BindAnimations.
    void BindModel(const models::Model& model) override;
    // The idle group of `stance`: the sets prefix + "_idle_01" ... "_idle_05"; the count is
    // that of the leading ones found.
    void BindIdleAnimations(const std::wstring& prefix, std::size_t stance, const models::Model& model);
    // Every other animation table: the 33 of Animations, the 2 mine and the 9 cargo sets.
    void BindAnimations(const models::Model& model);

    AnimationDescription Animations;
    MineAnimationDescription MineAnimations;
    SapperDescription SapperDesc;
    std::int32_t DamageZones[StanceCount] = {-1, -1, -1, -1};  // per stance
    // [standing, sitting, crawling][1 .. 3]: the poses "cargo_standing_01" ... of a soldier
    // carried or serving as crew, numbered as objects::CargoAnimation.
    std::int32_t CargoAnimations[CargoStanceCount][CargoPoseCount] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
    float Experience = 0.0f;
    std::int32_t SoldierType = 0;  // objects::SoldierType
    bool CanBeCrew = false;
    bool CanBePilot = false;
    std::int32_t FirePosition = 0;  // objects::FirePosition
    std::int32_t ChangePositionTime = 0;
    float BinocularDistance = 0.0f;
    float BinocularSector = 0.0f;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
