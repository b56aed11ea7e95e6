// A player's own script on real Lua states over the demo mission: the chunk, the start, epoch
// and load hooks, "ReleaseLua", and a "Main" that the instruction limit stops.

#include <gtest/gtest.h>

#include <string>

#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/scripts/LuaValue.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/scripts/ObjectReaders.h"
#include "DemoScriptSupport.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using objects::Player;
using objects::PlayerPtr;

// Builds single players with a script of their own and drives them by hand, one call per epoch,
// then checks what the script left in its globals. Scripted creates the player and runs its
// post-load step, in which the chunk itself runs. A test then calls StartScript for the start hook
// and Live for each epoch, and Global reads the outcome back as text. The fixture holds every
// player until its destructor, so the references handed out last for the whole test.
class PlayerScript : public scripttest::DemoScriptTest {
protected:
    ~PlayerScript() override {
        // The state holds the player's own table: the release breaks the cycle.
        for (const PlayerPtr& player : m_players) {
            // A test may have released its player already, so this can be a second Release on the
            // same player.
            player->Release();
        }
    }

    // A player of its own, read with the script: its post-load step has run.
    Player& Scripted(const std::wstring& script, std::unique_ptr<scripts::LuaValue> data = nullptr) {
        PlayerPtr player(new Player(L"Scripted"));
        player->Id = 5;
        // Script and data must be in place before PostLoad, which runs the chunk and hands the
        // data to the script's own "PostLoad".
        player->Script = script;
        player->LuaData = std::move(data);
        player->PostLoad();
        m_players.push_back(player);
        return *player;
    }

    // The global of the player's state as text ("nil" for none, "closed" without a state).
    static std::string Global(Player& player, const char* name) {
        // Ask for the state first: a script that ended leaves none to read from.
        if (!player.HasScript()) {
            return "closed";
        }
        player.Lua.GetGlobal(name);
        const std::string text = player.Lua.IsNil(-1) ? "nil" : player.Lua.ToString(-1);
        // The text is copied by now, so the pop leaves the stack as it was found.
        player.Lua.Pop(1);
        return text;
    }

    static void Epochs(Player& player, int count) {
        // Epochs count from 1, and a second call would start at 1 again.
        for (int epoch = 1; epoch <= count; ++epoch) {
            player.Live(epoch);
        }
    }

    std::vector<PlayerPtr> m_players;
};

TEST_F(PlayerScript, TheHooksRunWithTheirFallbacks) {
    struct Case {
        const char* name;
        const wchar_t* script;
        const char* global;
        const char* expected;  // after activation and three epochs
    };
    // Where both start hooks exist, "pre" proves that Initialize stayed silent, as it would have
    // overwritten the value with "init". The last case joins the name with the Id 5 set in
    // Scripted.
    const Case cases[] = {
        {"MainAI alone, through Main", L"calls = 0 function MainAI() calls = calls + 1 end", "calls", "3"},
        {"Initialize without PreGame", L"function Initialize() started = 'yes' end", "started", "yes"},
        {"PreGame before Initialize", L"function PreGame() started = 'pre' end function Initialize() started = 'init' end",
         "started", "pre"},
        {"no start hook", L"function Main() calls = (calls or 0) + 1 end", "calls", "3"},
        {"a chunk failing half way", L"early = 'kept' error('boom') late = 'never'", "early", "kept"},
        {"the player global", L"function Main() name = player.Name .. player.Id end", "name", "Scripted5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& player = Scripted(c.script);
        player.StartScript();
        Epochs(player, 3);
        EXPECT_EQ(Global(player, c.global), c.expected);
    }
    // "nil" and not "closed": the error ends the chunk before the second assignment, but the state
    // stays open with what ran before it.
    EXPECT_EQ(Global(Scripted(L"early = 1 error('boom') late = 2"), "late"), "nil");
}

TEST_F(PlayerScript, WithoutAScriptNoStateAndNoData) {
    Player& player = Scripted(L"", std::make_unique<scripts::LuaValue>(3.0));
    EXPECT_FALSE(player.HasScript());
    // The 3.0 passed in is dropped, since there is no script to hear it.
    EXPECT_EQ(player.LuaData, nullptr);
    player.StartScript();
    Epochs(player, 2);
    EXPECT_FALSE(player.HasScript());
}

TEST_F(PlayerScript, PostLoadHearsTheStoredDataAndKeepsIt) {
    Player& player = Scripted(L"function PostLoad(data) got = data end", std::make_unique<scripts::LuaValue>(7.0));
    EXPECT_EQ(Global(player, "got"), "7");
    ASSERT_NE(player.LuaData, nullptr);
    EXPECT_EQ(*player.LuaData, scripts::LuaValue(7.0));
    // Counting the arguments tells a call without any from a call with nil, which would give 1.
    EXPECT_EQ(Global(Scripted(L"function PostLoad(...) count = select('#', ...) end"), "count"), "0");
}

TEST_F(PlayerScript, ReleaseLuaClosesTheStateOnceMainHasReturned) {
    Player& player = Scripted(L"function Main() calls = (calls or 0) + 1 ReleaseLua() after = calls end");
    player.StartScript();
    player.Live(1);
    EXPECT_FALSE(player.HasScript());
    // The request stays marked on the player after the state has closed, and the next Live does
    // not open a new one.
    EXPECT_NE(player.Flags & Player::ReleaseRequested, 0u);
    player.Live(2);
    EXPECT_FALSE(player.HasScript());
}

// The player's end reached from inside its own "Main": the state outlives the call.
int g_reachedAfterRelease = 0;
int ReleaseThePlayer(scripts::LuaState& state) {
    scripts::ToPlayer(state, 1)->Release();
    return 0;
}
// Counts in a C++ variable because the script's globals are gone by the time the test looks.
int ReachedAfterRelease(scripts::LuaState&) {
    ++g_reachedAfterRelease;
    return 0;
}

TEST_F(PlayerScript, ReleaseDuringACallClosesTheStateOnceTheCallHasReturned) {
    // The full collection between the release and Reached would bring out anything freed while
    // Main still runs.
    Player& player = Scripted(L"function Main() ReleaseThePlayer(player) collectgarbage() Reached() end");
    // The state exists only once Scripted has returned. Registering now is early enough, as Main
    // looks both names up when it runs.
    player.Lua.RegisterFunction("ReleaseThePlayer", &ReleaseThePlayer);
    player.Lua.RegisterFunction("Reached", &ReachedAfterRelease);
    player.StartScript();
    g_reachedAfterRelease = 0;
    player.Live(1);
    EXPECT_EQ(g_reachedAfterRelease, 1);
    EXPECT_FALSE(player.HasScript());
    player.Live(2);
    EXPECT_EQ(g_reachedAfterRelease, 1);
}

TEST_F(PlayerScript, AnEndlessMainIsStoppedOnceAndTheGameGoesOn) {
    testsupport::TempDir dir;
    // Declared after the directory, so the log capture is destroyed before the directory that
    // holds its file.
    testsupport::LogCapture log(dir / "log.txt");
    Player& player = Scripted(L"function Main() while true do end end");
    // The limit is set for this player's state alone; the other player shows that its neighbour's
    // stop does not touch it.
    player.Lua.SetInstructionBudget(100000);
    Player& other = Scripted(L"function Main() calls = (calls or 0) + 1 end");
    player.StartScript();
    other.StartScript();
    for (int epoch = 1; epoch <= 3; ++epoch) {
        player.Live(epoch);
        other.Live(epoch);
    }
    EXPECT_FALSE(player.HasScript());
    EXPECT_EQ(Global(other, "calls"), "3");
    const std::string text = log.Contents();
    const std::string line = "Player(Scripted): script stopped: script instruction limit exceeded";
    ASSERT_NE(text.find(line), std::string::npos) << text;
    // Searching on from one past the first match proves that three epochs gave a single report.
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << text;
}

TEST_F(PlayerScript, DrawsOfTheScriptGoThroughTheSynchronousGenerator) {
    Player& player = Scripted(L"function Main() roll = player:RandomInt(6) end");
    player.StartScript();
    // Cleared after the start, so that the one entry expected below is the draw made in Main.
    math::RandomNG::ClearHistory();
    player.Live(1);
    const std::string roll = Global(player, "roll");
    EXPECT_GE(std::stoi(roll), 1);
    EXPECT_LE(std::stoi(roll), 6);
    EXPECT_EQ(math::RandomNG::History().size(), 1u);
}

}  // namespace
