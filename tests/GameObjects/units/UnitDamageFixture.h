#pragma once
// The world of the unit damage tests: the unit world with an unarmoured variant of the shipped
// light tank (health 500) and a model built in code with the damage zones and frame groups a
// vehicle's parts bind to, which a test gives to a unit in place of its shipped one.

#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/descs/TankDesc.h"
#include "GameComponents/models/Model.h"
#include "GameObjects/UnitFixture.h"

namespace damagetest {

using math::vec3;
using objects::Unit;
using testunits::Tank;

inline const std::wstring kPartsTank = L"parts_tank.dsc";

// Zones of the parts model, in this order.
enum Zone : std::int32_t { Front, Back, Left, Right, Turret, Chassis, Crew, Cargo, ZoneCount };

class DamageWorld : public unittest::UnitWorld {
protected:
    DamageWorld() {
        WriteVariant<objects::TankDesc>(unittest::kTank, kPartsTank, [](objects::TankDesc& desc) {
            desc.Health = 500.0f;
            desc.Armor.Default = desc.Armor.Front = desc.Armor.Back = desc.Armor.Side = desc.Armor.Turret = 1.0f;
            desc.AshesPerHit = 0.04f;
            desc.DamageToInside = 1.0f;
            desc.Crew = 0;
            desc.CrewDescriptors.clear();
        });
        descs::DescRegistry::Instance().ClearCaches();
    }

    // One box frame per group: "all" over everything, "body", "body_destroyed", "turret",
    // "turret_destroyed", both tracks with one wreck each or, with `pairs`, two numbered ones,
    // and one zone per Zone, the zone i a unit box at (10 i, 0, 0).
    static models::ModelPtr MakePartsModel(bool pairs) {
        const models::ModelPtr model(new models::Model(L"parts_test.mdl"));
        model->RootBone = new models::Bone();
        model->BoneCount = 1;
        std::vector<std::wstring> groups = {L"body", L"body_destroyed", L"turret", L"turret_destroyed",
                                            L"track_left", L"track_right"};
        for (const wchar_t* side : {L"track_left", L"track_right"}) {
            if (pairs) {
                groups.push_back(std::wstring(side) + L"_01_destroyed");
                groups.push_back(std::wstring(side) + L"_02_destroyed");
            } else {
                groups.push_back(std::wstring(side) + L"_destroyed");
            }
        }
        std::vector<std::int32_t> all;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            models::Frame frame;
            frame.Box = math::box(vec3(0, 0, 0), vec3(1, 1, 1));
            frame.DefFrameState.Visible = groups[i].find(L"destroyed") == std::wstring::npos;
            model->Frames.push_back(frame);
            model->Groups.push_back({groups[i], {static_cast<std::int32_t>(i)}});
            all.push_back(static_cast<std::int32_t>(i));
        }
        model->Groups.push_back({L"all", all});
        const wchar_t* zones[ZoneCount] = {L"front", L"back", L"left", L"right", L"turret", L"chassis", L"crew", L"cargo"};
        for (std::int32_t z = 0; z < ZoneCount; ++z) {
            models::DamageZone zone;
            zone.Name = std::wstring(L"damagezone_") + zones[z];
            zone.Box = math::box(vec3(10.0f * static_cast<float>(z), 0, 0), vec3(1, 1, 1));
            model->DamageZones.push_back(zone);
        }
        model->ComputeBox();
        return model;
    }

    // The unit's desc bound to the model, which the unit then draws; the parts built anew.
    static void GiveModel(Unit& unit, const models::ModelPtr& model) {
        auto& desc = const_cast<objects::UnitDesc&>(unit.GetUnitDesc());
        desc.BindDamageParts(*model);
        desc.AllFrameGroup = model->FindFrameGroup(L"all");
        unit.Model.SetModel(model, -1);
        unit.SetUpDamageParts();
    }

    common::counted_ptr<Tank> MakePartsTank(bool pairs = false, std::int32_t id = 1) {
        const common::counted_ptr<Tank> tank = Make<Tank>(kPartsTank, id);
        GiveModel(*tank, MakePartsModel(pairs));
        return tank;
    }

    static Unit::DamagePart& PartOf(Unit& unit, std::int32_t zone) {
        return unit.DamageParts.at(static_cast<std::size_t>(unit.DamageZones.at(static_cast<std::size_t>(zone)).Part));
    }

    static std::size_t Draws() { return math::RandomNG::History().size(); }
};

}  // namespace damagetest
