#include "GameComponents/scripts/GroupTable.h"

#include <iterator>
#include <string>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/scripts/ObjectReaders.h"
#include "GameComponents/scripts/ScriptEnvironment.h"

namespace scripts {
namespace {

// The table's functions of the orders and lists, in their registration order.
#define VHT_GROUP_FUNCTIONS(X)                                                                              \
    X(GetCount) X(GetUnitList) X(GetEnemyList) X(GetAllyList) X(GetContainerList) X(AddUnit) X(RemoveUnit) \
    X(Alert) X(Random) X(RandomHalf) X(RandomInt) X(AssignToPlayer) X(Assault) X(ChangeDislocation)         \
    X(MoveTo) X(MoveUnitToZone) X(MoveToZone) X(AttackObject) X(AttackPlace) X(Board) X(Connect)            \
    X(UnloadPassengers) X(Disconnect) X(GetCenterPosition) X(GetUnitCount) X(IsUnitsInZone)                 \
    X(GetUnitCountInZone) X(GetEnemyCountInZone) X(GetUnitCountNearPosition)

#define VHT_GROUP_FUNCTION_NAME(function) constexpr char function##Name[] = #function;
VHT_GROUP_FUNCTIONS(VHT_GROUP_FUNCTION_NAME)
#undef VHT_GROUP_FUNCTION_NAME

constexpr const wchar_t* ReadOnlyKeys[] = {L"Name", L"Player", L"UnitList", L"UnitListCount"};

int GetValue(LuaState& state) {
    const GroupPtr group = ToGroup(state, 1, 2);
    const std::wstring key = state.IsString(2) ? state.ToWString(2) : std::wstring();
    if (key == L"Name") {
        return state.PushWString(group->Name);
    }
    if (key == L"Player") {
        return group->GetPlayer()->PushLua(state);
    }
    if (key == L"UnitList") {
        return PushObjectList(state, group->GetUnits());
    }
    if (key == L"UnitListCount") {
        return state.PushInteger(static_cast<std::ptrdiff_t>(group->GetUnits().size()));
    }
    return 0;
}

// True: the key is a plain field of the table.
int SetValue(LuaState& state) {
    ToGroup(state, 1, 2);
    const std::wstring key = state.IsString(2) ? state.ToWString(2) : std::wstring();
    for (const wchar_t* readOnly : ReadOnlyKeys) {
        if (key == readOnly) {
            state.ErrorW(L"write protected value(" + key + L")", 2);
        }
    }
    return state.PushBoolean(true);
}

}  // namespace

GroupPtr ToGroup(LuaState& state, int index, int level) {
    const GroupPtr group(dynamic_cast<Group*>(ToHolder(state, index, Group::ClassName)));
    if (!group) {
        state.Error("incorrect object", level);
    }
    return group;
}

void PushGroupClass(LuaState& state) {
    if (!state.RegisterClass(Group::ClassName)) {
        return;
    }
    struct Entry {
        const char* name;
        StateFunction function;
    };
#define VHT_GROUP_FUNCTION_ENTRY(function) {function##Name, NotAvailableYet<function##Name>},
    static constexpr Entry functions[] = {
        {PropertyGetterName, GetValue},
        {PropertySetterName, SetValue},
        VHT_GROUP_FUNCTIONS(VHT_GROUP_FUNCTION_ENTRY)
    };
#undef VHT_GROUP_FUNCTION_ENTRY
    state.CreateTable(0, 32);
    for (const Entry& entry : functions) {
        state.RegisterTableFunction(entry.name, entry.function);
    }
    state.SetField(StaticTableName, -2);
}

void CallGroupHook(Group& group, const char* name, const std::function<int(LuaState&)>& pushArguments,
                   const std::function<void(LuaState&)>& readResult) {
    const HookResult result = CallHook(group.Lua, name, nullptr, pushArguments, readResult);
    if (result == HookResult::Stopped) {
        ReleaseIfStopped(result, group, group.GetHolderName());
    }
}

void BuildGroupEnvironment(LuaState& state, Group& group) {
    BuildEnvironment(state, false, [&group](LuaState& face) {
        group.PushLua(face);
        InstallHolderTable(face, "group", HolderClass::Group, group);
    });
}

}  // namespace scripts
