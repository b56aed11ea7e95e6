#include "GameComponents/descs/ShellObjectDesc.h"

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/descs/DescLuaFields.h"
#include "GameComponents/descs/DescSerialization.h"

namespace objects {

int ShellObjectDesc::TraceDescriptor::ToLua(scripts::LuaState& state) const {
    state.CreateTable(0, 3);
    descs::SetStringField(state, "Name", Name);
    descs::SetStringField(state, "Particles", ParticleSystem);
    descs::SetIntField(state, "Locator", Locator);
    return 1;
}

bool ShellObjectDesc::TraceDescriptor::FromLua(scripts::LuaState& state) {
    const int table = state.GetTop();
    if (!state.IsTable(table)) {
        return false;
    }
    descs::ReadStringField(state, "Name", Name, table);
    descs::ReadStringField(state, "Particles", ParticleSystem, table);
    descs::ReadIntField(state, "Locator", Locator, table);
    return true;
}

int ShellObjectDesc::ToLua(scripts::LuaState& state, const std::wstring& fileName) {
    const int result = GameObjectDesc::ToLua(state, fileName);
    if (result != 1) {
        return result;
    }
    descs::SetPerSecondField(state, "Speed", Speed);
    state.CreateTable(0, static_cast<int>(Traces.size()));
    for (std::size_t i = 0; i < Traces.size(); ++i) {
        Traces[i].ToLua(state);
        state.RawSetI(static_cast<int>(i), -2);
    }
    state.SetField("Traces", -2);
    return 1;
}

void ShellObjectDesc::FromLua(scripts::LuaState& state) {
    const descs::LuaStackGuard guard(state);
    GameObjectDesc::FromLua(state);
    descs::ReadPerSecondField(state, "Speed", Speed);
    std::vector<TraceDescriptor> traces;
    state.GetField("Traces", 1);
    if (state.IsTable(-1)) {
        const int table = state.GetTop();
        for (int key = 0;; ++key) {
            state.RawGetI(key, table);
            TraceDescriptor trace;
            const bool read = trace.FromLua(state);
            state.Pop(1);
            if (!read) {
                break;
            }
            traces.push_back(std::move(trace));
        }
    }
    Traces = std::move(traces);
}

template <class Archive>
void ShellObjectDesc::TraceDescriptor::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    descs::CheckRecordVersion<TraceDescriptor>(version, L"TraceDescriptor");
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
