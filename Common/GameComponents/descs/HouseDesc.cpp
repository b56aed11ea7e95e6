/*
 * Carries the house part of a desc to and from Lua tables and records, and derives from the model
 * what the house needs in play. Each form handles the standing-object part first and then the
 * house's own fields. BindModel collects the fire positions and the entrance, then has
 * BuildDamageParts sort the model's damage zones into kinds by name and share out the health.
 * Those results are not stored, so they depend on the model and on the Garrison and Health held
 * when it is bound.
 */
#include "GameComponents/descs/HouseDesc.h"

#include <algorithm>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "GameComponents/descs/DescLuaFields.h"
#include "GameComponents/descs/DescSerialization.h"
#include "GameComponents/descs/UnitModelNames.h"

namespace objects {
namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

int HouseDesc::ToLua(scripts::LuaState& state, const std::wstring& fileName) {
    const int result = StandingObjectDesc::ToLua(state, fileName);
    // Only a result of 1 goes on to the house keys; any other is passed back with none of them
    // set.
    if (result != 1) {
        return result;
    }
    descs::SetIntField(state, "Garrison", Garrison);
    descs::SetStringField(state, "DestructionRules", DestructionRules);
    descs::SetNumberField(state, "AdjustVisibilityRange", AdjustVisibilityRange);
    descs::SetSecondsField(state, "MicroAITimeout", MicroAITimeout);
    descs::SetStringField(state, "RoofBreakEffect", RoofBreakEffect);
    descs::SetStringField(state, "WallBreakEffect", WallBreakEffect);
    descs::SetStringField(state, "SmokeHouseEffect", SmokeHouseEffect);
    descs::SetStringField(state, "DeadDecal", DeadDecal);
    descs::SetNumberField(state, "DamageToInside", DamageToInside);
    return 1;
}

void HouseDesc::FromLua(scripts::LuaState& state) {
    // Made before the base class reads, so that it covers the base's use of the Lua stack too.
    const descs::LuaStackGuard guard(state);
    StandingObjectDesc::FromLua(state);
    descs::ReadIntField(state, "Garrison", Garrison);
    descs::ReadStringField(state, "DestructionRules", DestructionRules);
    descs::ReadNumberField(state, "AdjustVisibilityRange", AdjustVisibilityRange);
    descs::ReadSecondsField(state, "MicroAITimeout", MicroAITimeout);
    descs::ReadStringField(state, "RoofBreakEffect", RoofBreakEffect);
    descs::ReadStringField(state, "WallBreakEffect", WallBreakEffect);
    descs::ReadStringField(state, "SmokeHouseEffect", SmokeHouseEffect);
    descs::ReadStringField(state, "DeadDecal", DeadDecal);
    descs::ReadNumberField(state, "DamageToInside", DamageToInside);
}

void HouseDesc::BindModel(const models::Model& model) {
    StandingObjectDesc::BindModel(model);
    // Drops the positions of an earlier binding. The reservation is bounded at both ends: with 40
    // locators, a garrison of 1000 asks for 40 places and one of -5 for none.
    FirePositions.clear();
    // The garrison's count comes from the file: the model's locators bound the reservation.
    FirePositions.reserve(static_cast<std::size_t>(
        std::clamp<std::int32_t>(Garrison, 0, static_cast<std::int32_t>(model.Locators.size()))));
    model.CollectLocators(descs::UnitModelNames::FirePositionLocator, FirePositions);
    EntranceLocator = model.FindLocator(L"locator_entrance");
    // The shares are worked out from Health as it is now; a later change of Health does not reach
    // them until the parts are built again.
    BuildDamageParts(model, Health);
}

// Works in two passes: the first gives each wall, corner and roof the whole amount of its kind and
// counts the kind, the second divides by that count, which is known only once all zones are seen.
void HouseDesc::BuildDamageParts(const models::Model& model, float health) {
    DamageParts.assign(model.DamageZones.size(), DamagePart());
    DebrisPartCount = 0;
    std::int32_t walls = 0;
    std::int32_t corners = 0;
    std::int32_t roofs = 0;
    for (std::size_t i = 0; i < DamageParts.size(); ++i) {
        DamagePart& part = DamageParts[i];
        const std::wstring& zone = model.DamageZones[i].Name;
        const std::wstring& prefix = descs::UnitModelNames::DamageZonePrefix;
        // A name no longer than the prefix names no part: it becomes a wall of no name.
        const std::wstring p = zone.size() > prefix.size() ? zone.substr(prefix.size()) : std::wstring();
        // No zone is skipped, so a part's place in DamageParts is also its zone index.
        part.ZoneIndex = static_cast<std::int32_t>(i);
        if (p == L"basement") {
            part.Kind = DamagePart::Basement;
            part.Name = p;
            // Basement and interior amounts are not divided in the second pass: two interiors
            // would each hold 0.333 of the health.
            part.HealthShare = health;
        } else if (p == L"interior") {
            part.Kind = DamagePart::Interior;
            part.Name = p;
            part.HealthShare = health * 0.333f;
        } else if (p.starts_with(L"roof")) {
            part.Kind = DamagePart::Roof;
            part.Name = p;
            part.HealthShare = health * 0.01f;
            ++roofs;
        } else if (p.size() < 2 || IsDigit(p[1])) {
            part.Kind = DamagePart::Wall;
            part.Name = L"wall_" + p;
            part.HealthShare = health * 0.7f;
            ++walls;
        } else {
            part.Kind = DamagePart::Corner;
            part.Name = L"corner_" + p;
            part.HealthShare = health * 0.3f;
            ++corners;
        }
        // Debris is looked up by the bare part name, the intact group by the full one: for "a1"
        // these are "debris_a1" and "wall_a1".
        part.DebrisFrameGroup = model.FindFrameGroup(L"debris_" + p);
        part.FrameGroup = model.FindFrameGroup(part.Name);
        if (part.FrameGroup == -1) {
            debug::LogFormatLine(common::format(L"Damagezone (%s) at model (%s) has no frame group") %
                                 part.Name % model.ModelName);
        }
        if (part.DebrisFrameGroup != -1) {
            ++DebrisPartCount;
        }
        part.DebrisLocator = model.FindLocator(L"locator_debris_" + p);
    }
    // With health 100, four walls go from 70 to 17.5 each and two corners from 30 to 15 each. No
    // count is 0 where it divides, because the part itself was counted.
    for (DamagePart& part : DamageParts) {
        if (part.Kind == DamagePart::Wall) {
            part.HealthShare /= static_cast<float>(walls);
        } else if (part.Kind == DamagePart::Corner) {
            part.HealthShare /= static_cast<float>(corners);
        } else if (part.Kind == DamagePart::Roof) {
            part.HealthShare /= static_cast<float>(roofs);
        }
    }
}

template <class Archive>
void HouseDesc::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    descs::BeginRecord<StandingObjectDesc>(archive, version, *this, "BaseType", L"HouseDesc");
    // Each version adds fields at the end, and fields newer than the record are left untouched:
    // reading version 3 into a new desc leaves MicroAITimeout at 50 epochs.
    if (version >= 1) {
        archive& make_nvp("Garrison", Garrison);
    }
    if (version >= 2) {
        archive& make_nvp("DestructionRules", DestructionRules);
    }
    if (version >= 3) {
        archive& make_nvp("AdjustVisibilityRange", AdjustVisibilityRange);
    }
    if (version >= 4) {
        descs::SerializeTime(archive, "MicroAITimeout", MicroAITimeout);
    }
    if (version >= 5) {
        archive& make_nvp("RoofBreakEffect", RoofBreakEffect);
        archive& make_nvp("WallBreakEffect", WallBreakEffect);
        archive& make_nvp("SmokeHouseEffect", SmokeHouseEffect);
        archive& make_nvp("DeadDecal", DeadDecal);
    }
    if (version >= 6) {
        archive& make_nvp("DamageToInside", DamageToInside);
    }
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::HouseDesc)
