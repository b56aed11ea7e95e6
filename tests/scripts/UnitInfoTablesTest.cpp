// The tables group scripts decide on, over the demo mission with the shipped descs: the unit
// information table's lists and entries, and the containers with room for soldiers.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/units/GroupManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/world/House.h"
#include "GameComponents/scripts/GroupTable.h"
#include "GameComponents/scripts/UnitInfoTables.h"
#include "DemoScriptSupport.h"

namespace {

using managers::GroupManager;
using scripts::GroupPtr;

// The entry's keys in a fixed order, each with its value, then the other keys it has.
constexpr char kDescribe[] = R"(
local order = { 'id', 'target_type', 'target_cost', 'ammo', 'fuel', 'unit_type', 'can_move', 'can_turn',
    'can_fire', 'is_connected', 'can_transport', 'can_be_transported', 'cargo_count', 'cargo_capacity',
    'crew_count', 'crew_capacity', 'is_in_trench', 'can_be_crew', 'is_cargo' }
function describe(entry)
    local s = ''
    for _, key in ipairs(order) do
        if entry[key] ~= nil then s = s .. key .. '=' .. tostring(entry[key]) .. ' ' end
    end
    return s .. (#entry.position == 3 and 'position' or 'no position')
end
function ids(list)
    local s = ''
    for i = 1, #list do s = s .. list[i].id .. (list[i].room and (':' .. list[i].room) or '') .. ' ' end
    return s
end
function lists(t)
    local s = ''
    for k = 0, 15 do s = s .. #t[k] .. ' ' end
    return s .. 'count ' .. t.count
end
)";

class UnitInfoTables : public scripttest::DemoScriptTest {
protected:
    UnitInfoTables() : group(GroupManager::Instance().AddGroup(L"g")) {
        group->PushLua(lua);
        lua.SetGlobal("g");
        Run(kDescribe);
    }
    ~UnitInfoTables() override { GroupManager::Instance().Clear(); }

    static objects::Unit& UnitOf(std::int32_t id) {
        auto* unit = dynamic_cast<objects::Unit*>(map::GameMap::Instance().ObjectIndex.Find(id).get());
        EXPECT_NE(unit, nullptr) << id;
        return *unit;
    }
    // The table of the objects as the global `t`.
    void Push(const std::vector<objects::GameObjectPtr>& objects) {
        EXPECT_EQ(scripts::PushUnitInfoTable(lua, objects), 1);
        lua.SetGlobal("t");
    }

    GroupPtr group;
};

// Sets a field of a shared desc for the test's time.
template <class T>
class DescField {
public:
    DescField(T& field, T value) : m_field(field), m_old(field) { field = value; }
    ~DescField() { m_field = m_old; }
    DescField(const DescField&) = delete;
    DescField& operator=(const DescField&) = delete;

private:
    T& m_field;
    T m_old;
};

TEST_F(UnitInfoTables, AnEmptySequenceGivesSixteenEmptyLists) {
    Push({});
    EXPECT_EQ(Run("result = lists(t)"), "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 count 0");
    EXPECT_EQ(Run("local n = 0 for _ in pairs(t) do n = n + 1 end result = n"), "17");
}

// Tanks by target type in the given order; a value outside the enumeration goes to list 0.
TEST_F(UnitInfoTables, EntriesGoToTheirTargetTypesListInOrder) {
    objects::GameObjectDesc& riflemen = *UnitOf(30).Desc;
    const DescField<std::int32_t> odd(riflemen.TargetType, 20);
    Push({objects::GameObjectPtr(&UnitOf(4)), objects::GameObjectPtr(&UnitOf(30)), objects::GameObjectPtr(&UnitOf(1))});
    EXPECT_EQ(Run("result = lists(t)"), "1 0 2 0 0 0 0 0 0 0 0 0 0 0 0 0 count 3");
    EXPECT_EQ(Run("result = ids(t[2]) .. '/' .. ids(t[0]) .. t[0][1].target_type"), "4 1 /30 20");
}

TEST_F(UnitInfoTables, AnEntryHoldsTheKeysItsObjectHas) {
    objects::Unit& tank = UnitOf(1);
    const DescField<std::int32_t> ammo(tank.Desc->Ammo, 30);
    tank.Ammo = 7;
    tank.Fuel = 150.0f;
    objects::GameObjectPtr rider = tank.Crew.GetAt(0);
    Push({objects::GameObjectPtr(&tank), rider, objects::GameObjectPtr(&UnitOf(30))});
    EXPECT_EQ(Run("result = describe(t[2][1])"),
              "id=1 target_type=2 target_cost=" + std::to_string(tank.Desc->TargetCost) +
                  " ammo=23 fuel=50 unit_type=Light tank can_move=true can_turn=true can_fire=true is_connected=false "
                  "can_transport=false can_be_transported=false cargo_count=0 cargo_capacity=0 crew_count=2 crew_capacity=2 "
                  "is_cargo=false position");
    // The crew member rides: none of the unit's keys, but it may serve as crew.
    EXPECT_EQ(Run("result = describe(t[5][1])"),
              "id=" + std::to_string(rider->Id) + " target_type=5 target_cost=" + std::to_string(rider->Desc->TargetCost) +
                  " ammo=0 fuel=0 can_be_crew=true is_cargo=true position");
    EXPECT_EQ(Run("result = t[5][2].unit_type .. ' ' .. tostring(t[5][2].is_in_trench)"), "Infantry nil");
}

// The group's player's own and nobody's containers with room; a neutral one only while unmanned.
TEST_F(UnitInfoTables, ContainersWithRoomForTheGroupsPlayer) {
    const objects::PlayerPtr first = managers::ObjectManager::Instance().GetPlayer(1);
    const objects::PlayerPtr second = managers::ObjectManager::Instance().GetPlayer(2);
    group->AssignPlayer(first);
    const math::vec3 at = PointInZone(L"Zone_Unload_North");
    const auto manned = [](const objects::GameObjectPtr& gun) {
        objects::Cargo& crew = dynamic_cast<objects::Unit&>(*gun).Crew;
        crew.RemoveLast(std::max(crew.GetCount() - 1, 0));
        crew.SetCapacity(2);
        return gun;
    };
    // Not listed: the gun of nobody's is manned, the house is another player's.
    manned(Place(L"Units/Guns/gun_field.dsc", at + math::vec3(4.0f, 0.0f, 0.0f), managers::GetNullPlayer()));
    const objects::GameObjectPtr ownGun = manned(Place(L"Units/Guns/gun_field.dsc", at + math::vec3(-4.0f, 0.0f, 0.0f), first));
    Place(L"Objects/Buildings/house_small.dsc", at + math::vec3(0.0f, 0.0f, 8.0f), second);
    const objects::GameObjectPtr emptyHouse = Place(L"Objects/Buildings/house_small.dsc", at + math::vec3(0.0f, 0.0f, -8.0f),
                                                    managers::GetNullPlayer());
    const std::int32_t room = dynamic_cast<objects::House&>(*emptyHouse).GetGarrison().GetFreePlaces();
    ASSERT_GT(room, 0);

    // Only what was placed here lies within the radius.
    const std::string wide = Run("local c = g:GetContainerList({x, 0, z}, 12, true) "
                                 "result = ids(c.gun) .. '|' .. ids(c.mech) .. '|' .. ids(c.other) .. '|' .. c.count");
    EXPECT_EQ(wide, std::to_string(ownGun->Id) + ":1 ||" + std::to_string(emptyHouse->Id) + ":" + std::to_string(room) + " |2");
    const std::string narrow = Run("local c = g:GetContainerList({x, 0, z}, 12) result = ids(c.other) .. '|' .. c.count");
    EXPECT_EQ(narrow, "|1");
    EXPECT_EQ(Run("result = GetObjectId(g:GetContainerList({x, 0, z}, 12).gun[1].object)"), std::to_string(ownGun->Id));
}

}  // namespace
