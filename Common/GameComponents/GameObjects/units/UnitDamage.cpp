// How a unit is hurt: shots and explosions reach its health through the armour of the damage
// zone they hit (the unit damage formulas, model 1), feed that zone's damage part, darken the
// model and kill the unit on the last hit. A script that defines the hook of a kind of damage
// takes that damage alone.

#include "GameComponents/GameObjects/core/DamageModels.h"
#include "GameComponents/GameObjects/units/Unit.h"

namespace objects {

namespace {

constexpr std::int32_t UnitDamageModel = 1;
// Hits below this do nothing; hits from it on darken the model.
constexpr float kLeastDamage = 1.0f;
constexpr float kDarkeningDamage = 5.0f;
// The killing hit darkens the whole model to a value in [0.6, 0.9).
constexpr float kDeathDarkness = 0.6f;
constexpr float kDeathDarknessSpread = 0.3f;


}  // namespace

float Unit::ScaleByHalf(float damage, float protection, float distanceFactor) const {
    return SplashDamageModel(UnitDamageModel, damage, protection, distanceFactor);
}

float Unit::DamageFactor(float damage, float protection, float attenuation) const {
    return DirectDamageModel(UnitDamageModel, damage, protection, attenuation);
}

void Unit::ReceiveDirectDamage(float damage, float caliber, std::int32_t zone, const math::vec3& point,
                               float distance) {
    if (IsDeadOrDying()) {
        return;
    }
    if (ScriptDefines(ScriptChecksDirectDamage)) {
        GameObject::ReceiveDirectDamage(damage, caliber, zone, point, distance);
        return;
    }
    if ((Flags & Indestructible) != 0 || damage < kLeastDamage || DamageZones.empty()) {
        return;
    }
    float dealt;
    if (zone >= 0 && static_cast<std::size_t>(zone) < DamageZones.size()) {
        const ZoneRecord& record = DamageZones[static_cast<std::size_t>(zone)];
        dealt = DamageFactor(damage, record.Armour, distance);
        if (record.Part >= 0) {
            DamageParts[static_cast<std::size_t>(record.Part)].TakeDamage(*this, dealt, false);
        }
    } else {
        dealt = DamageFactor(damage, GetUnitDesc().Armor.Default, distance);
    }
    ReceiveDamage(dealt);
}

void Unit::ReceiveSplashDamage(float damage, float caliber, const std::vector<models::ZoneHit>& hits,
                               const math::vec4& sphere) {
    if (IsDeadOrDying()) {
        return;
    }
    if (ScriptTakesSplash(hits)) {
        GameObject::ReceiveSplashDamage(damage, caliber, hits, sphere);
        return;
    }
    if ((Flags & Indestructible) != 0 || damage < kLeastDamage) {
        return;
    }
    const math::mat4x4& placement = CurrentState().Transformation.Matrix;
    if (hits.empty()) {
        const math::vec3 centre = math::TransformCoord(GetLocalBoundsOrigin(), placement);
        ReceiveDamage(ScaleByHalf(damage, GetUnitDesc().Armor.Default, SplashDistanceFactor(centre, sphere)));
        return;
    }
    if (DamageZones.empty()) {
        return;
    }
    float sum = 0.0f;
    for (const models::ZoneHit& hit : hits) {
        // A zone outside the table counts as a hit without a zone.
        const bool known = hit.Zone >= 0 && static_cast<std::size_t>(hit.Zone) < DamageZones.size();
        const ZoneRecord* record = known ? &DamageZones[static_cast<std::size_t>(hit.Zone)] : nullptr;
        const float armour = record != nullptr ? record->Armour : GetUnitDesc().Armor.Default;
        const float factor = SplashDistanceFactor(math::TransformCoord(hit.Point, placement), sphere);
        const float dealt = ScaleByHalf(damage, armour, factor);
        if (record != nullptr && record->Part >= 0) {
            DamageParts[static_cast<std::size_t>(record->Part)].TakeDamage(*this, dealt, true);
        }
        sum += dealt;
    }
    ReceiveDamage(sum);
}

void Unit::ReceiveDamage(float damage) {
    if (IsDeadOrDying()) {
        return;
    }
    if (ScriptDefines(ScriptChecksDamage)) {
        ScriptCheckDamage(damage);
        return;
    }
    if ((Flags & Indestructible) != 0 || !(damage >= kLeastDamage)) {
        return;
    }
    ApplyDamage(damage);
    const std::int32_t all = Desc->AllFrameGroup;
    const bool shown = all >= 0 && Model.Model;
    if (Health < kLeastDamage) {
        if (shown) {
            Model.SetFrameGroupDamage(all, RandomHalf(kDeathDarknessSpread) + kDeathDarkness);
        }
        Die(true);
        return;
    }
    if (damage >= kDarkeningDamage && shown) {
        AshAmount += GetUnitDesc().AshesPerHit;
        Model.SetFrameGroupDamage(all, AshAmount);
    }
}

void Unit::OnCollision(GameObject& other) {
    if (!IsDeadOrDying() && ScriptDefines(ScriptChecksCollision)) {
        ScriptCheckCollision(other);
    }
}

}  // namespace objects
