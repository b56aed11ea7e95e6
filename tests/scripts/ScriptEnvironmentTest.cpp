// The environment every holder builds: common functions, its own face, the owner entry and
// "ReleaseLua", with the stack as it was.

#include <stdexcept>
#include <string>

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

}  // namespace
