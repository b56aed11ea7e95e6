// The table "unit" of a unit's own script and the behaviour settings behind it, on real Lua
// states of units made from the shipped descs on the demo map: orders queued as the script's,
// the owner's lists, the synchronised draws, the behaviour hooks and "ResetIdle", the unit's
// debug dump, and the global functions that give a unit to a player or set it up.

#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/scripts/LuaState.h"
#include "Engine/Renderer.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/Zone.h"
#include "support/DemoMission.h"

namespace {

using math::vec3;
using objects::GameObject;
using objects::GameObjectCommand;
using objects::Unit;
using objects::UnitPtr;

// The armed ground unit the fixture is built around. The ammunition cases count on its maximum of
// 40 rounds of kind 1, and the dump test on its having at least one gun.
constexpr const wchar_t* kTank = L"Units/Tanks/tank_light.dsc";
// Serves as the unarmed counterpart of the tank: it has a crew but neither ammunition nor guns, so
// the "has not" answers and the short form of the dump are tried on it.
constexpr const wchar_t* kTruck = L"Units/Vehicles/truck.dsc";
constexpr const wchar_t* kFighter = L"Units/Air/fighter.dsc";
// Nobody may give a tree away.
constexpr const wchar_t* kTree = L"Objects/Trees/tree_small.dsc";

// Hooks that write what they hear into the global "heard", one entry a call.
constexpr const char* kListeningScript = R"lua(
heard = ""
local function Hear(text) heard = heard .. text .. ";" end
function SetMovingBehaviour(v) Hear("moving " .. unit.GetMovingBehaviour() .. ">" .. v) end
function SetFiringBehaviour(v) Hear("firing " .. unit.GetFiringBehaviour() .. ">" .. v) end
function SetSoldierBehaviour(v) Hear("soldier " .. v) end
function SetMovingStyle(v) Hear("style " .. v) end
function ResetIdle() Hear("idle") end
)lua";

// Fixture with one listening tank on the demo map. A test drives the tank either from Lua through
// Run or directly through commands and setters, then compares the answer text, the order queue,
// the unit's fields or the text the hooks gathered in "heard".
class UnitTable : public ::testing::Test {
protected:
    UnitTable() {
        managers::ObjectManager::Instance().OIDs = 1000;
        // Players[0] is player 1 to the scripts. This flag is what makes it the human side: giving
        // a unit to it ends in StandStill, while Players[1], left unflagged, ends in MovingFree.
        mission.Players[0]->Flags |= objects::Player::HumanControlled;
        tank = Make(kTank, 0, -80.0f, 40.0f);
        Listen(*tank);
    }

    // `player` is an index into mission.Players, one less than the number a script uses. The
    // height is read from the ground under x and z, so callers choose only the horizontal place.
    GameObject& MakeObject(const wchar_t* desc, int player, float x, float z) {
        map::GameMap& gameMap = map::GameMap::Instance();
        vec3 at(x, 0.0f, z);
        gameMap.GetGroundHeight(at, at.y);
        const objects::GameObjectPtr object = managers::ObjectManager::Instance().CreateObject(
            desc, mission.Players[player], objects::Transformation(at, math::AxisY, 0.0f));
        object->Activate();
        gameMap.AddObject(map::MapObjectPtr(object.get()));
        // Flushed at once, so that the caller does not depend on a later map update to bring the
        // object in.
        gameMap.FlushAddedObjects();
        // The returned reference stays valid for the whole test because this list keeps a counted
        // pointer to the object.
        made.push_back(object);
        return *object;
    }
    // The cast is unchecked, so the desc must be a unit's. The tree goes through MakeObject
    // instead.
    UnitPtr Make(const wchar_t* desc, int player, float x, float z) {
        return UnitPtr(&static_cast<Unit&>(MakeObject(desc, player, x, z)));
    }
    // Has to come before Run, Heard or Forget on a unit, since they work in the unit's own Lua
    // state and expect "heard" to be there. The object is handed over as "self" last, into the
    // state the script was loaded in.
    void Listen(Unit& unit) {
        // Widens the script character by character, which is right only while the text is plain
        // ASCII. The same holds for the code built in Run.
        unit.AdditionalScript = std::wstring(kListeningScript, kListeningScript + std::strlen(kListeningScript));
        unit.LoadScript();
        unit.StartScript();
        Hand(unit, "self", unit);
    }

    // The call's first result as text in the unit's state: "none" for none, the message for a
    // Lua error.
    std::string Run(Unit& unit, const std::string& call) {
        scripts::LuaState& lua = *unit.Lua;
        // The call is placed inside a table constructor, so it must be an expression. A call
        // without results gives an empty table and so "none"; a lone nil gives "none" too. A Lua
        // error is caught by pcall and its message becomes the text, which the tests search with
        // Contains because more than the expected words may stand in it.
        const std::string code = "local ok, r = pcall(function() return {" + call + "} end)\n"
                                 "if not ok then result = r\n"
                                 "elseif select('#', unpack(r)) == 0 then result = 'none'\n"
                                 "else result = tostring(r[1]) end";
        lua.DoString(std::wstring(code.begin(), code.end()), L"test");
        lua.GetGlobal("result");
        // Copied into a std::string before the pop, as Lua may free a string that has left the
        // stack. The pop keeps the stack level over the many calls a test makes.
        const std::string text = lua.ToString(-1);
        lua.Pop(1);
        return text;
    }
    std::string Run(const std::string& call) { return Run(*tank, call); }
    std::string Heard(Unit& unit) { return Run(unit, "heard"); }
    // Hooks append to "heard", so a test clears it before the step it wants to listen to;
    // otherwise earlier entries would still stand in front.
    void Forget(Unit& unit) { unit.Lua->DoString(L"heard = ''", L"test"); }
    // Passes the object to the unit's script as the global `name`.
    void Hand(Unit& unit, const char* name, const GameObject& object) {
        // Each unit has its own Lua state, so an object handed to the tank's script is unknown to
        // the truck's and the other way round.
        scripts::PushGameObject(*unit.Lua, object);
        unit.Lua->SetGlobal(name);
    }
    // Reads the current placement at the time of the call. Tests that keep the result in `from`
    // hold a snapshot that does not follow the tank.
    vec3 At() const { return tank->CurrentState().Transformation.GetPosition(); }
    // Puts the object exactly at the offset from the tank.
    static void PlaceAt(GameObject& object, const vec3& at) { object.SetCurrentPosition(at); }

    // Player, list, object and back to the player form a ring of counted pointers that would never
    // free itself. The body runs before the members are destroyed, so the mission's players can
    // still be reached here.
    ~UnitTable() override {
        // The lists hold the objects that hold their players.
        for (const objects::PlayerPtr& player : mission.Players) {
            player->VisibleEnemies.clear();
            player->VisibleAircraft.clear();
        }
    }

    // Declared first, so it is built before the others and destroyed after them: the objects in
    // `made` and the tank are let go while the mission still stands.
    testsupport::DemoMission mission{L""};
    std::vector<objects::GameObjectPtr> made;
    UnitPtr tank;
};

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The optional last argument caps the length of the move along the line to the goal. With the goal
// 100 away, a cap of 30 gives a position 30 away, while a cap of 300 or none gives the full 100.
TEST_F(UnitTable, MoveToGoesAtMostTheDistanceAndQueuesAsTheScriptsOrder) {
    const vec3 from = At();
    lua_State* L = tank->Lua->GetState();
    struct Case {
        float offset;
        const char* extra;
        float expected;
    } const cases[] = {
        {100.0f, ", 30", 30.0f},
        {100.0f, ", 300", 100.0f},
        {100.0f, "", 100.0f},
        // A goal at the unit's own position stays there, whatever the distance.
        {0.0f, ", 30", 0.0f},
    };
    for (const Case& c : cases) {
        // The x goes in as a number through the global gx, while y and z are written into the call
        // with six decimals. The tolerance of 0.01 covers that rounding.
        lua_pushnumber(L, from.x + c.offset);
        lua_setglobal(L, "gx");
        EXPECT_EQ(Run(std::string("unit.MoveTo(gx, ") + std::to_string(from.y) + ", " + std::to_string(from.z) + c.extra + ")"),
                  "true")
            << c.offset << c.extra;
        // Asserted first, because back() on an empty queue is undefined. Each MoveTo adds its
        // order at the end, so back() is the one just given.
        ASSERT_FALSE(tank->OrderQueue.empty());
        const auto* move = dynamic_cast<const objects::ChangeDislocationCommand*>(tank->OrderQueue.back().get());
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->Origin, GameObjectCommand::OriginUnitScript);
        EXPECT_NEAR((move->Position - from).Length(), c.expected, 0.01f) << c.offset << c.extra;
        EXPECT_NEAR(move->Position.z, from.z, 0.01f);
    }
    // MoveTo cancels what was queued, AppendWaypoint keeps it.
    const std::size_t queued = tank->OrderQueue.size();
    EXPECT_EQ(Run("unit.AppendWaypoint({-60, 0, 40})"), "true");
    ASSERT_EQ(tank->OrderQueue.size(), queued + 1);
    EXPECT_EQ(tank->OrderQueue.back()->Status, GameObjectCommand::StatusNew);
    // The order before the appended one is the last MoveTo of the loop; it must not have been
    // asked to cancel.
    EXPECT_NE(tank->OrderQueue[queued - 1]->Status, GameObjectCommand::StatusCancelRequested);
    EXPECT_EQ(Run("unit.MoveTo({-60, 0, 50})"), "true");
    // Covers all orders but the last, which is the new MoveTo. Cancelled orders stay in the queue
    // with a changed status instead of being removed. Writing i + 1 on the left avoids the wrap
    // that size() - 1 would give on an empty queue.
    for (std::size_t i = 0; i + 1 < tank->OrderQueue.size(); ++i) {
        EXPECT_EQ(tank->OrderQueue[i]->Status, GameObjectCommand::StatusCancelRequested) << i;
    }
    EXPECT_TRUE(Contains(Run("unit.MoveTo()"), "Incorrect argument"));
    EXPECT_TRUE(Contains(Run("unit.MoveTo('north')"), "Incorrect argument"));
}

// Two kinds of refusal are told apart: a well-formed call whose place is off the map or whose
// target id is unknown gives no result, while arguments a function does not accept raise a Lua
// error. Neither may leave an order in the queue. An unknown id is not treated alike everywhere:
// AttackObject gives nothing, Load raises the error.
TEST_F(UnitTable, OrdersOffTheMapOrOnNothingAreRefused) {
    EXPECT_EQ(Run("unit.TurnTo({-5000, 0, 40})"), "none");
    EXPECT_EQ(Run("unit.AttackPlace({-5000, 0, 40})"), "none");
    EXPECT_EQ(Run("unit.AttackObject(12345)"), "none");
    EXPECT_EQ(Run("unit.FollowObject(12345, 10)"), "none");
    EXPECT_TRUE(tank->OrderQueue.empty());
    // In Lua 0/0 is NaN, which is a number by type, so NeedAmmo has to refuse it by value and not
    // by type.
    for (const char* call : {"unit.Load()", "unit.Load(nil)", "unit.Load(12345)", "unit.Land(0)", "unit.Heal('nobody')",
                             "unit.FollowObject(1)", "unit.TurnTo()", "unit.UnloadTo()", "unit.SetAmmo1('x')",
                             "unit.GetEnemyTargets()", "unit.NeedAmmo(self, 0/0)"}) {
        EXPECT_TRUE(Contains(Run(call), "Incorrect argument")) << call;
    }
    EXPECT_TRUE(tank->OrderQueue.empty());
    // An unload on an empty cargo is queued all the same and names nobody.
    EXPECT_EQ(Run("unit.UnloadLast()"), "none");
    ASSERT_EQ(tank->OrderQueue.size(), 1u);
    EXPECT_NE(dynamic_cast<const objects::UnloadLastCommand*>(tank->OrderQueue.front().get()), nullptr);
    EXPECT_EQ(tank->OrderQueue.front()->Origin, GameObjectCommand::OriginUnitScript);
    EXPECT_EQ(Run("unit.TurnTo({-70, 0, 40})"), "true");
    EXPECT_EQ(tank->OrderQueue.back()->Origin, GameObjectCommand::OriginUnitScript);
}

TEST_F(UnitTable, ClosestAndListsReadTheOwnersDetectionListsInTheirOrder) {
    const vec3 from = At();
    GameObject& near = MakeObject(kTruck, 1, -70.0f, 40.0f);
    GameObject& also = MakeObject(kTruck, 1, -70.0f, 41.0f);
    GameObject& far = MakeObject(kTruck, 1, 200.0f, 200.0f);
    // PlaceAt takes a map position, not an offset, hence the added `from`. Both trucks end up
    // exactly 50 from the tank on different axes, which makes the tie.
    PlaceAt(near, from + vec3(50.0f, 0.0f, 0.0f));
    PlaceAt(also, from + vec3(0.0f, 0.0f, -50.0f));
    // The far truck stands first, so an answer that merely took the head of the list would fail,
    // and `near` stands before `also` to win the tie.
    mission.Players[0]->VisibleEnemies = {objects::GameObjectPtr(&far), objects::GameObjectPtr(&near),
                                          objects::GameObjectPtr(&also)};
    Hand(*tank, "near", near);
    Hand(*tank, "far", far);
    // Of two equally close, the first listed.
    EXPECT_EQ(Run("tostring(unit.GetClosestEnemy(self) == near) .. select(2, unit.GetClosestEnemy(self))"), "true50");
    // The distance limit is exclusive: trucks at exactly 50 are not found with a limit of 50, but
    // are with 50.01.
    EXPECT_EQ(Run("unit.GetClosestEnemy(self, 50)"), "none");
    EXPECT_EQ(Run("unit.GetClosestEnemy(self, 50.01) == near"), "true");
    EXPECT_EQ(Run("unit.GetClosestEnemy()"), "none");
    // With no limit given, even a truck some 280 away along x is found.
    mission.Players[0]->VisibleEnemies = {objects::GameObjectPtr(&far)};
    EXPECT_EQ(Run("unit.GetClosestEnemy(self) == far"), "true");
    EXPECT_EQ(Run("unit.GetClosestAlly(self)"), "none");

    // Aircraft of both sides are the enemy planes; the allied list is never filled.
    GameObject& enemyPlane = MakeObject(kFighter, 1, -60.0f, 60.0f);
    GameObject& ownPlane = MakeObject(kFighter, 0, -60.0f, 70.0f);
    mission.Players[0]->VisibleAircraft = {objects::GameObjectPtr(&enemyPlane), objects::GameObjectPtr(&ownPlane)};
    EXPECT_EQ(Run("#unit.GetEnemyPlanes(self)"), "2");
    EXPECT_EQ(Run("#unit.GetAllyPlanes(self)"), "0");
    // The far truck is the one object left in VisibleEnemies and lies beyond 100, so the limit
    // empties the list. The planes are kept in VisibleAircraft and do not show up here.
    EXPECT_EQ(Run("#unit.GetEnemyList(self, 100)"), "0");
    EXPECT_EQ(Run("#unit.GetEnemyList(self)"), "1");
    EXPECT_EQ(Run("select(2, unit.GetVisibleCounters(self))"), "0");
}

// The scans read a copy of each object's current position: every way the current placement
// changes (the epoch step, a script's SetPosition on the ground and in the air, a teleport)
// reaches the closest-object answer as soon as it is current.
TEST_F(UnitTable, ClosestFollowsEveryChangeOfTheCurrentPlacement) {
    const vec3 from = At();
    GameObject& truck = MakeObject(kTruck, 1, -70.0f, 40.0f);
    GameObject& plane = MakeObject(kFighter, 1, -60.0f, 60.0f);
    // Makes the object the single listed enemy, so the answer's second result is the distance to
    // it, whatever else is on the map.
    const auto distanceTo = [&](GameObject& object) {
        mission.Players[0]->VisibleEnemies = {objects::GameObjectPtr(&object)};
        Hand(*tank, "enemy", object);
        // Twice, so that the scan holds what it read before the move.
        Run("unit.GetClosestEnemy(self)");
        return Run("select(2, unit.GetClosestEnemy(self))");
    };
    const auto SetPositionCall = [](const GameObject& object, const vec3& at) {
        return "SetPosition(" + std::to_string(object.Id) + ", " + std::to_string(at.x) + ", " + std::to_string(at.y) +
               ", " + std::to_string(at.z) + ")";
    };
    // The expected distance is worked out from the object's current state over all three axes, not
    // from the offset asked for, so a height changed on the way does not matter.
    const auto stateDistance = [&](const GameObject& object) {
        const vec3 d = object.CurrentState().Transformation.GetPosition() - At();
        return std::to_string(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    };
    struct Case {
        const char* name;
        GameObject* object;
        std::function<void()> move;
    } const cases[] = {
        {"epoch step", &truck,
         [&] {
             // The next state is written directly here, so the flag that marks it as changed is
             // set by hand before ApplyChanges.
             truck.NextState().Transformation.SetPosition(from + vec3(30.0f, 0.0f, 0.0f));
             truck.Flags |= GameObject::NextStateChanged;
             truck.ApplyChanges();
         }},
        // On the ground the move is the next state's, which the epoch step makes current.
        {"script on the ground", &truck,
         [&] {
             Run(SetPositionCall(truck, from + vec3(20.0f, 0.0f, 0.0f)));
             truck.ApplyChanges();
         }},
        {"script in the air", &plane, [&] { Run(SetPositionCall(plane, from + vec3(0.0f, 150.0f, 40.0f))); }},
        {"teleport", &truck, [&] { truck.SetCurrentPosition(from + vec3(0.0f, 0.0f, 12.5f)); }},
    };
    // The cases share the truck and build on each other: its distance goes to about 30, then 20,
    // then 12.5. Each step has to differ from the one before, or the check that the answer changed
    // would fail without any stale reading.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = distanceTo(*c.object);
        c.move();
        const std::string after = distanceTo(*c.object);
        EXPECT_NE(after, before);
        EXPECT_NEAR(std::stod(after), std::stod(stateDistance(*c.object)), 1e-3);
    }
}

// Between two moves the same list is asked again and again: every change of the list itself
// (an object put in another's place, the order, a removal, an addition) reaches the answer at
// once.
TEST_F(UnitTable, ClosestFollowsEveryChangeOfTheList) {
    const vec3 from = At();
    GameObject& a = MakeObject(kTruck, 1, -70.0f, 40.0f);
    GameObject& b = MakeObject(kTruck, 1, -70.0f, 41.0f);
    GameObject& c = MakeObject(kTruck, 1, -70.0f, 42.0f);
    GameObject& far = MakeObject(kTruck, 1, 200.0f, 200.0f);
    // The distances are 30 for `a` and 40 for both `b` and `c`, so between the last two the order
    // in the list decides.
    PlaceAt(a, from + vec3(30.0f, 0.0f, 0.0f));
    PlaceAt(b, from + vec3(0.0f, 0.0f, 40.0f));
    PlaceAt(c, from + vec3(-40.0f, 0.0f, 0.0f));
    for (const auto& [name, object] : {std::pair{"a", &a}, {"b", &b}, {"c", &c}, {"far", &far}}) {
        Hand(*tank, name, *object);
    }
    // A reference to the player's own list, so the changes below happen in place, without a new
    // list being assigned except in the last case.
    objects::Player::ObjectList& list = mission.Players[0]->VisibleEnemies;
    list = {objects::GameObjectPtr(&far), objects::GameObjectPtr(&b), objects::GameObjectPtr(&a)};
    EXPECT_EQ(Run("unit.GetClosestEnemy(self) == a"), "true");
    // Each change works on the list the one before left. From far, b, a: putting `c` in the last
    // place gives far, b, c and the tie goes to `b`; the swap gives far, c, b and so `c`; removing
    // index 1 leaves far, b; adding `a` at 30 beats `b`. In the last case the tank is at distance
    // 0 from itself, yet the answer is `far`, as a unit is not its own closest enemy.
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* closest;
    } const cases[] = {
        {"put in another's place", [&] { list[2] = objects::GameObjectPtr(&c); }, "b"},
        {"order", [&] { std::swap(list[1], list[2]); }, "c"},
        {"removal", [&] { list.erase(list.begin() + 1); }, "b"},
        {"addition", [&] { list.push_back(objects::GameObjectPtr(&a)); }, "a"},
        {"the unit itself put in", [&] { list = {objects::GameObjectPtr(tank.get()), objects::GameObjectPtr(&far)}; },
         "far"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Asked twice before the change, so that the scan holds what it read.
        Run("unit.GetClosestEnemy(self)");
        Run("unit.GetClosestEnemy(self)");
        test.change();
        EXPECT_EQ(Run(std::string("unit.GetClosestEnemy(self) == ") + test.closest), "true");
    }
}

// A setter gives no result, which is nil inside an expression, so "set or ask" runs both calls in
// one expression and returns the second answer. NeedAmmo compares strictly: 19 rounds are below
// half of 40, 20 are not. Without a maximum, as on the truck, nothing is needed.
TEST_F(UnitTable, AmmunitionAndGunsAnswerSafelyForWhatTheUnitHasNot) {
    const UnitPtr truck = Make(kTruck, 0, -70.0f, 50.0f);
    Listen(*truck);
    Hand(*tank, "truck", *truck);
    struct Case {
        Unit* unit;
        const char* call;
        const char* result;
    } const cases[] = {
        // Neither ammunition nor a maximum: -1; empty with a maximum: 0.
        {truck.get(), "unit.GetAmmo(0)", "-1"},
        {truck.get(), "unit.GetAmmo2()", "-1"},
        {tank.get(), "unit.SetAmmo1(0) or unit.GetAmmo(0)", "0"},
        {tank.get(), "unit.GetAmmo(2)", "none"},
        {tank.get(), "unit.GetAmmo('0')", "none"},
        // Half of the 40 rounds of kind 1 is 20.
        {tank.get(), "unit.SetAmmo1(19) or unit.NeedAmmo(self, 50)", "true"},
        {tank.get(), "unit.SetAmmo1(20) or unit.NeedAmmo(self, 50)", "false"},
        {tank.get(), "unit.NeedAmmo(truck, 50)", "false"},
        {tank.get(), "unit.NeedFuel(self, 50)", "false"},
        {tank.get(), "unit.IsGunIdle(9)", "none"},
        {tank.get(), "unit.IsGunIdle()", "true"},
        {tank.get(), "unit.GetTargetDistance(truck, 9)", "none"},
        {tank.get(), "unit.GetAimAngle(truck, 9)", "none"},
        {tank.get(), "unit.GetAimAngle(truck, 0) >= 0", "true"},
        {tank.get(), "unit.GetTargetDistance(truck) > 0", "true"},
        {truck.get(), "unit.IsShotDone()", "false"},
        {truck.get(), "(function() local n = unit.GetCrewNumber() unit.KillCrewMembers(0) return n > 0 and n == unit.GetCrewNumber() end)()", "true"},
        {truck.get(), "unit.KillCrewMembers(-3) or unit.KillCrewMembers(50) or unit.GetCrewNumber()", "0"},
    };
    // The order of the table matters: the last case empties the truck's crew, and the case before
    // it needs a crew above zero. Asking for 50 dead ends at 0 and not below.
    for (const Case& c : cases) {
        EXPECT_EQ(Run(*c.unit, c.call), c.result) << c.call;
    }
    // An unknown unit has its own message, apart from the one for a bad argument. In Lua 1/0 is
    // infinity, which is refused as a radius.
    EXPECT_TRUE(Contains(Run("unit.NeedFuel(12345, 50)"), "Incorrect unit"));
    EXPECT_TRUE(Contains(Run("unit.GetRandomWaypoint({0, 0, 0}, 1/0)"), "Incorrect argument"));
}

TEST_F(UnitTable, RandomWaypointsDrawTheAngleFirstAndZonesNeedSectors) {
    // Draws made while the fixture was set up are in the history already, so the test looks only
    // from this index on.
    const std::size_t before = math::RandomNG::History().size();
    EXPECT_EQ(Run("type(unit.GetRandomWaypoint(object.GetPosition(), 20))"), "table");
    const std::vector<std::wstring>& history = math::RandomNG::History();
    ASSERT_GE(history.size(), before + 2);
    // The angle is drawn before the distance. The draws are synchronised and come from one
    // sequence, so swapping the two would give other waypoints from the same sequence.
    EXPECT_NE(history[before].find(L") Random 3.14"), std::wstring::npos);
    EXPECT_NE(history[before + 1].find(L") RandomHalf 20.0"), std::wstring::npos);
    for (const char* call : {"unit.GetRandomWaypoint(object.GetPosition())", "unit.GetRandomWaypoint(1, 2, 3, 20)",
                             "unit.GetRandomWaypoint({0, 0, 0}, 0)", "unit.GetRandomWaypoint({0, 0, 0}, 0/0)"}) {
        EXPECT_TRUE(Contains(Run(call), "Incorrect argument")) << call;
    }
    // A zone that can be found but has no sectors, so it offers no place to go to.
    map::Zone empty;
    empty.Id = 77;
    empty.Name = L"Nowhere";
    map::GameMap::Instance().Zones.Zones.insert(empty);
    // The name lookup needs the rebuilt index. Without it 'Nowhere' would be refused as an unknown
    // name, and the refusal for lack of sectors would go untested by name.
    map::GameMap::Instance().Zones.RebuildNameIndex();
    for (const char* call : {"unit.MoveToZone(77)", "unit.MoveToZone('Nowhere')", "unit.MoveToZone('NoSuchZone')",
                             "unit.MoveToZone()"}) {
        EXPECT_TRUE(Contains(Run(call), "Incorrect argument")) << call;
    }
    EXPECT_TRUE(tank->OrderQueue.empty());
}

// The moving and firing hooks write the getter's answer next to the new value. "moving 2>1;"
// therefore shows that the old 2 was still stored while the hook for 1 ran.
TEST_F(UnitTable, BehaviourHooksHearTheChangeBeforeItIsStored) {
    struct Case {
        objects::GameObjectCommandPtr order;
        // Points to the field of Unit that the order sets, so one loop can check all four
        // settings.
        const std::int32_t Unit::*setting;
        std::int32_t value;
        const char* heard;
    } const cases[] = {
        {new objects::ChangeMovingBehaviourCommand(Unit::StandStill, GameObjectCommand::OriginPlayer),
         &Unit::MovingBehaviour, Unit::StandStill, "moving 2>1;"},
        {new objects::ChangeFiringBehaviourCommand(Unit::HoldFire, GameObjectCommand::OriginPlayer),
         &Unit::FiringBehaviour, Unit::HoldFire, "firing 2>1;"},
        {new objects::ChangeSoldierBehaviourCommand(Unit::Prone, GameObjectCommand::OriginPlayer),
         &Unit::SoldierBehaviour, Unit::Prone, "soldier 1;"},
        {new objects::ChangeMovingStyleCommand(3, GameObjectCommand::OriginPlayer), &Unit::MovingStyle, 3, "style 3;"},
    };
    for (const Case& c : cases) {
        Forget(*tank);
        c.order->Execute(*tank);
        EXPECT_EQ(c.order->Status, GameObjectCommand::StatusDone) << c.heard;
        EXPECT_EQ((*tank).*c.setting, c.value) << c.heard;
        EXPECT_EQ(Heard(*tank), c.heard);
        // Done: a second run changes nothing.
        Forget(*tank);
        // The setting already has the value, so the field alone would not show a second run; the
        // silent hook does.
        c.order->Execute(*tank);
        EXPECT_EQ(Heard(*tank), "");
    }

    // A new style plans the path again only for a unit under way and not suspended.
    auto& next = tank->NextUnitState();
    // Both flags are set first, so the state has to stay suspended. With the suspended flag
    // cleared, the same call turns UMS_Moving into UMS_Pathfinding.
    tank->MovingFlags |= Unit::MoveUnderWay | Unit::MoveSuspended;
    next.MovingState = Unit::UMS_Suspended;
    tank->SetMovingStyle(1);
    EXPECT_EQ(tank->MovingStyle, 1);
    EXPECT_EQ(next.MovingState, Unit::UMS_Suspended);
    tank->MovingFlags &= ~Unit::MoveSuspended;
    next.MovingState = Unit::UMS_Moving;
    tank->SetMovingStyle(2);
    EXPECT_EQ(next.MovingState, Unit::UMS_Pathfinding);
    tank->MovingFlags &= ~Unit::MoveUnderWay;

    // The computer's side moves freely, told through the hook; AssignPlayer to the human side
    // ends standing still.
    Forget(*tank);
    // The hook hears 1 as the old value because the first order above left the tank at StandStill.
    // The move to the computer's side sets it back to 2.
    tank->SetPlayer(mission.Players[1]);
    EXPECT_EQ(tank->MovingBehaviour, Unit::MovingFree);
    EXPECT_EQ(Heard(*tank), "moving 1>2;");
    Forget(*tank);
    // The 1 is the script's player number and means Players[0], the side the fixture made human.
    EXPECT_EQ(Run("AssignPlayer(self, 1)"), "true");
    EXPECT_EQ(tank->PlayerId, 1);
    EXPECT_EQ(tank->MovingBehaviour, Unit::StandStill);
    EXPECT_EQ(Heard(*tank), "moving 2>1;");
    // The digits are the current behaviour followed by the constants: 1, then StandStill 1,
    // MovingFree 2, HoldFire 1, FiringFree 2, Prone 1, Crouch 2, Stand 3.
    EXPECT_EQ(Run("unit.GetMovingBehaviour() .. unit.StandStill .. unit.MovingFree .. unit.HoldFire .. "
                  "unit.FiringFree .. unit.Prone .. unit.Crouch .. unit.Stand"),
              "11212123");
}

// The origin decides for moves and turns: orders from the player or the group call the hook, the
// script's own do not, so a script is not reset by what it ordered itself.
TEST_F(UnitTable, ResetIdleHearsOrdersThatDidNotComeFromTheScript) {
    const UnitPtr truck = Make(kTruck, 0, -70.0f, 50.0f);
    const vec3 goal = At() + vec3(20.0f, 0.0f, 0.0f);
    struct Case {
        objects::GameObjectCommandPtr order;
        const char* heard;
    } const cases[] = {
        {new objects::ChangeDislocationCommand(goal, 0.0f, GameObjectCommand::OriginPlayer), "idle;"},
        {new objects::ChangeDislocationCommand(goal, 0.0f, GameObjectCommand::OriginGroup), "idle;"},
        {new objects::ChangeDislocationCommand(goal, 0.0f, GameObjectCommand::OriginUnitScript), ""},
        {new objects::RotateCommand(goal, GameObjectCommand::OriginUnitScript), ""},
        {new objects::RotateCommand(goal, GameObjectCommand::OriginPlayer), "idle;"},
        // Boarding whatever the origin.
        {new objects::BoardCommand(truck, GameObjectCommand::OriginUnitScript), "idle;"},
        {new objects::BoardCommand(truck, GameObjectCommand::OriginPlayer), "idle;"},
    };
    // Orders are executed directly, without going through the queue. StopAllActions ends each one,
    // so the next case does not start in the middle of a move or a boarding.
    for (const Case& c : cases) {
        Forget(*tank);
        c.order->Execute(*tank);
        EXPECT_EQ(Heard(*tank), c.heard) << c.order->Origin;
        tank->StopAllActions();
    }
}

// Returns the lines one dump adds to the shared screen log. It counts on the log keeping its older
// lines during the dump, since it cuts off as many from the front as were there before.
std::vector<std::wstring> DumpOf(Unit& unit) {
    render::ScreenLog& log = render::g_renderer->GetScreenLog();
    const std::size_t before = log.GetLines().size();
    unit.DebugDump();
    std::vector<std::wstring> lines;
    for (const auto& line : log.GetLines()) {
        lines.push_back(line.Text);
    }
    // The smaller of the two counts keeps the erase within the vector should the log hold fewer
    // lines than before.
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(before, lines.size())));
    return lines;
}

TEST_F(UnitTable, TheDumpNamesGunAndMovingStatesOrLeavesThemEmpty) {
    const UnitPtr truck = Make(kTruck, 0, -70.0f, 50.0f);
    // The count is one past the last real state, so it has no name and the dump must print nothing
    // after the colon.
    truck->NextUnitState().MovingState = Unit::MovingStateCount;
    const std::vector<std::wstring> unarmed = DumpOf(*truck);
    ASSERT_EQ(unarmed.size(), 11u);
    EXPECT_EQ(unarmed[6], L"Can't fire");
    EXPECT_EQ(unarmed[7], L"Moving state: ");
    EXPECT_EQ(unarmed[10], L"AimingWholeUnitState: 0");

    // This gun state is printed without a name, unlike GS_Ready further down. The armed dump has
    // 13 lines against the truck's 11.
    tank->Armament.Guns.front().Next.State = objects::Armament::GS_MoveToZenith;
    tank->NextUnitState().MovingState = Unit::UMS_Moving;
    const std::vector<std::wstring> armed = DumpOf(*tank);
    ASSERT_EQ(armed.size(), 13u);
    EXPECT_EQ(armed[6], L"UnitAmmo: 40/1500");
    EXPECT_EQ(armed[8], L"Gun state: ");
    EXPECT_EQ(armed[9], L"Moving state: UMS_Moving");
    tank->Armament.Guns.front().Next.State = objects::Armament::GS_Ready;
    // A target adds one line right after the gun state, so the dump grows from 13 to 14 and the
    // moving state shifts down from index 9.
    tank->Armament.Guns.front().Target = objects::GameObjectPtr(truck.get());
    const std::vector<std::wstring> aiming = DumpOf(*tank);
    ASSERT_EQ(aiming.size(), 14u);
    EXPECT_EQ(aiming[8], L"Gun state: GS_Ready");
    EXPECT_EQ(aiming[9], L"TargetObject Id: " + std::to_wstring(truck->Id));
    tank->Armament.Guns.front().Target.reset();
}

TEST_F(UnitTable, SetupUnitParametersAndAssignPlayerOfTheGlobalApi) {
    GameObject& tree = MakeObject(kTree, 0, -40.0f, 90.0f);
    Hand(*tank, "tree", tree);
    // Kept to show that -1 for health and for fuel leaves the unit's own values as they are.
    const float health = tank->Health;
    const float fuel = tank->Fuel;
    EXPECT_EQ(Run("SetupUnitParameters(self, 2, -1, 500, 7, 8, -1)"), "none");
    EXPECT_EQ(tank->PlayerId, 2);
    EXPECT_EQ(tank->MovingBehaviour, Unit::MovingFree);
    EXPECT_EQ(tank->Health, health);
    EXPECT_EQ(tank->Fuel, fuel);
    EXPECT_EQ(tank->GetAmmo1(), 7);
    EXPECT_EQ(tank->GetAmmo2(), 8);
    // The same call with real values: health 10 and fuel 5 are taken over, and player 1, the human
    // side, brings StandStill.
    EXPECT_EQ(Run("SetupUnitParameters(self, 1, 10, 0, 1, 1, 5)"), "none");
    EXPECT_EQ(tank->Health, 10.0f);
    EXPECT_EQ(tank->Fuel, 5.0f);
    EXPECT_EQ(tank->MovingBehaviour, Unit::StandStill);
    // Refused are a missing last argument, an object that is no unit, and a number given as a
    // string, although Lua itself would convert '1'.
    for (const char* call : {"SetupUnitParameters(self, 1, 10, 0, 1, 1)",
                             "SetupUnitParameters(tree, 1, 10, 0, 1, 1, 5)",
                             "SetupUnitParameters(self, 1, 10, 0, '1', 1, 5)"}) {
        EXPECT_TRUE(Contains(Run(call), "Incorrect argument")) << call;
    }
    EXPECT_EQ(Run("AssignPlayer(tree, 2)"), "none");
    EXPECT_EQ(tree.PlayerId, 1);
    // A name that no player has is no error: the unit goes to player 0, and the call still answers
    // true.
    EXPECT_EQ(Run("AssignPlayer(self, 'NoSuchPlayer')"), "true");
    EXPECT_EQ(tank->PlayerId, 0);
    EXPECT_TRUE(Contains(Run("AssignPlayer(self)"), "Incorrect argument"));
}

}  // namespace
