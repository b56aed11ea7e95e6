#pragma once
// A stand: a static destructible prop that takes damage from hits and blasts itself (unless its
// script takes them), shows the damage on a frame group of its model and, on death, explodes
// with its desc's DieExplosionDesc, swaps its intact part for its debris and leaves its ruin. A
// stand that refuels or supplies is a dump: it shows one to four groups of boxes in proportion
// to the stock left, and dies when the stock is used up.

#include <cstdint>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/core/ObjectFamilies.h"
#include "GameComponents/descs/StandDesc.h"

namespace objects {

struct StandState : StandingObjectState {};
struct StandSaveState : StandingObjectSaveState {};

class Stand final : public GameObjectLeaf<Stand, StandingObject, StandState, StandSaveState, StandDesc, TypeStand> {
    using Leaf = GameObjectLeaf<Stand, StandingObject, StandState, StandSaveState, StandDesc, TypeStand>;

public:
    // Less stock than this is too little to explode.
    static constexpr float ExplodingFuel = 5.0f;
    static constexpr std::int32_t ExplodingAmmo = 5;

    Stand() = default;
    Stand(const std::wstring& descName, std::int32_t id, const Transformation& placement);

    // Makes the stand and its save record known to the archives.
    static void ExportArchive();

    // The explosion unless too little stock is left, then the debris, the death and the ruin
    // when asked.
    void Die(bool createRuin) override;
    // The leaf's, then a dump's boxes follow its stock; an empty dump dies.
    void Live(std::int32_t epoch) override;
    // Fitted to the grid cell's height; a stand keeps the tilt it was placed with.
    void FixPlacement() override;
    void ReceiveDirectDamage(float damage, float caliber, std::int32_t zone, const math::vec3& point,
                             float distance) override;
    // Each zone hit counts by its distance from the blast's centre, and the counts add up.
    void ReceiveSplashDamage(float damage, float caliber, const std::vector<models::ZoneHit>& hits,
                             const math::vec4& sphere) override;
    void ReceiveDamage(float damage) override;
    // The damage group and the boxes shown come from the desc again (they are not saved).
    void ReinitializeFromDesc() override;

    std::int32_t GetVisibleBoxes() const { return VisibleBoxes; }
    std::int32_t GetDamageFrameGroup() const { return DamageFrameGroup; }

    // "Leaf" alone.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

private:
    // The boxes the stock asks for, or 0 when the display has nothing to do; an empty dump
    // dies first.
    std::int32_t SupplyTarget();
    // Whether the stock left makes the stand explode.
    bool HasExplodingStock() const;

    std::int32_t DamageFrameGroup = -1;
    std::int32_t VisibleBoxes = 0;
};

}  // namespace objects
