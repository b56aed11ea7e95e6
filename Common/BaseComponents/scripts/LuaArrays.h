#pragma once
// Lists as Lua tables with keys 0, 1, 2 ... (not 1-based), the form in which descs and their
// scripts exchange them. The readers take the value on the top of the stack and leave the stack
// as they found it: a value that is not a table leaves the vector alone and gives false; a
// table replaces the vector's content with its elements from key 0 up to the first one of
// another type.

#include <cstdint>
#include <string>
#include <vector>

namespace scripts {

class LuaState;

// Each pushes one new table and returns 1.
int PushIntArray(LuaState& state, const std::vector<std::int32_t>& values);
int PushFloatArray(LuaState& state, const std::vector<float>& values);
int PushStringArray(LuaState& state, const std::vector<std::wstring>& values);

// Numbers are truncated toward zero, saturating at the int32 range (NaN gives 0).
bool ReadIntArray(LuaState& state, std::vector<std::int32_t>& values);
bool ReadFloatArray(LuaState& state, std::vector<float>& values);
// Only strings count: a number stops the list.
bool ReadStringArray(LuaState& state, std::vector<std::wstring>& values);

}  // namespace scripts
