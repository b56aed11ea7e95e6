/*
 * Turns hits, stock and script answers into a stand's damage, its death and the frame groups it
 * shows. Direct and splash hits are either handed to the base for the script or reduced to one
 * figure for ReceiveDamage, which lowers Health, redraws the damage and calls Die. Live runs the
 * leaf's step first, then asks SupplyTarget for the box count, a query that can itself end in Die.
 * Changes to the frame groups are followed by ModelFramesChanged, and the Dead and Dying flags
 * turn away further damage at each entry.
 */
#include "GameComponents/GameObjects/world/Stand.h"

#include <algorithm>

#include "GameComponents/GameObjects/core/DamageModels.h"
#include "GameComponents/GameObjects/core/GameObjectSerialization.h"
#include "GameComponents/GameObjects/core/LeaveObject.h"
#include "GameComponents/GameObjects/world/StandingScenery.h"
#include "GameComponents/descs/DescEnumerations.h"

// Boost writes this key for an object saved through a base pointer, so renaming it would leave
// earlier files without a matching class.
BOOST_CLASS_EXPORT_KEY2(objects::Stand, "Stand")
BOOST_CLASS_EXPORT_KEY2(objects::StandSaveState, "StandSave")
BOOST_CLASS_VERSION(objects::StandState, 1)

namespace objects {
namespace {


// Four quarters of the full stock: 4 above three quarters, down to 1 at a quarter or less.
template <class T>
std::int32_t Quarters(T stock, T full) {
    // Multiplying instead of dividing keeps whole-number stock exact: of a full 10, 8 gives 32 >
    // 30 and so 4, 7 gives 3, and 5 gives 20, which is not above 20, and so 2.
    if (4 * stock > 3 * full) {
        return 4;
    }
    if (4 * stock > 2 * full) {
        return 3;
    }
    return 4 * stock > full ? 2 : 1;
}

bool IsDump(const GameObjectDesc& desc) {
    return desc.SupplyType == SupplyType::Refueller || desc.SupplyType == SupplyType::Supplier;
}

}  // namespace

Stand::Stand(const std::wstring& descName, std::int32_t id, const Transformation& placement)
    : Leaf(descName, id, placement) {}

bool Stand::HasExplodingStock() const {
    switch (Desc->SupplyType) {
        case SupplyType::Refueller:
            return Fuel >= ExplodingFuel;
        case SupplyType::Supplier:
            return Ammo >= ExplodingAmmo;
        default:
            // A stand without fuel or ammunition to supply has no stock to run short of; its
            // explosion depends on DieExplosionDesc alone.
            return true;
    }
}

void Stand::Die(bool createRuin) {
    // A dump killed by SupplyTarget has Fuel below 1 or no Ammo, under both limits of 5, so it
    // goes without a blast.
    if (!GetDesc().DieExplosionDesc.empty() && HasExplodingStock()) {
        LeaveObject(GetDesc().DieExplosionDesc,
                    Transformation(CurrentState().Transformation.GetPosition(), math::AxisY, 0.0f), true);
    }
    if (createRuin && Model.Model) {
        const std::int32_t intact = Model.FindFrameGroup(L"part_a");
        const std::int32_t debris = Model.FindFrameGroup(L"debris_part_a");
        if (intact >= 0 && debris >= 0) {
            Model.SwapFrameGroups(intact, debris);
            Flags |= ModelFramesChanged;
        }
    }
    // The base's death comes last, when the debris is already in place of the intact part.
    Leaf::Die(createRuin);
}

std::int32_t Stand::SupplyTarget() {
    const StandDesc& desc = GetDesc();
    if (desc.BoxCount == 0) {
        return 0;
    }
    if (desc.SupplyType == SupplyType::Refueller) {
        // Fuel is fractional, so a remainder below 1 counts as used up; Ammo is whole and has to
        // reach 0.
        if (Fuel < 1.0f) {
            Die(true);
            return 0;
        }
        // Only a desc with exactly 4 boxes follows its stock; another count gives 0 and leaves the
        // display alone. Fuel 30 of 100 gives 120, above 100 but not above 200, so 2 boxes.
        return desc.BoxCount == 4 ? Quarters(Fuel, GetMaxFuel()) : 0;
    }
    if (desc.SupplyType == SupplyType::Supplier) {
        if (Ammo <= 0) {
            Die(true);
            return 0;
        }
        return desc.BoxCount == 4 ? Quarters(Ammo, GetMaxAmmo()) : 0;
    }
    return 0;
}

void Stand::Live(std::int32_t epoch) {
    Leaf::Live(epoch);
    const std::int32_t target = SupplyTarget();
    if (target == 0 || target == VisibleBoxes || !Model.Model) {
        return;
    }
    // "boxes_01" always shows.
    for (std::int32_t box = 2; box <= StandDesc::MaxBoxGroups; ++box) {
        // Boxes count from 1 and the array from 0; a target of 3 shows boxes 2 and 3 and hides
        // those above.
        Model.SetFrameGroupVisible(GetDesc().BoxFrameGroups[box - 1], box <= target);
    }
    Flags |= ModelFramesChanged;
    VisibleBoxes = target;
}

// Only a stand flagged Scenery is turned upright by the fit.
void Stand::FixPlacement() { FitPlacement(*this, {PlacementHeight::Cell, (Flags & Scenery) != 0, false}); }

void Stand::ReceiveDirectDamage(float damage, float caliber, std::int32_t zone, const math::vec3& point,
                                float distance) {
    if ((Flags & (Dead | Dying)) != 0) {
        return;
    }
    // The script comes before the Indestructible test, so a stand that takes no damage still
    // passes its hits on.
    if (ScriptDefines(ScriptChecksDirectDamage)) {
        GameObject::ReceiveDirectDamage(damage, caliber, zone, point, distance);
    } else if ((Flags & Indestructible) == 0) {
        ReceiveDamage(damage);
    }
}

void Stand::ReceiveSplashDamage(float damage, float caliber, const std::vector<models::ZoneHit>& hits,
                                const math::vec4& sphere) {
    if ((Flags & (Dead | Dying)) != 0) {
        return;
    }
    if (ScriptTakesSplash(hits)) {
        GameObject::ReceiveSplashDamage(damage, caliber, hits, sphere);
        return;
    }
    if ((Flags & Indestructible) != 0) {
        return;
    }
    const math::mat4x4& placement = CurrentState().Transformation.Matrix;
    float factor = 0.0f;
    // Without zone hits the origin of the local bounds stands in for the whole stand.
    if (hits.empty()) {
        factor = SplashDistanceFactor(math::TransformCoord(GetLocalBoundsOrigin(), placement), sphere);
    }
    for (const models::ZoneHit& hit : hits) {
        // Hit points are in the model's space and need the placement first. The sum has no cap:
        // factors 0.8 and 0.7 turn 100 damage into 150.
        factor += SplashDistanceFactor(math::TransformCoord(hit.Point, placement), sphere);
    }
    ReceiveDamage(factor * damage);
}

void Stand::ReceiveDamage(float damage) {
    if ((Flags & (Dead | Dying)) != 0) {
        return;
    }
    if (ScriptDefines(ScriptChecksDamage)) {
        ScriptCheckDamage(damage);
        return;
    }
    if ((Flags & Indestructible) != 0) {
        return;
    }
    ApplyDamage(damage);
    if (DamageFrameGroup >= 0 && Model.Model) {
        // 0 intact, 1 destroyed.
        const float maximum = GetMaxHealth();
        // Health 30 of 120 shows 0.75. The clamp covers Health below zero, and a maximum of 0
        // shows full destruction instead of dividing by it.
        const float shown = maximum > 0.0f ? std::clamp(1.0f - Health / maximum, 0.0f, 1.0f) : 1.0f;
        Model.SetFrameGroupDamage(DamageFrameGroup, shown);
        Flags |= ModelFramesChanged;
    }
    if (Health < 1.0f) {
        Die(true);
    }
}

void Stand::ReinitializeFromDesc() {
    Leaf::ReinitializeFromDesc();
    if ((Flags & Indestructible) == 0) {
        DamageFrameGroup = GetDesc().AllFrameGroup;
    }
    RegisterCheckDamage();
    // All boxes count as shown at first; with 4 boxes and half the stock, the next Live finds 2
    // instead of 4 and hides the rest.
    VisibleBoxes = IsDump(GetDesc()) ? GetDesc().BoxCount : 0;
}

template <class Archive>
void serialize(Archive& archive, StandState& state, const unsigned int version) {
    SerializeFamilyState<StandingObjectState>(archive, state, version, L"StandState");
}

template <class Archive>
void serialize(Archive& archive, StandSaveState& save, const unsigned int version) {
    SerializeFamilySave<StandingObjectSaveState>(archive, save, version, L"StandSave");
}

template <class Archive>
void Stand::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<Stand>(version, L"Stand");
    archive& boost::serialization::make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
}

void Stand::ExportArchive() { ExportObjectClasses(poly::ClassList<Stand, StandSaveState>()); }

}  // namespace objects
