// The unit's model binding: model names become indices once per loaded model, so that the units
// work with integers. A missing name is never an error: its member keeps -1 and, for the parts a
// unit is expected to show, one line "Incorrect damage part(%s): %s" is logged.
//
// Damage parts, in this order: turret and gun (zone, then both groups when the zone exists); the
// front zone, at which a gun (type 4) binds its gun groups and any other unit its body groups,
// each only when one of them is still missing; the back zone, the same for the body of a unit
// that is no gun; the left and the right track (zone, group, then "track_X_destroyed" or else the
// two groups "track_X_01_destroyed" and "track_X_02_destroyed"); the chassis, crew and cargo
// zones; and with a crew zone the body groups once more, silently.

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/descs/ObjectTypeNames.h"
#include "GameComponents/descs/UnitDesc.h"
#include "GameComponents/descs/UnitModelNames.h"

namespace objects {
namespace {

using PartNames = UnitDesc::DamageParts::PartNames;

namespace names = descs::UnitModelNames;

PartNames MakePart(const std::wstring& part) {
    return {names::DamageZonePrefix + part, part, part + names::DestroyedSuffix};
}

// Composed once: the binding runs for every model loaded.
const PartNames kTurret = MakePart(names::Turret);
const PartNames kBody = MakePart(names::Body);
const PartNames kGun = MakePart(names::Gun);

struct TrackNames {
    const std::wstring& Zone;
    const std::wstring& Group;
    const std::wstring& Destroyed;
    const std::wstring& Destroyed1;
    const std::wstring& Destroyed2;
};

const TrackNames kLeftTrack{names::LeftZone, names::LeftTrack, names::LeftTrackDestroyed,
                            names::LeftTrackDestroyed1, names::LeftTrackDestroyed2};
const TrackNames kRightTrack{names::RightZone, names::RightTrack, names::RightTrackDestroyed,
                             names::RightTrackDestroyed1, names::RightTrackDestroyed2};

void LogIncorrectPart(const models::Model& model, const std::wstring& part) {
    debug::LogFormatLine(common::format(L"Incorrect damage part(%s): %s") % model.ModelName % part);
}

// A track, once its zone is found: its group, then its one destroyed group or, failing that,
// its two numbered ones.
void BindTrack(const models::Model& model, const TrackNames& names, std::int32_t& group, std::int32_t& destroyed,
               std::int32_t& destroyed2) {
    group = model.FindFrameGroup(names.Group);
    if (group == -1) {
        LogIncorrectPart(model, names.Group);
        return;
    }
    destroyed = model.FindFrameGroup(names.Destroyed);
    if (destroyed != -1) {
        return;
    }
    destroyed = model.FindFrameGroup(names.Destroyed1);
    if (destroyed == -1) {
        LogIncorrectPart(model, names.Group);
    }
    destroyed2 = model.FindFrameGroup(names.Destroyed2);
    if (destroyed2 == -1) {
        LogIncorrectPart(model, names.Group);
    }
}

}  // namespace

void UnitDesc::DamageParts::BindPartGroups(const models::Model& model, const PartNames& part, std::int32_t& group,
                                           std::int32_t& destroyedGroup) {
    group = model.FindFrameGroup(part.Group);
    destroyedGroup = model.FindFrameGroup(part.DestroyedGroup);
    if (group == -1 || destroyedGroup == -1) {
        LogIncorrectPart(model, part.Group);
    }
}

void UnitDesc::DamageParts::BindPart(const models::Model& model, const PartNames& part, std::int32_t& zone,
                                     std::int32_t& group, std::int32_t& destroyedGroup) {
    zone = model.FindDamageZone(part.Zone);
    if (zone != -1) {
        BindPartGroups(model, part, group, destroyedGroup);
    }
}

void UnitDesc::DamageParts::Bind(const models::Model& model, std::int32_t typeId) {
    *this = DamageParts();
    BindPart(model, kTurret, TurretZone, TurretGroup, TurretDestroyedGroup);
    BindPart(model, kGun, GunZone, GunGroup, GunDestroyedGroup);
    const bool gun = typeId == TypeCannon;
    FrontZone = model.FindDamageZone(names::FrontZone);
    if (FrontZone != -1) {
        if (gun) {
            if (GunGroup == -1 || GunDestroyedGroup == -1) {
                BindPartGroups(model, kGun, GunGroup, GunDestroyedGroup);
            }
        } else if (BodyGroup == -1 || BodyDestroyedGroup == -1) {
            BindPartGroups(model, kBody, BodyGroup, BodyDestroyedGroup);
        }
    }
    BackZone = model.FindDamageZone(names::BackZone);
    if (BackZone != -1 && !gun && (BodyGroup == -1 || BodyDestroyedGroup == -1)) {
        BindPartGroups(model, kBody, BodyGroup, BodyDestroyedGroup);
    }
    LeftZone = model.FindDamageZone(kLeftTrack.Zone);
    if (LeftZone != -1) {
        BindTrack(model, kLeftTrack, LeftTrackGroup, LeftTrackDestroyedGroup, LeftTrackDestroyedGroup2);
    }
    RightZone = model.FindDamageZone(kRightTrack.Zone);
    if (RightZone != -1) {
        BindTrack(model, kRightTrack, RightTrackGroup, RightTrackDestroyedGroup, RightTrackDestroyedGroup2);
    }
    ChassisZone = model.FindDamageZone(names::ChassisZone);
    CrewZone = model.FindDamageZone(names::CrewZone);
    CargoZone = model.FindDamageZone(names::CargoZone);
    if (CrewZone != -1) {
        BodyGroup = model.FindFrameGroup(kBody.Group);
        BodyDestroyedGroup = model.FindFrameGroup(kBody.DestroyedGroup);
    }
}

void UnitDesc::BindDamageParts(const models::Model& model) {
    const std::int32_t type = GetTypeId();
    if (type == TypeAirfield || type == TypeSoldier) {
        return;
    }
    DamageParts.Bind(model, type);
    EngineLocator = model.FindLocator(names::EngineLocator);
    if (EngineLocator == -1) {
        EngineLocator = model.FindLocator(names::BodyLocator);
    }
}

void UnitDesc::BindModel(const models::Model& model) {
    GameObjectDesc::BindModel(model);
    ArmamentDesc.CheckPriorityTable(ModelFile);
    BindDamageParts(model);
    // Only suppliers show their stock as boxes (stands show a refueller's too); a refueller's
    // BoxCount stays 0.
    BindSupplyBoxes(model, SupplyType == SupplyType::Supplier, BoxCount, BoxFrameGroups);
}

}  // namespace objects
