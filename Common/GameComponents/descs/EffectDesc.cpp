/*
 * Moves an effect desc to and from Lua and archive records. Lua carries all the game-object keys,
 * while the record takes the shorter basic route.
 */
#include "GameComponents/descs/EffectDesc.h"

#include "GameComponents/descs/DescLuaFields.h"
#include "GameComponents/descs/DescSerialization.h"

namespace objects {

int EffectDesc::ToLua(scripts::LuaState& state, const std::wstring& fileName) {
    const int result = GameObjectDesc::ToLua(state, fileName);
    if (result == 1) {
        descs::SetStringListField(state, "Particles", ParticleSystems);
        descs::SetSecondsField(state, "TimeToLive", TimeToLive);
    }
    return result;
}

void EffectDesc::FromLua(scripts::LuaState& state) {
    const descs::LuaStackGuard guard(state);
    GameObjectDesc::FromLua(state);
    descs::ReadStringListField(state, "Particles", ParticleSystems);
    descs::ReadSecondsField(state, "TimeToLive", TimeToLive);
}

template <class Archive>
void EffectDesc::serialize(Archive& archive, unsigned int version) {
    // Starting from BasicDesc bypasses GameObjectDesc::serialize, so the checks that one makes
    // after loading do not run here.
    descs::BeginRecord<descs::BasicDesc>(archive, version, *this, "BasicDesc", L"EffectDesc");
    // This record's own version picks the sound layout: one nested item from version 1, a plain
    // list in version 0.
    Sounds.SerializeItem(archive, version);
    descs::SerializeList(archive, "ParticleSystems", ParticleSystems);
    descs::SerializeTime(archive, "TimeToLive", TimeToLive);
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::EffectDesc)
