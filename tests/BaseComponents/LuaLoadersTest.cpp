/*
 * Checks how source text and dumped functions become Lua chunks, both through the loadstring and
 * load that scripts call and through the game's DoString, LoadChunk and DumpFunction. Errors
 * reported to the game pile up in Alerts(), so a test either clears the list between cases or
 * compares it whole at the end. Scripts and DoString are refused precompiled chunks, while
 * LoadChunk takes back the bytes that DumpFunction wrote.
 */
#include <gtest/gtest.h>

#include "LuaTestSupport.h"

namespace {

using luatest::Alerts;
using luatest::AlertedState;
using Messages = std::vector<std::string>;

TEST(LuaLoaders, LoadStringCompilesOrReportsIncorrectArgument) {
    AlertedState state;
    const struct {
        const char* code;
        const char* result;
        Messages alerts;
    } cases[] = {
        {"f = loadstring('') result = type(f) .. select('#', f())", "function0", {}},
        {"result = loadstring('return 1 + 2')()", "3", {}},
        {"result = select('#', loadstring('if'))", "0", {"Incorrect argument"}},
        {"result = select('#', loadstring())", "0", {"Incorrect argument"}},
        {"result = select('#', loadstring(12))", "0", {"Incorrect argument"}},
        {"result = select(2, pcall(loadstring('\\nerror(\"x\")')))", "[string \"?\"]:2: x", {}},
    };
    for (const auto& c : cases) {
        Alerts().clear();
        EXPECT_EQ(state.Eval(c.code), c.result) << c.code;
        EXPECT_EQ(Alerts(), c.alerts) << c.code;
    }
}

TEST(LuaLoaders, DoStringReportsCompileAndRunTimeErrors) {
    AlertedState state;
    state.DoString(L"x = ", L"=setup");
    state.DoString(L"\nerror('late')", L"@Missions/m1/script.lua");
    state.DoString(L"ok = true", L"fine");
    ASSERT_EQ(Alerts().size(), 2u);
    EXPECT_EQ(Alerts()[0], "setup:1: unexpected symbol near '<eof>'");
    EXPECT_EQ(Alerts()[1], "Missions/m1/script.lua:2: late");
    EXPECT_EQ(state.Global("ok"), "true");
    // Each failure leaves the report's value in place of the results.
    EXPECT_EQ(state.GetTop(), 2);
}

TEST(LuaLoaders, ScriptsCannotLoadCompiledChunks) {
    AlertedState state;
    state.DoString(L"dumped = string.dump(function() hacked = true end)", L"x");
    EXPECT_EQ(state.Eval("result = select('#', loadstring(dumped))"), "0");
    // The reader hands over the dump once and then nothing, which ends the input. load returns its
    // error to the script, so it adds no alert to the list below.
    EXPECT_EQ(state.Eval("local sent = false\n"
                         "local f, m = load(function() if not sent then sent = true "
                         "return dumped end end)\n"
                         "result = tostring(f) .. ' ' .. m"),
              "nil (load): precompiled chunks are not accepted");
    state.DoString(L"\x1bLua", L"=game");
    EXPECT_EQ(state.Global("hacked"), "nil");
    EXPECT_EQ(Alerts(), (Messages{"[string \"?\"]: precompiled chunks are not accepted",
                                  "game: precompiled chunks are not accepted"}));

    // Text in pieces still loads.
    EXPECT_EQ(state.Eval("local parts = {'result', ' = ', '42'} local i = 0\n"
                         "load(function() i = i + 1 return parts[i] end)()"),
              "42");
}

TEST(LuaLoaders, DumpedFunctionsLoadBack) {
    AlertedState state;
    scripts::ByteArray bytes;
    state.DoString(L"function twice(x) return 2 * x end", L"x");
    state.GetGlobal("twice");
    state.DumpFunction(bytes, -1);
    ASSERT_FALSE(bytes.empty());
    state.LoadChunk(bytes, L"=saved");
    state.PushNumber(21);
    state.Call(1, 1);
    EXPECT_EQ(state.ToNumber(-1), 42);

    // Native functions and other values dump to nothing.
    for (const char* other : {"print", "{}", "nil"}) {
        state.SetTop(0);
        luaL_dostring(state.GetState(), (std::string("return ") + other).c_str());
        // On the first pass bytes still holds the dump of twice, so DumpFunction has to empty its
        // target too.
        state.DumpFunction(bytes, -1);
        EXPECT_TRUE(bytes.empty()) << other;
    }
    state.LoadChunk(bytes, L"empty");
    EXPECT_TRUE(state.IsFunction(-1));
    state.Call(0, LUA_MULTRET);
    // The nil of the last pass is still on the stack, so a top of 1 means that the empty chunk
    // returned nothing.
    EXPECT_EQ(state.GetTop(), 1);
}

}  // namespace
