#pragma once
// Lua keys of desc tables beyond the scalars of DescLuaFields.h: booleans, and lists of records
// as arrays of tables keyed from 0. Setters add one key to the table on the top of the stack;
// readers look the key up in the table at the absolute stack index `table` and leave the stack
// as they found it.

#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/scripts/LuaState.h"

namespace descs {

void SetBoolField(scripts::LuaState& state, const char* key, bool value);
// Takes a boolean only.
bool ReadBoolField(scripts::LuaState& state, const char* key, bool& value, int table = 1);

// An array of tables, one per item: `write(item)` adds the item's keys to the table on the top,
// which is made with room for `fields` keys.
template <class T, class Write>
void SetRecordListField(scripts::LuaState& state, const char* key, const std::vector<T>& items,
                        Write write, int fields = 0) {
    // Key 0 lives in the hash part; the others fit the array part.
    state.CreateTable(items.empty() ? 0 : static_cast<int>(items.size() - 1), 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        state.CreateTable(0, fields);
        write(items[i]);
        state.RawSetI(static_cast<int>(i), -2);
    }
    state.SetField(key, -2);
}

// Runs `read(index)` with the absolute stack index of the table at `key` when the key holds a
// table, and returns whether it did; the stack is left as found.
template <class Read>
bool ReadTableField(scripts::LuaState& state, const char* key, Read read, int table = 1) {
    const int top = state.GetTop();
    state.GetField(key, table);
    const bool found = state.IsTable(-1);
    if (found) {
        read(state.GetTop());
    }
    state.SetTop(top);
    return found;
}

// A new list from the tables at keys 0, 1 ... up to the first value that is no table; each item
// starts as T{} and `read(item, index)` takes its keys from the table at the absolute stack
// index given. The new list replaces `items`, also when the key holds no table (then it is
// empty).
template <class T, class Read>
void ReadRecordListField(scripts::LuaState& state, const char* key, std::vector<T>& items, Read read,
                         int table = 1) {
    std::vector<T> fresh;
    ReadTableField(
        state, key,
        [&](int list) {
            // A list read back mostly has the length it had.
            fresh.reserve(items.size());
            for (int i = 0;; ++i) {
                state.RawGetI(i, list);
                if (!state.IsTable(-1)) {
                    break;
                }
                T item{};
                read(item, state.GetTop());
                fresh.push_back(std::move(item));
                state.SetTop(list);
            }
        },
        table);
    items = std::move(fresh);
}

}  // namespace descs
