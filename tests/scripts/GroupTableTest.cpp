// The group table's functions on real Lua states over the demo mission: what an empty group
// answers, the argument checks, counts near a point, the draws, the group's moves and the
// orders to single units, each a command of origin 1 in the unit's queue.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/infantry/Trench.h"
#include "GameComponents/GameObjects/units/GroupManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/scripts/GroupTable.h"
#include "DemoScriptSupport.h"

namespace {

using managers::GroupManager;
using objects::GameObjectCommand;
using scripts::GroupPtr;

// Goes into the text of Lua calls, while the C++ lookups spell the same name as a wide literal;
// the two have to be changed together.
constexpr char kZone[] = "Zone_Unload_North";

// Tests call the group through the Lua global `g` with Run or Results, then look at the effect
// from the C++ side: Orders and Last read the queue of the unit that should have been ordered.
class GroupTable : public scripttest::DemoScriptTest {
protected:
    GroupTable() : group(GroupManager::Instance().AddGroup(L"g")) {
        group->Initialize(std::wstring());
        // PushLua leaves the group's table on the stack of the fixture's state and SetGlobal takes
        // it from there. The calls thus run in `lua`, not in the group's own state.
        group->PushLua(lua);
        lua.SetGlobal("g");
    }
    // The registry is a singleton, so the group would otherwise still be there for the next test.
    ~GroupTable() override { GroupManager::Instance().Clear(); }

    // The id has to name a unit of the map, as the reference is formed whatever the check reports.
    static objects::Unit& UnitOf(std::int32_t id) {
        auto* unit = dynamic_cast<objects::Unit*>(map::GameMap::Instance().ObjectIndex.Find(id).get());
        EXPECT_NE(unit, nullptr) << id;
        return *unit;
    }
    void Join(std::initializer_list<std::int32_t> ids) {
        for (const std::int32_t id : ids) {
            group->AddUnit(objects::GameObjectPtr(&UnitOf(id)));
        }
    }
    // Both states and the map's sectors at the point.
    static void Put(objects::GameObject& object, const math::vec3& at) {
        object.NextState().Transformation.SetPosition(at);
        object.SetCurrentPosition(at);
        // Comes after the positions are set, so that the map files the object under its new place;
        // the zone tests depend on that.
        map::GameMap::Instance().UpdateObject(map::MapObjectPtr(&object));
    }
    // Tests compare an order's height with this value. A point for which the map has no height
    // fails the test here, rather than passing as height 0.
    static float Ground(const math::vec3& at) {
        float height = 0.0f;
        EXPECT_TRUE(map::GameMap::Instance().GetCellHeight(at, height)) << at.x << ", " << at.z;
        return height;
    }
    static const objects::CommandQueue& Orders(std::int32_t id) { return UnitOf(id).OrderQueue; }
    // Looks only at the newest order in the queue and requires both its type and the group as its
    // origin. Some tests call it for these checks alone. The reference points into the queue, so
    // it is good only as long as the order stays there.
    template <class Command>
    static const Command& Last(std::int32_t id) {
        const objects::CommandQueue& queue = Orders(id);
        EXPECT_FALSE(queue.empty()) << id;
        const auto* command = queue.empty() ? nullptr : dynamic_cast<const Command*>(queue.back().get());
        EXPECT_NE(command, nullptr) << id;
        EXPECT_EQ(command->Origin, GameObjectCommand::OriginGroup);
        return *command;
    }
    // The results of the call, as text separated by blanks ("" for none).
    std::string Results(const std::string& call) {
        // The calls are placed in a table constructor, so several can be given with commas, but
        // only the last keeps all its results; those before it are cut to one value. Each value is
        // followed by a blank, as in "5 3 ". A call that returns a lone nil also gives "", because
        // the table's length is then 0.
        return Run("local r = {" + call + "} result = '' for i = 1, select('#', unpack(r)) do result = result .. tostring(r[i]) .. ' ' end");
    }

    GroupPtr group;
};

TEST_F(GroupTable, AnEmptyGroupAnswersNothingOrZero) {
    const struct {
        const char* call;
        const char* results;
    } cases[] = {
        {"g:GetCount()", "0 "},
        {"g:GetUnitCount()", "0 "},
        {"g:GetCenterPosition()", ""},
        {"g:GetUnitCountInZone('Zone_Unload_North')", "0 "},
        {"g:IsUnitsInZone('Zone_Unload_North')", ""},
        {"g:GetUnitCountNearPosition({0, 0, 0}, 10)", ""},
        {"g:Assault({0, 0, 0})", ""},
        {"g:MoveToZone('Zone_Unload_North')", ""},
        {"g.Unknown == nil", "true "},
        {"(function() g.Tag = 5 return g.Tag end)()", "5 "},
        {"pcall(function() g.Name = 'x' end)", "false [string \"test\"]:1: write protected value(Name) "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Results(c.call), c.results) << c.call;
    }
    // Having no units is no error: none of the calls above may raise an alert.
    EXPECT_TRUE(luatest::Alerts().empty());
}

TEST_F(GroupTable, BadArgumentsAreRefused) {
    // The units join first because an empty group answers several of these calls with nothing.
    // They also give a wrongly accepted call a queue to leave an order in.
    Join({30, 31});
    // Besides wrong types and unknown names, the list has numbers that are right by type but
    // useless as a range: 0, not-a-number (0 / 0), infinity (math.huge) and, for RandomInt, a
    // fraction below one.
    const char* calls[] = {
        "g:GetEnemyList(1, 2, 3, 50)",  // the position must be one value
        "g:GetAllyList({0, 0, 0})",
        "g:GetContainerList('here', 5)",
        "g:GetUnitCountNearPosition(0, 0, 0, 10)",
        "g:AddUnit('nobody')",
        "g:Random(0)",
        "g:Random(0 / 0)",
        "g:RandomHalf(math.huge)",
        "g:RandomInt(0.5)",
        "g:Alert(5)",
        "g:AssignToPlayer({})",
        "g:MoveTo(30)",
        "g:MoveTo(30, 'there')",
        "g:MoveToZone('nowhere')",
        "g:GetUnitCountInZone('nowhere')",
        "g:Assault({0, 0, 0}, nil, 0)",
        "g:ChangeDislocation({0, 0, 0}, nil, 0 / 0)",
        "g:Connect(30, 'nobody')",
        "g:UnloadPassengers('nobody')",
        "g:Board(7, 'Objects/Buildings/house_small.dsc')",
    };
    for (const char* call : calls) {
        // After an error pcall returns false and the message, and select picks the message. If the
        // call went through, its own result would stand there and the search for the text would
        // fail.
        const std::string message = Run(std::string("result = select(2, pcall(function() return ") + call + " end))");
        EXPECT_NE(message.find("Incorrect argument"), std::string::npos) << call << ": " << message;
    }
    // A refused call must not have queued an order before it raised its error.
    for (const std::int32_t id : {30, 31}) {
        EXPECT_TRUE(Orders(id).empty());
    }
}

TEST_F(GroupTable, AHouseIsNoUnitNorACarrier) {
    // The name lets the scripts below address the house. It is found, but is of the wrong kind,
    // and that is an error even for Board, which answers an unknown carrier with nothing.
    Place(L"Objects/Buildings/house_small.dsc", math::vec3(-30.0f, 0.0f, 30.0f), managers::GetNullPlayer())->Name = L"shed";
    for (const char* call : {"g:AddUnit('shed')", "g:Board('shed', 30)"}) {
        const std::string message = Run(std::string("result = select(2, pcall(function() ") + call + " end))");
        EXPECT_NE(message.find("Incorrect argument"), std::string::npos) << call << ": " << message;
    }
    EXPECT_TRUE(group->GetUnits().empty());
    EXPECT_TRUE(Orders(30).empty()) << "a house takes no boarder from a script";
}

// Carried units count in the list and the centre, never near a point; the radius is strict.
TEST_F(GroupTable, CountsNearAPointLeaveOutTheRadiusAndTheCarried) {
    // The tank brings its two crew members into the group, so with units 30 and 31 the list holds
    // 5, of which GetUnitCount leaves out the 2 carried.
    UnitOf(1).SetGroup(group);  // the tank with its two crew members
    Join({30, 31});
    // The distances from the origin are 5, 10 and 2. Radius 10 counts two units, as the one at
    // exactly 10 is left out; 10.001 counts all three.
    Put(UnitOf(1), math::vec3(3.0f, 0.0f, 4.0f));
    Put(UnitOf(30), math::vec3(6.0f, 0.0f, 8.0f));  // exactly 10 away
    Put(UnitOf(31), math::vec3(0.0f, 0.0f, 2.0f));
    EXPECT_EQ(Results("g:GetCount(), g:GetUnitCount()"), "5 3 ");
    EXPECT_EQ(Results("g:GetUnitCountNearPosition({0, 0, 0}, 10)"), "2 ");
    EXPECT_EQ(Results("g:GetUnitCountNearPosition({0, 0, 0}, 10.001)"), "3 ");

    // The crew members are listed on their own and would still count in the centre, so each is
    // removed along with the tank. Units at (6, 0, 8) and (0, 0, 2) remain, and their centre is
    // (3, 0, 5).
    group->RemoveUnit(objects::GameObjectPtr(&UnitOf(1)));
    group->RemoveUnit(UnitOf(1).Crew.GetAt(0));
    group->RemoveUnit(UnitOf(1).Crew.GetAt(1));
    EXPECT_EQ(Results("unpack(g:GetCenterPosition())"), "3 0 5 ");
}

TEST_F(GroupTable, DrawsAreTheGroupsWithTheirLines) {
    // The history is shared by the whole program, so it is emptied before the draws are counted.
    math::RandomNG::ClearHistory();
    // The only possible result is 1, yet the draw must still be made and recorded.
    EXPECT_EQ(Results("g:RandomInt(1)"), "1 ");
    EXPECT_EQ(math::RandomNG::History().size(), 1u);
    // RandomHalf is called only when the first comparison holds, so the history reaches 3 (one
    // draw before, two here) only if both calls were made.
    const std::string x = Run("result = g:Random(2) >= -2 and g:RandomHalf(2) < 2");
    EXPECT_EQ(x, "true");
    EXPECT_EQ(math::RandomNG::History().size(), 3u);
}

TEST_F(GroupTable, AssaultWithARadiusLeavesUnitsWhoseHomesLieWithin) {
    Join({30, 31});
    const math::vec3 goal(100.0f, 0.0f, 100.0f);
    // Both homes lie 20 from the goal, within the radius of 50, so neither unit is sent and the
    // answer is false rather than nothing.
    UnitOf(30).HomePosition = goal + math::vec3(20.0f, 0.0f, 0.0f);
    UnitOf(31).HomePosition = goal + math::vec3(0.0f, 0.0f, -20.0f);
    EXPECT_EQ(Results("g:Assault({100, 0, 100}, nil, 50)"), "false ");
    EXPECT_TRUE(Orders(30).empty());

    // Homes at the origin: each is sent within the radius, arriving within half of it.
    UnitOf(30).HomePosition = math::vec3();
    UnitOf(31).HomePosition = math::vec3();
    // The homes are now about 141 from the goal, outside the radius of 50, so both units get an
    // order.
    EXPECT_EQ(Results("g:Assault({100, 0, 100}, nil, 50)"), "true ");
    for (const std::int32_t id : {30, 31}) {
        const auto& order = Last<objects::AssaultCommand>(id);
        // The order's height is replaced by 0, the goal's own, so that the distance is measured on
        // the plane only.
        EXPECT_LT(math::Distance(math::vec3(order.Position.x, 0.0f, order.Position.z), goal), 50.0f);
        EXPECT_EQ(order.Radius, 25.0f);
    }
}

TEST_F(GroupTable, ChangeDislocationKeepsTheFormation) {
    Join({30, 31});
    Put(UnitOf(30), math::vec3(0.0f, 0.0f, 0.0f));
    Put(UnitOf(31), math::vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(Results("g:ChangeDislocation({100, 0, 100})"), "true ");
    // The units stand at x = 0 and x = 10, so their centre is at 5 and their offsets are -5 and
    // +5. Moving the centre to 100 gives the goals 95 and 105.
    const struct {
        std::int32_t id;
        math::vec3 goal;
    } expected[] = {{30, math::vec3(95.0f, 0.0f, 100.0f)}, {31, math::vec3(105.0f, 0.0f, 100.0f)}};
    for (const auto& e : expected) {
        const auto& order = Last<objects::ChangeDislocationCommand>(e.id);
        EXPECT_EQ(order.Position.x, e.goal.x);
        EXPECT_EQ(order.Position.z, e.goal.z);
        // The height is taken from the ground under each unit's own goal, not from the point given
        // for the group.
        EXPECT_EQ(order.Position.y, Ground(e.goal));
        EXPECT_EQ(order.Radius, 0.0f);
    }
}

TEST_F(GroupTable, ZoneMovesLeaveTheUnitsAlreadyInside) {
    Join({30, 31});
    const math::vec3 inside = PointInZone(L"Zone_Unload_North");
    Put(UnitOf(30), inside);
    // The second unit stands 2 along x from the first, and that point must still belong to the
    // zone for the count of 2 to hold.
    Put(UnitOf(31), inside + math::vec3(2.0f, 0.0f, 0.0f));
    const std::string zone = std::string("'") + kZone + "'";
    EXPECT_EQ(Results("g:IsUnitsInZone(" + zone + "), g:GetUnitCountInZone(" + zone + ")"), "true 2 ");
    // With nobody left to send, the plain move answers false, while the form with a third argument
    // of true answers nothing. Neither may queue an order.
    EXPECT_EQ(Results("g:MoveToZone(" + zone + ")"), "false ");
    EXPECT_EQ(Results("g:MoveToZone(" + zone + ", false, true)"), "");
    EXPECT_TRUE(Orders(30).empty());
    EXPECT_TRUE(Orders(31).empty());

    // Outside, each goes to a sector of the zone: the first one it draws with ground under it.
    Put(UnitOf(31), math::vec3(0.0f, 0.0f, 0.0f));
    // Only unit 31 is outside, so one recorded draw means that a sector was drawn for it alone and
    // that the first draw was usable.
    math::RandomNG::ClearHistory();
    EXPECT_EQ(Results("g:MoveToZone(" + zone + ")"), "true ");
    const auto& order = Last<objects::AssaultCommand>(31);
    const map::Zone* found = map::GameMap::Instance().FindZone(L"Zone_Unload_North");
    const std::int32_t sector = map::GameMap::Instance().GetSectorIndex(order.Position.x, order.Position.z);
    // The draw decides which sector is taken, so the test can only ask that the goal lies in one
    // of those the zone lists.
    EXPECT_NE(std::find(found->Leaves.begin(), found->Leaves.end(), sector), found->Leaves.end());
    // The radius is at least 9.6000004; a unit whose own DistanceToDestination is larger gets that
    // instead.
    EXPECT_EQ(order.Radius, std::max(9.6000004f, UnitOf(31).GetUnitDesc().DistanceToDestination));
    EXPECT_EQ(math::RandomNG::History().size(), 1u);
    EXPECT_TRUE(Orders(30).empty());

    // A single unit is scattered around the sector's centre (three draws an attempt).
    math::RandomNG::ClearHistory();
    EXPECT_EQ(Results("g:MoveUnitToZone(31, " + zone + ")"), "true ");
    // Three draws mean that the first attempt already gave a passable place.
    EXPECT_EQ(math::RandomNG::History().size(), 3u);
    const auto& single = Last<objects::ChangeDislocationCommand>(31);
    EXPECT_TRUE(UnitOf(31).IsPositionPassable(single.Position));
}

// A zone of a hostile mission file may list sectors the map does not have: they are skipped.
TEST_F(GroupTable, SectorsOutsideTheMapAreSkipped) {
    Join({30, 31});
    map::GameMap& gameMap = map::GameMap::Instance();
    const math::vec3 inside = PointInZone(L"Zone_Unload_North");
    const std::int32_t sector = gameMap.GetSectorIndex(inside.x, inside.z);
    map::Zone zone;
    zone.Id = 900;
    zone.Name = L"Hostile";
    // One index lies below the valid range, one above it, and the third is a real sector. Every
    // answer and every goal below must therefore come from the third alone.
    zone.Leaves = {-7, gameMap.ObjectTree.LeafCount() + 5, sector};
    gameMap.Zones.Zones.insert(zone);
    // The zone was put straight into the set, so the name index has to be rebuilt before 'Hostile'
    // can be found by name.
    gameMap.Zones.RebuildNameIndex();
    Put(UnitOf(30), inside);
    Put(UnitOf(31), math::vec3(0.0f, 0.0f, 0.0f));
    // The same zone is asked for by name and by its id 900. Only unit 30 stands in it, hence the
    // count of 1.
    EXPECT_EQ(Results("g:GetUnitCountInZone('Hostile'), g:IsUnitsInZone(900), g:GetEnemyCountInZone('Hostile')"), "1 true 0 ");
    EXPECT_EQ(Results("g:MoveToZone('Hostile', false, true)"), "true ");
    EXPECT_EQ(Last<objects::ChangeDislocationCommand>(31).Position.x, inside.x);
    // The sector is drawn at random, so one move might miss the bad indices by luck. Twenty rounds
    // of both calls make it very unlikely that a wrong pick stays hidden.
    Run("for i = 1, 20 do g:MoveToZone('Hostile') g:MoveUnitToZone(31, 'Hostile') end");
    for (const objects::GameObjectCommandPtr& order : Orders(31)) {
        math::vec3 goal;
        if (const auto* assault = dynamic_cast<const objects::AssaultCommand*>(order.get())) {
            goal = assault->Position;
        } else if (const auto* move = dynamic_cast<const objects::ChangeDislocationCommand*>(order.get())) {
            goal = move->Position;
        }
        EXPECT_EQ(gameMap.GetSectorIndex(goal.x, goal.z), sector);
    }
    EXPECT_TRUE(luatest::Alerts().empty());
}

TEST_F(GroupTable, MoveToAppendsOnlyWhenAskedTo) {
    // The position may be a table or three numbers. Either way the next argument asks for
    // appending: the first call leaves it out, the second passes true, so the first order stays
    // new.
    Run("g:MoveTo(30, {10, 0, 10}) g:MoveTo(30, 20, 0, 20, true)");
    ASSERT_EQ(Orders(30).size(), 2u);
    EXPECT_EQ(Orders(30)[0]->Status, GameObjectCommand::StatusNew);
    EXPECT_EQ(Last<objects::ChangeDislocationCommand>(30).Position.x, 20.0f);
    EXPECT_EQ(Results("g:MoveTo(30, {30, 0, 30}, nil, true)"), "true ");
    ASSERT_EQ(Orders(30).size(), 3u);
    // Without appending, the older orders are not erased but asked to cancel, which is why the
    // queue has grown to 3. The last argument, true here, makes the new order an assault instead
    // of a plain move.
    EXPECT_EQ(Orders(30)[0]->Status, GameObjectCommand::StatusCancelRequested);
    EXPECT_EQ(Orders(30)[1]->Status, GameObjectCommand::StatusCancelRequested);
    EXPECT_EQ(Last<objects::AssaultCommand>(30).Position.z, 30.0f);
    // A crew member rides in its tank: not sent.
    objects::GameObject& rider = *UnitOf(1).Crew.GetAt(0);
    EXPECT_EQ(Results("g:MoveTo(" + std::to_string(rider.Id) + ", {10, 0, 10})"), "");
    EXPECT_TRUE(rider.OrderQueue.empty());
}

TEST_F(GroupTable, OrdersToSingleUnits) {
    EXPECT_EQ(Results("g:Disconnect(1)"), "") << "tows nothing, towed by nothing";
    EXPECT_EQ(Results("g:AttackObject(1, 'nobody')"), "");
    EXPECT_EQ(Results("g:Board('nobody', 30)"), "") << "no carrier: nothing, and no error";
    // The calls above named a missing target or carrier, or had nothing to undo. They must leave
    // the queues empty, so that the counts below start from zero.
    EXPECT_TRUE(Orders(1).empty());
    EXPECT_TRUE(Orders(30).empty());
    EXPECT_TRUE(luatest::Alerts().empty());

    EXPECT_EQ(Results("g:AttackObject(1, 7)"), "true ");
    EXPECT_EQ(Last<objects::AttackObjectCommand>(1).Target->Id, 7);
    EXPECT_EQ(Results("g:AttackPlace(1, {5, 0, 5}, true)"), "true ");
    EXPECT_EQ(Last<objects::AttackPlaceCommand>(1).Position.x, 5.0f);
    EXPECT_EQ(Orders(1).size(), 2u);
    EXPECT_EQ(Results("g:Connect(1, 4)"), "true ");
    EXPECT_EQ(Last<objects::ConnectCommand>(1).Target->Id, 4);
    EXPECT_EQ(Results("g:UnloadPassengers(1, true)"), "true ");
    Last<objects::UnloadAllCommand>(1);
    // Attack, attack on a place, connect and unload make four. The boarding order that follows
    // goes to the soldier's queue, with the carrier as its target, and not to the carrier's.
    EXPECT_EQ(Orders(1).size(), 4u);
    EXPECT_EQ(Results("g:Board(1, 30)"), "true ");
    EXPECT_EQ(Last<objects::BoardCommand>(30).Target->Id, 1);
}

TEST_F(GroupTable, ASoldierBoardsATrenchAtItsNearestFreePlace) {
    const math::vec3 at = PointInZone(L"Zone_Unload_North");
    const objects::GameObjectPtr placed = Place(L"Objects/Trenches/trench.dsc", at, managers::GetNullPlayer());
    auto& trench = dynamic_cast<objects::Trench&>(*placed);
    // A placed trench has no positions until its shape is drawn: three along x.
    for (const float along : {0.0f, 4.0f, 8.0f}) {
        // Gives places at 0, 4 and 8 along x from the trench's own point, with Distance holding
        // the same value.
        objects::Trench::TrenchPosition position;
        position.Position = at + math::vec3(along, 0.0f, 0.0f);
        position.Distance = along;
        trench.Positions.push_back(position);
    }
    // Any set Object marks a place as taken. The soldier is put next to this middle place, so the
    // nearest one overall is not free.
    trench.Positions[1].Object = 999;
    Put(UnitOf(30), at + math::vec3(4.0f, 0.0f, 1.0f));
    const std::int32_t nearest = trench.FindNearestFreePosition(UnitOf(30).CurrentState().Transformation.GetPosition());
    // Both end places are equally far from the soldier, 4 along x and 1 along z, so either is
    // accepted. The order is then compared with the index the trench itself gave.
    ASSERT_TRUE(nearest == 0 || nearest == 2) << nearest;
    // The trench's id is known only at run time; as a Lua global it can be used in the call's
    // text.
    lua.PushNumber(trench.Id);
    lua.SetGlobal("trench");
    EXPECT_EQ(Results("g:Board(trench, 30)"), "true ");
    const auto& order = Last<objects::BoardToTrenchCommand>(30);
    EXPECT_EQ(order.Target.get(), &trench);
    EXPECT_EQ(order.PositionIndex, nearest);

    // With every place taken the call answers nothing, raises no error and sends nobody.
    for (objects::Trench::TrenchPosition& position : trench.Positions) {
        position.Object = 999;
    }
    EXPECT_EQ(Results("g:Board(trench, 31)"), "");
    EXPECT_TRUE(Orders(31).empty());
}

// An amphibian afloat takes nobody aboard; on dry ground it does, as any unit.
TEST_F(GroupTable, AnAmphibianAfloatTakesNobodyAboard) {
    objects::Unit& tank = UnitOf(1);
    map::GameMap& gameMap = map::GameMap::Instance();
    const float half = map::MapInfo::Instance().MapSize * 0.5f;
    math::vec3 water;
    bool found = false;
    // Steps over the map until a cell with water turns up. `found` stands in both loop conditions,
    // so the point stored in the same pass is still the wet one when the loops end.
    for (float x = -half + 4.0f; !found && x < half; x += 8.0f) {
        for (float z = -half + 4.0f; !found && z < half; z += 8.0f) {
            const map::CellPtr cell = gameMap.Paths.GetCell(math::vec3(x, 0.0f, z));
            found = cell && cell->WaterDepth > 0;
            water = math::vec3(x, 0.0f, z);
        }
    }
    ASSERT_TRUE(found) << "the demo map has water";
    // The flag is changed in the unit's description, which other units may share, so the old value
    // is kept and put back below.
    auto& desc = const_cast<objects::UnitDesc&>(tank.GetUnitDesc());
    const bool amphibian = desc.IsAmphibian;
    // Asked before the tank is moved, for the answer on dry ground.
    EXPECT_TRUE(tank.CanTakeSoldier());
    Put(tank, water);
    EXPECT_TRUE(tank.CanTakeVehicle()) << "a unit that is no amphibian takes them anywhere";
    desc.IsAmphibian = true;
    EXPECT_FALSE(tank.CanTakeSoldier());
    EXPECT_FALSE(tank.CanTakeVehicle());
    const std::string message = Run("result = select(2, pcall(function() g:Board(1, 30) end))");
    // Put back ahead of the last check. An ASSERT between the change and this line would leave the
    // test early with the flag still set.
    desc.IsAmphibian = amphibian;
    EXPECT_NE(message.find("Incorrect argument"), std::string::npos) << message;
}

TEST_F(GroupTable, AssignToPlayerSetsTheUnitsMovingBehaviour) {
    Join({30, 31});
    const objects::PlayerPtr red = managers::ObjectManager::Instance().GetPlayer(2);
    // The flag is what the test varies: the same group is assigned while the player is under human
    // control and again when it is not, and the units must stand still the first time and move
    // freely the second.
    red->Flags |= objects::Player::HumanControlled;
    Run("g:AssignToPlayer(2)");
    EXPECT_EQ(group->GetPlayer(), red);
    EXPECT_EQ(UnitOf(30).MovingBehaviour, objects::Unit::StandStill);
    red->Flags &= ~objects::Player::HumanControlled;
    // Assigns by name where the first call used the id, so both ways of naming a player are
    // covered.
    Run("g:AssignToPlayer('Second')");
    EXPECT_EQ(UnitOf(31).MovingBehaviour, objects::Unit::MovingFree);
}

}  // namespace
