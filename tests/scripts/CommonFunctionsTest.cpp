// The common functions of every script environment: the synchronous random draws with their
// trace lines, the geometry, logging, the `terrains` table and the errors a bad argument raises.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "BaseComponents/Log.h"
#include "ScriptTestSupport.h"
#include "support/LogCapture.h"

namespace {

using luatest::Alerts;
using scripttest::ScriptTest;

// The generator from seed 1 draws 41, 18467, 6334, 26500, 19169, 15724, 11478 (the 15-bit
// results of seed = seed * 214013 + 2531011).
constexpr float Twice = 6.1037019e-5f;  // 2/32767
constexpr float Once = 3.0518509e-5f;   // 1/32767

// The expected values depend on the order of the calls, since each successful one takes the next
// number of the sequence. RandomInt(6) gets the third, 6334, and 6334 % 6 + 1 = 5. RandomInt(0)
// raises before it draws or traces, so Random(0.5) gets the seventh number and the history holds
// seven lines for eight calls.
TEST_F(ScriptTest, RandomDrawsFollowTheSynchronousSequenceAndTraceTheirRange) {
    Run(R"(
        r1 = Random()
        r2 = RandomHalf(2)
        r3 = RandomInt(6)
        r4 = GetRandomNumber(10)
        r5 = GetRandomNumberh("3")
        r6 = RandomInt(1)
        ok, message = pcall(RandomInt, 0)
        r7 = Random(0.5)
    )");
    ASSERT_TRUE(Alerts().empty()) << Alerts().front();
    struct Case {
        const char* global;
        double expected;
    };
    // The factors are floats and the products are computed in float before they widen to double.
    // The comparison below is exact, so a change of precision or of the order of operations would
    // break it.
    const Case cases[] = {
        {"r1", (41 * Twice - 1.0f) * 1.0f},
        {"r2", 18467 * Once * 2.0f},
        {"r3", 6334 % 6 + 1},
        {"r4", (26500 * Twice - 1.0f) * 10.0f},
        {"r5", 19169 * Once * 1.0f},  // a numeric string is no number: the range is 1
        {"r6", 1},
        {"r7", (11478 * Twice - 1.0f) * 0.5f},  // RandomInt(0) drew nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Number(c.global), c.expected) << c.global;
    }
    EXPECT_EQ(lua.Global("ok"), "false");
    EXPECT_NE(lua.Global("message").find("Incorrect argument"), std::string::npos);
    const std::vector<std::wstring> trace = {
        L"Lua::Random: 1.000000",
        L"Lua::RandomHalf: 2.000000",
        L"Lua::RandomInt: 6",
        L"GetRandomNumber: syncrandom 10.000000",
        L"GetRandomNumberh: syncrandomh 1.000000",
        L"Lua::RandomInt: 1",
        L"Lua::Random: 0.500000",
    };
    EXPECT_EQ(math::RandomNG::History(), trace);
}

TEST_F(ScriptTest, RandomAndGetRandomNumberShareOneSequence) {
    Run("a1 = Random(3) a2 = GetRandomNumber(3)");
    // Setting seed 1 again restarts the sequence, so the same two draws come back with the
    // functions swapped. The last check makes sure the two draws differ, without which a constant
    // generator would pass.
    math::RandomNG::Synchronous().SetSeed(1);
    Run("b1 = GetRandomNumber(3) b2 = Random(3)");
    EXPECT_EQ(Number("a1"), Number("b1"));
    EXPECT_EQ(Number("a2"), Number("b2"));
    EXPECT_NE(Number("a1"), Number("a2"));
}

TEST_F(ScriptTest, CalcAngleIsTheGroundHeadingAndReadsEitherPositionForm) {
    // This is half of pi. The cases amount to the negated atan2 of the z and x differences, with y
    // ignored: from {1, 0, 1} to {0, 5, 0} both differences are -1, which gives 3/4 of pi. Points
    // that coincide on the ground give minus a quarter turn instead of 0.
    const float quarter = std::acos(0.0f);
    struct Case {
        const char* arguments;
        float expected;
    };
    const Case cases[] = {
        {"{0, 0, 0}, {1, 0, 0}", 0.0f},
        {"{0, 0, 0}, {0, 0, 1}", -quarter},
        {"0, 0, 0, {0, 0, -1}", quarter},
        {"{2, 0, 2}, {2, 9, 2}", -quarter},  // coincident on the ground
        {"{0, 0, 0}, 0, 0, 0", -quarter},
        {"{1, 0, 1}, {0, 5, 0}", static_cast<float>(3 * std::numbers::pi / 4)},
    };
    for (const Case& c : cases) {
        Run(std::string("angle = CalcAngle(") + c.arguments + ")");
        EXPECT_FLOAT_EQ(static_cast<float>(Number("angle")), c.expected) << c.arguments;
    }
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(ScriptTest, CalcDistanceNeedsTwoPositions) {
    // The differences are 3, 4 and 0, hence a distance of 5.
    Run("d = CalcDistance(1, 2, 3, {4, 6, 3})");
    EXPECT_EQ(Number("d"), 5.0);
    // These fail for a missing second position, a second position of two numbers, a table of two,
    // and a string in place of a number, even one that reads as a number.
    for (const char* arguments : {"{1, 2, 3}", "{1, 2, 3}, 4, 5", "{1, 2}, {1, 2, 3}", "'1', 2, 3, {1, 2, 3}"}) {
        Run(std::string("ok, message = pcall(CalcDistance, ") + arguments + ")");
        EXPECT_EQ(lua.Global("ok"), "false") << arguments;
        EXPECT_EQ(lua.Global("message"), "Incorrect argument") << arguments;
    }
}

TEST_F(ScriptTest, AnIncorrectArgumentEndsThatCallOfMainWithItsPositionAndTheNextRuns) {
    Run(R"(calls = 0
function Main()
    calls = calls + 1
    if calls == 1 then CalcAngle({1, 2, 3}) end
    reached = calls
end)");
    for (int call = 0; call < 2; ++call) {
        lua.GetGlobal(scripts::HookMain);
        lua.Call(0, 0);
        lua.SetTop(0);
    }
    EXPECT_EQ(Alerts(), std::vector<std::string>{"[string \"test\"]:4: Incorrect argument"});
    EXPECT_EQ(lua.Global("calls"), "2");
    EXPECT_EQ(lua.Global("reached"), "2");
}

TEST_F(ScriptTest, AlertAndLogWriteTheirTextAsOneLineOfTheLog) {
    testsupport::LogCapture log(dir / "game.log");
    scripts::RegisterCommonFunctions(lua);  // the default _ALERT
    Run(R"(
        log("from log")
        log(12)
        back = _ALERT("from alert")
        CalcDistance()
    )");
    // The file is closed first so that its whole text is on disk when it is read.
    debug::LogFile::Instance().Close();
    EXPECT_EQ(log.Contents(), " from log\n from alert\n [string \"test\"]:5: Incorrect argument\n");
    EXPECT_EQ(lua.Global("back"), "from alert");
}

TEST_F(ScriptTest, TerrainsNameTheMapsTerrainTypesAndThreeMore) {
    Run(R"(
        keys = 0
        for name, type in pairs(terrains) do keys = keys + 1 end
        first, grass, last = terrains.No_pasaran, terrains.Grass, terrains.Dynamic
        air, strip, armor = terrains.Air, terrains.AirStrip, terrains.Armor
    )");
    // Counting the keys also catches a name added to the table or lost from it, which the six
    // lookups below would miss.
    EXPECT_EQ(Number("keys"), 18);
    const std::pair<const char*, double> expected[] = {{"first", 0}, {"grass", 7}, {"last", 14},
                                                       {"air", 1},   {"strip", 2}, {"armor", 10}};
    for (const auto& [global, type] : expected) {
        EXPECT_EQ(Number(global), type) << global;
    }
}

TEST_F(ScriptTest, RegisteringLeavesTheStackAsItWas) {
    // Two values lie on the stack beforehand, so a registration that pops too much or leaves
    // something behind changes the count or the nil on top.
    lua.PushInteger(7);
    lua.PushNil();
    scripts::RegisterCommonFunctions(lua);
    EXPECT_EQ(lua.GetTop(), 2);
    EXPECT_TRUE(lua.IsNil(2));
}

}  // namespace
