/*
 * Moves a projectile's speed and particle trails between memory, Lua tables and archives. Every
 * direction handles the game-object part first and then adds the speed and the traces, which pass
 * through TraceDescriptor's own methods one by one. Speed is per epoch in memory and per second in
 * Lua. The Lua form and the record name the particle system differently, "Particles" and
 * "ParticleSystem".
 */
#include "GameComponents/descs/ShellObjectDesc.h"

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/descs/DescLuaFields.h"
#include "GameComponents/descs/DescLuaRecords.h"
#include "GameComponents/descs/DescSerialization.h"

namespace objects {

void ShellObjectDesc::TraceDescriptor::ToLua(scripts::LuaState& state) const {
    descs::SetStringField(state, "Name", Name);
    descs::SetStringField(state, "Particles", ParticleSystem);
    descs::SetIntField(state, "Locator", Locator);
}

void ShellObjectDesc::TraceDescriptor::FromLua(scripts::LuaState& state, int table) {
    descs::ReadStringField(state, "Name", Name, table);
    descs::ReadStringField(state, "Particles", ParticleSystem, table);
    descs::ReadIntField(state, "Locator", Locator, table);
}

int ShellObjectDesc::ToLua(scripts::LuaState& state, const std::wstring& fileName) {
    const int result = GameObjectDesc::ToLua(state, fileName);
    // Any result but 1 is passed on before a field is set, because the setters below need the
    // base's table on the top of the stack.
    if (result != 1) {
        return result;
    }
    descs::SetPerSecondField(state, "Speed", Speed);
    descs::SetRecordListField(
        state, "Traces", Traces, [&state](const TraceDescriptor& trace) { trace.ToLua(state); }, 3);
    return 1;
}

void ShellObjectDesc::FromLua(scripts::LuaState& state) {
    // Restores the stack on leaving, whatever the reads below put there.
    const descs::LuaStackGuard guard(state);
    GameObjectDesc::FromLua(state);
    descs::ReadPerSecondField(state, "Speed", Speed);
    descs::ReadRecordListField(state, "Traces", Traces,
                               [&state](TraceDescriptor& trace, int table) { trace.FromLua(state, table); });
}

template <class Archive>
void ShellObjectDesc::TraceDescriptor::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    descs::CheckRecordVersion<TraceDescriptor>(version, L"TraceDescriptor");
    // Name is left out, so a trace loaded from a record gets no label from it.
    archive& make_nvp("Locator", Locator);
    archive& make_nvp("ParticleSystem", ParticleSystem);
}

template <class Archive>
void ShellObjectDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<GameObjectDesc>(archive, version, *this, "GameObjectDesc", L"ShellObjectDesc");
    descs::SerializeRate(archive, "Speed", Speed);
    descs::SerializeList(archive, "Traces", Traces);
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::ShellObjectDesc)
