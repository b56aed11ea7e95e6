// The unit information table of 500 units (tanks with their crews, trucks, field guns and
// riflemen, every fifth soldier riding): scripts::PushUnitInfoTable against the same table
// built in one tight function of the raw Lua API that knows every object is a unit, with the
// tables presized and the list counters outside Lua. Target: at most 1.5x the baseline's time;
// the ratio is printed after the runs.

#include <benchmark/benchmark.h>
#include <lua5.1/lua.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/descs/SoldierDesc.h"
#include "GameComponents/scripts/UnitInfoTables.h"
#include "Ratios.h"
#include "support/DemoMission.h"

namespace {

constexpr int kUnits = 500;
// Picked by i % 5, so the rifleman's two entries make 200 of the 500 units riflemen, with 100 of
// each other kind.
const wchar_t* const kDescs[] = {L"Units/Tanks/tank_light.dsc", L"Units/Vehicles/truck.dsc", L"Units/Guns/gun_field.dsc",
                                 L"Units/Infantry/rifleman.dsc", L"Units/Infantry/rifleman.dsc"};

struct World {
    World() : mission(L"") {
        managers::RegisterObjectClasses();
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        // Each pass adds one unit, so i runs from 0 to 499.
        for (int i = 0; units.size() < kUnits; ++i) {
            // Rows of 100, 4 apart both ways: unit 250 is in column 50 of row 2, at x = 0, z =
            // -92.
            const math::vec3 at(-200.0f + 4.0f * static_cast<float>(i % 100), 6.0f, -100.0f + 4.0f * static_cast<float>(i / 100));
            const objects::GameObjectPtr object = manager.CreateObject(kDescs[i % 5], mission.Players[i % 2],
                                                                       objects::Transformation(at, math::AxisY, 0.0f));
            object->Activate();
            // i = 3, 28, 53 and so on all pick a rifleman, 20 in all. Only the flag is set, no
            // vehicle takes them aboard, and it is what makes BuildTable write their shorter
            // table.
            if (i % 25 == 3) {
                object->Flags |= objects::GameObject::Cargo;
            }
            units.push_back(object);
        }
    }

    testsupport::DemoMission mission;
    // Declared after the mission, so the units are released before it is destroyed.
    std::vector<objects::GameObjectPtr> units;
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_PushUnitInfoTable(benchmark::State& bench) {
    World& world = TheWorld();
    scripts::LuaState state(true);
    for (auto _ : bench) {
        scripts::PushUnitInfoTable(state, world.units);
        lua_settop(state.GetState(), 0);
    }
    bench.SetItemsProcessed(bench.iterations() * kUnits);
}
BENCHMARK(BM_PushUnitInfoTable)->Unit(benchmark::kMicrosecond);

void Number(lua_State* L, const char* key, lua_Number value) {
    // Expects the table on the top; the pushed value moves it to -2, and lua_setfield pops the
    // value again. Boolean works the same way.
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

void Boolean(lua_State* L, const char* key, bool value) {
    lua_pushboolean(L, value);
    lua_setfield(L, -2, key);
}

void BuildTable(lua_State* L, const std::vector<objects::GameObjectPtr>& units) {
    // Lists 1 to 15 fill the array part; list 0 and "count" are the two hash entries.
    lua_createtable(L, 15, 2);
    // The 16 lists stay on the stack until the end, so a unit is appended by stack index without
    // looking its list up. At the deepest point, a coordinate being pushed, 20 slots are in use:
    // the outer table, the lists, the unit, its position and the number. That equals LUA_MINSTACK,
    // so deeper nesting would need lua_checkstack.
    for (int type = 0; type < 16; ++type) {
        lua_createtable(L, 0, 0);
    }
    // The last index used in each list, which spares asking Lua for its length.
    std::array<int, 16> counts{};
    for (const objects::GameObjectPtr& object : units) {
        // Unchecked: the caller must pass nothing but units.
        const auto& unit = static_cast<const objects::Unit&>(*object);
        const objects::UnitDesc& desc = unit.GetUnitDesc();
        lua_createtable(L, 0, 16);
        Number(L, "id", unit.Id);
        const math::vec3 position = unit.CurrentState().Transformation.GetPosition();
        lua_createtable(L, 3, 0);
        lua_pushnumber(L, position.x);
        lua_rawseti(L, -2, 1);
        lua_pushnumber(L, position.y);
        lua_rawseti(L, -2, 2);
        lua_pushnumber(L, position.z);
        lua_rawseti(L, -2, 3);
        lua_setfield(L, -2, "position");
        Number(L, "target_type", desc.TargetType);
        Number(L, "target_cost", desc.TargetCost);
        // Widened to 64 bits before the multiplication, so a large count cannot overflow. A desc
        // without ammo gives 0 instead of a division by zero, and fuel does likewise.
        Number(L, "ammo", desc.Ammo > 0 ? static_cast<std::int64_t>(unit.Ammo) * 100 / desc.Ammo : 0);
        Number(L, "fuel", desc.Fuel > 0 ? unit.Fuel * 100.0f / static_cast<float>(desc.Fuel) : 0.0f);
        const bool carried = (unit.Flags & objects::GameObject::Cargo) != 0;
        if (!carried) {
            const std::string type(desc.UnitType.begin(), desc.UnitType.end());
            lua_pushlstring(L, type.data(), type.size());
            lua_setfield(L, -2, "unit_type");
            Boolean(L, "can_move", unit.CanMove());
            Boolean(L, "can_turn", unit.CanTurn());
            Boolean(L, "can_fire", unit.CanFire());
            Boolean(L, "is_connected", unit.IsConnected());
            Boolean(L, "can_transport", (unit.Capabilities & objects::Unit::CanTowBit) != 0);
            Boolean(L, "can_be_transported", (unit.Capabilities & objects::Unit::CanBeTowedBit) != 0);
            Number(L, "cargo_count", unit.Passengers.GetCount());
            Number(L, "cargo_capacity", desc.Passengers);
            Number(L, "crew_count", unit.CountCrew());
            Number(L, "crew_capacity", desc.Crew);
        }
        // The leaf id is what makes the cast to SoldierDesc valid. Both keys are written only when
        // true; a missing key reads as nil, which Lua takes for false.
        if (unit.GetLeafId() == objects::TypeSoldier) {
            if (unit.IsInTrench()) {
                Boolean(L, "is_in_trench", true);
            }
            if (static_cast<const objects::SoldierDesc&>(desc).CanBeCrew) {
                Boolean(L, "can_be_crew", true);
            }
        }
        Boolean(L, "is_cargo", carried);
        // A type outside 0 to 15, such as -1 or 16, goes to list 0, which keeps both the counter
        // and the stack index in range. The "target_type" field still holds the desc's own value.
        const int type = desc.TargetType >= 0 && desc.TargetType < 16 ? desc.TargetType : 0;
        // The unit is at -1, list 15 at -2 and list 0 at -17, so type 3 is at -2 - 12 = -14. The
        // counter is raised first because Lua lists start at 1, and the call pops the unit.
        lua_rawseti(L, -2 - (15 - type), ++counts[static_cast<std::size_t>(type)]);
    }
    // Must run downwards, since each call pops the top list: list 15 goes first, with the outer
    // table at -17, and list 0 last, with it at -2.
    for (int type = 15; type >= 0; --type) {
        lua_rawseti(L, -2 - type, type);
    }
    Number(L, "count", static_cast<lua_Number>(units.size()));
}

void BM_RawLuaTable(benchmark::State& bench) {
    World& world = TheWorld();
    scripts::LuaState state(true);
    for (auto _ : bench) {
        BuildTable(state.GetState(), world.units);
        // Clears the finished table, as the other benchmark does, so both loops carry the same
        // cost.
        lua_settop(state.GetState(), 0);
    }
    bench.SetItemsProcessed(bench.iterations() * kUnits);
}
BENCHMARK(BM_RawLuaTable)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {{"BM_PushUnitInfoTable", "BM_RawLuaTable", 1.5}});
}
