// "Spawn" on real Lua states over the demo map with the shipped descs: the table's checks, the
// placement (exact, facing the destination, scattered onto a free spot), the connected gun or
// rail car, the passenger cargo with its limits, the orders, and the order of the ids.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/GroupManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/UnitDesc.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/scripts/Spawn.h"
#include "DemoScriptSupport.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using objects::GameObject;
using objects::GameObjectPtr;
using objects::Unit;

// The scatter test needs both: the house blocks a spot, the mine does not.
constexpr wchar_t kHouse[] = L"Objects/Buildings/house_small.dsc";
constexpr wchar_t kMine[] = L"Objects/Mines/mine_at.dsc";

// Gives six decimals, so whole coordinates such as 60 and -20 reach Lua exactly and a ground
// height is rounded to a millionth.
std::string Text(float value) { return std::to_string(value); }

// The key of the command entry that queues the order.
std::string EntryOf(const objects::GameObjectCommand& order) {
    using namespace objects;
    // The first matching cast wins and a cast also accepts derived classes, so a class derived
    // from another in this list has to be tested before its base.
    if (dynamic_cast<const ChangeDislocationCommand*>(&order) != nullptr) return "dislocation";
    if (dynamic_cast<const AssaultCommand*>(&order) != nullptr) return "assault";
    if (dynamic_cast<const UnloadAllCommand*>(&order) != nullptr) return "unload";
    if (dynamic_cast<const UnloadAllScriptCommand*>(&order) != nullptr) return "unload_all";
    if (dynamic_cast<const UnloadToCommand*>(&order) != nullptr) return "unload_to";
    if (dynamic_cast<const ConnectCommand*>(&order) != nullptr) return "disconnect";
    if (dynamic_cast<const DieCommand*>(&order) != nullptr) return "die";
    if (dynamic_cast<const DisappearCommand*>(&order) != nullptr) return "disappear";
    if (dynamic_cast<const SetEventCommand*>(&order) != nullptr) return "set_event";
    // An unlisted order shows up as "?" in the compared list, so the test fails with a readable
    // difference.
    return "?";
}

// Changes a field of a shipped desc for one test and puts it back after.
template <class T>
class DescChange {
public:
    // The name has to be that of a unit's desc, otherwise the cast gives null and the next line
    // reads through it. Only a raw pointer is kept, so the registry must hold the desc for as long
    // as the change lasts.
    DescChange(const wchar_t* name, T objects::UnitDesc::*field, T value)
        : m_desc(dynamic_cast<objects::UnitDesc*>(descs::GetDesc(name).get())), m_field(field) {
        // The old value is saved before the new one goes in. Several changes in one scope are
        // undone in reverse order, so even two on the same field would end at the first value.
        m_old = m_desc->*m_field;
        m_desc->*m_field = value;
    }
    // Also runs when a failed ASSERT returns early, so a changed desc does not reach the next
    // test.
    ~DescChange() { m_desc->*m_field = m_old; }

private:
    objects::UnitDesc* m_desc;
    T objects::UnitDesc::*m_field;
    T m_old;
};

// Fixture for the Lua function of the same name. A test passes a Spawn call as text, gets the
// object back through its id, and then checks the C++ side: ids, placement, passengers and orders.
class Spawn : public scripttest::DemoScriptTest {
protected:
    // Sets a known seed, and the same open spot as `at` for C++ and as the global `p` for Lua.
    Spawn() {
        math::RandomNG::Synchronous().SetSeed(7);
        // Open ground of the demo map, away from the listed objects.
        at = Ground(60.0f, -20.0f);
        SetPosition("p", at);
    }
    // The group manager is a singleton, so a group added by one test would still be known in the
    // next.
    ~Spawn() override { managers::GroupManager::Instance().Clear(); }

    // The height is written straight into the point, whose x and z say where to look.
    math::vec3 Ground(float x, float z) {
        math::vec3 point(x, 0.0f, z);
        map::GameMap::Instance().GetGroundHeight(point, point.y);
        return point;
    }
    void SetPosition(const char* global, const math::vec3& p) {
        Run(std::string(global) + " = {" + Text(p.x) + ", " + Text(p.y) + ", " + Text(p.z) + "}");
    }
    // Runs `call` (an expression of Spawn) and keeps its id as the global `id`.
    GameObjectPtr Spawned(const std::string& call) {
        // Spawn returns an id and a handle, and both must name the same object. EXPECT is needed
        // because ASSERT returns without a value and cannot stand in a function that has to return
        // one.
        EXPECT_EQ(Run("id, handle = " + call + " result = tostring(id == GetObjectId(handle))"), "true")
            << call << " " << (luatest::Alerts().empty() ? "" : luatest::Alerts().front());
        // A spawned object waits in the map's list of additions until this flush, and the tests
        // look objects up right after.
        map::GameMap::Instance().FlushAddedObjects();
        lua.GetGlobal("id");
        const std::int32_t spawned = static_cast<std::int32_t>(lua.ToInteger(-1));
        lua.Pop(1);
        // An id that belongs to no object gives an empty pointer, so the tests assert the result
        // before using it.
        objects::GameObject* object = managers::ObjectManager::FindIndexedObject(spawned);
        return object != nullptr ? GameObjectPtr(object) : GameObjectPtr();
    }
    // The last id given out: the next object made gets this number plus one. Comparing it before
    // and after a call shows how many objects were made, even those already gone.
    static std::int32_t Oids() { return managers::ObjectManager::Instance().OIDs; }
    // The cast is to a reference, so an object that is no unit throws std::bad_cast.
    static Unit& AsUnit(const GameObjectPtr& object) { return dynamic_cast<Unit&>(*object); }
    // Keeps the order in which the passengers were loaded, which the id checks rely on.
    static std::vector<std::int32_t> PassengerIds(const Unit& unit) {
        std::vector<std::int32_t> ids;
        for (const GameObjectPtr& member : unit.Passengers.Members) {
            ids.push_back(member->Id);
        }
        return ids;
    }

    // Set by the constructor; the expected placements and distances are measured from here.
    math::vec3 at;
};

// The arguments are checked before anything is made, so a refused call leaves the id counter
// alone.
TEST_F(Spawn, TablesThatNameNoObjectOrPlaceAreRefusedWithoutTakingAnId) {
    const std::int32_t before = Oids();
    // Each string is pasted right after "pcall(Spawn", hence the leading comma; the empty one
    // calls Spawn with no argument. Besides missing or mistyped fields there are NaN, infinities
    // and 1e300, which is finite as a double but too large for a float.
    for (const char* arguments : {
             "", ", 5", ", {position = p}", ", {desc = '', position = p}", ", {desc = 7, position = p}",
             ", {desc = 'Units/Vehicles/truck.dsc'}", ", {desc = 'Units/Vehicles/truck.dsc', position = {1, 'a', 3}}",
             ", {desc = 'Units/Vehicles/truck.dsc', position = {0/0, 0, 0}}",
             ", {desc = 'Units/Vehicles/truck.dsc', position = p, radius = 0/0}",
             ", {desc = 'Units/Vehicles/truck.dsc', position = p, radius = 1e300}",
             ", {desc = 'Units/Vehicles/truck.dsc', position = p, destination = {0, 0, 1e300}}",
             ", {desc = 'Units/Vehicles/truck.dsc', position = p, angle = 1/0}",
             ", {desc = 'Units/Vehicles/truck.dsc', position = p, destination = {-1/0, 0, 0}}",
         }) {
        // select(2, ...) drops pcall's success flag and keeps the message.
        EXPECT_EQ(Run(std::string("result = select(2, pcall(Spawn") + arguments + "))"), "Incorrect argument")
            << arguments;
    }
    EXPECT_EQ(Oids(), before);
    // A desc the registry does not know fails in the object manager, under the function's name.
    EXPECT_EQ(Run("result = select('#', Spawn({desc = 'Units/none.dsc', position = p}))"), "0");
    ASSERT_FALSE(luatest::Alerts().empty());
    EXPECT_EQ(luatest::Alerts().back().rfind("Spawn: ", 0), 0u) << luatest::Alerts().back();
}

TEST_F(Spawn, AnObjectThatIsNoUnitIgnoresWhatOnlyUnitsTake) {
    // The group really exists, so the house stays out of it because it is no unit and not because
    // the name is unknown.
    managers::GroupManager::Instance().AddGroup(L"g");
    const std::int32_t first = Oids() + 1;
    const GameObjectPtr house = Spawned(
        "Spawn({desc = 'Objects/Buildings/house_small.dsc', position = p, destination = {0, 0, 0}, group = 'g', "
        "player = 2, connected = 'Units/Guns/gun_field.dsc', cargo = {{desc = 'Units/Infantry/rifleman.dsc'}}, "
        "commands = {{die = true}}})");
    ASSERT_TRUE(house);
    // The house takes the next id and is also the last object made: neither the gun nor the
    // rifleman used up a number.
    EXPECT_EQ(house->Id, first);
    EXPECT_EQ(Oids(), first);
    // The player = 2 of the table is not taken over, and below neither the destination nor the die
    // command becomes an order.
    EXPECT_EQ(house->PlayerId, 0);
    EXPECT_TRUE(house->OrderQueue.empty());
    EXPECT_EQ(map::GameMap::Instance().GetObject(first).get(), house.get());
}

// A destination overrides the angle as long as it gives a direction on the ground.
TEST_F(Spawn, TheHeadingFacesTheDestinationElseTakesTheAngle) {
    struct Case {
        const char* extra;
        float heading;
    };
    // A point 50 further along x gives heading 0 although angle = 1 is set as well, and 50 further
    // along z gives minus a quarter turn. A destination straight above differs only in height and
    // has no direction, so angle 0.5 is used; with neither field the heading is 0.
    for (const Case& c : {Case{"angle = 1", 1.0f}, Case{"destination = {p[1] + 50, p[2], p[3]}, angle = 1", 0.0f},
                          Case{"destination = {p[1], p[2], p[3] + 50}", -math::HalfPi},
                          Case{"destination = {p[1], p[2] + 9, p[3]}, angle = 0.5", 0.5f}, Case{"", 0.0f}}) {
        // A radius of 0 turns the scatter off, so the truck must stand exactly at `p`.
        const GameObjectPtr truck =
            Spawned(std::string("Spawn({desc = 'Units/Vehicles/truck.dsc', position = p, radius = 0, ") + c.extra + "})");
        ASSERT_TRUE(truck) << c.extra;
        const objects::Transformation& placement = truck->NextState().Transformation;
        EXPECT_NEAR(placement.Angle, c.heading, 1e-6f) << c.extra;
        EXPECT_FLOAT_EQ(placement.GetPosition().x, at.x) << c.extra;
        EXPECT_FLOAT_EQ(placement.GetPosition().z, at.z) << c.extra;
        // The truck is taken off the map before the next row, as every row spawns at the same
        // point; the removal takes effect with the flush.
        truck->Detach();
        map::GameMap::Instance().RemoveObject(map::MapObjectPtr(truck.get()));
        map::GameMap::Instance().FlushRemovedObjects();
    }
}

// Covers both ends of the search: a radius in which no spot is free, and one with plenty of room.
TEST_F(Spawn, AScatterFindsAFreeSpotOrGivesUpAfterFiveCandidates) {
    const GameObjectPtr house = Place(kHouse, at, mission.Players[0]);
    const GameObjectPtr mine = Place(kMine, at + math::vec3(6.0f, 0.0f, 0.0f), mission.Players[0]);
    map::ObjectSet solid;
    // The fourth component is the radius. The mine lies 6 metres off, inside the 8 metre sphere,
    // so its absence from the set shows that it is not solid.
    map::GameMap::Instance().CollectSolidObjectsInSphere(math::vec4(at, 8.0f), solid);
    ASSERT_EQ(solid.Size(), 1u) << "the mine stands in nothing's way";
    EXPECT_EQ(solid.begin()->get(), house.get());

    // Every spot within a metre of the house's middle is inside the house.
    math::RandomNG expected = math::RandomNG::Synchronous();
    const std::int32_t before = Oids();
    EXPECT_EQ(Run("result = select('#', Spawn({desc = 'Units/Vehicles/truck.dsc', position = p, radius = 1}))"), "0");
    // The spot is searched before the object is made, so giving up costs no id.
    EXPECT_EQ(Oids(), before);
    // Five candidates at two draws each make ten.
    for (int i = 0; i < 10; ++i) {
        expected.Next(32767);
    }
    EXPECT_EQ(math::RandomNG::Synchronous().GetSeed(), expected.GetSeed());

    // Within 60 metres a spot is free: the truck stands clear of the house.
    const GameObjectPtr truck = Spawned("Spawn({desc = 'Units/Vehicles/truck.dsc', position = p, radius = 60})");
    ASSERT_TRUE(truck);
    // Takes the truck from its own space to the world and on into the house's space, where the
    // house's box lies along the axes and only the truck's is turned.
    const math::mat4x4 local = truck->NextState().Transformation.Matrix * house->CurrentState().Transformation.Inverse;
    EXPECT_FALSE(house->GetLocalBounds().IntersectsOrientedBox(truck->GetLocalBounds(), local));
    EXPECT_LE(math::Distance(truck->NextState().Transformation.GetPosition(), at), 60.0f);
}

// Ids are given in a fixed order: the carrier, its crew, then the connected unit. The checks use
// this to tell a gun never made from one made and released.
TEST_F(Spawn, OnlyATowableGunIsHitchedAndOnlyARailCarCoupled) {
    // A tank tows nothing: no id goes to its "connected".
    std::int32_t before = Oids();
    Spawned("Spawn({desc = 'Units/Tanks/tank_light.dsc', position = p, connected = 'Units/Guns/gun_field.dsc'})");
    const std::int32_t tankIds = Oids() - before;
    before = Oids();
    // The same tank without a gun is the yardstick: both calls must use the same number of ids.
    Spawned("Spawn({desc = 'Units/Tanks/tank_light.dsc', position = {p[1] + 20, p[2], p[3]}})");
    EXPECT_EQ(Oids() - before, tankIds);

    // The towable gun: hitched, its crew riding in the truck, its state from the table.
    before = Oids();
    GameObjectPtr truck = Spawned(
        "Spawn({desc = 'Units/Vehicles/truck.dsc', position = {p[1] + 40, p[2], p[3]}, player = 2, "
        "connected = {desc = 'Units/Guns/gun_field.dsc', health = 50, selectable = false}})");
    ASSERT_TRUE(truck);
    Unit& tower = AsUnit(truck);
    ASSERT_TRUE(tower.Child);
    const Unit& gun = *tower.Child;
    // With truck 2001 and a crew of two, 2002 and 2003 go to the crew and the gun gets 2004.
    EXPECT_EQ(gun.Id, truck->Id + 1 + tower.Crew.GetCount());
    // The table's health is a percentage: 50 means half of the gun's maximum.
    EXPECT_FLOAT_EQ(gun.Health, gun.GetMaxHealth() * 0.5f);
    EXPECT_EQ(gun.Flags2 & GameObject::Alive, 0u);
    // The gun's own table names no player, so it takes the truck's.
    EXPECT_EQ(gun.PlayerId, 2);
    EXPECT_EQ(gun.Crew.GetCount(), 0);
    EXPECT_GT(tower.Passengers.GetCount(), 0);
    EXPECT_EQ(map::GameMap::Instance().GetObject(gun.Id).get(), &gun);

    // A gun that cannot be towed: made, so its id is gone, and released at once.
    {
        // A locator of -1 makes the gun impossible to tow. The block ends the change right after
        // the call, so the desc is back to normal for the rest of the test.
        const DescChange<std::int32_t> fixed(L"Units/Guns/gun_field.dsc", &objects::UnitDesc::ConnectorLocator, -1);
        truck = Spawned("Spawn({desc = 'Units/Vehicles/truck.dsc', position = {p[1] + 60, p[2], p[3]}, "
                        "connected = 'Units/Guns/gun_field.dsc', cargo = {{desc = 'Units/Infantry/rifleman.dsc'}}})");
    }
    ASSERT_TRUE(truck);
    const Unit& alone = AsUnit(truck);
    EXPECT_FALSE(alone.Child);
    // The number the gun had, worked out from the layout above, as no object is left to ask.
    const std::int32_t gunId = truck->Id + 1 + alone.Crew.GetCount();
    EXPECT_EQ(managers::ObjectManager::FindIndexedObject(gunId), nullptr);
    ASSERT_EQ(alone.Passengers.GetCount(), 1);
    // The rifleman was made after the gun and his id lies above it: the released number is not
    // handed out again.
    EXPECT_GT(alone.Passengers.Members[0]->Id, gunId);

    // A locomotive that tows couples a rail car behind it.
    const DescChange<std::int32_t> towing(L"Units/Trains/locomotive.dsc", &objects::UnitDesc::ConnectorLocator, 0);
    SetPosition("rail", Ground(-360.0f, 304.0f));
    const GameObjectPtr locomotive = Spawned(
        "Spawn({desc = 'Units/Trains/locomotive.dsc', position = rail, angle = -0.0997, connected = 'Units/Trains/wagon.dsc'})");
    ASSERT_TRUE(locomotive);
    ASSERT_TRUE(AsUnit(locomotive).Child);
    EXPECT_EQ(AsUnit(locomotive).Child->Id, locomotive->Id + 1 + AsUnit(locomotive).Crew.GetCount());
    // The coupling has to hold in both directions, child to parent and parent to child.
    EXPECT_EQ(AsUnit(locomotive).Child->Parent.get(), &AsUnit(locomotive));
}

// Entries are loaded in order until the places run out or an entry is no table; a carrier's own
// cargo is finished before the entry after it.
TEST_F(Spawn, CargoFillsFreePlacesDepthFirstAndStopsWhereItMust) {
    // Four places: the second entry's five riflemen find three; a string ends the list.
    GameObjectPtr truck = Spawned(
        "Spawn({desc = 'Units/Vehicles/truck.dsc', position = p, cargo = {{desc = 'Units/Infantry/rifleman.dsc', "
        "health = 40}, {desc = 'Units/Infantry/rifleman.dsc', num = 5}}})");
    ASSERT_TRUE(truck);
    // One from the first entry and three of the five from the second fill the four places.
    ASSERT_EQ(AsUnit(truck).Passengers.GetCount(), 4);
    const GameObject& wounded = *AsUnit(truck).Passengers.Members[0];
    EXPECT_FLOAT_EQ(wounded.Health, wounded.GetMaxHealth() * 0.4f);
    // The string stands between two good entries: the first rifleman gets in, and the one after
    // the string is never reached.
    truck = Spawned(
        "Spawn({desc = 'Units/Vehicles/truck.dsc', position = {p[1] + 20, p[2], p[3]}, cargo = {{desc = "
        "'Units/Infantry/rifleman.dsc'}, 'x', {desc = 'Units/Infantry/rifleman.dsc'}}})");
    ASSERT_TRUE(truck);
    EXPECT_EQ(AsUnit(truck).Passengers.GetCount(), 1);
    // A count beyond the integers saturates: the places stop it.
    truck = Spawned(
        "Spawn({desc = 'Units/Vehicles/truck.dsc', position = {p[1] + 60, p[2], p[3]}, cargo = {{desc = "
        "'Units/Infantry/rifleman.dsc', num = 1e12}}})");
    ASSERT_TRUE(truck);
    EXPECT_EQ(AsUnit(truck).Passengers.GetCount(), 4);

    // A truck aboard with its own rifleman comes before the next entry, every id in turn.
    truck = Spawned(
        "Spawn({desc = 'Units/Vehicles/truck.dsc', position = {p[1] + 40, p[2], p[3]}, cargo = {player = 2, "
        "{desc = 'Units/Vehicles/truck.dsc', cargo = {{desc = 'Units/Infantry/rifleman.dsc'}}}, "
        "{desc = 'Units/Infantry/rifleman.dsc'}}})");
    ASSERT_TRUE(truck);
    // With a crew of two in each truck: the outer truck is t, its crew t+1 and t+2, the inner
    // truck t+3, its crew t+4 and t+5, the inner rifleman t+6 and the outer one t+7. The formulas
    // below give the same numbers for another crew size.
    const std::int32_t t = truck->Id;
    const std::int32_t crew = AsUnit(truck).Crew.GetCount();
    ASSERT_EQ(PassengerIds(AsUnit(truck)), (std::vector<std::int32_t>{t + 1 + crew, t + 3 + 2 * crew}));
    const Unit& inner = AsUnit(AsUnit(truck).Passengers.Members[0]);
    EXPECT_EQ(PassengerIds(inner), (std::vector<std::int32_t>{t + 2 + 2 * crew}));
    EXPECT_EQ(inner.PlayerId, 2);
    // The outer rifleman was the last object made, so no id was spent on anything unseen.
    EXPECT_EQ(Oids(), t + 3 + 2 * crew);
}

TEST_F(Spawn, ACargoThatHoldsItselfStopsAtTheDepthLimitWithOneLine) {
    // Declared before the log capture, so it is destroyed after it and the folder outlives the log
    // file inside.
    testsupport::TempDir dir;
    testsupport::LogCapture log(dir / "log.txt");
    Run("local entry = {desc = 'Units/Vehicles/truck.dsc'} entry.cargo = {entry, entry}");
    // The table is its own cargo, so without a limit the loading would not end.
    Run("entry = {desc = 'Units/Vehicles/truck.dsc'} entry.cargo = {entry}");
    const GameObjectPtr truck = Spawned("Spawn({desc = 'Units/Vehicles/truck.dsc', position = p, cargo = {entry}})");
    ASSERT_TRUE(truck);
    int depth = 0;
    // Goes down through the first passenger of each truck and counts the carriers that hold
    // somebody; the innermost truck is empty and ends the loop.
    for (const Unit* carrier = &AsUnit(truck); carrier->Passengers.GetCount() > 0; ++depth) {
        carrier = &AsUnit(carrier->Passengers.Members[0]);
    }
    EXPECT_EQ(depth, scripts::MaxCargoDepth);
    const std::string text = log.Contents();
    const std::string line = "Spawn: cargo nested deeper than 8 carriers left out";
    const std::size_t found = text.find(line);
    ASSERT_NE(found, std::string::npos) << text;
    // Searches again from one character past the first hit: the line may appear only once.
    EXPECT_EQ(text.find(line, found + 1), std::string::npos);
}

TEST_F(Spawn, ACarrierThatTakesNoSoldiersHereGetsNone) {
    // An amphibian truck, floating at its hitch.
    const DescChange<bool> amphibian(L"Units/Vehicles/truck.dsc", &objects::UnitDesc::IsAmphibian, true);
    const DescChange<std::int32_t> waterline(L"Units/Vehicles/truck.dsc", &objects::UnitDesc::WaterlineLocator, 10);
    // The river's middle, upstream of the bridge.
    SetPosition("river", Ground(-250.0f, 300.0f));
    const std::int32_t before = Oids();
    const GameObjectPtr truck = Spawned(
        "Spawn({desc = 'Units/Vehicles/truck.dsc', position = river, cargo = {{desc = 'Units/Infantry/rifleman.dsc', num = 2}}})");
    ASSERT_TRUE(truck);
    // Checks the premise first, since zero passengers would prove nothing if the truck could have
    // taken them.
    ASSERT_FALSE(truck->CanTakeSoldier()) << "the truck stands in water";
    EXPECT_EQ(AsUnit(truck).Passengers.GetCount(), 0);
    // Only the truck and its crew took ids: the two riflemen were not made and then thrown away,
    // they were never made.
    EXPECT_EQ(Oids(), before + 1 + AsUnit(truck).Crew.GetCount());
}

// Of the fifteen command entries five are skipped without stopping the list: the number 5, the
// dislocation 'x', the unknown "fly", and the events named '' and 7. The ten others and the move
// to the destination make eleven orders.
TEST_F(Spawn, OrdersFollowTheMoveToTheDestinationInEntryOrder) {
    Run("data = {x = 1}");
    const GameObjectPtr truck = Spawned(
        "Spawn({desc = 'Units/Vehicles/truck.dsc', position = p, destination = {p[1] + 30, p[2], p[3]}, commands = {"
        "{unload = true}, 5, {dislocation = {1, 2, 3}}, {dislocation = 'x'}, {fly = true}, {set_event = {name = ''}}, "
        "{set_event = {name = 7}}, {set_event = {name = 'Plain'}}, {set_event = {name = 'Data', data = data}}, "
        "{unload_to = {4, 5, 6}}, {assault = {7, 8, 9}}, {unload_all = 1}, {disconnect = 1}, {disappear = 1}, {die = 1}}})");
    ASSERT_TRUE(truck);
    // Changes the script's table after the spawn, to show further down that the event's data was
    // copied and not shared.
    Run("data.x = 2");
    std::vector<std::string> entries;
    for (const objects::GameObjectCommandPtr& order : truck->OrderQueue) {
        entries.push_back(EntryOf(*order));
        EXPECT_EQ(order->Origin, objects::GameObjectCommand::OriginUnitScript);
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"dislocation", "unload", "dislocation", "set_event", "set_event",
                                                 "unload_to", "assault", "unload_all", "disconnect", "disappear",
                                                 "die"}));
    // The events sit at 3 and 4, behind the move, the unload and the second dislocation, so the
    // queue must reach that far before it is indexed.
    ASSERT_GE(truck->OrderQueue.size(), 5u);
    auto* plain = dynamic_cast<objects::SetEventCommand*>(truck->OrderQueue[3].get());
    auto* data = dynamic_cast<objects::SetEventCommand*>(truck->OrderQueue[4].get());
    ASSERT_TRUE(plain && data);
    // The orders are run by hand, so the events fire without the truck working through its queue.
    plain->Execute(*truck);
    data->Execute(*truck);
    managers::EventManager& events = managers::EventManager::Instance();
    ASSERT_TRUE(events.GetEvent(L"Plain"));
    lua.SetTop(0);
    events.GetEvent(L"Plain")->Data.Push(lua);
    // An event given no data carries the value true.
    EXPECT_TRUE(lua.IsBoolean(-1) && lua.ToBoolean(-1));
    lua.SetTop(0);
    events.GetEvent(L"Data")->Data.Push(lua);
    lua.SetGlobal("stored");
    // Still 1 although the script has set data.x to 2 since, so the values were taken when the
    // order was made.
    EXPECT_EQ(Run("result = stored.x"), "1");
}

TEST_F(Spawn, AGroupGivesItsPlayerAndAnUnknownGroupLeavesThePlayer) {
    const scripts::GroupPtr group = managers::GroupManager::Instance().AddGroup(L"g");
    // This player's id is 2, so the group's player can be told from the player = 1 in the call.
    group->AssignPlayer(mission.Players[1]);
    GameObjectPtr truck = Spawned("Spawn({desc = 'Units/Vehicles/truck.dsc', position = p, group = 'g', player = 1})");
    ASSERT_TRUE(truck);
    EXPECT_EQ(AsUnit(truck).GetGroup(), group);
    EXPECT_EQ(truck->PlayerId, 2);
    // An unknown name is no error: the truck is made without a group and keeps the player of its
    // table.
    truck = Spawned("Spawn({desc = 'Units/Vehicles/truck.dsc', position = {p[1] + 20, p[2], p[3]}, group = 'none', "
                    "player = 1})");
    ASSERT_TRUE(truck);
    EXPECT_FALSE(AsUnit(truck).GetGroup());
    EXPECT_EQ(truck->PlayerId, 1);
    // A group of the wrong type raises an error with a text of its own, unlike a name that is just
    // not found.
    EXPECT_EQ(Run("result = select(2, pcall(Spawn, {desc = 'Units/Vehicles/truck.dsc', position = p, group = {}}))"),
              "incorrect object");
}

// The same call on a fresh map twice: the same ids, places and draws.
TEST_F(Spawn, TheIdsAndDrawsAreTheSameOnEveryRun) {
    const auto run = [this] {
        // Seed and id counter are both set back; otherwise the second run would draw other numbers
        // and its ids would go on from the first.
        math::RandomNG::Synchronous().SetSeed(11);
        managers::ObjectManager::Instance().OIDs = 2000;
        const GameObjectPtr truck = Spawned(
            "Spawn({desc = 'Units/Vehicles/truck.dsc', position = p, radius = 30, connected = "
            "'Units/Guns/gun_field.dsc', cargo = {{desc = 'Units/Vehicles/truck.dsc', cargo = {{desc = "
            "'Units/Infantry/rifleman.dsc'}}}}})");
        // Ids, place and generator state all go into one vector of integers, so a single
        // comparison covers the run.
        std::vector<std::int32_t> ids{truck->Id, AsUnit(truck).Child->Id};
        for (const GameObjectPtr& member : AsUnit(truck).Passengers.Members) {
            ids.push_back(member->Id);
        }
        const math::vec3 position = truck->NextState().Transformation.GetPosition();
        // Rounded to thousandths, to fit among the integers.
        ids.push_back(static_cast<std::int32_t>(std::lround(position.x * 1000.0f)));
        ids.push_back(static_cast<std::int32_t>(std::lround(position.z * 1000.0f)));
        // The seed at the end is equal only if both runs left the generator in the same state.
        ids.push_back(math::RandomNG::Synchronous().GetSeed());
        // The list holds its own references to truck and gun, so the gun is still reachable after
        // the truck has been detached. Both leave the map so that the second run finds the same
        // free ground.
        for (const GameObjectPtr& object : {truck, GameObjectPtr(AsUnit(truck).Child.get())}) {
            object->Detach();
            map::GameMap::Instance().RemoveObject(map::MapObjectPtr(object.get()));
        }
        map::GameMap::Instance().FlushRemovedObjects();
        return ids;
    };
    const std::vector<std::int32_t> first = run();
    // The spawned truck, its gun, the gun's crew riding in the truck, then the cargo's truck.
    EXPECT_EQ(first[0], 2001);
    // The two crew members of the truck take 2002 and 2003, which leaves 2004 for the gun.
    EXPECT_EQ(first[1], 2001 + 3);
    EXPECT_EQ(first, run());
}

}  // namespace
