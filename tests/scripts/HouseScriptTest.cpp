// The house's script table through the objects' registration hook, on a real Lua state: the
// owner's lists read from scripts, with and without a radius, and fire on a target.

#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <memory>
#include <string>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/GameObjects/world/House.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "GameObjects/ObjectFixture.h"
#include "support/TestGameMap.h"

namespace {

using math::vec3;
using testsupport::Ruin;

// Checks the script functions of the house table against five ruins set along the x axis and two
// players whose lists of visible objects are filled by hand. The fixture registers the table in
// the state of the first ruin; a test then runs chunks there and reads back ids, or looks at the
// orders queued on that ruin. The map and the script interface are set up first, because scripts
// may name an object by its id or its name. The last tests register through a real House and try
// types that have no table.
class HouseTable : public objtest::ObjectWorld {
protected:
    HouseTable() : gameMap(map::GameMap::Instance()) {
        testsupport::BuildTestMap(gameMap);
        scripts::RegisterScriptInterface();
        // The ruin is not a House: the type passed to RegisterScriptTable picks the table, so a
        // simple object with a state of its own is enough.
        house->Lua = std::make_unique<scripts::LuaState>(true);
        EXPECT_TRUE(objects::RegisterScriptTable(objects::TypeHouse, *house, *house->Lua));
        for (const auto& object : {near, far, dying, edge}) {
            gameMap.AddObject(map::MapObjectPtr(object.get()));
        }
        gameMap.FlushAddedObjects();
        // At x = 2 this ruin is the closest one and stands in the owner's list, so its absence
        // from the results can come from the flag but not from the distance.
        dying->Flags |= objects::GameObject::Dying;
        // The lists are deliberately not sorted by distance, so the expected "3,2,5" shows that
        // results keep the list's order.
        owner->VisibleEnemies = {far, near, dying, edge};
        owner->VisibleAircraft = {edge};
        // Differs from the owner's list, which lets a result of "3" prove that the other player's
        // list was read.
        other->VisibleEnemies = {far};
    }
    // The map is a singleton and would keep pointers to these objects beyond the test. The members
    // are still alive while this body runs.
    ~HouseTable() override { gameMap.Clear(); }

    // The ids of the objects the chunk's last expression (a table) holds at 1, 2, ..., as
    // "id,id"; "none" when the call returned nothing.
    std::string Ids(const std::string& call) {
        scripts::LuaState& lua = *house->Lua;
        // Wrapping the call in a table tells no result ("none") from an empty list (""). Ids come
        // from ids_of, keyed by the object's own Lua value, so the caller must fill that table
        // first and an object must be pushed as the same value each time.
        const std::string code = "local r = {" + call + "}\n"
                                 "if select('#', unpack(r)) == 0 then result = 'none' return end\n"
                                 "local ids = {}\n"
                                 "for i, o in ipairs(r[1]) do ids[i] = ids_of[o] end\n"
                                 "result = table.concat(ids, ',')";
        // Widens the text character by character, which is right for plain ASCII chunks.
        lua.DoString(std::wstring(code.begin(), code.end()), L"test");
        lua.GetGlobal("result");
        const std::string text = lua.ToString(-1);
        lua.Pop(1);
        return text;
    }
    // With the house at the origin, x is also the distance to it.
    static objects::Transformation Place(float x) { return objects::Transformation(vec3(x, 0.0f, 0.0f), math::AxisY, 0.0f); }

    map::GameMap& gameMap;
    // Members are built in the order of their declaration, so the players must stay above the
    // ruins that take them as owners.
    objects::PlayerPtr owner = AddPlayer(1, 1, L"owner");
    objects::PlayerPtr other = AddPlayer(2, 2, L"other");
    common::counted_ptr<Ruin> house = Make<Ruin>(objtest::kRuinDesc, 1, owner, Place(0.0f));
    common::counted_ptr<Ruin> near = Make<Ruin>(objtest::kRuinDesc, 2, other, Place(3.0f));
    common::counted_ptr<Ruin> far = Make<Ruin>(objtest::kRuinDesc, 3, other, Place(30.0f));
    common::counted_ptr<Ruin> dying = Make<Ruin>(objtest::kRuinDesc, 4, other, Place(2.0f));
    // Stands exactly at the radius 10 used below, to show that the limit itself is outside.
    common::counted_ptr<Ruin> edge = Make<Ruin>(objtest::kRuinDesc, 5, other, Place(10.0f));
};

TEST_F(HouseTable, ListsAreTheLiveObjectsOfTheNamedPlayerStrictlyInsideTheRadius) {
    scripts::LuaState& lua = *house->Lua;
    lua.CreateTable(0, 5);
    for (const auto& object : {house, near, far, dying, edge}) {
        scripts::PushGameObject(lua, *object);
        lua.PushInteger(object->GetId());
        // Takes the value and the key off the stack and stores them in the table beneath, which is
        // thus on top again for the next round.
        lua_settable(lua.GetState(), -3);
    }
    lua.SetGlobal("ids_of");
    scripts::PushGameObject(lua, *near);
    lua.SetGlobal("enemy");
    struct Case {
        std::string call;
        std::string ids;
    };
    // With radius 10 only 2 (at 3) is inside; 10.001 also takes in 5 (at 10), while 3 (at 30)
    // needs the 100. A nil object stands for the house itself. The number 2.9 is cut to the id 2,
    // and ids or names that match nothing, even one as large as 1e300, give an empty list rather
    // than an error.
    const Case cases[] = {
        {"house.GetEnemyList()", "none"},
        {"house.GetEnemyList(house)", "3,2,5"},
        {"house.GetEnemyList(house, 10)", "2"},
        {"house.GetEnemyList(house, 10.001)", "2,5"},
        {"house.GetEnemyList(nil, 100)", "3,2,5"},
        {"house.GetEnemyPlanes(house)", "5"},
        {"house.GetAllyPlanes(house)", ""},
        // Another object, by itself, its id or its name, reads its own player's list.
        {"house.GetEnemyList(enemy)", "3"},
        {"house.GetEnemyList(2)", "3"},
        {"house.GetEnemyList(2.9)", "3"},
        {"house.GetEnemyList(99)", ""},
        {"house.GetEnemyList(1e300)", ""},
        {"house.GetEnemyList('no such house')", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ids(c.call), c.ids) << c.call;
    }
}

TEST_F(HouseTable, AttackObjectQueuesTheHousesOrderOnlyForARealTarget) {
    scripts::LuaState& lua = *house->Lua;
    scripts::PushGameObject(lua, *near);
    lua.SetGlobal("enemy");
    // An unknown id gives nil and must leave the queue alone; the single entry counted below
    // belongs to the second call.
    lua.DoString(L"missing = house.AttackObject(99) queued = house.AttackObject(enemy)", L"test");
    lua.GetGlobal("missing");
    EXPECT_TRUE(lua.IsNil(-1));
    lua.GetGlobal("queued");
    EXPECT_TRUE(lua.ToBoolean(-1));
    lua.Pop(2);
    ASSERT_EQ(house->OrderQueue.size(), 1u);
    auto* order = dynamic_cast<objects::AttackObjectCommand*>(house->OrderQueue.front().get());
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->Origin, objects::GameObjectCommand::OriginUnitScript);
    EXPECT_EQ(order->Target.get(), near.get());
}

// The house's own RegisterLua reaches its table through the hook.
TEST_F(HouseTable, TheHouseRegistersItsTableInItsOwnState) {
    // The description file has to exist before the house is made from it.
    WriteDesc<objects::HouseDesc>(L"house.dsc", [](objects::HouseDesc& desc) { desc.Garrison = 2; });
    const auto real = Make<objects::House>(L"house.dsc", 9, owner, Place(0.0f));
    real->Lua = std::make_unique<scripts::LuaState>(true);
    // The state is new and has had no table put in by the fixture, so the chunk below finds
    // "house" only if this call registered it.
    real->RegisterLua();
    scripts::LuaState& lua = *real->Lua;
    scripts::PushGameObject(lua, *real);
    lua.SetGlobal("self");
    lua.DoString(L"n = 0 for _, o in ipairs(house.GetEnemyList(self)) do n = n + 1 end", L"test");
    lua.GetGlobal("n");
    // The owner lists four enemies and the dying one is left out, which makes 3.
    EXPECT_EQ(lua.ToNumber(-1), 3.0);
    lua.Pop(1);
}

TEST(ObjectScriptTables, AClassWithoutRegistrarAddsNoTable) {
    scripts::LuaState lua(true);
    // A type without a table is answered with false, not with an error, and leaves the state
    // without the global "house". The null object will do, as there is no registrar to use it.
    EXPECT_FALSE(objects::RegisterScriptTable(objects::TypeTree, *managers::GetNullGameObject(), lua));
    EXPECT_FALSE(objects::RegisterScriptTable(0, *managers::GetNullGameObject(), lua));
    EXPECT_FALSE(objects::RegisterScriptTable(99, *managers::GetNullGameObject(), lua));
    lua.GetGlobal("house");
    EXPECT_TRUE(lua.IsNil(-1));
}

}  // namespace
