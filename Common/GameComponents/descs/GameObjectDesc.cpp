/*
 * Carries the common data of game objects between Lua tables, versioned archive records and the
 * members used in play. Reading a record ends with a pass that resets the model and checks the
 * names of other descs and of the script. The model itself is fetched on the first GetModel call,
 * which also looks up the locators and frame groups by name, so those members are filled by a
 * binding and not by loading alone. A new model name, from Lua or a record, drops the held model
 * and so leads to a new binding.
 */
#include "GameComponents/descs/GameObjectDesc.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/MathSerialization.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/descs/DescLuaFields.h"
#include "GameComponents/descs/DescLuaRecords.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/DescSerialization.h"
#include "GameComponents/models/ModelCache.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"

namespace objects {
namespace {

// Wraps n round the list, so any number is a valid choice: with three entries, 7 gives index 1. An
// empty list gives a reference to a static empty string, which stays valid after the return.
const std::wstring& Entry(const std::vector<std::wstring>& list, unsigned int n) {
    static const std::wstring none;
    return list.empty() ? none : list[n % list.size()];
}

const wchar_t* const kPivotNames[GameObjectDesc::MaxPivots] = {L"pivot_a", L"pivot_b", L"pivot_c",
                                                               L"pivot_d"};

// Keeps the entries that name a game-object desc. A desc that fails to load is dropped, told to
// `failed` first; a cycle fails the whole read, since the desc being read is one of its links.
template <class Failed>
void KeepGameObjectDescs(std::vector<std::wstring>& names, Failed failed) {
    // Survivors are gathered in their old order, duplicates included, and replace the list once
    // all names have been tried.
    std::vector<std::wstring> kept;
    for (std::wstring& name : names) {
        if (name.empty()) {
            continue;
        }
        descs::DescPtr desc;
        try {
            desc = descs::GetDesc(name);
        } catch (const descs::DescCycleError&) {
            // Stands ahead of the general handler, which would otherwise treat a cycle as one more
            // desc that failed to load.
            throw;
        } catch (const std::exception&) {
            failed(name);
            continue;
        }
        // A desc of another kind is dropped without a call to `failed`, which hears of load
        // failures only.
        if (dynamic_cast<const GameObjectDesc*>(desc.get()) != nullptr) {
            kept.push_back(std::move(name));
        }
    }
    names = std::move(kept);
}

}  // namespace

GameObjectDesc::GameObjectDesc() = default;

GameObjectDesc::~GameObjectDesc() = default;

// ToLua below sets 27 keys beyond the basic ones, with "Sounds" counted as one; change this number
// along with them.
int GameObjectDesc::LuaKeyCount() const { return BasicDesc::LuaKeyCount() + 27; }

int GameObjectDesc::ToLua(scripts::LuaState& state, const std::wstring& fileName) {
    const int result = BasicDesc::ToLua(state, fileName);
    // Without the basic part's table on top of the stack there is nothing to add fields to.
    if (result != 1) {
        return result;
    }
    using namespace descs;
    SetStringField(state, "ModelName", ModelFile);
    SetNumberField(state, "BoundingRadius", BoundingRadius);
    SetIntField(state, "Fuel", Fuel);
    SetIntField(state, "Ammo", Ammo);
    SetPerSecondField(state, "SupplyingRate", SupplyingRate);
    SetIntField(state, "SupplyType", SupplyType);
    SetNumberField(state, "Health", Health);
    SetIntField(state, "HealthBarSize", HealthBarSize);
    SetStringField(state, "Name", Name);
    SetIntField(state, "Tag", Tag);
    SetIntField(state, "Score", Score);
    SetIntField(state, "DamageDiagramIndex", DamageDiagramIndex);
    SetIntField(state, "TargetType", TargetType);
    SetIntField(state, "TargetCost", TargetCost);
    SetNumberField(state, "Transparency", Transparency);
    SetIntField(state, "VehiclePassability", VehiclePassability);
    SetIntField(state, "HumanPassability", HumanPassability);
    SetStringListField(state, "RuinDescs", RuinDescs);
    SetStringListField(state, "DecalDescs", DecalDescs);
    SetStringListField(state, "EffectDescs", EffectDescs);
    SetIntField(state, "EffectLocator", EffectLocator);
    // Units add their moving sound and acknowledges.
    state.CreateTable(0, 4);
    SetStringField(state, "Idle", Sounds.IdleSound);
    SetStringField(state, "Death", Sounds.DeathSound);
    // Stores the sub-table in the desc table below it and pops it, so that the next fields land in
    // the desc table again.
    state.SetField("Sounds", -2);
    SetStringField(state, "LuaScript", LuaScript);
    SetIntField(state, "IconIndex", IconIndex);
    SetIntField(state, "StrategicIconIndex", StrategicIconIndex);
    SetSecondsField(state, "UnloadDelay", UnloadDelay);
    SetIntField(state, "CollisionType", CollisionType);
    return 1;
}

void GameObjectDesc::FromLua(scripts::LuaState& state) {
    using namespace descs;
    const LuaStackGuard guard(state);
    BasicDesc::FromLua(state);
    std::wstring modelFile;
    if (ReadStringField(state, "ModelName", modelFile)) {
        // The model is dropped only when the name really changes; the next GetModel call then
        // loads and binds the new one. The same name keeps the present binding.
        if (modelFile != ModelFile) {
            Model = nullptr;
        }
        ModelFile = std::move(modelFile);
    }
    ReadNumberField(state, "BoundingRadius", BoundingRadius);
    ReadIntField(state, "Fuel", Fuel);
    ReadIntField(state, "Ammo", Ammo);
    ReadPerSecondField(state, "SupplyingRate", SupplyingRate);
    ReadIntField(state, "SupplyType", SupplyType);
    ReadNumberField(state, "Health", Health);
    ReadIntField(state, "HealthBarSize", HealthBarSize);
    ReadStringField(state, "Name", Name);
    ReadIntField(state, "Tag", Tag);
    ReadIntField(state, "Score", Score);
    ReadIntField(state, "DamageDiagramIndex", DamageDiagramIndex);
    ReadIntField(state, "TargetType", TargetType);
    ReadIntField(state, "TargetCost", TargetCost);
    ReadNumberField(state, "Transparency", Transparency);
    ReadIntField(state, "VehiclePassability", VehiclePassability);
    ReadIntField(state, "HumanPassability", HumanPassability);
    // The two names are read from the nested table, by the index handed to the lambda, and not
    // from the desc table.
    ReadTableField(state, "Sounds", [&](int sounds) {
        ReadStringField(state, "Idle", Sounds.IdleSound, sounds);
        ReadStringField(state, "Death", Sounds.DeathSound, sounds);
    });
    ReadStringListField(state, "RuinDescs", RuinDescs);
    ReadStringListField(state, "DecalDescs", DecalDescs);
    ReadStringListField(state, "EffectDescs", EffectDescs);
    ReadIntField(state, "EffectLocator", EffectLocator);
    ReadStringField(state, "LuaScript", LuaScript);
    ReadIntField(state, "IconIndex", IconIndex);
    ReadIntField(state, "StrategicIconIndex", StrategicIconIndex);
    ReadSecondsField(state, "UnloadDelay", UnloadDelay);
    ReadIntField(state, "CollisionType", CollisionType);
}

// Fills the locator and frame-group members from a model by fixed names, with -1 for a name that
// is not found. It may run again for another model, so the pivot count and landing points are
// reset first.
void GameObjectDesc::BindModel(const models::Model& model) {
    PivotCount = 0;
    bool leading = true;
    for (std::int32_t i = 0; i < MaxPivots; ++i) {
        PivotLocators[i] = model.FindLocator(kPivotNames[i]);
        // Only the unbroken run from pivot_a counts. With a, b and d present but not c, PivotCount
        // is 2, although PivotLocators[3] still holds the index of d.
        leading = leading && PivotLocators[i] != -1;
        PivotCount += leading ? 1 : 0;
    }
    UnloadLocator = model.FindLocator(L"locator_unload");
    UnloadStartLocator = model.FindLocator(L"locator_unload_start");
    AllFrameGroup = model.FindFrameGroup(L"all");
    // The landing points exist only through a binding: start each one from nothing, so that a
    // stop below leaves what the first binding would.
    LandingStartLocator = -1;
    LandingEndLocator = -1;
    AirfieldStartLocator = model.FindLocator(L"locator_airfield_start");
    // The airfield points are looked up as a chain: start, end, spawn. The first one missing ends
    // the binding, and the points after it keep what they held, such as values read from an old
    // record.
    if (AirfieldStartLocator == -1) {
        return;
    }
    AirfieldEndLocator = model.FindLocator(L"locator_airfield_end");
    if (AirfieldEndLocator == -1) {
        return;
    }
    AirfieldSpawnLocator = model.FindLocator(L"locator_airfield_spawn");
    if (AirfieldSpawnLocator == -1) {
        return;
    }
    LandingStartLocator = model.FindLocator(L"locator_landing_start");
    if (LandingStartLocator == -1) {
        // Without landing points of its own the airfield is used the other way round: landing
        // starts at the airfield's end and, below, ends at its start.
        LandingStartLocator = AirfieldEndLocator;
    }
    LandingEndLocator = model.FindLocator(L"locator_landing_end");
    if (LandingEndLocator == -1) {
        LandingEndLocator = AirfieldStartLocator;
    }
}

models::ModelPtr GameObjectDesc::GetModel() {
    // Loads on first use. If the cache gives no model, nothing is bound and Model stays null, so
    // the next call asks again.
    if (!Model && !ModelFile.empty()) {
        const models::ModelPtr model = models::ModelCache::Instance().GetModel(ModelFile);
        if (model) {
            BindModel(*model);
        }
        // Set after the binding, so a held model has had its locators looked up.
        Model = model;
    }
    return Model;
}

const std::wstring& GameObjectDesc::GetRuinDesc(unsigned int n) const { return Entry(RuinDescs, n); }

const std::wstring& GameObjectDesc::GetDecalDesc(unsigned int n) const { return Entry(DecalDescs, n); }

const std::wstring& GameObjectDesc::GetEffectDesc(unsigned int n) const { return Entry(EffectDescs, n); }

std::int32_t GameObjectDesc::FindAnimationSet(const models::Model& model, const std::wstring& name) {
    return model.FindAnimationSet(name);
}

void GameObjectDesc::BindSupplyBoxes(const models::Model& model, bool shown, std::int32_t& count,
                                     std::int32_t (&groups)[MaxBoxGroups]) const {
    static const wchar_t* const names[MaxBoxGroups] = {L"boxes_01", L"boxes_02", L"boxes_03", L"boxes_04"};
    count = 0;
    // Done before the early return, so that hidden boxes leave a count of 0 and no stale group
    // indices.
    std::fill(std::begin(groups), std::end(groups), -1);
    if (!shown) {
        return;
    }
    std::int32_t found = 0;
    while (found < MaxBoxGroups) {
        groups[found] = model.FindFrameGroup(names[found]);
        // The names are tried in order up to the first gap; a group after a missing one is not
        // looked for.
        if (groups[found] == -1) {
            break;
        }
        ++found;
    }
    // Either a single group or the full set is accepted. Two groups, or none, are logged and leave
    // the count at 0, while the groups found stay in the array; go by the count and not by the
    // entries.
    if (found == 1 || found == MaxBoxGroups) {
        count = found;
    } else {
        debug::LogFormatLine(common::format(L"Incorrect boxes for model(%s)") % ModelFile);
    }
}

void GameObjectDesc::CheckRuinDescs() {
    // Ruins that fail to load are dropped without a log line, unlike the effects below.
    KeepGameObjectDescs(RuinDescs, [](const std::wstring&) {});
}

void GameObjectDesc::CheckDecalDescs() {
    // Only empty names go; the decals are not looked up, so an unknown name stays in the list.
    std::erase_if(DecalDescs, [](const std::wstring& name) { return name.empty(); });
}

void GameObjectDesc::CheckEffectDescs() {
    KeepGameObjectDescs(EffectDescs, [this](const std::wstring& name) {
        debug::LogFormatLine(common::format(L"Unknown desc(%s) in %s") % name % ModelFile);
    });
}

void GameObjectDesc::CheckDamageDiagramIndex() const {
    // -1 passes without a message, as does any index below DamageDiagramCount. A bad index is only
    // logged and keeps its value.
    if (DamageDiagramIndex < -1 || DamageDiagramIndex >= DamageDiagramCount) {
        debug::LogFormatLine(common::format(L"Damage diagram index %d of desc(%s) has no picture") %
                             DamageDiagramIndex % Name);
    }
}

void GameObjectDesc::CheckLuaScript() {
    if (LuaScript.empty()) {
        return;
    }
    bool found = false;
    try {
        // An empty text and a failed read count the same: in both cases the name is cleared below,
        // and the object is left with no script.
        found = !descs::DescRegistry::Instance().GetScriptText(LuaScript).empty();
    } catch (const std::exception&) {
    }
    if (!found) {
        LuaScript.clear();
    }
}

template <class Archive>
void GameObjectDesc::GameObjectSound::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    descs::CheckRecordVersion<GameObjectSound>(version, L"GameObjectSound");
    archive& make_nvp("IdleSound", IdleSound);
    archive& make_nvp("DeathSound", DeathSound);
}

template <class Archive>
void GameObjectDesc::GameObjectSound::SerializeItem(Archive& archive, unsigned int recordVersion) {
    // The version is that of the record around the sounds, not of the sounds themselves.
    // EffectDesc passes its own.
    if (recordVersion >= 1) {
        archive& boost::serialization::make_nvp("Sounds", *this);
        return;
    }
    std::vector<std::wstring> schemes{IdleSound, DeathSound};
    descs::SerializeList(archive, "SoundsSchemes", schemes);
    // The old list may have any length, and two entries are needed below. A list of one leaves the
    // death sound empty; the third of three is ignored.
    schemes.resize(2);
    IdleSound = schemes[0];
    DeathSound = schemes[1];
}

template <class Archive>
void GameObjectDesc::RotationDescriptor::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    descs::CheckRecordVersion<RotationDescriptor>(version, L"RotationDescriptor");
    archive& make_nvp("Name", Name);
    archive& make_nvp("Locator", Locator);
    descs::SerializeRate(archive, "Speed", Speed);
}

// Items by the version read; writing takes the newest path. Members an old record lacks keep
// their defaults.
template <class Archive>
void GameObjectDesc::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    // Known at compile time, so the pass after loading is left out of the writing code altogether.
    constexpr bool loading = Archive::is_loading::value;
    descs::BeginRecord<descs::BasicDesc>(archive, version, *this, "BasicDesc", L"GameObjectDesc");
    archive& make_nvp("ModelFile", ModelFile);
    archive& make_nvp("Name", Name);
    // The tests follow the order of the items in the record, not the order of the versions. Binary
    // archives carry no item names, so moving a line would misread existing files.
    if (version >= 5) {
        archive& make_nvp("TargetType", TargetType);
        archive& make_nvp("TargetCost", TargetCost);
    }
    if (version >= 4) {
        archive& make_nvp("Tag", Tag);
    }
    if (version >= 18) {
        archive& make_nvp("Score", Score);
    }
    if (version >= 17) {
        archive& make_nvp("DamageDiagramIndex", DamageDiagramIndex);
    }
    if (version >= 7) {
        archive& make_nvp("Fuel", Fuel);
        archive& make_nvp("Ammo", Ammo);
    }
    if (version >= 15) {
        descs::SerializeRate(archive, "SupplyingRate", SupplyingRate);
        archive& make_nvp("SupplyType", SupplyType);
    }
    archive& make_nvp("Health", Health);
    if (version >= 9) {
        archive& make_nvp("HealthBarSize", HealthBarSize);
    }
    archive& make_nvp("Transparency", Transparency);
    // Item names such as "Passability" and "LuaScriptName" differ from the members and belong to
    // the file format; renaming a member must not change them.
    archive& make_nvp("Passability", VehiclePassability);
    archive& make_nvp("HumanPassability", HumanPassability);
    archive& make_nvp("LuaScriptName", LuaScript);
    if (version >= 10) {
        archive& make_nvp("BoundingRadius", BoundingRadius);
    }
    if (version < 8 && ModelFile.empty()) {
        // Old model-less objects gave their size as a box.
        math::box box;
        archive& make_nvp("Box", box);
        // Takes the length of the size vector as the radius: a size of (2, 3, 6) gives 7. This
        // branch skips the animation, ruin, decal, effect and rotation items, which such records
        // do not hold.
        BoundingRadius = box.Size.Length();
    } else {
        archive& make_nvp("StoppedAnimationIndex", StoppedAnimationIndex);
        if (version <= 10) {
            std::vector<std::int32_t> pivots;  // the model gives them now
            // Read into a local list and dropped, only to step over the item.
            descs::SerializeList(archive, "PivotLocators", pivots);
        }
        if (version <= 5) {
            std::wstring ruin;
            archive& make_nvp(version <= 2 ? "RuineDesc" : "RuinDesc", ruin);
            // Up to version 5 there was one ruin and not a list. An empty name goes in as well and
            // is taken out by CheckRuinDescs at the end.
            RuinDescs.assign(1, ruin);
            if (version >= 3) {
                descs::SerializeList(archive, "DecalDescs", DecalDescs);
                descs::SerializeList(archive, "EffectDescs", EffectDescs);
            }
        } else {
            descs::SerializeList(archive, "RuinDescs", RuinDescs);
            descs::SerializeList(archive, "DecalDescs", DecalDescs);
            descs::SerializeList(archive, "EffectDescs", EffectDescs);
            archive& make_nvp("EffectLocator", EffectLocator);
        }
        descs::SerializeList(archive, "Rotations", Rotations);
        // Versions 3 to 12 hold the airfield locators here and version 2 holds them after the icon
        // index. From version 13 they are not in the record and come from the model.
        if (version >= 3 && version <= 12) {
            SerializeAirfieldLocators(archive);
        }
    }
    if (version >= 8 && version <= 9) {
        // The radius has moved about: versions 8 and 9 hold it here, version 10 and later before
        // the model items. Below 8 only the box of a model-less object gives one.
        archive& make_nvp("BoundingRadius", BoundingRadius);
    }
    // This record nests the sounds under its own item name in every version, so it does not go
    // through SerializeItem.
    archive& make_nvp("GameObjectSound", Sounds);
    if (version >= 1) {
        archive& make_nvp("IconIndex", IconIndex);
    }
    if (version >= 12) {
        archive& make_nvp("StrategicIconIndex", StrategicIconIndex);
    }
    if (version == 2) {
        SerializeAirfieldLocators(archive);
    }
    if (version >= 14) {
        descs::SerializeTime(archive, "UnloadDelay", UnloadDelay);
    }
    if (version >= 16) {
        archive& make_nvp("CollisionType", CollisionType);
    }
    if constexpr (loading) {
        // The sign is dropped so that the box gets no negative size: a radius of -3 gives 3 on
        // each axis.
        const float extent = std::fabs(BoundingRadius);
        BoundingBox = math::box(math::vec3(0.0f, 0.0f, 0.0f), math::vec3(extent, extent, extent));
        // The record may name another model, so the held one goes and the next GetModel binds
        // afresh.
        Model = nullptr;
        // With no model there are no locators to pivot or rotate about. The ruins are cleared
        // before the checks, which spares loading their descs.
        if (ModelFile.empty()) {
            PivotCount = 0;
            Rotations.clear();
            RuinDescs.clear();
        }
        // The ruin and effect checks load other descs, so reading one desc can set off reading
        // more. A cycle among them leaves here as an exception and ends this read.
        CheckRuinDescs();
        CheckDecalDescs();
        CheckEffectDescs();
        CheckLuaScript();
        CheckDamageDiagramIndex();
    }
}

template <class Archive>
void GameObjectDesc::SerializeAirfieldLocators(Archive& archive) {
    using boost::serialization::make_nvp;
    // Shared by the two places above that hold these items; the order spawn, start, end is part of
    // the old format.
    archive& make_nvp("AirfieldSpawnLocator", AirfieldSpawnLocator);
    archive& make_nvp("AirfieldStartLocator", AirfieldStartLocator);
    archive& make_nvp("AirfieldEndLocator", AirfieldEndLocator);
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::GameObjectDesc)

template void objects::GameObjectDesc::GameObjectSound::SerializeItem(boost::archive::xml_iarchive&, unsigned int);
// The template body is visible in this source file alone, yet EffectDesc.cpp calls it too. Each
// archive type therefore needs its own line here, and a new one without it would fail to link.
template void objects::GameObjectDesc::GameObjectSound::SerializeItem(poly::CheckedXmlIArchive&, unsigned int);
template void objects::GameObjectDesc::GameObjectSound::SerializeItem(boost::archive::xml_oarchive&, unsigned int);
template void objects::GameObjectDesc::GameObjectSound::SerializeItem(poly::CheckedBinaryIArchive&, unsigned int);
template void objects::GameObjectDesc::GameObjectSound::SerializeItem(boost::archive::binary_oarchive&, unsigned int);
