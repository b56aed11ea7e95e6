#pragma once
// The fields of one table that a reader takes, found by a single walk over the table's pairs
// instead of one lookup for each name. The names form a fixed list; each state keeps the list's
// strings in its registry from its first walk with that list on, and an owned state remembers
// where they lie, so that a key is told by its string's address. A table with a metatable is
// read field by field when a field is asked for, through its metamethods, as GetField reads it.

#include <array>
#include <cstddef>
#include <vector>

struct lua_State;

namespace scripts {

class LuaState;

class LuaFieldNames {
public:
    static constexpr int MaxNames = 32;

    // `names` lives as long as the program: its list's address keys the states' registries.
    template <std::size_t N>
    constexpr explicit LuaFieldNames(const std::array<const char*, N>& names) : m_names(names.data()), m_count(N) {
        static_assert(N > 0 && N <= MaxNames, "a list of 1 to MaxNames names");
    }
    LuaFieldNames(const LuaFieldNames&) = delete;
    LuaFieldNames& operator=(const LuaFieldNames&) = delete;

    const char* Name(int i) const { return m_names[i]; }
    int Count() const { return m_count; }

private:
    const char* const* m_names;
    int m_count;
};

// The two lists one after the other, for a table that holds the fields of both.
template <std::size_t A, std::size_t B>
constexpr std::array<const char*, A + B> JoinFieldNames(const std::array<const char*, A>& a,
                                                        const std::array<const char*, B>& b) {
    std::array<const char*, A + B> joined{};
    for (std::size_t i = 0; i < A; ++i) {
        joined[i] = a[i];
    }
    for (std::size_t i = 0; i < B; ++i) {
        joined[A + i] = b[i];
    }
    return joined;
}

// The strings of the lists an owned state walked with, as the state holds them: the state keeps
// each in its registry for good, and a string of the same text is the same string there.
class LuaFieldTexts {
public:
    // The list's strings in list order; null before the state's first walk with the list.
    const char* const* Find(const LuaFieldNames& names) const;
    // From the state's table of the list's names at `nameTable`.
    const char* const* Add(lua_State* L, const LuaFieldNames& names, int nameTable);

private:
    struct Entry {
        const LuaFieldNames* names;
        std::array<const char*, LuaFieldNames::MaxNames> texts;
    };
    std::vector<Entry> m_entries;
};

class LuaFields {
public:
    // The fields of the table at `table`. A table without a metatable is walked at once: the
    // values of the listed fields it holds are pushed, and stay there for the reader, who takes
    // them before it sets the stack below this point. The table itself must stay on the stack.
    LuaFields(LuaState& state, int table, const LuaFieldNames& names);

    // Whether the `i`th listed field may hold a value: false only for a walked table without it,
    // which a reader then need not look at.
    bool MayHold(int i) const { return !m_walked || m_slots[static_cast<std::size_t>(i)] != 0; }
    // The stack index of the `i`th listed field's value, which may have been pushed for the
    // call: the caller drops it once done with it.
    int At(int i) const;
    // Takes away what At pushed for the value at `at` (and anything above it); nothing for a
    // walked table's kept value.
    void Drop(int at) const;
    // Pushes the value of the `i`th listed field, nil when the table holds none; 1.
    int Push(int i) const;

    LuaState& State() const { return m_state; }
    int Table() const { return m_table; }

private:
    LuaState& m_state;
    const LuaFieldNames& m_names;
    int m_table;
    bool m_walked = false;
    int m_kept = 0;  // the highest index of a value kept since the walk
    // The stack index of each field's value, 0 for a field the walked table does not hold.
    std::array<int, LuaFieldNames::MaxNames> m_slots{};
};

}  // namespace scripts
