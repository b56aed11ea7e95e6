/*
 * Fills a soldier desc from three sides. Lua and the archive carry the settings, and BindModel
 * looks up damage zones and animation sets by names put together from stance words. The unit part
 * goes first in each of them. Animation numbers are found anew at every binding, so the record
 * code reads the old stored ones just to get past them. The stance index ties the tables together:
 * the same index picks the word, the damage zone and the animation slot.
 */
#include "GameComponents/descs/SoldierDesc.h"

#include <vector>

#include "BaseComponents/AngleSerialization.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "GameComponents/descs/DescAngles.h"
#include "GameComponents/descs/DescLuaFields.h"
#include "GameComponents/descs/DescLuaRecords.h"
#include "GameComponents/descs/DescSerialization.h"
#include "GameComponents/descs/UnitDescSerialization.h"

// The record, after "BaseType": "Animations", which holds nothing since version 2 (older ones
// listed animation numbers, dropped now that the model's names give them); up to version 2 the
// crew animations "GuncrewAnimations", dropped; from 5 "Experience"; from 1 "SoldierType" and
// "MineAnimations" (empty since its version 1); versions 3 to 5 a "CrewIdleAnimation", dropped;
// from 2 "CanBeCrew" and "CanBePilot"; from 4 "SapperDesc"; from 7 "FirePosition"; from 8
// "ChangePositionTime" (seconds); from 9 "BinocularDistance" and "BinocularSector" (degrees, a
// negative sector staying negative). The sapper record holds its two times in seconds, its
// radius, ammunition slot and amount, the mine desc, at version 0 a "SapperAnimation" (dropped),
// and the disarm chances.
//
// The Lua form has no keys for the soldier type, the sapper and the animations.

namespace objects {
namespace {

using boost::serialization::make_nvp;

// The animations of a gun's crew, which old records kept per soldier.
struct GuncrewAnimationDescription {
    // The three lists exist to be read past: SoldierDesc::serialize drops a whole record of this
    // type at versions up to 2.
    std::vector<std::int32_t> CommanderAnimation;
    std::vector<std::int32_t> GunlayerAnimation;
    std::vector<std::int32_t> LoaderAnimation;

    template <class Archive>
    void serialize(Archive& archive, unsigned int version) {
        common::CheckRecordVersion<GuncrewAnimationDescription>(version, L"GuncrewAnimationDescription");
        descs::SerializeList(archive, "CommanderAnimation", CommanderAnimation);
        descs::SerializeList(archive, "GunlayerAnimation", GunlayerAnimation);
        descs::SerializeList(archive, "LoaderAnimation", LoaderAnimation);
    }
};

}  // namespace
}  // namespace objects

// These versions are written with new records and choose the branches in the serialize methods
// below: at 2 the animations and at 1 the mine animations write no fields, and at 1 the sapper has
// no "SapperAnimation". The macro specializes a Boost template, so it stands at global scope,
// before the code that uses the versions.
BOOST_CLASS_VERSION(objects::SoldierDesc::AnimationDescription, 2)
BOOST_CLASS_VERSION(objects::SoldierDesc::MineAnimationDescription, 1)
BOOST_CLASS_VERSION(objects::SoldierDesc::SapperDescription, 1)

namespace objects {
namespace {

// Indexed by stance, like kIdlePrefixes below. The two differ at index 0 alone: that stance moves
// as "walking" but idles as "standing".
const wchar_t* const kStanceWords[SoldierDesc::StanceCount] = {L"walking", L"running", L"sitting", L"crawling"};
const wchar_t* const kIdlePrefixes[SoldierDesc::StanceCount] = {L"standing", L"running", L"sitting", L"crawling"};
// A separate index with no running stance: sitting is 1 here but 2 in the stance tables, so the
// two must not be mixed.
const wchar_t* const kCargoStances[SoldierDesc::CargoStanceCount] = {L"standing", L"sitting", L"crawling"};

// Per stance: prefix + "_" + the stance word + suffix.
void BindStanceTable(const models::Model& model, const wchar_t* prefix, const wchar_t* suffix,
                     std::int32_t (&table)[SoldierDesc::StanceCount]) {
    for (std::size_t s = 0; s < SoldierDesc::StanceCount; ++s) {
        // With prefix "aim" and an empty suffix, stance 2 looks for "aim_sitting". The table comes
        // in as a reference to an array of StanceCount, so one of another length does not compile.
        table[s] = model.FindAnimationSet(std::wstring(prefix) + L"_" + kStanceWords[s] + suffix);
    }
}

}  // namespace

int SoldierDesc::ToLua(scripts::LuaState& state, const std::wstring& fileName) {
    const int result = UnitDesc::ToLua(state, fileName);
    // Without the unit's table on the stack there is nothing to set fields on, so the result goes
    // straight back.
    if (result != 1) {
        return result;
    }
    using namespace descs;
    SetBoolField(state, "CanBeCrew", CanBeCrew);
    SetBoolField(state, "CanBePilot", CanBePilot);
    SetNumberField(state, "Experience", Experience);
    SetIntField(state, "FirePosition", FirePosition);
    // Held in epochs and given to Lua in seconds. ReadSecondsField in FromLua turns it back, so
    // the two calls must change together.
    SetSecondsField(state, "ChangePositionTime", ChangePositionTime);
    SetNumberField(state, "BinocularDistance", BinocularDistance);
    SetLimitedDegreesField(state, "BinocularSector", BinocularSector);
    return result;
}

void SoldierDesc::FromLua(scripts::LuaState& state) {
    using namespace descs;
    // Declared before the unit part is read, so the stack is restored after that read as well as
    // after the fields below.
    const LuaStackGuard guard(state);
    UnitDesc::FromLua(state);
    ReadBoolField(state, "CanBeCrew", CanBeCrew);
    ReadBoolField(state, "CanBePilot", CanBePilot);
    ReadNumberField(state, "Experience", Experience);
    ReadIntField(state, "FirePosition", FirePosition);
    ReadSecondsField(state, "ChangePositionTime", ChangePositionTime);
    ReadNumberField(state, "BinocularDistance", BinocularDistance);
    ReadLimitedDegreesField(state, "BinocularSector", BinocularSector);
}

void SoldierDesc::BindModel(const models::Model& model) {
    UnitDesc::BindModel(model);
    for (std::size_t s = 0; s < StanceCount; ++s) {
        DamageZones[s] = model.FindDamageZone(SoldierMovementModes[s].DamageZone);
        // A missing zone is logged and the binding goes on, so DamageZones can hold a negative
        // number afterwards and has to be tested before use as an index.
        if (DamageZones[s] < 0) {
            debug::LogFormatLine(common::format(L"Incorrect damagezone(%s) for Model(%s)") %
                                 SoldierMovementModes[s].DamageZone % model.ModelName);
        }
    }
    for (std::size_t s = 0; s < StanceCount; ++s) {
        // Stance 0 asks for "standing_idle_01" and so on, stance 3 for "crawling_idle_01".
        BindIdleAnimations(kIdlePrefixes[s], s, model);
    }
    BindAnimations(model);
}

void SoldierDesc::BindIdleAnimations(const std::wstring& prefix, std::size_t stance, const models::Model& model) {
    IdleAnimationGroup& group = Animations.IdleAnimation[stance];
    // Starts again from 0, so a second binding does not add to the count of the first.
    group.Count = 0;
    bool leading = true;
    for (std::size_t k = 0; k < MaxIdleAnimations; ++k) {
        group.Animations[k] =
            model.FindAnimationSet(prefix + (common::format(L"_idle_%02d") % static_cast<int>(k + 1)).str());
        // Once a set is missing, leading stays false and the count stops. If sets 01, 02 and 04
        // exist, Count ends at 2; slot 3 still holds the number of set 04 but lies beyond the
        // count. The first Count entries therefore have no gaps.
        leading = leading && group.Animations[k] != -1;
        group.Count += leading ? 1 : 0;
    }
}

// The lookups fill 5 stance tables of 4, 4 grenade pairs, 4 binocular sets and the supplying one,
// 20 + 8 + 4 + 1 = 33 in Animations. The idle groups are left to BindIdleAnimations. No name is
// checked here, so a set the model lacks goes unlogged and users have to test for -1.
void SoldierDesc::BindAnimations(const models::Model& model) {
    AnimationDescription& a = Animations;
    BindStanceTable(model, L"move", L"", a.MoveAnimation);
    BindStanceTable(model, L"movetoidle", L"", a.MoveToIdleAnimation);
    BindStanceTable(model, L"aim", L"", a.AimAnimation);
    BindStanceTable(model, L"fire", L"", a.FireAnimation);
    BindStanceTable(model, L"death", L"", a.DeathAnimation);
    for (std::size_t s = 0; s < StanceCount; ++s) {
        // Stance 1 gives "firesecondary_running_first" and "firesecondary_running_second". The
        // halves are looked up separately, so one can be found without the other.
        const std::wstring grenade = std::wstring(L"firesecondary_") + kStanceWords[s];
        a.FireSecondaryAnimations[s].FirstAnimation = model.FindAnimationSet(grenade + L"_first");
        a.FireSecondaryAnimations[s].SecondAnimation = model.FindAnimationSet(grenade + L"_second");
    }
    BindStanceTable(model, L"binocular", L"", a.BinocularAnimation);
    a.SupplyingAnimation = model.FindAnimationSet(L"supplying");
    MineAnimations.SittingMineAnimation = model.FindAnimationSet(L"mine_sitting");
    MineAnimations.LyingMineAnimation = model.FindAnimationSet(L"mine_crawling");
    for (std::size_t s = 0; s < CargoStanceCount; ++s) {
        for (std::size_t n = 0; n < CargoPoseCount; ++n) {
            // Poses are numbered from 1 in the names and from 0 in the table: s = 1 and n = 2
            // stores "cargo_sitting_03".
            CargoAnimations[s][n] = model.FindAnimationSet(
                (common::format(L"cargo_%s_%02d") % kCargoStances[s] % static_cast<int>(n + 1)).str());
        }
    }
}

template <class Archive>
void SoldierDesc::FireSecondaryAnimation::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<FireSecondaryAnimation>(version, L"FireSecondaryAnimation");
    archive& make_nvp("FirstAnimation", FirstAnimation);
    archive& make_nvp("SecondAnimation", SecondAnimation);
}

template <class Archive>
void SoldierDesc::AnimationDescription::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<AnimationDescription>(version, L"AnimationDescription");
    // New records are saved at version 2, so saving ends here too and the drops below run just for
    // loads of versions 0 and 1.
    if (version >= 2) {
        return;
    }
    using descs::DropList;
    // The drops follow the order in which the old records hold their lists. Swapping two of them
    // would break the reading of those records.
    DropList<std::int32_t>(archive, "MoveAnimation");
    DropList<std::int32_t>(archive, "MoveToIdleAnimation");
    DropList<std::int32_t>(archive, "AimAnimation");
    DropList<std::int32_t>(archive, "FireAnimation");
    DropList<std::int32_t>(archive, "DeathAnimation");
    // Version 1 lists pairs under the plural name, version 0 plain numbers under the singular one.
    // Both the name and the element type have to match.
    if (version == 1) {
        DropList<FireSecondaryAnimation>(archive, "FireSecondaryAnimations");
    } else {
        DropList<std::int32_t>(archive, "FireSecondaryAnimation");
    }
    DropList<std::int32_t>(archive, "IdleAnimation");
}

template <class Archive>
void SoldierDesc::MineAnimationDescription::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<MineAnimationDescription>(version, L"MineAnimationDescription");
    // Version 0 alone holds the two numbers; they are dropped because BindAnimations finds them in
    // the model.
    if (version == 0) {
        descs::DropItem<std::int32_t>(archive, "SittingMineAnimation");
        descs::DropItem<std::int32_t>(archive, "LyingMineAnimation");
    }
}

template <class Archive>
void SoldierDesc::MineDisarmChance::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<MineDisarmChance>(version, L"MineDisarmChance");
    archive& make_nvp("TankDisarmChance", TankDisarmChance);
    archive& make_nvp("PersonalDisarmChance", PersonalDisarmChance);
}

template <class Archive>
void SoldierDesc::SapperDescription::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<SapperDescription>(version, L"SapperDescription");
    descs::SerializeTime(archive, "MineScanTime", MineScanTime);
    descs::SerializeTime(archive, "SetMineTime", SetMineTime);
    archive& make_nvp("MineScanRadius", MineScanRadius);
    archive& make_nvp("MineAmmoIndex", MineAmmoIndex);
    archive& make_nvp("MineAmmoAmount", MineAmmoAmount);
    archive& make_nvp("MineDescName", MineDescName);
    // The old number sits between the mine desc and the disarm chances, so it has to be dropped at
    // this point for the chances to be read from the right place.
    if (version == 0) {
        descs::DropItem<std::int32_t>(archive, "SapperAnimation");
    }
    archive& make_nvp("MineDisarmChance", MineDisarmChance);
}

template <class Archive>
void SoldierDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<UnitDesc>(archive, version, *this, "BaseType", L"SoldierDesc");
    // Read and written at every version, though it holds no fields since its version 2. Leaving it
    // out would shift everything after it.
    archive& make_nvp("Animations", Animations);
    if (version <= 2) {
        descs::DropItem<GuncrewAnimationDescription>(archive, "GuncrewAnimations");
    }
    // The tests follow the order of the fields in the record and not of the versions, so 5 comes
    // before 1. A version 4 record has no experience, then the type and mine animations, a crew
    // idle animation to drop, the two crew flags and the sapper, and ends there. Members it lacks
    // keep the values they had.
    if (version >= 5) {
        archive& make_nvp("Experience", Experience);
    }
    if (version >= 1) {
        archive& make_nvp("SoldierType", SoldierType);
        archive& make_nvp("MineAnimations", MineAnimations);
    }
    // The field came in at 3 and was gone by 6, so the test needs both ends.
    if (version >= 3 && version <= 5) {
        descs::DropItem<std::int32_t>(archive, "CrewIdleAnimation");
    }
    if (version >= 2) {
        archive& make_nvp("CanBeCrew", CanBeCrew);
        archive& make_nvp("CanBePilot", CanBePilot);
    }
    if (version >= 4) {
        archive& make_nvp("SapperDesc", SapperDesc);
    }
    if (version >= 7) {
        archive& make_nvp("FirePosition", FirePosition);
    }
    if (version >= 8) {
        descs::SerializeTime(archive, "ChangePositionTime", ChangePositionTime);
    }
    if (version >= 9) {
        archive& make_nvp("BinocularDistance", BinocularDistance);
        // The sector is in radians in memory and in degrees in the record, so it goes through the
        // angle helper, while the distance is stored as it is.
        common::SerializeAngleInDegrees(archive, "BinocularSector", BinocularSector);
    }
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::SoldierDesc)
