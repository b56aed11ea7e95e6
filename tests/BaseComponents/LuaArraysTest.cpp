// Lists as Lua tables keyed from 0.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/scripts/LuaArrays.h"
#include "LuaTestSupport.h"

namespace {

using luatest::AlertedState;

TEST(LuaArrays, PushedTablesHoldTheValuesFromKeyZero) {
    AlertedState state;
    state.PushInteger(99);  // below the new tables, left alone
    EXPECT_EQ(scripts::PushIntArray(state, {7, -3}), 1);
    state.SetGlobal("ints");
    EXPECT_EQ(scripts::PushFloatArray(state, {0.5f}), 1);
    state.SetGlobal("floats");
    EXPECT_EQ(scripts::PushStringArray(state, {L"a", L"\u00e9"}), 1);
    state.SetGlobal("strings");
    EXPECT_EQ(scripts::PushStringArray(state, {}), 1);
    state.SetGlobal("empty");
    EXPECT_EQ(state.GetTop(), 1);
    EXPECT_EQ(state.Eval("result = table.concat({ints[0], ints[1], tostring(ints[2]), "
                         "floats[0], tostring(floats[1]), strings[0], strings[1], "
                         "tostring(next(empty))}, ' ')"),
              "7 -3 nil 0.5 nil a \xC3\xA9 nil");
}

struct ReadCase {
    const char* table;  // a Lua expression
    bool isTable;
    std::vector<std::int32_t> ints;
    std::vector<float> floats;
    std::vector<std::wstring> strings;
};

// A vector that a reader must either replace or leave as it was.
const std::vector<std::int32_t> kOldInts{42};
const std::vector<float> kOldFloats{4.5f};
const std::vector<std::wstring> kOldStrings{L"old"};

const ReadCase kReadCases[] = {
    // Keys from 0 up to the first value of another type; a numeric string is no number.
    {"{[0] = 1, [1] = 2.7, [2] = -2.7, [3] = '4', [4] = 5}", true, {1, 2, -2}, {1.0f, 2.7f, -2.7f}, {}},
    {"{[0] = 'a', [1] = 'b', [2] = 3, [3] = 'c'}", true, {}, {}, {L"a", L"b"}},
    // A 1-based list has nothing at key 0.
    {"{1, 2, 3}", true, {}, {}, {}},
    {"{}", true, {}, {}, {}},
    // Numbers beyond the int32 range saturate.
    {"{[0] = 1e10, [1] = -1e10}", true, {INT32_MAX, INT32_MIN}, {1e10f, -1e10f}, {}},
    // Anything but a table leaves the vector alone.
    {"'text'", false, kOldInts, kOldFloats, kOldStrings},
    {"nil", false, kOldInts, kOldFloats, kOldStrings},
    {"7", false, kOldInts, kOldFloats, kOldStrings},
};

TEST(LuaArrays, ReadersTakeKeysFromZeroUpToTheFirstWrongTypeAndLeaveTheStack) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.table);
        AlertedState state;
        state.PushInteger(99);
        state.Eval(std::string("value = ") + c.table);
        state.GetGlobal("value");

        std::vector<std::int32_t> ints = kOldInts;
        std::vector<float> floats = kOldFloats;
        std::vector<std::wstring> strings = kOldStrings;
        EXPECT_EQ(scripts::ReadIntArray(state, ints), c.isTable);
        EXPECT_EQ(scripts::ReadFloatArray(state, floats), c.isTable);
        EXPECT_EQ(scripts::ReadStringArray(state, strings), c.isTable);
        EXPECT_EQ(ints, c.ints);
        EXPECT_EQ(floats, c.floats);
        EXPECT_EQ(strings, c.strings);

        ASSERT_EQ(state.GetTop(), 2);
        EXPECT_EQ(state.ToInteger(1), 99);
        state.GetGlobal("value");
        EXPECT_TRUE(state.RawEqual(-1, 2));
    }
}

TEST(LuaArrays, NotANumberReadsAsZero) {
    AlertedState state;
    state.Eval("value = {[0] = 0/0}");
    state.GetGlobal("value");
    std::vector<std::int32_t> ints;
    EXPECT_TRUE(scripts::ReadIntArray(state, ints));
    EXPECT_EQ(ints, std::vector<std::int32_t>{0});
}

}  // namespace
