/*
 * Exercises the C++ wrapper of a Lua state: the libraries scripts may use, the way errors travel,
 * the life of game objects held by scripts, and text and field names crossing between the two
 * languages. An error that ends a call from the game is passed to the script function _ALERT,
 * whose messages the tests read from Alerts(), while an error raised by a binding can first be
 * caught by the script with pcall. Failing field access from C++ throws common::failure instead.
 * g_objects counts live game objects across tests and is compared with absolute numbers, so each
 * test has to release all its objects.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/scripts/LuaKeyCache.h"
#include "LuaTestSupport.h"

namespace {

using luatest::Alerts;
using luatest::AlertedState;

TEST(LuaState, OpensOnlyTheScriptLibraries) {
    AlertedState state;
    EXPECT_EQ(state.Eval("result = type(string.format) .. type(table.insert) .. type(math.floor) "
                         ".. type(pairs) .. type(require)"),
              "functionfunctionfunctionfunctionfunction");
    EXPECT_EQ(state.Eval("result = tostring(io) .. tostring(os) .. tostring(debug)"),
              "nilnilnil");
    // Stock Lua 5.1 has four package loaders; one is left here, and with loadlib and cpath gone
    // there is no setting for native modules.
    EXPECT_EQ(state.Eval("result = tostring(package.loadlib) .. tostring(package.cpath) .. "
                         "#package.loaders"),
              "nilnil1");
    EXPECT_EQ(state.Eval("result = package.path"), scripts::ScriptModulePath);
    EXPECT_TRUE(Alerts().empty());
}

// One value stays on the stack in both cases: the message itself when there is no _ALERT, or nil
// once _ALERT has taken it. Callers can count on the height but not on finding a message.
TEST(LuaState, ReportErrorGoesToAlertOrStays) {
    scripts::LuaState bare(true);
    lua_State* L = bare.GetState();
    lua_pushstring(L, "message");
    EXPECT_EQ(scripts::LuaState::ReportError(L), 0);
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_STREQ(lua_tostring(L, 1), "message");

    AlertedState state;
    L = state.GetState();
    lua_pushstring(L, "message");
    EXPECT_EQ(scripts::LuaState::ReportError(L), 0);
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_TRUE(lua_isnil(L, 1));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"message"});
}

TEST(LuaState, FailedCallLeavesOneValueAndReports) {
    AlertedState state;
    state.DoString(L"function f() error('bad') end", L"=hooks");
    state.GetGlobal("f");
    // Three results are requested and one nil arrives. After a failed call the requested count
    // does not hold, so code that reads results by position must not rely on it.
    state.Call(0, 3);
    EXPECT_EQ(state.GetTop(), 1);
    EXPECT_TRUE(state.IsNil(1));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"hooks:1: bad"});

    // An _ALERT that fails itself is logged, not fatal; the slot is cleared all the same.
    state.SetTop(0);
    state.DoString(L"_ALERT = function() error('alert broke') end", L"=x");
    state.GetGlobal("f");
    // Even with no results requested the failed call leaves its one nil, which the caller has to
    // pop.
    state.Call(0, 0);
    EXPECT_EQ(state.GetTop(), 1);
    EXPECT_TRUE(state.IsNil(1));
}

// A game object whose functions throw what the case asks for.
struct Thrower {
    int kind = 0;
};

int Fire(Thrower* t) {
    switch (t->kind) {
        case 0:
            throw common::exception(L"boom");
        case 1:
            // The % operator binds before throw, so the number is filled in first and the
            // exception leaves with the text number 7.
            throw common::failure(L"number %d") % 7;
        case 2:
            throw std::runtime_error("standard");
        default:
            // An int is no std::exception and carries no text, so the report can only say that the
            // exception is unknown.
            throw 42;
    }
}

// A C++ exception must not pass through Lua's C frames, so the registered wrapper catches it,
// reports it under the name of the function and lets the script continue with no results. The name
// has the table in front when there is one: Table.Fire, but just Shoot.
TEST(LuaState, TrampolinesTurnExceptionsIntoReports) {
    const struct {
        int kind;
        const char* message;
    } cases[] = {
        {0, "Table.Fire: Error in Lua(boom)"},
        {1, "Table.Fire: Error in Lua(number 7)"},
        {2, "Table.Fire: Error in Lua(standard)"},
        {3, "Table.Fire: Unknown exception when calling Lua"},
    };
    for (const auto& c : cases) {
        AlertedState state;
        // Registered by address, so it has to live as long as scripts may call the function.
        Thrower thrower{c.kind};
        state.RegisterMethod(L"Fire", &Fire, &thrower, L"Table");
        // The script goes on after the call, which returned nothing.
        EXPECT_EQ(state.Eval("result = select('#', Table.Fire()) .. ' after'"), "0 after");
        EXPECT_EQ(Alerts(), std::vector<std::string>{c.message});
    }

    AlertedState state;
    Thrower thrower{3};
    state.RegisterObjectFunction(L"Shoot", &Fire, &thrower);
    state.RegisterFunction("Raise", [](scripts::LuaState&) -> int { throw std::logic_error("x"); });
    // Two alerts from one chunk show that the script went on to Raise after Shoot had failed.
    state.DoString(L"Shoot() Raise()", L"test");
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"Shoot: Unknown exception when calling Lua",
                                                  "Raise: Error in Lua(x)"}));
}

// Counts live guards to show that destructors run when a binding ends in a Lua error. Lua built as
// C raises errors with longjmp, which would skip them.
int g_alive = 0;
struct Alive {
    Alive() { ++g_alive; }
    ~Alive() { --g_alive; }
};

// Holds two locals with destructors at the moment of the error, one that is counted and one string
// too long for the small buffers of common libraries, so that a skipped destructor would also leak
// memory.
int CheckArgument(scripts::LuaState& state) {
    Alive guard;
    std::string held(100, 'x');
    if (!state.IsNumber(1)) {
        // Does not return: control goes to the nearest pcall or to the call from the game, and the
        // doubling below never sees a value that is no number.
        state.ArgumentError(1);
    }
    // PushNumber returns 1, the number of values pushed, which is what a binding has to return to
    // Lua.
    return state.PushNumber(state.ToNumber(1) * 2);
}

TEST(LuaState, LuaErrorsOfBindingsLeaveTheirScopesFirst) {
    AlertedState state;
    state.RegisterFunction("Double", CheckArgument);
    // pcall calls Double directly, so no script line is put in front of the message. The call with
    // 4 then gives 8, which shows that the state still works after the error.
    EXPECT_EQ(state.Eval("ok, message = pcall(Double, 'x')\n"
                         "result = tostring(ok) .. ' ' .. message .. ' ' .. Double(4)"),
              "false Incorrect argument 8");
    EXPECT_EQ(g_alive, 0);
    // With the script's position in front.
    state.DoString(L"\n\nDouble({})", L"=mission");
    EXPECT_EQ(Alerts(), std::vector<std::string>{"mission:3: Incorrect argument"});
    EXPECT_EQ(g_alive, 0);

    state.RegisterFunction("Fail", [](scripts::LuaState& s) -> int {
        s.ErrorW(L"wide text", 1);
    });
    EXPECT_EQ(state.Eval("result = select(2, pcall(function() Fail() end))"),
              "[string \"test\"]:1: wide text");
}

// Works on the state it is handed, where index 1 is the first argument and the top is their
// number.
int SumArguments(scripts::LuaState& state) {
    double sum = 0;
    for (int i = 1; i <= state.GetTop(); ++i) {
        sum += state.ToNumber(i);
    }
    return state.PushNumber(sum);
}

// A coroutine has its own stack, so a binding must read and push there and not on the main one.
// The first call adds 1 + 2 + 3 = 6, the resumed coroutine adds 6 + 1 = 7, and the call from the
// main script gives 10.
TEST(LuaState, GameFunctionsWorkOnTheCallingCoroutine) {
    AlertedState state;
    state.RegisterFunction("Sum", SumArguments);
    EXPECT_EQ(state.Eval("local co = coroutine.create(function(a) "
                         "  local s = Sum(a, 2, 3) coroutine.yield(s) return Sum(s, 1) end)\n"
                         "local _, first = coroutine.resume(co, 1)\n"
                         "local _, second = coroutine.resume(co)\n"
                         "result = first .. ',' .. second .. ',' .. Sum(10)"),
              "6,7,10");
    EXPECT_TRUE(Alerts().empty());
    // Nothing may have been left on the main stack by calls made from the coroutine.
    EXPECT_EQ(state.GetTop(), 0);
}

// RegisterClass pushes the class table in either case and returns true only when it has just made
// it, so the caller knows whether to fill it. Indexes 1 and 2 are therefore the same table. After
// Create the new state knows no classes, and the first registration returns true again.
TEST(LuaState, ClassTablesAreMadeOncePerState) {
    scripts::LuaState state(true);
    EXPECT_TRUE(state.RegisterClass(L"Unit"));
    EXPECT_FALSE(state.RegisterClass(L"Unit"));
    EXPECT_TRUE(state.RawEqual(1, 2));
    state.SetTop(0);
    state.Create();
    EXPECT_TRUE(state.RegisterClass(L"Unit"));
    EXPECT_EQ(state.GetTop(), 1);
}

// A counted game object that counts its instances.
int g_objects = 0;
struct GameObject : common::basic_counted {
    GameObject() { ++g_objects; }
    ~GameObject() override { --g_objects; }
    double health = 100;
};

// Called with the object table at 1 and the key at 2. It fetches the userdata from the object
// table and turns it back into a counted pointer; a key it does not know yields nil.
int GetValue(scripts::LuaState& state) {
    if (state.ToString(2) == "Health") {
        state.GetField(scripts::ObjectPointerField, 1);
        // The cast is not checked. It holds because PushUnit stores nothing but a GameObject in
        // this field.
        auto object = boost::static_pointer_cast<GameObject>(state.ToObject(-1));
        return state.PushNumber(object->health);
    }
    return state.PushNil();
}

// The returned boolean tells the wrapper whether to store the value in the object table itself.
// Health goes into the C++ object and Refused is dropped, both with false; any other key gives
// true and is stored.
int SetValue(scripts::LuaState& state) {
    if (state.ToString(2) == "Health") {
        state.GetField(scripts::ObjectPointerField, 1);
        boost::static_pointer_cast<GameObject>(state.ToObject(-1))->health = state.ToNumber(3);
        return state.PushBoolean(false);
    }
    return state.PushBoolean(state.ToString(2) != "Refused");
}

int Heal(scripts::LuaState& state) { return state.PushNumber(1); }

// Pushes an object table of class Unit as the bindings do.
void PushUnit(scripts::LuaState& state, common::counted_ptr<GameObject> object) {
    // Only the first call for a state fills the class table; later objects find the members
    // already there.
    if (state.RegisterClass(L"Unit")) {
        state.CreateTable(0, 4);
        state.RegisterTableFunction(scripts::PropertyGetterName, GetValue);
        state.RegisterTableFunction(scripts::PropertySetterName, SetValue);
        state.RegisterTableFunction("Heal", Heal);
        state.PushNumber(5);
        state.SetField("Speed", -2);
        state.PushNumber(99);
        // The key is the text 7, not the number, so unit[7] finds it only if numeric keys are
        // turned into text first.
        state.SetField("7", -2);
        // The members go into a table of their own inside the class table, apart from the
        // metamethods, which is what lets them be recognised and protected.
        state.SetField(scripts::StaticTableName, -2);
    }
    // Kept as an absolute index, because the pushes below would shift a relative one.
    const int classTable = state.GetTop();
    state.CreateTable(0, 1);
    state.PushObject(object, L"Unit");
    state.SetField(scripts::ObjectPointerField, -2);
    state.PushValue(classTable);
    state.SetMetatable(-2);
    // Taken out from underneath, so that the object table alone remains for the caller.
    lua_remove(state.GetState(), classTable);
}

// Members of the class can be read but not overwritten, and the getter and setter cannot even be
// read. The cases share one unit and run in order: Health is 100 in the first and is set to 40
// later, which the check after the loop relies on.
TEST(LuaState, ObjectTablesProtectTheirClassMembers) {
    AlertedState state;
    common::counted_ptr<GameObject> object(new GameObject);
    PushUnit(state, object);
    state.SetGlobal("unit");
    const struct {
        const char* code;
        const char* result;
    } cases[] = {
        {"result = unit.Speed .. ' ' .. unit:Heal() .. ' ' .. unit.Health", "5 1 100"},
        {"result = tostring(unit.Missing)", "nil"},
        {"result = select(2, pcall(function() return unit.__GetValue end))",
         "[string \"test\"]:1: protected field(__GetValue)"},
        {"result = select(2, pcall(function() unit.__SetValue = 1 end))",
         "[string \"test\"]:1: protected field(__SetValue)"},
        {"result = select(2, pcall(function() unit.Heal = 1 end))",
         "[string \"test\"]:1: write protected field(Heal)"},
        // The setter keeps Health itself: reads go to the getter again.
        {"unit.Health = 40 result = unit.Health .. ' ' .. tostring(rawget(unit, 'Health'))",
         "40 nil"},
        {"unit.Refused = 1 result = tostring(rawget(unit, 'Refused'))", "nil"},
        {"unit.Mine = 3 result = rawget(unit, 'Mine')", "3"},
        // Numeric keys are looked up and stored by their text.
        {"result = unit[7] .. ' ' .. tostring(unit[8])", "99 nil"},
        {"unit[8] = 'x' result = rawget(unit, '8')", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(state.Eval(c.code), c.result) << c.code;
    }
    // The script's table and this pointer refer to the same object, so the write made by the
    // script shows here.
    EXPECT_DOUBLE_EQ(object->health, 40);
    EXPECT_TRUE(Alerts().empty());
}

// Builds seven values, of which only the last is a real object. The others lack something each: no
// full userdata, no metatable, no _IntrusivePtr, one that is false, or a _Class that is a number.
// A name is given only when everything is right, so foreign userdata is not mistaken for a game
// object.
TEST(LuaState, ClassNamesComeOnlyFromObjectUserData) {
    scripts::LuaState state(true);
    lua_State* L = state.GetState();
    state.PushLightUserData(&state);
    state.PushNumber(3);
    lua_newuserdata(L, 8);
    lua_newuserdata(L, 8);
    luaL_dostring(L, "return {_Class = 'Unit'}");
    lua_setmetatable(L, -2);
    lua_newuserdata(L, 8);
    luaL_dostring(L, "return {_Class = 'Unit', _IntrusivePtr = false}");
    lua_setmetatable(L, -2);
    lua_newuserdata(L, 8);
    luaL_dostring(L, "return {_Class = 5, _IntrusivePtr = true}");
    lua_setmetatable(L, -2);
    state.PushObject(common::counted_ptr<GameObject>(new GameObject), L"Unit");
    const int top = state.GetTop();
    for (int i = 1; i < top; ++i) {
        EXPECT_EQ(state.GetClassName(i), L"") << i;
    }
    EXPECT_EQ(state.GetClassName(top), L"Unit");
    // Looking at metatables pushes values, and the count shows that GetClassName takes them off
    // again.
    EXPECT_EQ(state.GetTop(), top);
}

TEST(LuaState, ObjectReferencesEndWithTheState) {
    common::counted_ptr<GameObject> kept(new GameObject);
    {
        AlertedState state;
        state.PushObject(kept, L"Unit");
        state.SetGlobal("a");
        state.PushObject(common::counted_ptr<GameObject>(new GameObject), L"Unit");
        state.SetGlobal("b");
        // One reference is kept here and one by the userdata. The object in b is owned by the
        // state alone, since its temporary pointer has ended.
        EXPECT_EQ(kept->RefCount(), 2);
        EXPECT_EQ(g_objects, 2);
        // Dropped by the collector once unreachable.
        state.DoString(L"b = nil", L"test");
        // Setting b to nil only makes the userdata unreachable; the reference is dropped when the
        // collector finalises it.
        state.CollectGarbage();
        EXPECT_EQ(g_objects, 1);
        // Scripts cannot reach the userdata's metatable (its class, its collector).
        EXPECT_EQ(state.Eval("result = tostring(getmetatable(a))"), "false");
        state.GetGlobal("a");
        EXPECT_EQ(state.ToObject(-1).get(), kept.get());
        // The pointer returned by ToObject was a temporary of the line above, so the count is back
        // at 2.
        EXPECT_EQ(kept->RefCount(), 2);
        // Closing finalises everything, including what is still global or on the stack, and so
        // drops the state's reference before the wrapper itself is destroyed.
        state.Close();
        EXPECT_EQ(kept->RefCount(), 1);
    }
    kept.reset();
    EXPECT_EQ(g_objects, 0);
}

TEST(LuaState, StackOperationsKeepTextWhole) {
    scripts::LuaState state(true);
    state.PushWString(std::wstring(L"a\0b\u00e9", 4));
    // The length has to travel with the text, because a zero character would otherwise end it.
    // Four characters become five bytes, as the last one takes two in UTF-8.
    EXPECT_EQ(state.ToString(-1), std::string("a\0b\xc3\xa9", 5));
    EXPECT_EQ(state.ToWString(-1), std::wstring(L"a\0b\u00e9", 4));
    state.PushInteger(12);
    EXPECT_EQ(state.ToWString(-1), L"12");
    EXPECT_TRUE(state.IsString(-1));  // converted in place
    state.PushNil();
    EXPECT_EQ(state.ToWString(-1), L"");
    state.Pop(2);
    EXPECT_EQ(state.GetTop(), 1);

    // ASCII text, text past any small buffer, and bytes that are no UTF-8 (refused as before,
    // leaving the target as it was).
    const std::wstring longText(1000, L'x');
    for (const std::wstring& text : {std::wstring(L"a\0b", 3), longText, longText + L"\u00e9"}) {
        state.PushWString(text);
        // Starts with other text so that leftovers or an append would show.
        std::wstring read = L"old contents";
        state.ToWString(-1, read);
        EXPECT_EQ(read, text);
        state.Pop(1);
    }
    lua_pushstring(state.GetState(), "bad \xff byte");
    std::wstring kept = L"kept";
    // The byte 0xff occurs nowhere in valid UTF-8, so the conversion must fail, and it may write
    // to the target only after it has succeeded.
    EXPECT_THROW(state.ToWString(-1, kept), common::bad_cast);
    EXPECT_EQ(kept, L"kept");
    EXPECT_THROW(state.ToWString(-1), common::bad_cast);
    state.Pop(1);

    state.PushWString(L"value");
    state.SetGlobalW(L"g\u00fcltig");
    // A name set as wide text is found again under its UTF-8 bytes, so both kinds of call reach
    // the same key.
    state.GetGlobalS("g\xc3\xbcltig");
    EXPECT_EQ(state.ToWString(-1), L"value");
    state.PushWString(L"r");
    state.SetRegistryFieldW(L"key");
    state.GetRegistryFieldW(L"key");
    EXPECT_EQ(state.ToString(-1), "r");
}

// Field operations on a table without a metatable skip the protected call; a metatable set at
// any time, or a value that is no table, still goes through it.
TEST(LuaState, FieldOperationsHonourMetamethodsAndCatchTheirErrors) {
    AlertedState state;
    // Needed for the metamethods below that loop for ever; without a budget the test would not
    // end.
    state.SetInstructionBudget(100'000);
    state.Eval("t = {}");
    state.GetGlobal("t");
    const int t = state.GetTop();
    state.PushNumber(5);
    state.SetField("plain", t);
    state.GetField("plain", t);
    EXPECT_EQ(state.ToNumber(-1), 5);
    state.GetField("missing", t);
    EXPECT_TRUE(state.IsNil(-1));
    state.SetTop(t);

    state.Eval("setmetatable(t, {__index = function(_, k) return k .. '!' end,"
               "                 __newindex = function(self, k, v) rawset(self, k .. '_set', v) end})");
    state.GetField("key", t);
    EXPECT_EQ(state.ToString(-1), "key!");
    state.GetField("plain", t);  // a present key needs no metamethod
    EXPECT_EQ(state.ToNumber(-1), 5);
    state.PushNumber(7);
    // The stack holds t, key!, 5 and 7, so -4 is the table. A relative index has to be resolved
    // before the wrapper pushes anything for its protected call.
    state.SetField("fresh", -4);
    state.SetTop(t);
    // The metamethod stored the value under a changed name, so finding fresh_set and no fresh
    // proves that it ran instead of a plain write.
    EXPECT_EQ(state.Eval("result = rawget(t, 'fresh_set')"), "7");
    EXPECT_EQ(state.Eval("result = rawget(t, 'fresh')"), "nil");

    for (const char* metatable : {"{__index = function(_, k) error('no field ' .. k) end,"
                                  " __newindex = function(_, k) error('no field ' .. k) end}",
                                  "{__index = function() while true do end end,"
                                  " __newindex = function() while true do end end}"}) {
        SCOPED_TRACE(metatable);
        state.Eval(std::string("setmetatable(t, ") + metatable + ")");
        const bool spins = std::string(metatable).find("while") != std::string::npos;
        const std::wstring expected = spins ? L"instruction limit" : L"no field read";
        try {
            // t has no key named read, so the lookup has to run __index, whose error must arrive
            // as a C++ exception. The next line is reached only if nothing was thrown.
            state.GetField("read", t);
            ADD_FAILURE() << "read";
        } catch (const common::failure& e) {
            EXPECT_NE(e.GetMessage().find(expected), std::wstring::npos) << e.GetMessage();
        }
        state.PushNumber(1);
        EXPECT_THROW(state.SetField("read", t), common::failure);
        // The failed read pushed no result and the failed write removed its value, so the stack is
        // as high as before both.
        EXPECT_EQ(state.GetTop(), t);
    }

    // Values that are no table: a string reaches its library, nil fails as before.
    state.PushWString(L"text");
    // Strings share a metatable whose __index is the string library, so upper is found there
    // although the value is no table.
    state.GetField("upper", -1);
    EXPECT_TRUE(state.IsFunction(-1));
    state.PushNil();
    EXPECT_THROW(state.GetField("x", -1), common::failure);
    state.PushNumber(1);
    // At -2 is the nil pushed above, as the failed read left nothing behind.
    EXPECT_THROW(state.SetField("x", -2), common::failure);
    state.SetTop(t);
    EXPECT_EQ(state.Eval("result = 'still running'"), "still running");
}

// Field names are remembered by address: a buffer that names other fields in turn, more names
// than the state remembers, and a state made anew all reach the right keys, and the remembered
// names take a bounded part of the registry.
TEST(LuaState, FieldNamesAtReusedAddressesReachTheirOwnKeys) {
    scripts::LuaState state(true);
    lua_State* L = state.GetState();
    const int registryBefore = static_cast<int>(lua_objlen(L, LUA_REGISTRYINDEX));
    state.CreateTable(0, 0);
    const int t = state.GetTop();
    // Three times what the state remembers, so that earlier names must give way to later ones.
    const int count = 3 * static_cast<int>(scripts::LuaKeyCache::MaxNames);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back("key" + std::to_string(i));
    }
    char buffer[32];
    // The first round writes i from a separate address for each name, the second writes i + 1 from
    // one shared buffer. A cache that trusted the address alone would send the whole second round
    // to one key. For key7 the values are 7 and then 8.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < count; ++i) {
            state.PushInteger(i + round);
            if (round == 0) {
                state.SetField(names[i].c_str(), t);
            } else {
                std::snprintf(buffer, sizeof buffer, "key%d", i);
                state.SetField(buffer, t);
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        state.GetField(names[i].c_str(), t);
        ASSERT_EQ(state.ToInteger(-1), i + 1) << names[i];
        // Reads the same key through plain Lua, so that a mistake made alike by SetField and
        // GetField cannot hide.
        lua_getfield(L, t, names[i].c_str());
        ASSERT_EQ(lua_tointeger(L, -1), i + 1) << names[i];
        state.Pop(2);
    }
    // A literal, and a buffer that held it and then another name.
    std::snprintf(buffer, sizeof buffer, "Alpha");
    state.GetField(buffer, t);
    state.GetField("Alpha", t);
    std::snprintf(buffer, sizeof buffer, "key7");
    state.GetField(buffer, t);
    // No field Alpha was ever set, so both lookups give nil, while the reused buffer must now find
    // the 8 stored under key7.
    EXPECT_TRUE(state.IsNil(-3));
    EXPECT_TRUE(state.IsNil(-2));
    EXPECT_EQ(state.ToInteger(-1), 8);
    state.SetTop(0);
    EXPECT_LE(static_cast<int>(lua_objlen(L, LUA_REGISTRYINDEX)),
              registryBefore + static_cast<int>(scripts::LuaKeyCache::MaxNames));

    // The names remembered for the former state refer to its registry and mean nothing in the new
    // one. Alpha was looked up before, so a stale entry would put the value under a wrong key.
    state.Create();
    state.CreateTable(0, 0);
    state.PushInteger(5);
    state.SetField("Alpha", -2);
    lua_getfield(state.GetState(), -1, "Alpha");
    EXPECT_EQ(lua_tointeger(state.GetState(), -1), 5);
}

// Objects of one class share their metatable; each class has its own, and objects still tell
// their class and are released by the collector.
TEST(LuaState, ObjectsOfOneClassShareTheirMetatable) {
    scripts::LuaState state(true);
    lua_State* L = state.GetState();
    state.PushObject(common::counted_ptr<GameObject>(new GameObject), L"Unit");
    state.PushObject(common::counted_ptr<GameObject>(new GameObject), L"Unit");
    state.PushObject(common::counted_ptr<GameObject>(new GameObject), L"Desc");
    EXPECT_EQ(g_objects, 3);
    for (int i = 1; i <= 3; ++i) {
        // Each metatable is pushed above the objects, so the indexes 1 to 3 stay valid and the
        // metatables end up at -3, -2 and -1 in the same order.
        ASSERT_TRUE(lua_getmetatable(L, i));
    }
    EXPECT_TRUE(lua_rawequal(L, -3, -2));
    EXPECT_FALSE(lua_rawequal(L, -2, -1));
    state.Pop(3);
    EXPECT_EQ(state.GetClassName(1), L"Unit");
    EXPECT_EQ(state.GetClassName(2), L"Unit");
    EXPECT_EQ(state.GetClassName(3), L"Desc");
    state.SetTop(0);
    state.CollectGarbage();
    // Sharing a metatable must not share the release: each of the three userdata drops its own
    // object.
    EXPECT_EQ(g_objects, 0);
}

}  // namespace
