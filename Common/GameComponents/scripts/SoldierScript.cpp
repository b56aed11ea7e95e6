// The soldier's script table: its stance read and set, stopped as unconscious, mines and
// binocular views ordered, and whether it sits in a trench; with the three stance constants.

#include <lua5.1/lua.hpp>

#include <cmath>

#include "BaseComponents/scripts/LuaPosition.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/scripts/ObjectTables.h"

namespace scripts {
namespace {

const std::wstring kSoldierTable = L"soldier";

objects::Soldier& SoldierOf(objects::GameObject* object) { return static_cast<objects::Soldier&>(*object); }

int GetPlayerMovementMode(objects::GameObject* object) {
    return object->Lua->PushNumber(SoldierOf(object).SoldierBehaviour);
}

// 0 and anything outside 0..3 run; Prone crawls, Crouch sits, Stand runs. A number that is not
// finite or beyond the int32 range is mode 0 before it is converted.
int SetMovementMode(objects::GameObject* object) {
    LuaState& state = *object->Lua;
    if (state.GetTop() < 1 || !state.IsNumber(1)) {
        return 0;
    }
    static constexpr std::int32_t kStances[4] = {objects::Soldier::Running, objects::Soldier::Crawling,
                                                 objects::Soldier::Sitting, objects::Soldier::Running};
    const double value = state.ToNumber(1);
    std::int32_t mode = 0;
    if (std::isfinite(value) && value >= -2147483648.0 && value <= 2147483647.0) {
        mode = static_cast<std::int32_t>(value);
    }
    if (mode < 0 || mode > 3) {
        mode = 0;
    }
    SoldierOf(object).SetMovementState(kStances[mode]);
    return state.PushBoolean(true);
}

int SetUnconsciousState(objects::GameObject* object) {
    LuaState& state = *object->Lua;
    if (state.GetTop() < 1 || !state.IsBoolean(1)) {
        return 0;
    }
    if (state.ToBoolean(1)) {
        SoldierOf(object).StopAllActions();
    }
    return state.PushBoolean(true);
}

// The position of argument 1 when it lies on the map.
bool ReadMapPosition(LuaState& state, math::vec3& position) {
    return state.GetTop() >= 1 && ReadPosition(state, 1, position) > 0 && map::GameMap::Instance().IsInside(position);
}

template <class Command>
int QueueAt(objects::GameObject* object) {
    LuaState& state = *object->Lua;
    math::vec3 position;
    if (!ReadMapPosition(state, position)) {
        return 0;
    }
    objects::GameObjectCommandPtr(new Command(position, objects::GameObjectCommand::OriginUnitScript))
        ->Add(*object, objects::GameObjectCommand::ModeReplace);
    return state.PushBoolean(true);
}

int Mine(objects::GameObject* object) { return QueueAt<objects::MineCommand>(object); }
int BinocularView(objects::GameObject* object) { return QueueAt<objects::BinocularViewCommand>(object); }

int IsInTrench(objects::GameObject* object) { return object->Lua->PushBoolean(SoldierOf(object).IsInTrench()); }

}  // namespace

void RegisterSoldierTable(objects::GameObject& soldier, LuaState& state) {
    state.RegisterMethod(L"GetPlayerMovementMode", &GetPlayerMovementMode, &soldier, kSoldierTable);
    state.RegisterMethod(L"SetMovementMode", &SetMovementMode, &soldier, kSoldierTable);
    state.RegisterMethod(L"SetUnconsciousState", &SetUnconsciousState, &soldier, kSoldierTable);
    state.RegisterMethod(L"Mine", &Mine, &soldier, kSoldierTable);
    state.RegisterMethod(L"IsInTrench", &IsInTrench, &soldier, kSoldierTable);
    state.RegisterMethod(L"BinocularView", &BinocularView, &soldier, kSoldierTable);
    lua_State* lua = state.GetState();
    lua_getglobal(lua, "soldier");
    for (const auto& [name, value] : {std::pair{"Stand", 3}, std::pair{"Crouch", 2}, std::pair{"Prone", 1}}) {
        lua_pushnumber(lua, value);
        lua_setfield(lua, -2, name);
    }
    lua_pop(lua, 1);
}

}  // namespace scripts
