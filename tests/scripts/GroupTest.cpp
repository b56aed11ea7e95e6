// Script groups on real Lua states over the demo mission: membership on both sides with its
// hooks, the group's script and its release, its draws, the registry's passes and the global
// API's group functions.

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/GameObjects/units/GroupManager.h"
#include "GameComponents/GameObjects/units/GroupSerialization.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/scripts/GroupTable.h"
#include "DemoScriptSupport.h"
#include "GameCommon/BinaryRecordSupport.h"
#include "support/LogCapture.h"

namespace {

using managers::GroupManager;
using scripts::Group;
using scripts::GroupPtr;

// Drives script groups through the registry singleton: a test makes named groups, moves units of
// the demo mission in and out, runs the registry's passes and then reads what the hooks left
// behind. Results come back as globals of a group's own Lua state, as events, which the separate
// states share, or as the groups' unit lists. The registry outlives a test, so its contents must
// be cleared between tests and between rounds that reuse a name. Saving and loading go through the
// same singleton, with a clear in between where the loaded groups are to be told from the old
// ones.
class Groups : public scripttest::DemoScriptTest {
protected:
    // A group left over here would hold its name: the next test's Make of "g" would get a group
    // the registry does not list, and the passes would run the old one. This body runs before the
    // base fixture is torn down.
    ~Groups() override { GroupManager::Instance().Clear(); }

    // The group returned is the registered one only while the name is free, since AddGroup also
    // hands out a group for a taken name.
    static GroupPtr Make(const wchar_t* name, const std::wstring& script = std::wstring()) {
        const GroupPtr group = GroupManager::Instance().AddGroup(name);
        group->Initialize(script);
        return group;
    }
    // Reads from the group's own state, so equal names in two groups do not mix. A global that was
    // never set reads as "nil".
    static std::string Global(Group& group, const char* name) { return luatest::GlobalText(group.Lua, name); }
    // The names the groups' scripts noted in the event "order", taken (the event is cleared).
    std::string TakeOrder() {
        // Reading and clearing in one step lets the next pass start from an empty note. The chunk
        // runs in the fixture's state, not in a group's, which works because events are not kept
        // per state.
        lua.DoString(L"result = GetClearEvent('order')", L"test");
        return luatest::GlobalText(lua, "result");
    }
    static objects::Unit& UnitOf(std::int32_t id) {
        // An object that is not a unit becomes null in the cast, and the failure then names the
        // id.
        auto* unit = dynamic_cast<objects::Unit*>(map::GameMap::Instance().ObjectIndex.Find(id).get());
        EXPECT_NE(unit, nullptr) << id;
        return *unit;
    }
    // A crew member of a vehicle: members are not on the map's index.
    static objects::Unit& CrewOf(std::int32_t id, std::size_t i) {
        // The cast to a reference throws std::bad_cast for a member that is not a unit, so there
        // is no null to check.
        return dynamic_cast<objects::Unit&>(*UnitOf(id).Crew.GetAt(i));
    }
    // Makes a new counted pointer from an object that already has owners, which relies on the
    // count living in the object itself.
    static objects::GameObjectPtr Ptr(std::int32_t id) { return objects::GameObjectPtr(&UnitOf(id)); }
    // Keeps the list's order and its repeats, so comparisons also check the order of joining and
    // double entries.
    static std::vector<std::int32_t> Ids(const Group& group) {
        std::vector<std::int32_t> ids;
        for (const objects::GameObjectPtr& unit : group.GetUnits()) {
            ids.push_back(unit->Id);
        }
        return ids;
    }
    // Saving is not a pure read: it also runs the groups' PreSave hooks, which the test of the
    // passes relies on.
    static std::string SaveRegistry() { return binaryrecords::Write("Groups", GroupManager::Instance()); }
    static void LoadRegistry(const std::string& bytes) { binaryrecords::Read(bytes, "Groups", GroupManager::Instance()); }

    // Holds the log files of the tests that capture the log.
    testsupport::TempDir m_dir;
};

// Records the ids its hooks hear, in order.
constexpr wchar_t kRecorder[] =
    L"heard = '' function OnAddUnit(u) heard = heard .. '+' .. GetObjectId(u) end "
    L"function OnRemoveUnit(u) heard = heard .. '-' .. GetObjectId(u) end "
    L"function OnAssignPlayer(id) heard = heard .. 'p' .. id end";

// The list goes 30, 30, 31 and loses its first 30, which leaves 30, 31. The recorder hears three
// additions and one removal, so a repeated entry has its hook called again.
TEST_F(Groups, AddUnitKeepsEveryEntryAndRemoveUnitTakesTheFirstOnly) {
    const GroupPtr group = Make(L"g", kRecorder);
    group->AddUnit(Ptr(30));
    group->AddUnit(Ptr(30));
    group->AddUnit(Ptr(31));
    group->RemoveUnit(Ptr(30));
    group->RemoveUnit(Ptr(32));  // not listed: no hook
    EXPECT_EQ(Ids(*group), (std::vector<std::int32_t>{30, 31}));
    EXPECT_EQ(Global(*group, "heard"), "+30+30+31-30");
    // The list alone changed: the units belong to no group.
    EXPECT_FALSE(UnitOf(30).GetGroup());
}

// Unit 1 carries the crew 2 and 3. One SetGroup on the vehicle moves the three of them, and the
// hooks hear the vehicle before its crew both on joining (+1+2+3) and on leaving (-1-2-3).
TEST_F(Groups, AVehicleJoinsWithItsCrewFirstAndLeavesWithItForAnotherGroup) {
    const GroupPtr first = Make(L"first", kRecorder);
    const GroupPtr second = Make(L"second", kRecorder);
    UnitOf(1).SetGroup(first);
    EXPECT_EQ(Ids(*first), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(Global(*first, "heard"), "+1+2+3");
    // Were this taken as a leave and a join, the recorder would gain entries; the text checked
    // after the move to the second group shows that it did not.
    UnitOf(1).SetGroup(first);
    EXPECT_EQ(Ids(*first).size(), 3u) << "the same group again changes nothing";
    EXPECT_EQ(CrewOf(1, 0).GetGroup(), first);

    UnitOf(1).SetGroup(second);
    EXPECT_TRUE(first->GetUnits().empty());
    EXPECT_EQ(Global(*first, "heard"), "+1+2+3-1-2-3");
    EXPECT_EQ(Ids(*second), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(CrewOf(1, 1).GetGroup(), second);
}

// Death has to go through the same removal as a normal leave, or the script would keep counting a
// dead unit. The other member keeps both its entry and its group.
TEST_F(Groups, AUnitThatDiesLeavesItsGroupWithTheHook) {
    const GroupPtr group = Make(L"g", kRecorder);
    UnitOf(30).SetGroup(group);
    UnitOf(31).SetGroup(group);
    UnitOf(30).Die(false);
    EXPECT_EQ(Ids(*group), (std::vector<std::int32_t>{31}));
    EXPECT_EQ(Global(*group, "heard"), "+30+31-30");
    EXPECT_EQ(UnitOf(31).GetGroup(), group);
}

// A hook that moves units out of the group while the group hands its units to a player: a unit
// that left meanwhile is skipped and keeps its owner.
TEST_F(Groups, AssignPlayerSkipsUnitsThatAHookTookOutMeanwhile) {
    const GroupPtr group = Make(L"g", kRecorder);
    // 31 belongs to "other" (of no player): taking player 2 it leaves that group, whose hook
    // moves 32 out of "g".
    const GroupPtr other = Make(L"other", L"function OnRemoveUnit(u) AssignUnitToGroup('k', 32) end");
    // The group must exist before the hook runs, because AssignUnitToGroup raises an error for an
    // unknown name.
    Make(L"k");
    UnitOf(30).SetGroup(group);
    UnitOf(31).SetGroup(other);
    // AddUnit changes the list alone, so 31 stands in the list of "g" while its own group is still
    // "other". That puts it between 30 and 32 in the order in which the player is handed out.
    group->AddUnit(Ptr(31));
    UnitOf(32).SetGroup(group);
    // Going down the list 30, 31, 32: 30 takes player 2; 31 takes it and leaves "other", whose
    // hook moves 32 to "k"; 32 is then no longer in "g" and stays with player 1. The list shrinks
    // during the walk, so the walk must cope with entries that vanish ahead of it.
    group->AssignPlayer(managers::ObjectManager::Instance().GetPlayer(2));
    EXPECT_EQ(Ids(*group), (std::vector<std::int32_t>{30, 31}));
    EXPECT_EQ(UnitOf(30).PlayerId, 2);
    EXPECT_EQ(UnitOf(31).PlayerId, 2);
    EXPECT_EQ(UnitOf(32).PlayerId, 1);
    EXPECT_EQ(UnitOf(32).GetGroup(), GroupManager::Instance().FindGroup(L"k"));
    // "-32" stands before "p2": the group's OnAssignPlayer is called after its units have been
    // handled.
    EXPECT_EQ(Global(*group, "heard"), "+30+31+32-32p2");

    // A null player is turned into the neutral one with id 0, so the hook hears 0 and GetPlayer
    // still gives an object that can be read.
    group->AssignPlayer(nullptr);
    EXPECT_EQ(Global(*group, "heard"), "+30+31+32-32p2p0");
    EXPECT_EQ(group->GetPlayer()->Id, 0);
}

// The third script has neither hook and must pass through unharmed. Its value comes from the text
// itself, which runs when the script is given.
TEST_F(Groups, ThePreGamePassReachesInitializeOnlyWithoutPreGame) {
    const struct {
        const wchar_t* script;
        const char* ran;
    } cases[] = {
        {L"function Initialize() ran = 'initialize' end", "initialize"},
        {L"function Initialize() ran = 'initialize' end function PreGame() ran = 'pregame' end", "pregame"},
        {L"ran = 'none'", "none"},
    };
    for (const auto& c : cases) {
        const GroupPtr group = Make(L"g", c.script);
        // Compares pointers, not texts, to pick out the third case. Before the pass the first two
        // scripts have merely defined their functions, so "ran" is still nil there.
        EXPECT_EQ(Global(*group, "ran"), c.script == cases[2].script ? "none" : "nil") << "no hook at the start";
        GroupManager::Instance().RunPreGame();
        EXPECT_EQ(Global(*group, "ran"), c.ran);
        // Frees the name "g". Otherwise the next round's group would stay outside the registry and
        // the pass would not reach it.
        GroupManager::Instance().Clear();
    }
}

// Initialize with an empty text clears the stored script but does not close the state: x set by
// the earlier text is still 1.
TEST_F(Groups, AnEmptyScriptKeepsTheRunningState) {
    const GroupPtr group = Make(L"g", L"x = 1");
    group->Initialize(L"");
    EXPECT_TRUE(group->Script.empty());
    EXPECT_EQ(Global(*group, "x"), "1");
}

// The new script takes over once the group's own call has returned.
TEST_F(Groups, AScriptGivenFromTheGroupsOwnMainRunsAfterThatMain) {
    // The rest of the old Main still runs after the assignment and sets "after" in the old state.
    // That state must therefore live until the call returns, and the new one shows no trace of it.
    const GroupPtr group = Make(L"g",
                                L"function Main() AssignScriptToGroup(group, 'fresh = 1 function Main() "
                                L"mains = (mains or 0) + 1 end') after = 'old state' end");
    group->RunMain();
    EXPECT_EQ(Global(*group, "after"), "nil");
    // Loading the new text has set "fresh", but its Main has not run yet: "mains" is 1, not 2,
    // after the second RunMain.
    EXPECT_EQ(Global(*group, "fresh"), "1");
    group->RunMain();
    EXPECT_EQ(Global(*group, "mains"), "1");
}

TEST_F(Groups, ReleaseLuaClosesAfterTheNextMainAndANewScriptRunsOn) {
    // ReleaseLua merely leaves a request. The hook runs to its end, and the state can still be
    // read until the next RunMain closes it.
    const GroupPtr group = Make(L"g", L"function OnAlert(name, value) got = name .. value ReleaseLua() end");
    group->Alert(L"go", scripts::LuaValue(3.0));
    ASSERT_TRUE(group->HasScript());
    EXPECT_EQ(Global(*group, "got"), "go3");
    group->RunMain();
    EXPECT_FALSE(group->HasScript());
    EXPECT_FALSE(group->Script.empty()) << "the text stays";

    // The request must end with the old state. If it carried over, the first RunMain would close
    // the new state as well and "mains" could not reach 2.
    group->Initialize(L"function Main() mains = (mains or 0) + 1 end");
    group->RunMain();
    group->RunMain();
    ASSERT_TRUE(group->HasScript()) << "the new state has no release request";
    EXPECT_EQ(Global(*group, "mains"), "2");
}

TEST_F(Groups, AnEndlessMainIsStoppedOnceWithItsLine) {
    testsupport::LogCapture log(m_dir / "log.txt");
    const GroupPtr group = Make(L"g", L"function Main() while true do end end");
    // The loop has no exit of its own, so the instruction budget is what brings RunMain back.
    group->Lua.SetInstructionBudget(100'000);
    group->RunMain();
    EXPECT_FALSE(group->HasScript());
    // The state is gone by now, so this call finds nothing to run and must not log a second time.
    group->RunMain();
    const std::string text = log.Contents();
    const std::string line = "Group(g): script stopped: script instruction limit exceeded";
    ASSERT_NE(text.find(line), std::string::npos) << text;
    // The search starts one character after the first hit, so finding nothing means that the line
    // stands in the log once.
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << text;
}

TEST_F(Groups, DrawsLeaveTheirLinesAndStayInRange) {
    const GroupPtr group = Make(L"g");
    // Id and name both go into the history line, so they are fixed before the first draw.
    group->Id = 3;
    // Earlier draws would shift the indices and the count checked below.
    math::RandomNG::ClearHistory();
    for (int i = 0; i < 50; ++i) {
        const float x = group->Random(2.0f);
        // The ranges are half open: Random(2) may give -2 but not 2, RandomHalf(2) may give 0 but
        // not 2, and RandomInt(1) has 0 as its sole result.
        EXPECT_TRUE(x >= -2.0f && x < 2.0f) << x;
        const float h = group->RandomHalf(2.0f);
        EXPECT_TRUE(h >= 0.0f && h < 2.0f) << h;
        EXPECT_EQ(group->RandomInt(1), 0);
    }
    const auto& history = math::RandomNG::History();
    // 50 rounds of three draws leave 150 lines. A draw with just one possible result is recorded
    // too, and a line holds the argument, not the value drawn.
    ASSERT_EQ(history.size(), 150u);
    EXPECT_EQ(history[0], L"Group:  Id 3 (g) Random 2.000000");
    EXPECT_EQ(history[1], L"Group:  Id 3 (g) RandomHalf 2.000000");
    EXPECT_EQ(history[2], L"Group:  Id 3 (g) RandomInt 1");
}

// Every pass goes by name: "b" was added first.
TEST_F(Groups, EveryPassVisitsTheGroupsInNameOrder) {
    // One local function serves as the three hooks and appends the group's name to the shared
    // event. The "or ''" covers the first group of a pass, when the event does not exist yet.
    const wchar_t* script =
        L"local function Note() SetEvent('order', (GetEvent('order') or '') .. group.Name) end "
        L"Main = Note PreGame = Note PreSave = Note";
    Make(L"b", script);
    Make(L"a", script);
    managers::EventManager& events = managers::EventManager::Instance();
    GroupManager::Instance().RunMain();
    EXPECT_EQ(TakeOrder(), "ab");
    GroupManager::Instance().RunPreGame();
    EXPECT_EQ(TakeOrder(), "ab");
    // Called for the PreSave hooks; the bytes are not needed here.
    SaveRegistry();
    EXPECT_EQ(TakeOrder(), "ab");
    std::vector<std::wstring> names;
    for (const auto& [name, group] : GroupManager::Instance().GetGroups()) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"b"}));
    // TakeOrder removes the event rather than emptying it, so none is left after the last pass.
    EXPECT_FALSE(events.IsEventPresent(L"order"));
}

// "m" adds "a" and "z" in its first Main: "z" sorts after it and runs in the same pass, "a" from
// the next; nobody runs twice in a pass.
TEST_F(Groups, AGroupAddedInAPassRunsInItWhenItsNameSortsAfterTheRunningOne) {
    const std::wstring note = L"function Main() SetEvent('order', (GetEvent('order') or '') .. group.Name) end";
    Make(L"b", note);
    // The long brackets carry the note's text, with its single quotes, unescaped into a global of
    // "m", which hands it to the new groups. "noted" keeps the first Main before the name is
    // defined again, and "added" lives in the state of "m", so the groups are added in its first
    // Main alone.
    Make(L"m", L"note = [[" + note + L"]] " + note +
                   L" local noted = Main "
                   L"function Main() noted() "
                   L"  if not added then added = true "
                   L"    AddGroup('a') AssignScriptToGroup(GetGroup('a'), note) "
                   L"    AddGroup('z') AssignScriptToGroup(GetGroup('z'), note) end end");
    Make(L"y", note);
    // The pass runs b, then m, which adds a and z, then y and z. The place of "a" has already been
    // passed, so it waits for the second pass, which gives abmyz. The walk must therefore bear
    // insertions on both sides of its position.
    GroupManager::Instance().RunMain();
    EXPECT_EQ(TakeOrder(), "bmyz");
    GroupManager::Instance().RunMain();
    EXPECT_EQ(TakeOrder(), "abmyz");
}

// For a taken name AddGroup still returns a usable group, but a separate one that the registry
// does not list. Callers that need the registered group have to ask FindGroup.
TEST_F(Groups, ANameIsTakenOnceAndCaseMatters) {
    GroupManager& registry = GroupManager::Instance();
    const GroupPtr first = registry.AddGroup(L"Guard");
    const GroupPtr second = registry.AddGroup(L"Guard");
    EXPECT_NE(first, second);
    EXPECT_EQ(registry.FindGroup(L"Guard"), first);
    EXPECT_FALSE(registry.FindGroup(L"guard"));
    EXPECT_EQ(registry.GetGroups().size(), 1u);
}

TEST_F(Groups, AGroupReleasedInMainIsSkippedButSavedAndRunsAgainAfterALoad) {
    // "runs" counts how often the text was run in one state. It is 1 again after the load because
    // the text ran anew in a fresh state.
    const GroupPtr group = Make(L"g", L"runs = (runs or 0) + 1 function Main() ReleaseLua() end");
    UnitOf(30).SetGroup(group);
    GroupManager::Instance().RunMain();
    EXPECT_FALSE(group->HasScript());
    // The group has no state any more, so the pass has to step over it. The save that follows
    // still writes its script and its unit.
    GroupManager::Instance().RunMain();
    const std::string bytes = SaveRegistry();
    // The unit stays on the map and merely loses its group, so the load can find it by its id and
    // join it again.
    GroupManager::Instance().Clear();
    EXPECT_FALSE(UnitOf(30).GetGroup()) << "the clear lets the units go";
    LoadRegistry(bytes);
    const GroupPtr loaded = GroupManager::Instance().FindGroup(L"g");
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->HasScript());
    EXPECT_EQ(Global(*loaded, "runs"), "1");
    EXPECT_EQ(Ids(*loaded), (std::vector<std::int32_t>{30}));
    EXPECT_EQ(UnitOf(30).GetGroup(), loaded);
}

TEST_F(Groups, AnEmptyRegistrySavesCountZeroAndLoadsEmpty) {
    const std::string bytes = SaveRegistry();
    ASSERT_GE(bytes.size(), 4u);
    // The count is the last thing written for an empty registry, as four zero bytes.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string(4, '\0'));
    LoadRegistry(bytes);
    EXPECT_TRUE(GroupManager::Instance().GetGroups().empty());
}

TEST_F(Groups, ACountBeyondTheBytesLeftIsRefusedBeforeAnythingIsMade) {
    // The count ends the empty registry's bytes.
    const std::size_t at = SaveRegistry().size() - 4;
    Make(L"g");
    std::string bytes = SaveRegistry();
    GroupManager::Instance().Clear();
    // The explicit length 4 is needed because the text holds zero bytes, at which a plain C string
    // would end. The low byte comes first: 01 00 00 00 is a count of 1.
    ASSERT_EQ(bytes.substr(at, 4), std::string("\x01\x00\x00\x00", 4));
    // This reads as 2147483647, the largest signed 32-bit count. It must be checked against the
    // remaining bytes before any group is made, so the registry is still empty after the throw.
    bytes.replace(at, 4, std::string("\xff\xff\xff\x7f", 4));
    EXPECT_THROW(LoadRegistry(bytes), common::failure);
    EXPECT_TRUE(GroupManager::Instance().GetGroups().empty());
}

// The environment of the group "b" cannot be built: its restore fails.
void BuildFailingForB(scripts::LuaState& state, Group& group) {
    // Other names go on to the regular builder, so "b" is the single group that differs.
    if (group.Name == L"b") {
        throw common::failure(L"no environment");
    }
    scripts::BuildGroupEnvironment(state, group);
}

TEST_F(Groups, AGroupWhoseRestoreFailsIsLoggedAndDroppedTheOthersLoad) {
    for (const wchar_t* name : {L"a", L"b", L"c"}) {
        // Gives a the unit 30, b the unit 31 and c the unit 32, so the units show afterwards which
        // groups came back.
        UnitOf(name[0] == L'b' ? 31 : name[0] == L'a' ? 30 : 32).SetGroup(Make(name, L"x = 1"));
    }
    const std::string bytes = SaveRegistry();
    GroupManager::Instance().Clear();
    // Starts from the current interface and changes one entry, so the other callbacks keep
    // working. It is installed after the groups were made and saved, since building "b" would fail
    // from then on.
    objects::GroupScriptInterface face = objects::GetGroupScriptInterface();
    face.buildEnvironment = &BuildFailingForB;
    objects::SetGroupScriptInterface(face);
    testsupport::LogCapture log(m_dir / "log.txt");
    LoadRegistry(bytes);
    // Puts the regular interface back before the first ASSERT, which may leave the test early. The
    // interface is shared, so later tests would otherwise get the failing builder.
    scripts::RegisterScriptInterface();
    GroupManager& registry = GroupManager::Instance();
    ASSERT_EQ(registry.GetGroups().size(), 2u);
    EXPECT_TRUE(registry.FindGroup(L"a") && registry.FindGroup(L"c"));
    EXPECT_FALSE(UnitOf(31).GetGroup()) << "the dropped group lets its unit go";
    const std::string text = log.Contents();
    EXPECT_NE(text.find("Error loading group(b): no environment"), std::string::npos) << text;
    EXPECT_EQ(text.find("Error loading group(a)"), std::string::npos) << text;
    EXPECT_EQ(text.find("Error loading group(c)"), std::string::npos) << text;
}

// Turns the outcome into an exit code: 7 for the expected error, 1 when the registry could still
// be had, 2 for another logic_error. It runs as an exit handler, where calling exit again is
// undefined, so it ends the process with _Exit.
void UseTheRegistryAfterExit() {
    try {
        GroupManager::Instance();
        std::_Exit(1);
    } catch (const std::logic_error& e) {
        std::_Exit(std::string(e.what()) == "Dead Reference Detected" ? 7 : 2);
    }
}

// Exit handlers and destructors of statics run in the reverse order of their registration. The
// handler is therefore registered before the registry is first made, so that it runs after the
// registry's destruction.
TEST(GroupRegistry, IsADeadReferenceAfterItsDestructionAtExit) {
    EXPECT_EXIT(
        {
            std::atexit(UseTheRegistryAfterExit);
            GroupManager::Instance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST_F(Groups, TheGlobalApiFindsMakesAndFillsGroups) {
    struct Case {
        const char* name;
        const char* code;  // sets the global `result`
        const char* expected;
        bool contains;  // `result` holds `expected` (an error message) rather than equals it
    };
    // select(2, pcall(...)) picks the error message. "joined by table" gives 3 because vehicle 1
    // brings its two crew members. "the unit is read first" passes two bad arguments and expects
    // the complaint about the object. An unknown name returns no value at all, not nil. "a plain
    // field" shows that a second GetGroup gives another table, without the first one's tag.
    const Case cases[] = {
        {"joined by name", "AssignUnitToGroup('g', 30) result = GetGroup('g').UnitListCount", "1", false},
        {"joined by table", "AssignUnitToGroup(GetGroup('g'), 1) result = #GetGroup('g').UnitList", "3", false},
        {"unknown group", "result = select(2, pcall(AssignUnitToGroup, 'x', 30))", "Incorrect group(x)", true},
        {"the unit is read first", "result = select(2, pcall(AssignUnitToGroup, 'x', 99999))", "Incorrect object", true},
        {"one argument", "result = select(2, pcall(AssignUnitToGroup, 'g'))", "Incorrect argument", true},
        {"no group table", "result = select(2, pcall(AssignGroupToPlayer, {}, 2))", "incorrect object", true},
        {"no name", "result = select(2, pcall(GetGroup, 5))", "Incorrect argument", true},
        {"unknown name", "result = select('#', GetGroup('nope'))", "0", false},
        {"a taken name", "result = tostring(AddGroup('g'))", "true", false},
        {"a new name", "AddGroup('h') result = GetGroup('h').Name", "h", false},
        {"player", "AssignUnitToGroup('g', 30) AssignGroupToPlayer('g', 2) result = GetGroup('g').Player.Id", "2", false},
        {"null player", "result = GetGroup('g').Player.Name", "Neutral", false},
        {"script not text", "result = select(2, pcall(AssignScriptToGroup, 'g', 5))", "Incorrect argument", true},
        {"read only", "result = select(2, pcall(function() GetGroup('g').UnitListCount = 1 end))",
         "write protected value(UnitListCount)", true},
        {"a plain field", "local t = GetGroup('g') t.tag = 5 result = t.tag .. tostring(GetGroup('g').tag)", "5nil", false},
        {"a group's function", "AssignUnitToGroup('g', 30) result = GetGroup('g'):GetCount()", "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GroupPtr group = Make(L"g");
        // Resets the global first, so a chunk that fails to set it cannot pass with the result of
        // the case before.
        const std::string result = Run(std::string("result = nil ") + c.code);
        if (c.contains) {
            EXPECT_NE(result.find(c.expected), std::string::npos) << result;
        } else {
            EXPECT_EQ(result, c.expected);
        }
        EXPECT_EQ(GroupManager::Instance().FindGroup(L"g"), group) << "the first group of the name stays";
        GroupManager::Instance().Clear();
    }
    // The player's units took the player with the group.
    EXPECT_EQ(UnitOf(30).PlayerId, 2);
}

// The assignment loads the text but calls no hook. Initialize runs in the pass, as the script has
// no PreGame, and reports through an event because the fixture's state cannot see the group's
// globals.
TEST_F(Groups, AScriptGivenThroughTheApiRunsItsPreGameInThePass) {
    const GroupPtr group = Make(L"g");
    Run("AssignScriptToGroup('g', 'function Initialize() SetEvent(\"ran\", group.Name) end')");
    ASSERT_TRUE(group->HasScript());
    GroupManager::Instance().RunPreGame();
    EXPECT_EQ(Run("result = GetEvent('ran')"), "g");
}

}  // namespace
