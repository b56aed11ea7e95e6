// Positions and unit parameters as the registered functions read them from the stack.

#include <cstring>
#include <string>

#include "BaseComponents/scripts/LuaPosition.h"
#include "GameComponents/scripts/UnitParameters.h"
#include "ScriptTestSupport.h"

namespace {

using scripttest::ScriptTest;

// ReadPosition returns 1 for a table, 3 for three loose numbers and 0 for anything refused; on 0
// the position passed in has to keep its old value.
TEST_F(ScriptTest, ReadPositionCountsTheSlotsItUsedAndReadsNoMemory) {
    lua_State* L = lua.GetState();
    // A full userdata whose bytes would read as (1, 2, 3).
    const float xyz[3] = {1.0f, 2.0f, 3.0f};
    // Lua owns this block and the global keeps it from being collected while the cases run.
    std::memcpy(lua_newuserdata(L, sizeof xyz), xyz, sizeof xyz);
    lua_setglobal(L, "block");
    // The values are a comma list pasted into a table constructor, so one row can stand for one
    // argument or several.
    struct Case {
        const char* values;
        int slots;
        math::vec3 position;
    };
    // A value that no accepted case yields, so a write to the output on a refusal would show.
    const math::vec3 untouched(-7.0f, -7.0f, -7.0f);
    // Strings are refused even where Lua would convert them. The __index row would read as (1, 2,
    // 3) through the metatable, so 0 shows that fields are read raw. 1e39 is finite as a double
    // but beyond the range of a float, about 3.4e38.
    const Case cases[] = {
        {"{4, 5, 6}", 1, {4, 5, 6}},
        {"{4, 5}", 0, untouched},
        {"{4, '5', 6}", 0, untouched},
        {"setmetatable({}, {__index = function(t, k) return k end})", 0, untouched},
        {"4, 5, 6", 3, {4, 5, 6}},
        {"4, 5", 0, untouched},
        {"block", 0, untouched},
        {"'4', 5, 6", 0, untouched},
        // No coordinate that is not finite reaches a placement, a path or the map's filing.
        {"{4, 0/0, 6}", 0, untouched},
        {"4, 5, -1/0", 0, untouched},
        {"{1e39, 5, 6}", 0, untouched},
    };
    // A light userdata can only be made from C, so it cannot be a row of the table. The cast just
    // satisfies the void* parameter.
    lua_pushlightuserdata(L, const_cast<float*>(xyz));
    lua_setglobal(L, "pointer");
    for (const Case& c : cases) {
        lua.SetTop(0);
        Run(std::string("values = {") + c.values + "}");
        // The table takes slot 1 and its elements follow from slot 2, where ReadPosition starts.
        // For "4, 5, 6" the numbers lie in slots 2 to 4 and the top is 4, which is count + 1.
        lua_getglobal(L, "values");
        const int count = static_cast<int>(lua_objlen(L, 1));
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, 1, i);
        }
        math::vec3 position = untouched;
        EXPECT_EQ(scripts::ReadPosition(lua, 2, position), c.slots) << c.values;
        EXPECT_EQ(position.x, c.position.x) << c.values;
        EXPECT_EQ(position.z, c.position.z) << c.values;
        // The fields fetched on the way must be popped again, whether the position was read or
        // refused.
        EXPECT_EQ(lua.GetTop(), count + 1) << c.values;
    }
    lua.SetTop(0);
    lua_getglobal(L, "pointer");
    math::vec3 position = untouched;
    EXPECT_EQ(scripts::ReadPosition(lua, -1, position), 0);
    EXPECT_EQ(position.y, untouched.y);
}

TEST_F(ScriptTest, PushPositionMakesATableThatReadsBack) {
    scripts::PushPosition(lua, math::vec3(1.5f, -2.0f, 3.25f));
    math::vec3 position;
    ASSERT_EQ(scripts::ReadPosition(lua, -1, position), 1);
    EXPECT_EQ(position.x, 1.5f);
    EXPECT_EQ(position.y, -2.0f);
    EXPECT_EQ(position.z, 3.25f);
    EXPECT_EQ(lua.GetTop(), 1);
}

// Fields that are absent or of the wrong type keep their defaults: 100 for health, fuel and
// ammunition, 0 for experience, true for selectable.
TEST_F(ScriptTest, UnitParametersClampNumbersKeepOtherValuesAndTurnOnlyFalseUnselectable) {
    struct Case {
        const char* table;
        float health, fuel, ammo, ammo1, experience;
        bool selectable;
    };
    // -5 is raised to 0 and 150 lowered to 100; the string '50' is no number, so ammo stays 100. A
    // selectable of nil or 0 still means true, as only the boolean false turns it off.
    const Case cases[] = {
        {"{health = -5, fuel = 150, ammo = '50', ammo1 = 30, experience = 0/0, selectable = false}",
         0, 100, 100, 30, 0, false},
        {"{selectable = nil, experience = 12.5}", 100, 100, 100, 100, 12.5f, true},
        {"{selectable = 0, health = true}", 100, 100, 100, 100, 0, true},
        {"'not a table'", 100, 100, 100, 100, 0, true},
    };
    for (const Case& c : cases) {
        lua.SetTop(0);
        Run(std::string("parameters = ") + c.table);
        lua.GetGlobal("parameters");
        scripts::UnitParameters parameters;
        parameters.Read(lua, -1);
        EXPECT_EQ(parameters.health, c.health) << c.table;
        EXPECT_EQ(parameters.fuel, c.fuel) << c.table;
        EXPECT_EQ(parameters.ammo, c.ammo) << c.table;
        EXPECT_EQ(parameters.ammo1, c.ammo1) << c.table;
        // No row sets ammo2, so it shows that reading its neighbours does not spill into it.
        EXPECT_EQ(parameters.ammo2, 100.0f) << c.table;
        EXPECT_EQ(parameters.experience, c.experience) << c.table;
        EXPECT_EQ(parameters.selectable, c.selectable) << c.table;
        EXPECT_EQ(lua.GetTop(), 1) << c.table;
    }
}

}  // namespace
