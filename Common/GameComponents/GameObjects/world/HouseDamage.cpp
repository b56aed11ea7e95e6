// A house's damage zones: hits take strength off one zone, show on all of them and break
// zones; too few zones left and the house collapses with its garrison.

#include <algorithm>
#include <exception>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/core/DamageModels.h"
#include "GameComponents/GameObjects/core/LeaveObject.h"
#include "GameComponents/GameObjects/world/House.h"
#include "GameComponents/GameObjects/world/StandingScenery.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/models/Model.h"

namespace objects {
namespace {

using Part = HouseDesc::DamagePart;

// An effect of the house's desc where a zone broke; a desc that fails is logged and left out.
void LeaveEffect(const House& house, const std::wstring& descName, const Transformation& placement) {
    // A failure stops here because Break calls this midway: an exception passing through would
    // leave the zone taken off IntactZones but not yet marked Broken.
    try {
        LeaveObject(descName, placement, false);
    } catch (const std::exception&) {
        debug::LogFormatLine(common::format(L"Incorrect EffectDesc(%s) in %s!") % descName % house.DescName);
    }
}

}  // namespace

// ---- The zones --------------------------------------------------------------------------------------

void House::InitDamageZones() {
    // The list follows the order of the desc's parts, and the zone numbers of hits are positions
    // in it. The part's own ZoneIndex is kept in Index, which is the number handed to the model.
    DamageZones.clear();
    const math::mat4x4& placement = CurrentState().Transformation.Matrix;
    for (const Part& part : GetDesc().DamageParts) {
        HouseDamageZone zone;
        zone.Kind = part.Kind;
        zone.Name = part.Name;
        zone.Index = part.ZoneIndex;
        zone.FrameGroup = part.FrameGroup;
        zone.DebrisGroup = part.DebrisFrameGroup;
        zone.DebrisLocator = part.DebrisLocator;
        zone.Strength = part.HealthShare;
        if (Model.Model && Model.IsValidDamageZone(part.ZoneIndex)) {
            // Until a hit moves the point, the box's origin in world space serves, so that a zone
            // broken without being hit, by BreakRoofs or Collapse, has a place for its effect.
            zone.HitPoint = math::TransformCoord(Model.GetDamageZoneBox(part.ZoneIndex).Origin, placement);
        }
        DamageZones.push_back(zone);
    }
}

// Returns true only when the house has collapsed, which tells the caller to stop working on it. A
// zone that is broken or has no frame group takes nothing.
bool HouseDamageZone::ApplyDamage(House& house, float amount) {
    if (Broken || FrameGroup < 0) {
        return false;
    }
    // A remainder of 1 or less counts as nothing left: with Strength 30, a hit of 20 leaves 10,
    // while a hit of 29.5 fails 30 > 30.5 and gives exactly 0, the value the test below relies on.
    Strength = Strength > amount + 1.0f ? Strength - amount : 0.0f;
    if (house.Model.Model) {
        house.Model.SetFrameGroupDamage(FrameGroup, DamageLevel);
        house.Flags |= GameObject::ModelFramesChanged;
    }
    // A zone worn down to 0 takes the roofs with it, whatever its own kind. One that does not
    // break away stays at 0 and comes here again on further hits; Break then passes over the roofs
    // already broken.
    if (Strength == 0.0f) {
        Break(house);
        house.BreakRoofs();
    }
    const std::int32_t zones = static_cast<std::int32_t>(house.DamageZones.size());
    // Integer arithmetic: with 12 zones the limit is 12 / 4 + 2 = 5, so the house falls when 4 are
    // left; with 7 zones it is 3, so at 2. The test stands here and not in Break, so Collapse can
    // break the rest without being called again.
    if (house.IntactZones < zones / 4 + 2) {
        house.Collapse();
        return true;
    }
    return false;
}

// A second call on a broken zone does nothing, so IntactZones goes down once per zone, and
// BreakRoofs and Collapse need not look before they call.
void HouseDamageZone::Break(House& house) {
    if (Broken || !BreaksAway() || FrameGroup < 0) {
        return;
    }
    const HouseDesc& desc = house.GetDesc();
    --house.IntactZones;
    house.RemoveFirePositions(Name);
    LeaveEffect(house, Kind == Part::Roof ? desc.RoofBreakEffect : desc.WallBreakEffect,
                Transformation(HitPoint, math::AxisY, 0.0f));
    if (house.Model.Model) {
        house.Model.SetDamageZoneState(Index, 0);
        house.Model.SetFrameGroupVisible(FrameGroup, false);
        if (DebrisGroup >= 0) {
            // The debris takes the level of the zone it replaces, which is why Collapse sets
            // DamageLevel before calling Break.
            house.Model.SetFrameGroupDamage(DebrisGroup, DamageLevel);
            house.Model.SetFrameGroupVisible(DebrisGroup, true);
        }
        house.Flags |= GameObject::ModelFramesChanged | GameObject::DamageZonesChanged;
        if (DebrisLocator >= 0 && house.Model.IsValidLocator(DebrisLocator)) {
            math::mat4x4 local;
            house.Model.GetLocatorTransform(DebrisLocator, local);
            Transformation smoke;
            smoke.Matrix = local * house.CurrentState().Transformation.Matrix;
            smoke.UpdateFromMatrix();
            LeaveEffect(house, desc.SmokeHouseEffect, smoke);
        }
    }
    Broken = true;
}

void House::RemoveFirePositions(const std::wstring& zoneName) {
    if (!Model.Model) {
        return;
    }
    std::vector<std::int32_t> gone;
    // The zone's name links it to its fire positions. Once these leave FreeFirePositions,
    // FacingPositions can no longer offer them, and with the last one gone the house gives no more
    // fire orders.
    Model.Model->CollectLocators(L"locator_fireposition_" + zoneName, gone);
    std::erase_if(FreeFirePositions, [&](std::int32_t locator) {
        return std::find(gone.begin(), gone.end(), locator) != gone.end();
    });
}

void House::BreakRoofs() {
    for (HouseDamageZone& zone : DamageZones) {
        if (zone.Kind == Part::Roof) {
            zone.Break(*this);
        }
    }
}

// The number returned is one above the index, so zone 0 reports 1, and a broken zone reports full
// damage whatever its level. An index out of range gives an empty state.
GameObject::DamageZoneState House::GetDamageZoneState(std::int32_t zone) const {
    if (zone < 0 || static_cast<std::size_t>(zone) >= DamageZones.size()) {
        return {};
    }
    const HouseDamageZone& z = DamageZones[static_cast<std::size_t>(zone)];
    return {zone + 1, z.Broken ? 1.0f : z.DamageLevel};
}

// The amount is a share of Health: a hit of 50 at Health 200 adds 0.25 to each zone with a frame
// group, so four such hits bring them from 0 to the cap of 1.
void House::RaiseDamageLevels(float amount) {
    for (HouseDamageZone& zone : DamageZones) {
        if (zone.FrameGroup < 0) {
            continue;
        }
        zone.DamageLevel = std::min(zone.DamageLevel + amount, 1.0f);
        if (Model.Model) {
            Model.SetFrameGroupDamage(zone.FrameGroup, zone.DamageLevel);
            Flags |= ModelFramesChanged;
        }
    }
}

// ---- Hits ---------------------------------------------------------------------------------------

void House::ReceiveDirectDamage(float damage, float caliber, std::int32_t zone, const math::vec3& point,
                                float distance) {
    if ((Flags & (Dead | Dying)) != 0) {
        return;
    }
    if (ScriptDefines(ScriptChecksDirectDamage)) {
        GameObject::ReceiveDirectDamage(damage, caliber, zone, point, distance);
        return;
    }
    // A zone index that names no record (the model has zones the desc does not) still hurts
    // the garrison and shows on the zones.
    HouseDamageZone* hit = zone >= 0 && zone < static_cast<std::int32_t>(DamageZones.size())
                               ? &DamageZones[static_cast<std::size_t>(zone)]
                               : nullptr;
    if (hit != nullptr) {
        hit->HitPoint = point;
    }
    const float amount = DamageFactor(damage, 0.0f, distance);
    // This comes before the Indestructible test, so the garrison of an indestructible house still
    // suffers from direct hits.
    DamageInside(amount * GetDesc().DamageToInside);
    if ((Flags & Indestructible) != 0) {
        return;
    }
    if (hit != nullptr && hit->ApplyDamage(*this, amount)) {
        return;
    }
    if (Health >= 1.0f) {
        RaiseDamageLevels(amount / Health);
    }
}

void House::ReceiveSplashDamage(float damage, float caliber, const std::vector<models::ZoneHit>& hits,
                                const math::vec4& sphere) {
    if ((Flags & (Dead | Dying)) != 0) {
        return;
    }
    const math::mat4x4& placement = CurrentState().Transformation.Matrix;
    if (hits.empty()) {
        if (ScriptDefines(ScriptChecksSplashDamage)) {
            GameObject::ReceiveSplashDamage(damage, caliber, hits, sphere);
            return;
        }
        if ((Flags & Indestructible) == 0) {
            const math::vec3 centre =
                math::TransformCoord(Model.Model ? Model.GetBoundingBox().Origin : math::vec3(), placement);
            ReceiveDamage(ScaleByHalf(damage, 0.0f, SplashDistanceFactor(centre, sphere)));
        }
        return;
    }
    if (ScriptDefines(ScriptChecksSplashDamageZones)) {
        GameObject::ReceiveSplashDamage(damage, caliber, hits, sphere);
        return;
    }
    if ((Flags & Indestructible) != 0) {
        return;
    }
    float sum = 0.0f;
    for (const models::ZoneHit& entry : hits) {
        const math::vec3 point = math::TransformCoord(entry.Point, placement);
        const float amount = ScaleByHalf(damage, 0.0f, SplashDistanceFactor(point, sphere));
        // Added before the index is checked, so a hit on a zone without a record still shows on
        // the house. Hits of 30 and 10 at Health 200 raise the levels by 40 / 200 = 0.2.
        sum += amount;
        if (entry.Zone < 0 || entry.Zone >= static_cast<std::int32_t>(DamageZones.size())) {
            continue;
        }
        HouseDamageZone& zone = DamageZones[static_cast<std::size_t>(entry.Zone)];
        zone.HitPoint = point;
        if (zone.ApplyDamage(*this, amount)) {
            return;
        }
    }
    if (Health >= 1.0f) {
        RaiseDamageLevels(sum / Health);
    }
}

void House::DamageInside(float amount) {
    const std::vector<GameObjectPtr> members = Members();
    if (members.empty()) {
        return;
    }
    // The share is fixed before the walk: 60 among 3 members is 20 each before RandomHalf, and a
    // death on the way does not raise it for the rest.
    const float share = amount / static_cast<float>(members.size());
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        const GameObjectPtr& member = *it;
        // The walk goes over a copy, so a member may have left the garrison since it was taken.
        // The copy also holds the member while it is removed and ejected below.
        if (!Garrison.Contains(member.get())) {
            continue;
        }
        member->ReceiveDamage(RandomHalf(share));
        if ((member->Flags & (Dead | Dying)) != 0) {
            Garrison.Remove(member.get());
            EjectUnit(member, true, true, math::vec3());
        }
    }
    if (Garrison.IsEmpty()) {
        ReleaseToNullPlayer();
    }
}

void House::Collapse() {
    for (HouseDamageZone& zone : DamageZones) {
        if (zone.DebrisGroup != -1) {
            zone.DamageLevel = 0.6f + Random(0.1f);
        } else if (!zone.BreaksAway()) {
            // A zone that does not break away stays standing: Break below passes it over, so its
            // damage is put on the model directly.
            const float shown = 0.75f + Random(0.25f);
            if (Model.Model && zone.FrameGroup >= 0) {
                Model.SetFrameGroupDamage(zone.FrameGroup, shown);
                Flags |= ModelFramesChanged;
            }
        }
        zone.Break(*this);
    }
    const HouseState& state = CurrentState();
    // A bad decal desc must not stop the collapse here: the zones are already broken, and the
    // garrison and the house still have to die.
    try {
        map::GameMap::Instance().AddTerrainDecal(GetDesc().DeadDecal, state.Transformation.GetPosition(),
                                                 math::Pi * GetDesc().BoundingRadius, state.Transformation.Angle);
    } catch (const std::exception&) {
        debug::LogFormatLine(common::format(L"Incorrect DecalDesc(%s) in %s!") % GetDesc().DeadDecal % DescName);
    }
    for (const GameObjectPtr& member : Members()) {
        member->Die(true);
    }
    Die(true);
}

}  // namespace objects
