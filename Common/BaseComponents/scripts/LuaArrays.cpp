/*
 * Copies vectors to and from Lua tables through two templates, PushArray and ReadArray; the
 * exported functions differ only in the lambdas that push, test and convert one element.
 */
#include "BaseComponents/scripts/LuaArrays.h"

#include "BaseComponents/math/Truncate.h"
#include "BaseComponents/scripts/LuaState.h"

namespace scripts {
namespace {

// `push` must leave exactly one value, since only then is index -2 the table. Three values ask for
// two array slots and one hash slot; the empty case is split off because size() - 1 would wrap.
template <class T, class Push>
int PushArray(LuaState& state, const std::vector<T>& values, Push push) {
    // Key 0 lives in the hash part; the others fit the array part.
    state.CreateTable(values.empty() ? 0 : static_cast<int>(values.size() - 1), 1);
    for (std::size_t i = 0; i < values.size(); ++i) {
        push(values[i]);
        state.RawSetI(static_cast<int>(i), -2);
    }
    return 1;
}

// `accepts` tests the element on the top of the stack, `take` converts it.
template <class T, class Accepts, class Take>
bool ReadArray(LuaState& state, std::vector<T>& values, Accepts accepts, Take take) {
    // An absolute index keeps naming the table while elements are pushed above it.
    const int table = state.GetTop();
    if (!state.IsTable(table)) {
        return false;
    }
    values.clear();
    // The only exit is a refused element, such as the nil of a missing key: keys 0, 1 and 3 give
    // two elements. The refused one is still on the stack at the break, and SetTop drops it.
    for (int key = 0;; ++key) {
        state.RawGetI(key, table);
        if (!accepts(-1)) {
            break;
        }
        values.push_back(take(-1));
        state.Pop(1);
    }
    state.SetTop(table);
    return true;
}

}  // namespace

int PushIntArray(LuaState& state, const std::vector<std::int32_t>& values) {
    return PushArray(state, values, [&state](std::int32_t v) { state.PushInteger(v); });
}

int PushFloatArray(LuaState& state, const std::vector<float>& values) {
    return PushArray(state, values, [&state](float v) { state.PushNumber(v); });
}

int PushStringArray(LuaState& state, const std::vector<std::wstring>& values) {
    return PushArray(state, values, [&state](const std::wstring& v) { state.PushWString(v); });
}

bool ReadIntArray(LuaState& state, std::vector<std::int32_t>& values) {
    return ReadArray(
        state, values, [&state](int i) { return state.IsNumber(i); },
        [&state](int i) { return math::TruncateToInt32(state.ToNumber(i)); });
}

bool ReadFloatArray(LuaState& state, std::vector<float>& values) {
    return ReadArray(
        state, values, [&state](int i) { return state.IsNumber(i); },
        [&state](int i) { return static_cast<float>(state.ToNumber(i)); });
}

bool ReadStringArray(LuaState& state, std::vector<std::wstring>& values) {
    return ReadArray(
        state, values, [&state](int i) { return state.IsString(i); },
        [&state](int i) { return state.ToWString(i); });
}

}  // namespace scripts
