/*
 * Copies values between a Lua state and snapshots, and turns two legacy value forms into
 * snapshots. Reading starts at ReadFromStack, which settles the index and hands it to a
 * StackReader; its Read and ReadEntry then recurse through nested tables, while a list of open
 * tables stops cycles. Push and PushTable recurse the same way in the other direction. Text
 * crosses between the ANSI code page on the Lua side and wide strings in the snapshot.
 */
#include "BaseComponents/scripts/LuaValue.h"

#include <lua5.1/lua.hpp>

#include <algorithm>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/scripts/LegacyLuaValue.h"

namespace scripts {
namespace {

// Leaves the stack at the height it had, also when reading throws.
class StackGuard {
public:
    explicit StackGuard(lua_State* L) : m_state(L), m_top(lua_gettop(L)) {}
    ~StackGuard() { lua_settop(m_state, m_top); }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

private:
    lua_State* m_state;
    int m_top;
};

// Serves a single ReadFromStack call: an exception leaves m_open with entries still in it, so a
// reader must not be used again after one.
class StackReader {
public:
    explicit StackReader(LuaState& state) : m_state(state), L(state.GetState()) {}

    // The value at `index` must be on the top when it is a function.
    void Read(LuaValue& out, int index, int depth) {
        switch (lua_type(L, index)) {
            case LUA_TTABLE:
                ReadTable(out, index, depth);
                break;
            case LUA_TNIL:
                out = LuaValue();
                break;
            case LUA_TBOOLEAN:
                out = lua_toboolean(L, index) != 0;
                break;
            case LUA_TNUMBER:
                out = static_cast<double>(lua_tonumber(L, index));
                break;
            case LUA_TSTRING: {
                // The length is passed on so that a zero byte inside the string does not end it.
                std::size_t length = 0;
                const char* text = lua_tolstring(L, index, &length);
                out = common::FromAnsi(text, length);
                break;
            }
            case LUA_TFUNCTION: {
                LuaValue::ChunkType chunk;
                m_state.DumpFunction(chunk, index);
                out = std::move(chunk);
                break;
            }
            // A string-keyed entry with such a value stays in the table as nil, and PushTable
            // later skips it.
            default:
                break;
        }
    }

private:
    // Looks only at the tables on the current path. A table referenced by two sibling entries is
    // therefore copied twice, not dropped the second time.
    bool IsOpen(const void* table) const {
        return std::find(m_open.begin(), m_open.end(), table) != m_open.end();
    }

    void ReadTable(LuaValue& out, int index, int depth) {
        // The outermost table has depth 0, so depths 0 to 199 are read and a 201st nested level
        // throws.
        if (depth >= LuaValue::MaxDepth) {
            throw common::failure(COMMON_HERE, L"Lua table nested deeper than %d levels") %
                LuaValue::MaxDepth;
        }
        // Each open level keeps its key and value on the stack while deeper ones are read, so
        // every level has to reserve its own slots.
        if (!lua_checkstack(L, 3)) {
            throw common::failure(COMMON_HERE, L"Lua stack overflow while reading a table");
        }
        out = LuaValue::TableType();
        LuaValue::TableType& table = out.Get<LuaValue::TableType>();
        // The length comes from the script's table and is only a hint; the cap keeps it from
        // reserving more entries than can be kept.
        table.Numbered.reserve(std::min<std::size_t>(lua_objlen(L, index), LuaValue::MaxNumberedKey));
        m_open.push_back(lua_topointer(L, index));
        lua_pushnil(L);
        while (lua_next(L, index)) {
            // An absolute index, still right when nested reads push more. The value is on the top
            // here, as Read requires for functions.
            const int value = lua_gettop(L);
            // A table that is being read already (the table itself, or one that contains it)
            // would make the snapshot endless: the entry is left out.
            if (lua_type(L, value) != LUA_TTABLE || !IsOpen(lua_topointer(L, value))) {
                ReadEntry(table, value, depth);
            }
            // Drops the value and whatever lies above it but keeps the key, which lua_next needs
            // to find the next entry.
            lua_settop(L, value - 1);
        }
        m_open.pop_back();
    }

    void ReadEntry(LuaValue::TableType& table, int value, int depth) {
        const int key = value - 1;
        // The type is tested first because lua_tolstring would change a number key in place into a
        // string, which breaks the traversal by lua_next.
        if (lua_type(L, key) == LUA_TNUMBER) {
            const std::ptrdiff_t n = lua_tointeger(L, key);
            if (n > LuaValue::MaxNumberedKey) {
                debug::LogFormatLine(common::format(L"Lua value: numbered key %d dropped, "
                                                    L"keys above %d are not kept") %
                                     n % LuaValue::MaxNumberedKey);
            } else if (n > 0) {
                // The nested read fills only this entry and never resizes this table's vector, so
                // the reference stays valid.
                Read(table.GetNumbered(n), value, depth + 1);
            }
        } else if (lua_type(L, key) == LUA_TSTRING) {
            std::size_t length = 0;
            const char* text = lua_tolstring(L, key, &length);
            // The traversal yields every key once: no lookup is needed.
            table.Keyed.emplace_back(common::FromAnsi(text, length), LuaValue());
            Read(table.Keyed.back().Value, value, depth + 1);
        }
    }

    LuaState& m_state;
    lua_State* L;
    std::vector<const void*> m_open;
};

// Lua guarantees a C function only a limited number of free slots, and nested tables can use them
// up.
void CheckStack(lua_State* L) {
    if (!lua_checkstack(L, 2)) {
        throw common::failure(COMMON_HERE, L"Lua stack overflow while pushing a value");
    }
}

}  // namespace

void LuaValue::ReadFromStack(LuaState& state, int index) {
    lua_State* L = state.GetState();
    // Counts a negative index from the bottom, so later pushes do not shift it: with 5 values, -2
    // becomes 5 - 2 + 1 = 4. Pseudo-indexes such as LUA_REGISTRYINDEX are left alone.
    if (index < 0 && index > LUA_REGISTRYINDEX) {
        index = lua_gettop(L) + index + 1;
    }
    StackGuard guard(L);
    if (lua_type(L, index) == LUA_TFUNCTION && index != lua_gettop(L)) {
        CheckStack(L);
        // Read needs a function on the top, so a copy is put there; the guard removes it
        // afterwards.
        lua_pushvalue(L, index);
        index = lua_gettop(L);
    }
    StackReader(state).Read(*this, index, 0);
}

int LuaValue::Push(LuaState& state) const {
    lua_State* L = state.GetState();
    CheckStack(L);
    switch (Which()) {
        case KindBoolean:
            return state.PushBoolean(Get<bool>());
        case KindNumber:
            return state.PushNumber(Get<double>());
        case KindString:
            return state.PushWString(Get<std::wstring>());
        case KindTable:
            return PushTable(state);
        case KindChunk:
            state.LoadChunk(Get<ChunkType>(), L"?");
            return 1;
        default:
            return state.PushNil();
    }
}

int LuaValue::PushTable(LuaState& state) const {
    lua_State* L = state.GetState();
    // Throws std::bad_variant_access when the snapshot is not a table, before anything is pushed.
    const TableType& table = Get<TableType>();
    // Two slots cover the table and one key; the Push of each value reserves its own.
    CheckStack(L);
    lua_createtable(L, static_cast<int>(table.Numbered.size()),
                    static_cast<int>(table.Keyed.size()));
    for (std::size_t i = 0; i < table.Numbered.size(); ++i) {
        // Skipped entries still count for the position: {a, nil, c} sets keys 1 and 3.
        if (!table.Numbered[i].IsNil()) {
            table.Numbered[i].Push(state);
            // Pops the value, so the table is back on the top for the next entry. This relies on
            // Push leaving exactly one value.
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
    }
    for (const TableType::KeyValuePair& pair : table.Keyed) {
        if (!pair.Value.IsNil()) {
            // Pushed with its length: a key with a zero byte inside stays whole.
            const std::string key = common::ToAnsi(pair.Key);
            lua_pushlstring(L, key.data(), key.size());
            pair.Value.Push(state);
            lua_rawset(L, -3);
        }
    }
    return 1;
}

// This form has no nil, so its type indexes are one lower than in FromLegacyList: 1 is a number
// here and a boolean there. Map entries all go to the string-keyed part.
void LuaValue::FromLegacyMap(LuaValue& out, const LegacyLuaValue& old) {
    switch (old.which()) {
        case 0:
            out = boost::get<bool>(old);
            break;
        case 1:
            out = boost::get<double>(old);
            break;
        case 2:
            out = boost::get<std::wstring>(old);
            break;
        default: {
            TableType table;
            for (const auto& [key, value] : boost::get<LegacyLuaValue::MapType>(old)) {
                table.Keyed.emplace_back(key, LuaValue());
                FromLegacyMap(table.Keyed.back().Value, value);
            }
            out = std::move(table);
            break;
        }
    }
}

void LuaValue::FromLegacyList(LuaValue& out, const PlainLuaValue& old) {
    switch (old.which()) {
        case 0:
            out = LuaValue();
            break;
        case 1:
            out = boost::get<bool>(old);
            break;
        case 2:
            out = boost::get<double>(old);
            break;
        case 3:
            out = boost::get<std::wstring>(old);
            break;
        default: {
            TableType table;
            for (const auto& pair : boost::get<PlainLuaValue::TableType>(old).Keyed) {
                LuaValue value;
                FromLegacyList(value, pair.Value);
                // A repeated key overwrites the earlier value but keeps its first place: a=1, b=2,
                // a=3 gives a=3, b=2.
                table.SetKeyed(pair.Key, std::move(value));
            }
            out = std::move(table);
            break;
        }
    }
}

}  // namespace scripts
