/*
 * Converts a detonation desc to and from a Lua table and versioned archive records. Both Lua
 * directions handle the basic part first and then walk the terrain table, handing each entry to
 * TerrainDescriptor, which works on the table at the top of the stack. One serialize template per
 * type serves reading and writing; its version tests pick the items, and older layouts are turned
 * into the present members as they are read.
 */
#include "GameComponents/descs/DetonationDesc.h"

#include <boost/serialization/array.hpp>

#include <algorithm>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/descs/DescLuaFields.h"
#include "GameComponents/descs/DescSerialization.h"

// Only this file reads and writes the terrain record.
BOOST_CLASS_VERSION(objects::DetonationDesc::TerrainDescriptor, 2)

namespace objects {

// Files before version 3 knew the terrain types up to "House".
constexpr std::int32_t kOldTerrainCount = DetonationDesc::TerrainCount - 1;

int DetonationDesc::TerrainDescriptor::ToLua(scripts::LuaState& state) const {
    state.CreateTable(0, 3);
    descs::SetStringListField(state, "Particles", Particles);
    descs::SetStringListField(state, "DecalDescs", DecalDescs);
    descs::SetStringField(state, "Sound", Sound);
    return 1;
}

void DetonationDesc::TerrainDescriptor::FromLua(scripts::LuaState& state) {
    // Taken as an absolute index before any field is read, since a relative one would shift as
    // soon as a value is pushed.
    const int table = state.GetTop();
    descs::ReadStringListField(state, "Particles", Particles, table);
    descs::ReadStringListField(state, "DecalDescs", DecalDescs, table);
    descs::ReadStringField(state, "Sound", Sound, table);
}

int DetonationDesc::ToLua(scripts::LuaState& state, const std::wstring& fileName) {
    const int result = descs::BasicDesc::ToLua(state, fileName);
    // Any other result goes straight back to the caller; the fields below need the single table
    // that the basic part leaves on top.
    if (result != 1) {
        return result;
    }
    descs::SetNumberField(state, "Damage", Damage);
    descs::SetNumberField(state, "Radius", Radius);
    descs::SetNumberField(state, "DecalSize", DecalSize);
    descs::SetNumberField(state, "DecalSizeDispersion", DecalSizeDispersion);
    descs::SetStringListField(state, "ObjectParticles", ObjectParticles);
    descs::SetStringField(state, "ObjectSound", ObjectSound);
    // Keys run from 0, as the terrain types do. Lua's array part starts at 1, so it gets
    // TerrainCount - 1 slots and key 0 takes the one hash slot.
    state.CreateTable(TerrainCount - 1, 1);
    for (std::int32_t i = 0; i < TerrainCount; ++i) {
        Terrains[i].ToLua(state);
        // The new entry is on top and the terrain table just below it. Storing pops the entry,
        // which leaves the stack level for the next pass.
        state.RawSetI(i, -2);
    }
    state.SetField("Terrains", -2);
    descs::SetSecondsField(state, "TimeToLive", TimeToLive);
    return 1;
}

void DetonationDesc::FromLua(scripts::LuaState& state) {
    const descs::LuaStackGuard guard(state);
    descs::BasicDesc::FromLua(state);
    descs::ReadNumberField(state, "Damage", Damage);
    descs::ReadNumberField(state, "Radius", Radius);
    descs::ReadNumberField(state, "DecalSize", DecalSize);
    descs::ReadNumberField(state, "DecalSizeDispersion", DecalSizeDispersion);
    descs::ReadStringListField(state, "ObjectParticles", ObjectParticles);
    descs::ReadStringField(state, "ObjectSound", ObjectSound);
    // The desc table is expected at stack index 1, whatever has been pushed above it.
    state.GetField("Terrains", 1);
    if (state.IsTable(-1)) {
        const int table = state.GetTop();
        for (std::int32_t i = 0; i < TerrainCount; ++i) {
            state.RawGetI(i, table);
            // A terrain without a table keeps the values it had, so a script may give just the
            // entries it changes.
            if (state.IsTable(-1)) {
                Terrains[i].FromLua(state);
            }
            // Needed for a skipped entry too, because the lookup pushes a value even when it is
            // nil.
            state.Pop(1);
        }
    }
    state.Pop(1);
    descs::ReadSecondsField(state, "TimeToLive", TimeToLive);
}

template <class Archive>
void DetonationDesc::TerrainDescriptor::serialize(Archive& archive, unsigned int version) {
    descs::CheckRecordVersion<TerrainDescriptor>(version, L"TerrainDescriptor");
    // Version 0 records hold the same list under another item name.
    descs::SerializeList(archive, version == 0 ? "ParticleSystems" : "Particles", Particles);
    archive& boost::serialization::make_nvp("Sound", Sound);
    if (version >= 2) {
        descs::SerializeList(archive, "DecalDescs", DecalDescs);
    } else {
        // One name or none: an empty one would have the ground cut with a decal of no name.
        std::wstring decal;
        archive& boost::serialization::make_nvp("DecalDesc", decal);
        // The list must end up with the record's one decal at most: "crater" gives {"crater"}, and
        // an empty name gives an empty list.
        DecalDescs.clear();
        if (!decal.empty()) {
            DecalDescs.push_back(std::move(decal));
        }
    }
}

template <class Archive>
void DetonationDesc::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    descs::BeginRecord<descs::BasicDesc>(archive, version, *this, "BasicDesc", L"DetonationDesc");
    if (version >= 1) {
        if (version == 1) {
            std::int32_t type = 0;
            // Read and dropped, to keep the items after it in step.
            archive& make_nvp("DetonationType", type);
        }
        archive& make_nvp("Damage", Damage);
        archive& make_nvp("Radius", Radius);
        descs::SerializeList(archive, "ObjectParticles", ObjectParticles);
        archive& make_nvp("ObjectSound", ObjectSound);
        archive& make_nvp("DecalSize", DecalSize);
        if (version >= 4) {
            archive& make_nvp("DecalSizeDispersion", DecalSizeDispersion);
        } else {
            // Older records have no dispersion, so it is set to a twentieth of the size read just
            // above: a DecalSize of 4 gives 0.2.
            DecalSizeDispersion = DecalSize * 0.05f;
        }
    } else {
        // Version 0 orders its items differently and has neither damage nor decal sizes, so those
        // members keep their values.
        descs::SerializeList(archive, "ParticleSystems", ObjectParticles);
        archive& make_nvp("DefaultSound", ObjectSound);
        std::int32_t type = 0;
        archive& make_nvp("DetonationType", type);
        archive& make_nvp("DamageRadius", Radius);
    }
    if (version >= 3) {
        archive& make_nvp("Terrains", Terrains);
    } else {
        TerrainDescriptor old[kOldTerrainCount];
        archive& make_nvp("Terrains", old);
        // Old entries keep their index. The last terrain type, which the record lacks, then
        // borrows the object particles and sound, so those must be read before this point.
        std::move(std::begin(old), std::end(old), std::begin(Terrains));
        Terrains[kOldTerrainCount].Particles = ObjectParticles;
        Terrains[kOldTerrainCount].Sound = ObjectSound;
    }
    if (version >= 5) {
        descs::SerializeTime(archive, "TimeToLive", TimeToLive);
    }
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::DetonationDesc)
