#include "BaseComponents/scripts/LuaFields.h"

#include <lua5.1/lua.hpp>

#include "BaseComponents/scripts/LuaState.h"

namespace scripts {
namespace {

// Pushes the state's table of the list's names, each naming its place in the list plus one;
// made on the first use.
void PushNameTable(lua_State* L, const LuaFieldNames& names) {
    void* const key = const_cast<LuaFieldNames*>(&names);
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        return;
    }
    lua_pop(L, 1);
    lua_createtable(L, 0, names.Count());
    for (int i = 0; i < names.Count(); ++i) {
        lua_pushinteger(L, i + 1);
        lua_setfield(L, -2, names.Name(i));
    }
    lua_pushlightuserdata(L, key);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

}  // namespace

LuaFields::LuaFields(LuaState& state, int table, const LuaFieldNames& names)
    : m_state(state), m_names(names), m_table(table < 0 && table > LUA_REGISTRYINDEX ? state.GetTop() + table + 1 : table) {
    lua_State* const L = state.GetState();
    if (lua_type(L, m_table) != LUA_TTABLE) {
        return;
    }
    if (lua_getmetatable(L, m_table)) {
        lua_pop(L, 1);
        return;
    }
    // The name table, a key and its value, and the values kept.
    lua_checkstack(L, names.Count() + 4);
    PushNameTable(L, names);
    const int nameTable = lua_gettop(L);
    m_walked = true;
    lua_pushnil(L);
    while (lua_next(L, m_table) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING) {
            lua_pushvalue(L, -2);
            lua_rawget(L, nameTable);
            const int i = static_cast<int>(lua_tointeger(L, -1)) - 1;
            lua_pop(L, 1);
            if (i >= 0) {
                // The value stays, below the key that the walk goes on from.
                lua_insert(L, -2);
                m_slots[static_cast<std::size_t>(i)] = lua_gettop(L) - 1;
                continue;
            }
        }
        lua_pop(L, 1);
    }
}

int LuaFields::At(int i) const {
    const int slot = m_walked ? m_slots[static_cast<std::size_t>(i)] : 0;
    if (slot != 0) {
        return slot;
    }
    Push(i);
    return m_state.GetTop();
}

int LuaFields::Push(int i) const {
    if (!m_walked) {
        return m_state.GetField(m_names.Name(i), m_table);
    }
    const int slot = m_slots[static_cast<std::size_t>(i)];
    if (slot != 0) {
        return m_state.PushValue(slot);
    }
    return m_state.PushNil();
}

}  // namespace scripts
