#include "BaseComponents/scripts/LuaKeyCache.h"

#include <lua5.1/lua.hpp>

#include <cstdint>
#include <cstring>

namespace scripts {
namespace {

constexpr std::size_t Mask = 2 * LuaKeyCache::MaxNames - 1;
static_assert(((Mask + 1) & Mask) == 0, "the slot count is a power of two");

std::size_t Home(const char* name) {
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(name));
    return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> 40) & Mask;
}

}  // namespace

void LuaKeyCache::Push(lua_State* L, const char* name) {
    std::size_t i = Home(name);
    for (;; i = (i + 1) & Mask) {
        Slot& slot = m_slots[i];
        if (slot.name == name) {
            if (std::strcmp(name, slot.text) == 0) {
                lua_rawgeti(L, LUA_REGISTRYINDEX, slot.ref);
                return;
            }
            break;
        }
        if (slot.name == nullptr) {
            break;
        }
    }
    lua_checkstack(L, 3);
    lua_pushstring(L, name);
    if (m_slots[i].name == nullptr && m_size == MaxNames) {
        Clear(L);
        i = Home(name);
    }
    Hold(L, m_slots[i], name);
}

// The string of `name` is on the top of the stack. The slot is empty while it changes: a memory
// error raised on the way leaves no entry naming a reference that is no longer its.
void LuaKeyCache::Hold(lua_State* L, Slot& slot, const char* name) {
    if (slot.name != nullptr) {
        slot.name = nullptr;
        --m_size;
        luaL_unref(L, LUA_REGISTRYINDEX, slot.ref);
    }
    lua_pushvalue(L, -1);
    slot.ref = luaL_ref(L, LUA_REGISTRYINDEX);
    slot.text = lua_tostring(L, -1);
    slot.name = name;
    ++m_size;
}

void LuaKeyCache::Clear(lua_State* L) {
    for (Slot& slot : m_slots) {
        if (slot.name != nullptr) {
            slot.name = nullptr;
            luaL_unref(L, LUA_REGISTRYINDEX, slot.ref);
        }
    }
    m_size = 0;
}

}  // namespace scripts
