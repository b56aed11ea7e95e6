/*
 * Handles a tree's damage in two stages, first the loss of the crown and then death. Direct and
 * splash hits are scaled down and meet in ReceiveDamage, unless the script takes them; there
 * Health is lowered, the crown tested and Die called. CrownPresent links the two paths:
 * ReceiveDamage clears it, and the next blast reads it to choose its effect.
 */
#include "GameComponents/GameObjects/world/Tree.h"

#include <cmath>

#include "GameComponents/GameObjects/core/GameObjectSerialization.h"
#include "GameComponents/GameObjects/core/LeaveObject.h"
#include "GameComponents/GameObjects/world/StandingScenery.h"

BOOST_CLASS_EXPORT_KEY2(objects::Tree, "Tree")
BOOST_CLASS_EXPORT_KEY2(objects::TreeSaveState, "TreeSave")
BOOST_CLASS_VERSION(objects::TreeState, 1)

namespace objects {
Tree::Tree(const std::wstring& descName, std::int32_t id, const Transformation& placement)
    : Leaf(descName, id, placement) {}

void Tree::FixPlacement() { FitToGround(*this); }

void Tree::ReceiveDirectDamage(float damage, float caliber, std::int32_t zone, const math::vec3& point,
                               float distance) {
    if ((Flags & (Dead | Dying)) != 0) {
        return;
    }
    if (ScriptDefines(ScriptChecksDirectDamage)) {
        // The base gets the full damage here, without the threshold or the share.
        GameObject::ReceiveDirectDamage(damage, caliber, zone, point, distance);
    } else if (damage > DirectThreshold) {
        // A hit of exactly 200 is dropped, while one of 300 passes on about 100.
        ReceiveDamage(damage * DirectShare);
    }
}

void Tree::ReceiveSplashDamage(float damage, float caliber, const std::vector<models::ZoneHit>& hits,
                               const math::vec4& sphere) {
    if ((Flags & (Dead | Dying)) != 0) {
        return;
    }
    if (ScriptTakesSplash(hits)) {
        GameObject::ReceiveSplashDamage(damage, caliber, hits, sphere);
        return;
    }
    // The effect is chosen before the damage is applied, so the blast that fells the crown still
    // leaves DestructionEffect.
    const std::wstring& effect = CrownPresent ? GetDesc().DestructionEffect : GetDesc().LeavesEffect;
    if (!effect.empty()) {
        LeaveObject(effect, CurrentState().Transformation, false);
    }
    // Whatever the distance from the blast's centre.
    ReceiveDamage(damage * SplashShare);
}

void Tree::ReceiveDamage(float damage) {
    if ((Flags & (Dead | Dying)) != 0) {
        return;
    }
    if (ScriptDefines(ScriptChecksDamage)) {
        ScriptCheckDamage(damage);
        return;
    }
    ApplyDamage(damage);
    // Health is cut to a whole number for the test: with a CrownLevel of 50, 50.4 keeps the crown
    // and 49.9 loses it.
    if (CrownPresent && static_cast<std::int32_t>(Health) < GetDesc().CrownLevel) {
        if (Model.Model && GetDesc().CrownFrameGroup >= 0) {
            Model.SetFrameGroupVisible(GetDesc().CrownFrameGroup, false);
            // A saved game keeps the crown fallen.
            Flags |= ModelFramesChanged;
        }
        // Cleared even without a model or crown group, so the effects change all the same and this
        // step is not repeated at every later hit.
        CrownPresent = false;
    }
    // Tested apart from the crown, since one heavy hit can take the crown and kill the tree
    // together.
    if (Health <= 0.0f) {
        Die(true);
    }
}

math::box Tree::GetWorldBounds() const {
    if (Model.Model && Model.IsValidDamageZone(0)) {
        return math::box::Transform(Model.GetDamageZoneBox(0), CurrentState().Transformation.Matrix);
    }
    return GameObject::GetWorldBounds();
}

void Tree::ReinitializeFromDesc() {
    Leaf::ReinitializeFromDesc();
    CrownPresent = true;
}

template <class Archive>
void serialize(Archive& archive, TreeState& state, const unsigned int version) {
    SerializeFamilyState<StandingObjectState>(archive, state, version, L"TreeState");
}

template <class Archive>
void serialize(Archive& archive, TreeSaveState& save, const unsigned int version) {
    SerializeFamilySave<StandingObjectSaveState>(archive, save, version, L"TreeSave");
}

template <class Archive>
void Tree::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<Tree>(version, L"Tree");
    archive& boost::serialization::make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
}

void Tree::ExportArchive() { ExportObjectClasses(poly::ClassList<Tree, TreeSaveState>()); }

}  // namespace objects
