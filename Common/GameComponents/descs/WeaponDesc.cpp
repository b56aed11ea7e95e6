/*
 * Moves a weapon's data between its members and three outside forms: a Lua table, an editable
 * field descriptor and a versioned archive record. Each path lets the basic desc handle its part
 * first and then adds the weapon's own fields. Speed is held per epoch, so the Lua methods and
 * newer records convert it, while the descriptor shows it as held. The forms do not share all
 * their names: Lua says "DetonationDesc" and "FirstSound" where the other two say
 * "DetonationDescName" and "FirstSoundScheme".
 */
#include "GameComponents/descs/WeaponDesc.h"

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/descs/BasicDescDescriptor.h"
#include "GameComponents/descs/DescClasses.h"
#include "GameComponents/descs/DescFieldTables.h"
#include "GameComponents/descs/DescLuaFields.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/DescSerialization.h"
#include "GameComponents/descs/ObjectTypeNames.h"

namespace objects {

const std::wstring& WeaponDesc::GetClassName() const { return ObjectTypeNames[TypeWeapon]; }

// Registers under the same table entry that GetClassName returns, so the name a weapon reports is
// also the key of its creator.
void WeaponDesc::Register() {
    descs::DescRegistry::Instance().RegisterCreator(ObjectTypeNames[TypeWeapon],
                                                    &descs::CreateDesc<WeaponDesc>);
}

// The weapon's fields are added only if the basic desc returns 1. Any other result is passed on
// unchanged, with none of these fields set.
int WeaponDesc::ToLua(scripts::LuaState& state, const std::wstring& fileName) {
    const int result = descs::BasicDesc::ToLua(state, fileName);
    if (result != 1) {
        return result;
    }
    descs::SetIntField(state, "Type", Type);
    descs::SetNumberField(state, "Damage", Damage);
    descs::SetNumberField(state, "Caliber", Caliber);
    descs::SetNumberField(state, "Distance", Distance);
    descs::SetNumberField(state, "Dispersion", Dispersion);
    descs::SetPerSecondField(state, "Speed", Speed);
    descs::SetStringListField(state, "Particles", Particles);
    descs::SetStringField(state, "DetonationDesc", DetonationDescName);
    descs::SetStringField(state, "ShellDesc", ShellDesc);
    descs::SetStringField(state, "FirstSound", FirstSoundScheme);
    descs::SetStringField(state, "MiddleSound", MiddleSoundScheme);
    descs::SetStringField(state, "LastSound", LastSoundScheme);
    return 1;
}

void WeaponDesc::FromLua(scripts::LuaState& state) {
    const descs::LuaStackGuard guard(state);
    descs::BasicDesc::FromLua(state);
    descs::ReadIntField(state, "Type", Type);
    descs::ReadNumberField(state, "Damage", Damage);
    descs::ReadNumberField(state, "Caliber", Caliber);
    descs::ReadNumberField(state, "Distance", Distance);
    descs::ReadNumberField(state, "Dispersion", Dispersion);
    descs::ReadPerSecondField(state, "Speed", Speed);
    // A script may give either a list or a single name, so Particles = "smoke" becomes a list of
    // one. The clear comes first so that nothing from the earlier list remains; if there is no
    // string either, the list ends up empty.
    if (!descs::ReadStringListField(state, "Particles", Particles)) {
        std::wstring one;
        Particles.clear();
        if (descs::ReadStringField(state, "Particles", one)) {
            Particles.push_back(std::move(one));
        }
    }
    descs::ReadStringField(state, "DetonationDesc", DetonationDescName);
    descs::ReadStringField(state, "ShellDesc", ShellDesc);
    descs::ReadStringField(state, "FirstSound", FirstSoundScheme);
    descs::ReadStringField(state, "MiddleSound", MiddleSoundScheme);
    descs::ReadStringField(state, "LastSound", LastSoundScheme);
}

std::unique_ptr<common::StructFieldDescriptor> WeaponDesc::CreateDescriptor() {
    using namespace descriptors;
    // Runs before the Particles and Descs file presets are used further down.
    InitFilePresets();
    std::unique_ptr<common::StructFieldDescriptor> root = descs::BasicDesc::CreateDescriptor();
    FieldTable table(*root);
    table.Integer(Type, L"Type", 1, 0, IntMax);
    table.Real(Damage, L"Damage", 1.0f, 0.0f, FloatMax);
    table.Real(Caliber, L"Caliber", 0.01f, 0.0f, FloatMax);
    table.Real(Distance, L"Distance", 5.0f, 0.0f, FloatMax);
    table.Real(Dispersion, L"Dispersion", 1.0f, 0.0f, FloatMax);
    // Per epoch, as held.
    table.Real(Speed, L"Speed", 0.1f, 0.0f, FloatMax);
    table.FileList(Particles, L"Particles", L"Particle", FileItemDescriptor::Particles());
    table.File(DetonationDescName, L"DetonationDescName", FileItemDescriptor::Descs());
    table.Text(FirstSoundScheme, L"FirstSoundScheme");
    table.Text(MiddleSoundScheme, L"MiddleSoundScheme");
    table.Text(LastSoundScheme, L"LastSoundScheme");
    table.File(ShellDesc, L"ShellDesc", FileItemDescriptor::Descs());
    return root;
}

// Version 0 holds only the type, distance, dispersion, one particle name and the five names at the
// end. Members without an item in the record keep their values. "Caliber" of version 2 stands
// before "Damage" of version 1, so the order must not be sorted by version.
template <class Archive>
void WeaponDesc::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    descs::BeginRecord<descs::BasicDesc>(archive, version, *this, "BasicDesc", L"WeaponDesc");
    archive& make_nvp("Type", Type);
    if (version >= 2) {
        archive& make_nvp("Caliber", Caliber);
    }
    if (version >= 1) {
        archive& make_nvp("Damage", Damage);
    }
    archive& make_nvp("Distance", Distance);
    archive& make_nvp("Dispersion", Dispersion);
    // Records before version 3 have no speed at all and leave the member alone. Version 3 needs no
    // conversion, as its unit is the one the member uses.
    if (version == 3) {
        // Version 3 stored the speed per epoch.
        archive& make_nvp("Speed", Speed);
    } else if (version >= 4) {
        descs::SerializeRate(archive, "Speed", Speed);
    }
    // After loading a record older than version 5 the list has exactly one entry, possibly an
    // empty string, so its size does not show whether a particle name was given. FromLua differs
    // here, since it can leave the list empty.
    if (version >= 5) {
        descs::SerializeList(archive, "Particles", Particles);
    } else {
        // One name, kept even when empty.
        std::wstring particles;
        archive& make_nvp("PartSysName", particles);
        Particles.assign(1, std::move(particles));
    }
    archive& make_nvp("DetonationDescName", DetonationDescName);
    archive& make_nvp("FirstSoundScheme", FirstSoundScheme);
    archive& make_nvp("MiddleSoundScheme", MiddleSoundScheme);
    archive& make_nvp("LastSoundScheme", LastSoundScheme);
    archive& make_nvp("ShellDesc", ShellDesc);
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::WeaponDesc)
