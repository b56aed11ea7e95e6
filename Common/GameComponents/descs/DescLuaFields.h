#pragma once
// The keys of desc tables in Lua. The setters add one key to the table on the top of the stack.
// The readers look a key up in the table at the absolute stack index `table` and assign the
// member only when the value has the member's Lua type (a number for numbers, a string for
// strings, a table for lists), returning whether they did; the stack is left as found.
//
// Times are held in epochs and shown in seconds, rates held per epoch and shown per second,
// with the game clock's factors in float.

#include <cstdint>
#include <string>
#include <vector>

namespace scripts {
class LuaState;
}

namespace descs {

void SetIntField(scripts::LuaState& state, const char* key, std::int32_t value);
void SetNumberField(scripts::LuaState& state, const char* key, float value);
void SetStringField(scripts::LuaState& state, const char* key, const std::wstring& value);
// An array with keys from 0.
void SetStringListField(scripts::LuaState& state, const char* key, const std::vector<std::wstring>& values);
void SetSecondsField(scripts::LuaState& state, const char* key, std::int32_t epochs);
void SetPerSecondField(scripts::LuaState& state, const char* key, float perEpoch);

// Numbers are truncated toward zero, saturating at the int32 range.
bool ReadIntField(scripts::LuaState& state, const char* key, std::int32_t& value, int table = 1);
bool ReadNumberField(scripts::LuaState& state, const char* key, float& value, int table = 1);
bool ReadStringField(scripts::LuaState& state, const char* key, std::wstring& value, int table = 1);
// A table replaces the list with its strings from key 0 up to the first value of another type.
bool ReadStringListField(scripts::LuaState& state, const char* key, std::vector<std::wstring>& values,
                         int table = 1);
// Seconds to epochs, truncated toward zero.
bool ReadSecondsField(scripts::LuaState& state, const char* key, std::int32_t& epochs, int table = 1);
bool ReadPerSecondField(scripts::LuaState& state, const char* key, float& perEpoch, int table = 1);

// Keeps the stack top of a reading and restores it when the reading ends, however it ends.
class LuaStackGuard {
public:
    explicit LuaStackGuard(scripts::LuaState& state);
    ~LuaStackGuard();
    LuaStackGuard(const LuaStackGuard&) = delete;
    LuaStackGuard& operator=(const LuaStackGuard&) = delete;

    int Top() const { return m_top; }

private:
    scripts::LuaState& m_state;
    int m_top;
};

}  // namespace descs
