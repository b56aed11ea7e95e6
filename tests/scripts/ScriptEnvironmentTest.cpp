// The environment every holder builds: common functions, its own face, the owner entry and
// "ReleaseLua", with the stack as it was.

#include <lua5.1/lua.hpp>

#include <stdexcept>
#include <string>

#include "BaseComponents/Exception.h"
#include "GameComponents/scripts/ScriptEnvironment.h"
#include "ScriptTestSupport.h"

namespace {

using scripttest::ScriptTest;

// A holder as players, objectives and groups are: its face is a table of its own.
class TestHolder : public scripts::ScriptHolder {
public:
    int Answer() const { return 42; }
};

int HolderAnswer(scripts::LuaState& state) {
    auto* holder = scripts::FindOwner<TestHolder>(state, scripts::HolderClass::Group);
    return state.PushInteger(holder != nullptr ? holder->Answer() : -1);
}

TEST_F(ScriptTest, AHolderTableBecomesItsGlobalWithTheOwnerEntryAndReleaseLua) {
    TestHolder holder;
    scripts::LuaState state;
    scripts::BuildEnvironment(state, true, [&holder](scripts::LuaState& s) {
        s.CreateTable(0, 1);
        s.RegisterTableFunction("Answer", HolderAnswer);
        scripts::InstallHolderTable(s, "group", scripts::HolderClass::Group, holder);
    });
    EXPECT_EQ(state.GetTop(), 0);
    EXPECT_EQ(scripts::FindOwner<TestHolder>(state, scripts::HolderClass::Group), &holder);
    EXPECT_EQ(scripts::FindOwner(state, scripts::HolderClass::Player), nullptr);
    state.DoString(L"answer = group.Answer() distance = CalcDistance({0, 0, 0}, {0, 3, 4})", L"group");
    state.GetGlobal("answer");
    state.GetGlobal("distance");
    EXPECT_EQ(state.ToInteger(1), 42);
    EXPECT_EQ(state.ToNumber(2), 5.0);
    EXPECT_FALSE(holder.IsReleaseRequested());
    state.DoString(L"ReleaseLua()", L"group");
    EXPECT_TRUE(holder.IsReleaseRequested());
}

TEST_F(ScriptTest, AnObjectKeepsTheStateItsDescriptionScriptMade) {
    scripts::LuaState state(true);
    state.DoString(L"made = 'by the description script'", L"desc");
    state.PushInteger(1);
    scripts::BuildEnvironment(state, false, [](scripts::LuaState& s) {
        s.PushInteger(2);
        s.SetGlobal("added");
        s.PushNil();  // left behind by the face: the stack is restored all the same
    });
    EXPECT_EQ(state.GetTop(), 1);
    state.DoString(L"kept = made .. ', ' .. added .. ', ' .. type(RandomInt)", L"desc");
    state.GetGlobal("kept");
    EXPECT_EQ(state.ToString(-1), "by the description script, 2, function");
}

TEST_F(ScriptTest, AFailingFaceLeavesTheStackAsItWas) {
    scripts::LuaState state(true);
    EXPECT_THROW(scripts::BuildEnvironment(state, false,
                                           [](scripts::LuaState& s) {
                                               s.PushInteger(1);
                                               throw std::runtime_error("no face");
                                           }),
                 std::runtime_error);
    EXPECT_EQ(state.GetTop(), 0);
}

// A hook is read as a script reads the global: the raw entry when there is one, else what the
// globals' metatable gives, its failure a C++ failure with the stack as it was.
TEST_F(ScriptTest, AHookIsReadAsTheGlobalIs) {
    struct Case {
        const char* script;
        const char* fallback;
        scripts::HookResult result;
        const char* ran;  // the global "ran" after the call
    };
    const Case cases[] = {
        {"function Main() ran = 'raw' end", nullptr, scripts::HookResult::Called, "raw"},
        {"function Main() ran = 'raw' end setmetatable(_G, {__index = function() error('strict') end})", nullptr,
         scripts::HookResult::Called, "raw"},
        {"setmetatable(_G, {__index = function(t, k) if k == 'Main' then return function() rawset(_G, 'ran', "
         "'meta') end end end})",
         nullptr, scripts::HookResult::Called, "meta"},
        {"setmetatable(_G, {})", nullptr, scripts::HookResult::Missing, ""},
        {"function Initialize() ran = 'fallback' end setmetatable(_G, {})", "Initialize",
         scripts::HookResult::Called, "fallback"},
        {"Main = 1", nullptr, scripts::HookResult::Missing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        scripts::LuaState state(true);
        state.DoString(std::wstring(c.script, c.script + std::char_traits<char>::length(c.script)), L"hooks");
        ASSERT_FALSE(state.HasLastCallFailed());
        const scripts::HookResult result = c.fallback == nullptr ? scripts::CallPlainHook(state, "Main")
                                                                 : scripts::CallHook(state, "Main", c.fallback);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(state.GetTop(), 0);
        // Raw: the globals may be strict.
        lua_State* L = state.GetState();
        lua_pushstring(L, "ran");
        lua_rawget(L, LUA_GLOBALSINDEX);
        EXPECT_EQ(std::string(lua_isstring(L, -1) ? lua_tostring(L, -1) : ""), c.ran);
        lua_pop(L, 1);
    }
    // A metatable whose read fails stops the lookup as a failure of the game's own.
    scripts::LuaState strict(true);
    strict.DoString(L"setmetatable(_G, {__index = function(t, k) error('strict: ' .. k) end})", L"strict");
    EXPECT_THROW(scripts::CallPlainHook(strict, "Main"), common::failure);
    EXPECT_EQ(strict.GetTop(), 0);
}

}  // namespace
