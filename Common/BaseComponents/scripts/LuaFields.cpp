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

// The place in the list of the string key below the value on the top, told by its address;
// -1 for none.
int PlaceOf(lua_State* L, const char* const* texts, int count) {
    const char* const key = lua_tolstring(L, -2, nullptr);
    for (int i = 0; i < count; ++i) {
        if (texts[i] == key) {
            return i;
        }
    }
    return -1;
}

}  // namespace

const char* const* LuaFieldTexts::Find(const LuaFieldNames& names) const {
    for (const Entry& entry : m_entries) {
        if (entry.names == &names) {
            return entry.texts.data();
        }
    }
    return nullptr;
}

const char* const* LuaFieldTexts::Add(lua_State* L, const LuaFieldNames& names, int nameTable) {
    Entry& entry = m_entries.emplace_back();
    entry.names = &names;
    entry.texts.fill(nullptr);
    lua_pushnil(L);
    while (lua_next(L, nameTable) != 0) {
        const auto i = static_cast<std::size_t>(lua_tointeger(L, -1) - 1);
        if (i < static_cast<std::size_t>(names.Count())) {
            entry.texts[i] = lua_tolstring(L, -2, nullptr);
        }
        lua_pop(L, 1);
    }
    return entry.texts.data();
}

LuaFields::LuaFields(LuaState& state, int table, const LuaFieldNames& names)
    : m_state(state), m_names(names), m_table(table < 0 && table > LUA_REGISTRYINDEX ? state.GetTop() + table + 1 : table) {
    lua_State* const L = state.GetState();
    if (lua_type(L, m_table) != LUA_TTABLE) {
        return;
    }
    // A wrapper without a state of its own reads field by field, as for a table with a metatable.
    LuaFieldTexts* const known = state.GetFieldTexts();
    if (known == nullptr) {
        return;
    }
    if (lua_getmetatable(L, m_table)) {
        lua_pop(L, 1);
        return;
    }
    // The walk's key and value, the values kept, and the name table on a first walk; a stack
    // that cannot grow so far is read field by field.
    if (!lua_checkstack(L, names.Count() + 4)) {
        return;
    }
    const char* const* texts = known->Find(names);
    if (texts == nullptr) {
        PushNameTable(L, names);
        texts = known->Add(L, names, lua_gettop(L));
        lua_pop(L, 1);
    }
    m_walked = true;
    lua_pushnil(L);
    // Where the walk's key lies: a value kept takes its place and the key moves up.
    int key = lua_gettop(L);
    while (lua_next(L, m_table) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING) {
            const int i = PlaceOf(L, texts, names.Count());
            if (i >= 0) {
                lua_insert(L, -2);
                m_slots[static_cast<std::size_t>(i)] = key++;
                continue;
            }
        }
        lua_pop(L, 1);
    }
    m_kept = key - 1;
}

int LuaFields::At(int i) const {
    const int slot = m_walked ? m_slots[static_cast<std::size_t>(i)] : 0;
    if (slot != 0) {
        return slot;
    }
    Push(i);
    return m_state.GetTop();
}

void LuaFields::Drop(int at) const {
    if (at > m_kept) {
        m_state.SetTop(at - 1);
    }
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
