#pragma once
// The Lua strings of the field names that the game's own table work uses, held in the
// registry, so that a name used again is pushed from there instead of being hashed and looked
// up among the state's strings again. A name is found by its address and checked by its text:
// a name at a reused address with another text takes that entry over. Once the cache holds its
// most names it starts again empty.

#include <cstddef>

struct lua_State;

namespace scripts {

class LuaKeyCache {
public:
    static constexpr std::size_t MaxNames = 512;

    // Pushes the string `name` (a C string) onto the stack of a thread of the state that holds
    // the cache's strings.
    void Push(lua_State* L, const char* name);

    std::size_t Size() const { return m_size; }

private:
    struct Slot {
        const char* name = nullptr;
        const char* text = nullptr;  // the held string's own bytes
        int ref = 0;
    };
    // Open addressing, at most half full.
    static constexpr std::size_t SlotCount = 2 * MaxNames;

    void Hold(lua_State* L, Slot& slot, const char* name);
    void Clear(lua_State* L);

    Slot m_slots[SlotCount];
    std::size_t m_size = 0;
};

}  // namespace scripts
