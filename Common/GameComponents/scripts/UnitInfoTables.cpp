/*
 * Builds two script tables straight on the Lua stack. Both push functions park the outer table and
 * its empty lists in consecutive stack slots, append each entry to its list by raw index with a
 * C++ counter, then move the lists into the outer table from the top down. The helpers work on
 * whatever table is on top, so each step must leave the stack exactly as the next expects, and one
 * table remains at the end.
 */
#include "GameComponents/scripts/UnitInfoTables.h"

#include <lua5.1/lua.hpp>

#include <array>
#include <cstdint>
#include <vector>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/GameObjects/infantry/Trench.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/world/House.h"
#include "GameComponents/descs/SoldierDesc.h"

namespace scripts {
namespace {

using objects::GameObject;

constexpr int TargetTypeCount = 16;
// The keys of an entry, at most.
constexpr int EntryKeys = 16;

// Tables are filled through the raw API: the lists run to hundreds of entries a call.
void SetNumber(lua_State* L, const char* key, lua_Number value) {
    // Expects the table on top. The pushed value moves it to -2, and storing the value pops it, so
    // the table is on top again and calls can follow one another.
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

void SetBoolean(lua_State* L, const char* key, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
    lua_setfield(L, -2, key);
}

void SetPosition(lua_State* L, const math::vec3& position) {
    // The nested table sits above the entry until the last call stores it there and pops it.
    lua_createtable(L, 3, 0);
    lua_pushnumber(L, position.x);
    lua_rawseti(L, -2, 1);
    lua_pushnumber(L, position.y);
    lua_rawseti(L, -2, 2);
    lua_pushnumber(L, position.z);
    lua_rawseti(L, -2, 3);
    lua_setfield(L, -2, "position");
}

// Leaves the finished entry on top of the stack for the caller to store. The object must have a
// desc, which is read without a check.
void PushEntry(LuaState& state, const GameObject& object) {
    lua_State* const L = state.GetState();
    const objects::GameObjectDesc& desc = *object.Desc;
    lua_createtable(L, 0, EntryKeys);
    SetNumber(L, "id", object.Id);
    SetPosition(L, object.CurrentState().Transformation.GetPosition());
    SetNumber(L, "target_type", desc.TargetType);
    SetNumber(L, "target_cost", desc.TargetCost);
    // Widened to 64 bits before the multiplication so that large amounts cannot overflow. The
    // division drops the fraction: 7 of 30 gives 700 / 30 = 23.
    const std::int64_t ammo = desc.Ammo > 0 ? static_cast<std::int64_t>(object.Ammo) * 100 / desc.Ammo : 0;
    SetNumber(L, "ammo", static_cast<lua_Number>(ammo));
    const float fuelCapacity = static_cast<float>(desc.Fuel);
    // Unlike ammo, fuel keeps its fraction: 7 of 30 gives about 23.33.
    SetNumber(L, "fuel", fuelCapacity > 0.0f ? object.Fuel * 100.0f / fuelCapacity : 0.0f);
    const bool carried = (object.Flags & GameObject::Cargo) != 0;
    // Objects of kind 0 are units (the tests' stand-ins apart).
    const auto* unit = object.Kind == GameObject::KindUnit ? dynamic_cast<const objects::Unit*>(&object) : nullptr;
    if (unit != nullptr && !carried) {
        const objects::UnitDesc& unitDesc = unit->GetUnitDesc();
        state.PushWString(unitDesc.UnitType);
        lua_setfield(L, -2, "unit_type");
        SetBoolean(L, "can_move", unit->CanMove());
        SetBoolean(L, "can_turn", unit->CanTurn());
        SetBoolean(L, "can_fire", unit->CanFire());
        SetBoolean(L, "is_connected", unit->IsConnected());
        SetBoolean(L, "can_transport", (unit->Capabilities & objects::Unit::CanTowBit) != 0);
        SetBoolean(L, "can_be_transported", (unit->Capabilities & objects::Unit::CanBeTowedBit) != 0);
        SetNumber(L, "cargo_count", unit->Passengers.GetCount());
        SetNumber(L, "cargo_capacity", unitDesc.Passengers);
        SetNumber(L, "crew_count", unit->CountCrew());
        SetNumber(L, "crew_capacity", unitDesc.Crew);
    }
    // Does not test `carried`, so a soldier riding as cargo still gets these keys although it
    // skipped the block above.
    if (object.GetLeafId() == objects::TypeSoldier && unit != nullptr) {
        if (unit->IsInTrench()) {
            SetBoolean(L, "is_in_trench", true);
        }
        if (const auto* soldier = dynamic_cast<const objects::SoldierDesc*>(&desc); soldier != nullptr && soldier->CanBeCrew) {
            SetBoolean(L, "can_be_crew", true);
        }
    }
    SetBoolean(L, "is_cargo", carried);
}

// The container's entry goes to the list at `list` (an absolute index) under its next key.
void AddContainer(LuaState& state, const GameObject& object, std::int32_t room, int list, std::int32_t& count) {
    lua_State* const L = state.GetState();
    lua_createtable(L, 0, 4);
    SetNumber(L, "id", object.Id);
    PushGameObject(state, object);
    lua_setfield(L, -2, "object");
    SetPosition(L, object.CurrentState().Transformation.GetPosition());
    SetNumber(L, "room", room);
    // The count is raised first, so the first entry lands at key 1, and the caller's counter moves
    // with it. Storing pops the entry.
    lua_rawseti(L, list, ++count);
}

}  // namespace

int PushUnitInfoTable(LuaState& state, const std::vector<objects::GameObjectPtr>& objects) {
    lua_State* const L = state.GetState();
    // The outer table and its lists take 17 slots; an entry, its position table and one coordinate
    // bring that to 20 of the 24 reserved.
    lua_checkstack(L, TargetTypeCount + 8);
    // Keys 1 to 15 fit the array part; 0 and "count" go to the hash part.
    lua_createtable(L, TargetTypeCount - 1, 2);
    // The list of type t stays at the absolute index first + t while entries come and go above it.
    const int first = lua_gettop(L) + 1;
    for (int type = 0; type < TargetTypeCount; ++type) {
        lua_createtable(L, 0, 0);
    }
    std::array<int, TargetTypeCount> counts{};
    for (const objects::GameObjectPtr& object : objects) {
        PushEntry(state, *object);
        // A binary desc's value is not checked against the enumeration.
        const std::int32_t value = object->Desc->TargetType;
        // A value of 20 puts the entry in list 0, while its "target_type" still says 20.
        const int type = value >= 0 && value < TargetTypeCount ? value : 0;
        lua_rawseti(L, first + type, ++counts[static_cast<std::size_t>(type)]);
    }
    // List 15 is on top and each store pops one list, so the loop must run downwards. It ends with
    // the outer table on top, as SetNumber needs.
    for (int type = TargetTypeCount - 1; type >= 0; --type) {
        lua_rawseti(L, first - 1, type);
    }
    SetNumber(L, "count", static_cast<lua_Number>(objects.size()));
    return 1;
}

int PushContainerTable(LuaState& state, const std::vector<objects::GameObject*>& objects, std::int32_t playerId) {
    lua_State* const L = state.GetState();
    lua_checkstack(L, 8);
    lua_createtable(L, 0, 4);
    // Absolute slots of the three lists, in the order they are created next; the outer table is at
    // mech - 1.
    const int mech = lua_gettop(L) + 1;
    const int gun = mech + 1;
    const int other = mech + 2;
    lua_createtable(L, 0, 0);
    lua_createtable(L, 0, 0);
    lua_createtable(L, 0, 0);
    std::int32_t mechCount = 0;
    std::int32_t gunCount = 0;
    std::int32_t otherCount = 0;
    for (const GameObject* object : objects) {
        const std::int32_t owner = object->PlayerId;
        // Owner 0 stands for nobody, so other players' objects drop out here.
        if (owner != playerId && owner != 0) {
            continue;
        }
        switch (const std::int32_t leaf = object->GetLeafId()) {
            case objects::TypeCannon:
            case objects::TypeTank:
            case objects::TypeVehicle: {
                // A vehicle or gun of nobody's counts only while nobody mans it.
                const auto* unit = dynamic_cast<const objects::Unit*>(object);
                if (unit == nullptr) {
                    break;
                }
                const objects::Cargo& crew = unit->Crew;
                const std::int32_t room = crew.GetFreePlaces();
                // With 1 of 3 places taken, the player's own gun is listed with room 2, but a gun
                // of nobody is passed over.
                if (room > 0 && (owner != 0 || crew.IsEmpty())) {
                    if (leaf == objects::TypeCannon) {
                        AddContainer(state, *object, room, gun, gunCount);
                    } else {
                        AddContainer(state, *object, room, mech, mechCount);
                    }
                }
                break;
            }
            case objects::TypeHouse: {
                const auto* house = dynamic_cast<const objects::House*>(object);
                if (house == nullptr) {
                    break;
                }
                const objects::Cargo& garrison = house->GetGarrison();
                const std::int32_t room = garrison.GetFreePlaces();
                if (room > 0 && (owner != 0 || garrison.IsEmpty())) {
                    AddContainer(state, *object, room, other, otherCount);
                }
                break;
            }
            case objects::TypeTrench: {
                const auto* trench = dynamic_cast<const objects::Trench*>(object);
                // No emptiness test here: a trench of nobody is listed even when partly occupied.
                const std::int32_t room = trench != nullptr ? trench->CountFreePositions() : 0;
                if (room > 0) {
                    AddContainer(state, *object, room, other, otherCount);
                }
                break;
            }
            default:
                break;
        }
    }
    // Each store pops the top list, so the names must come in the reverse of the creation order.
    lua_setfield(L, mech - 1, "other");
    lua_setfield(L, mech - 1, "gun");
    lua_setfield(L, mech - 1, "mech");
    SetNumber(L, "count", mechCount + gunCount + otherCount);
    return 1;
}

}  // namespace scripts
