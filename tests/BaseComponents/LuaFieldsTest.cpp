/*
 * Reads listed fields of Lua tables by their position in a list of names and compares them with
 * expected texts. A script builds the table as a global, the table is put on the Lua stack, and a
 * LuaFields is laid over it to answer for each position. The stack must be as deep after each read
 * as before, because slots below and the table's own slot are checked afterwards.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "BaseComponents/scripts/LuaFields.h"
#include "LuaTestSupport.h"

namespace {

// The order matters: the expected arrays and the field indexes below are positions in this list.
constexpr std::array<const char*, 3> Names = {"alpha", "beta", "gamma"};
constexpr scripts::LuaFieldNames Fields(Names);

// The field's value as text, "nil" for none; the stack is left as it was.
std::string Text(scripts::LuaState& state, const scripts::LuaFields& fields, int i) {
    lua_State* L = state.GetState();
    const int at = fields.At(i);
    std::string text = "nil";
    // lua_type gives the actual type. lua_isnumber would also accept a numeric string, and
    // lua_tostring would convert a number in its stack slot.
    if (lua_type(L, at) == LUA_TNUMBER) {
        text = std::to_string(static_cast<int>(lua_tonumber(L, at)));
    } else if (lua_type(L, at) == LUA_TSTRING) {
        text = lua_tostring(L, at);
    }
    // The text has been copied by now; the slot must not be read after this.
    fields.Drop(at);
    return text;
}

TEST(LuaFields, ReadWhatTheTableHoldsUnderTheNamesAndThroughItsMetatable) {
    struct Case {
        const char* table;
        std::array<const char*, 3> texts;
        // False when the table lacks the key. With an __index function it is true for all three,
        // since any of them may get an answer.
        std::array<bool, 3> mayHold;
    };
    const Case cases[] = {
        // Keys of other types and names not listed are passed over.
        {"{alpha = 1, gamma = 'x', [1] = 'one', [true] = 5, delta = 2}", {"1", "nil", "x"}, {true, false, true}},
        // A key made while the script runs is the same string as the listed name.
        {"(function() local t = {} t['be' .. 'ta'] = 7 return t end)()", {"nil", "7", "nil"}, {false, true, false}},
        {"{}", {"nil", "nil", "nil"}, {false, false, false}},
        // Read when asked, through __index.
        {"setmetatable({gamma = 3}, {__index = function(_, k) return k .. '!' end})",
         {"alpha!", "beta!", "3"},
         {true, true, true}},
    };
    luatest::AlertedState state;
    lua_State* L = state.GetState();
    for (const Case& c : cases) {
        lua_settop(L, 0);
        state.DoString(L"marker = 'below'", L"test");
        lua_getglobal(L, "marker");
        state.DoString(std::wstring(L"t = ") + std::wstring(c.table, c.table + std::char_traits<char>::length(c.table)),
                       L"test");
        lua_getglobal(L, "t");
        // Given as -1 but kept as slot 2, as Table() shows below; a relative index would go astray
        // with the next push.
        const scripts::LuaFields fields(state, -1, Fields);
        // Measured after construction, so the loop checks the reads alone.
        const int top = lua_gettop(L);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(fields.MayHold(i), c.mayHold[i]) << c.table << " " << Names[i];
            EXPECT_EQ(Text(state, fields, i), c.texts[i]) << c.table << " " << Names[i];
            // Pushes exactly one value, nil for a missing field, so one pop restores the depth.
            fields.Push(i);
            EXPECT_EQ(lua_isnil(L, -1) != 0, std::string(c.texts[i]) == "nil") << c.table << " " << Names[i];
            lua_pop(L, 1);
            EXPECT_EQ(lua_gettop(L), top) << c.table;
        }
        EXPECT_STREQ(lua_tostring(L, 1), "below") << c.table;
        EXPECT_TRUE(lua_istable(L, 2)) << c.table;
        EXPECT_EQ(fields.Table(), 2) << c.table;
    }
    EXPECT_TRUE(luatest::Alerts().empty());
}

TEST(LuaFields, AStateMadeAgainFindsTheNamesInItsOwnStrings) {
    luatest::AlertedState state;
    for (int round = 0; round < 3; ++round) {
        if (round > 0) {
            state.Create();
        }
        // Other strings first, so that the names' strings lie elsewhere in each state.
        state.DoString(std::wstring(L"filler = {} for i = 1, ") + std::to_wstring(50 * round) +
                           L" do filler[i] = 'f' .. i end t = {alpha = 'a', gamma = 'g'}",
                       L"test");
        lua_getglobal(state.GetState(), "t");
        // The same Fields serves every round, so a string address remembered from an earlier state
        // would miss here.
        const scripts::LuaFields fields(state, -1, Fields);
        EXPECT_EQ(Text(state, fields, 0), "a") << round;
        EXPECT_EQ(Text(state, fields, 1), "nil") << round;
        EXPECT_EQ(Text(state, fields, 2), "g") << round;
        lua_settop(state.GetState(), 0);
    }
}

}  // namespace
