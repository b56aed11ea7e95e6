// The bonuses the mission script grants: how the list merges and uses them up, and the call of
// the script's "ExecuteBonus" on a real Lua state.

#include <gtest/gtest.h>

#include <vector>

#include "BaseComponents/scripts/LuaState.h"
#include "GameCommon/Mission.h"
#include "GameComponents/scripts/Bonus.h"

namespace {

using scripts::Bonus;
using scripts::BonusPtr;

// A bonus as "AddBonus" makes it: one use for kinds 0 to 5, none counted for kind 6.
BonusPtr Make(std::int32_t kind, std::int32_t targeting, std::int32_t value = -1) {
    BonusPtr bonus(new Bonus(kind, targeting, value));
    bonus->Uses = kind == Bonus::ValueKind ? -1 : 1;
    return bonus;
}

class Bonuses : public ::testing::Test {
protected:
    Bonuses() { Reset(); }
    ~Bonuses() override { Reset(); }
    void Reset() {
        mission.ClearTurnState();
        mission.BonusListChanged = false;
        mission.BonusScript = nullptr;
    }
    // Reads and clears the flag, as the bonus panel does every frame.
    bool PanelTold() {
        const bool told = mission.BonusListChanged;
        mission.BonusListChanged = false;
        return told;
    }

    Mission& mission = Mission::Instance();
};

TEST_F(Bonuses, AKindThreeBonusGrantedThreeTimesHasThreeUsesAndTheThirdUseRemovesIt) {
    const BonusPtr first = Make(3, Bonus::UseAtOnce);
    mission.AddBonus(first);
    mission.AddBonus(Make(3, Bonus::UseAtOnce));
    mission.AddBonus(Make(3, Bonus::UseAtOnce));
    EXPECT_TRUE(PanelTold());
    // Another targeting mode or value is another bonus.
    mission.AddBonus(Make(3, Bonus::UseAtPoint));
    ASSERT_EQ(mission.Bonuses.size(), 2u);
    EXPECT_EQ(mission.Bonuses[0], first);
    EXPECT_EQ(first->Uses, 3);
    PanelTold();
    for (const std::int32_t left : {2, 1}) {
        mission.UseBonus(first);
        EXPECT_TRUE(PanelTold());
        EXPECT_EQ(first->Uses, left);
        EXPECT_EQ(mission.Bonuses.size(), 2u);
    }
    mission.UseBonus(first);
    EXPECT_TRUE(PanelTold());
    ASSERT_EQ(mission.Bonuses.size(), 1u);
    EXPECT_EQ(mission.Bonuses[0]->Targeting, Bonus::UseAtPoint);
}

TEST_F(Bonuses, KindSixBonusesAreNeverMergedAndAUseRemovesOnlyItsOwn) {
    const BonusPtr a = Make(Bonus::ValueKind, Bonus::UseAtPoint, 7);
    const BonusPtr b = Make(Bonus::ValueKind, Bonus::UseAtPoint, 7);
    mission.AddBonus(a);
    mission.AddBonus(b);
    ASSERT_EQ(mission.Bonuses, (std::vector<BonusPtr>{a, b}));
    PanelTold();
    mission.UseBonusAt(b, math::vec3(1, 2, 3));
    EXPECT_TRUE(PanelTold());
    EXPECT_EQ(mission.Bonuses, (std::vector<BonusPtr>{a}));
    // A bonus of no uses left does not linger either.
    const BonusPtr spent = Make(2, Bonus::UseAtOnce);
    spent->Uses = 0;
    mission.AddBonus(spent);
    mission.ConsumeBonus(spent);
    EXPECT_EQ(mission.Bonuses, (std::vector<BonusPtr>{a}));
}

// A script that keeps what "ExecuteBonus" was given.
class BonusScript : public Bonuses {
protected:
    BonusScript() : state(true) {
        state.DoString(L"calls = {} function ExecuteBonus(kind, value, at) "
                       L"calls[#calls + 1] = {kind, value, at and at[1], at and at[2], at and at[3], "
                       L"at and #at} end",
                       L"bonus");
    }
    // The call's arguments: kind, value, then x, y, z and the table's length when there was a point.
    std::vector<double> Call(int index) {
        std::vector<double> values;
        state.GetGlobal("calls");
        state.RawGetI(index, -1);
        for (int i = 1; i <= 6; ++i) {
            state.RawGetI(i, -1);
            if (!state.IsNil(-1)) {
                values.push_back(state.ToNumber(-1));
            }
            state.Pop(1);
        }
        state.Pop(2);
        return values;
    }

    scripts::LuaState state;
};

TEST_F(BonusScript, ExecuteBonusGetsKindValueAndThePointAndTheStackIsAsItWas) {
    state.PushInteger(99);
    Make(4, Bonus::UseAtOnce)->Execute(state);
    Make(Bonus::ValueKind, Bonus::UseAtPoint, 250)->ExecuteAt(state, math::vec3(1.5f, -2.0f, 30.0f));
    EXPECT_EQ(state.GetTop(), 1);
    EXPECT_EQ(state.ToInteger(1), 99);
    EXPECT_EQ(Call(1), (std::vector<double>{4, -1}));
    EXPECT_EQ(Call(2), (std::vector<double>{6, 250, 1.5, -2.0, 30.0, 3}));
}

TEST_F(BonusScript, WithoutExecuteBonusNothingIsCalledAndTheMissionUsesThroughItsScript) {
    scripts::LuaState bare(true);
    bare.DoString(L"ExecuteBonus = 5", L"bare");
    Make(1, Bonus::UseAtOnce)->Execute(bare);
    Make(1, Bonus::UseAtOnce)->ExecuteAt(bare, math::vec3(1, 2, 3));
    EXPECT_EQ(bare.GetTop(), 0);

    // Through the mission: its script's hook, then the use.
    const BonusPtr bonus = Make(2, Bonus::UseAtOnce);
    mission.AddBonus(bonus);
    mission.BonusScript = &state;
    mission.UseBonus(bonus);
    EXPECT_EQ(Call(1), (std::vector<double>{2, -1}));
    EXPECT_TRUE(mission.Bonuses.empty());
    // Without a script state the bonus is only used up.
    mission.BonusScript = nullptr;
    mission.AddBonus(Make(2, Bonus::UseAtOnce));
    mission.UseBonusAt(mission.Bonuses[0], math::vec3());
    EXPECT_TRUE(mission.Bonuses.empty());
    EXPECT_EQ(state.GetTop(), 0);
}

}  // namespace
