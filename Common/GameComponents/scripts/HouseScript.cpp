// The house's script table: the aircraft and enemies its owner sees, and fire on a target.

#include <lua5.1/lua.hpp>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/scripts/ObjectReaders.h"
#include "GameComponents/scripts/ObjectTables.h"

namespace scripts {
namespace {

const std::wstring kHouseTable = L"house";

using ObjectList = objects::Player::ObjectList;

// The list of the player of the object at argument 1 (the house's own player for a value that
// names no object), within the radius at argument 2 when that is a number.
int PushPlayerList(objects::GameObject* house, ObjectList objects::Player::*list) {
    LuaState& state = *house->Lua;
    if (state.GetTop() < 1) {
        return 0;
    }
    const int type = lua_type(state.GetState(), 1);
    const bool names = type == LUA_TLIGHTUSERDATA || type == LUA_TNUMBER || type == LUA_TSTRING;
    const objects::GameObjectPtr holder = names ? ReadGameObject(state, 1) : objects::GameObjectPtr(house);
    const objects::PlayerPtr player = holder->GetPlayer();
    static const ObjectList kNone;
    const ObjectList& objects = player ? (*player).*list : kNone;
    if (state.IsNumber(2)) {
        return PushObjectsInRadius(state, objects, house->CurrentState().Transformation.GetPosition(),
                                   static_cast<float>(state.ToNumber(2)));
    }
    return PushObjectList(state, objects);
}

int GetEnemyPlanes(objects::GameObject* house) { return PushPlayerList(house, &objects::Player::VisibleAircraft); }
int GetAllyPlanes(objects::GameObject* house) { return PushPlayerList(house, &objects::Player::AlliedAircraft); }
int GetEnemyList(objects::GameObject* house) { return PushPlayerList(house, &objects::Player::VisibleEnemies); }

int AttackObject(objects::GameObject* house) {
    LuaState& state = *house->Lua;
    const objects::GameObjectPtr target = ReadGameObject(state, 1);
    if (target->GetId() == 0) {
        return 0;
    }
    objects::GameObjectCommandPtr(new objects::AttackObjectCommand(target, target->GetLocalBoundsOrigin(),
                                                                  objects::GameObjectCommand::OriginUnitScript))
        ->Add(*house, objects::GameObjectCommand::ModeReplace);
    return state.PushBoolean(true);
}

}  // namespace

void RegisterHouseTable(objects::GameObject& house, LuaState& state) {
    state.RegisterMethod(L"GetEnemyPlanes", &GetEnemyPlanes, &house, kHouseTable);
    state.RegisterMethod(L"GetAllyPlanes", &GetAllyPlanes, &house, kHouseTable);
    state.RegisterMethod(L"GetEnemyList", &GetEnemyList, &house, kHouseTable);
    state.RegisterMethod(L"AttackObject", &AttackObject, &house, kHouseTable);
}

}  // namespace scripts
