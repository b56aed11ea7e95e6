// The global API's script groups: finding and making them by name, and giving them units, a
// player and a script.

#include "BaseComponents/Format.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/units/GroupManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/scripts/GlobalApiFunctions.h"
#include "GameComponents/scripts/GroupTable.h"
#include "GameComponents/scripts/ObjectReaders.h"

namespace scripts::api {
namespace {

// A group table, or the name of a registered group.
GroupPtr ReadGroup(LuaState& state, int index) {
    // ReadGroup tries a table first; otherwise the argument must be a string that names a group
    // the manager already has, so an unknown name raises an error and creates nothing.
    if (state.IsTable(index)) {
        return ToGroup(state, index);
    }
    if (!state.IsString(index)) {
        state.ArgumentError(1);
    }
    const std::wstring name = state.ToWString(index);
    GroupPtr group = managers::GroupManager::Instance().FindGroup(name);
    if (!group) {
        state.ErrorW((common::format(L"Incorrect group(%s)") % name).str(), 1);
    }
    return group;
}

// The name argument of "GetGroup" and "AddGroup".
std::wstring NameArgument(LuaState& state) {
    if (!state.IsString(1)) {
        state.ArgumentError(1);
    }
    return state.ToWString(1);
}

}  // namespace

int GetGroup(LuaState& state) {
    // An unknown name is no error here: the function returns no value, and the script sees nil.
    const GroupPtr group = managers::GroupManager::Instance().FindGroup(NameArgument(state));
    return group ? group->PushLua(state) : 0;
}

int AddGroup(LuaState& state) {
    managers::GroupManager::Instance().AddGroup(NameArgument(state));
    return state.PushBoolean(true);
}

int AssignUnitToGroup(LuaState& state) {
    if (state.GetTop() < 2) {
        state.ArgumentError(1);
    }
    // The unit is read before the group, so when both arguments are wrong the script hears about
    // the unit. ReadUnit marks "none" with an object of Id 0, which is why Id is tested beside the
    // cast.
    const objects::GameObjectPtr object = ReadUnit(state, 2);
    auto* unit = dynamic_cast<objects::Unit*>(object.get());
    if (object->Id == 0 || unit == nullptr) {
        state.Error("Incorrect object", 1);
    }
    unit->SetGroup(ReadGroup(state, 1));
    return 0;
}

int AssignGroupToPlayer(LuaState& state) {
    if (state.GetTop() < 2) {
        state.ArgumentError(1);
    }
    const GroupPtr group = ReadGroup(state, 1);
    group->AssignPlayer(ReadPlayer(state, 2));
    return 0;
}

int AssignScriptToGroup(LuaState& state) {
    // The script argument is checked before the group is looked up, so a missing or wrong one
    // raises before an unknown group name can, and the group stays untouched.
    if (state.GetTop() < 2 || !state.IsString(2)) {
        state.ArgumentError(1);
    }
    const GroupPtr group = ReadGroup(state, 1);
    group->Initialize(state.ToWString(2));
    return 0;
}

}  // namespace scripts::api
