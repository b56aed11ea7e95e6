/*
 * Moves boolean members to and from keys of a Lua desc table.
 */
#include "GameComponents/descs/DescLuaRecords.h"

namespace descs {

void SetBoolField(scripts::LuaState& state, const char* key, bool value) {
    state.PushBoolean(value);
    state.SetField(key, -2);
}

bool ReadBoolField(scripts::LuaState& state, const char* key, bool& value, int table) {
    state.GetField(key, table);
    const bool taken = state.IsBoolean(-1);
    if (taken) {
        value = state.ToBoolean(-1);
    }
    // Needed on both outcomes, since a missing key still pushes nil.
    state.Pop(1);
    return taken;
}

}  // namespace descs
