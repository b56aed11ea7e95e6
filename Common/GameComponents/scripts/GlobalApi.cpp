/*
 * Makes the game's script functions known to Lua states and connects the objects code to the
 * scripting library. RegisterGlobalApi walks the Functions table and registers each entry under
 * its name in the given state. RegisterScriptInterface takes no state: it hands RegisterGlobalApi
 * and the builders, class registrars and hook callers to the objects namespace as function
 * pointers, for that code to call when it has a state. It must therefore run before objects or
 * players use scripts.
 */
#include "GameComponents/scripts/GlobalApi.h"

#include <string>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/scripts/GlobalApiFunctions.h"
#include "GameComponents/scripts/GroupTable.h"
#include "GameComponents/scripts/ObjectTables.h"
#include "GameComponents/scripts/ObjectiveTable.h"
#include "GameComponents/scripts/PlayerTable.h"
#include "GameComponents/scripts/ScriptEnvironment.h"

namespace scripts {
namespace {

// Binds a script-visible name to its function; one function may appear under several names, as
// EnableScreenLog does under ShowScreenLog.
struct Entry {
    const char* name;
    StateFunction function;
};

// In registration order.
constexpr Entry Functions[] = {
    {"ScreenLog", api::ScreenLog},
    {"ScreenError", api::ScreenError},
    {"ScreenWarning", api::ScreenWarning},
    {"ScreenLogUser", api::ScreenLogUser},
    {"EnableScreenLog", api::EnableScreenLog},
    {"ShowScreenLog", api::EnableScreenLog},
    {"SetupScreenLog", api::SetupScreenLog},
    {"DebugLog", api::DebugLog},
    {"EnableDebugLog", api::EnableDebugLog},
    {"SetupUnitParameters", api::SetupUnitParameters},
    {"AssignPlayer", api::AssignPlayer},
    {"GetObjectId", api::GetObjectId},
    {"GetPosition", api::GetPosition},
    {"SetPosition", api::SetPosition},
    {"CreateDecal", api::CreateDecal},
    {"CreateObject", api::CreateObject},
    {"CreateDetonation", api::CreateDetonation},
    {"RemoveObject", api::RemoveObject},
    {"IsAlive", api::IsAlive},
    {"SetSelectable", api::SetSelectable},
    {"SetStrategic", api::SetStrategic},
    {"AddCargo", api::AddCargo},
    {"AddConnected", api::AddConnected},
    {"Spawn", api::Spawn},
    {"Connect", api::Connect},
    {"SetEvent", api::SetEvent},
    {"GetEvent", api::GetEvent},
    {"GetClearEvent", api::GetClearEvent},
    {"ClearEvent", api::ClearEvent},
    {"IsEventPresent", api::IsEventPresent},
    {"SetupDieEvent", api::SetupDieEvent},
    {"GetTerrainPoint", api::GetTerrainPoint},
    {"GetTerrainType", api::GetTerrainType},
    {"PlaySound", api::PlaySound},
    {"PlaySound2D", api::PlaySound2D},
    {"PlayMusic", api::PlayMusic},
    {"GetGameTime", api::GetGameTime},
    {"GetGameEpoch", api::GetGameEpoch},
    {"GetRandomRadiusPoint", api::GetRandomRadiusPoint},
    {"DoObjectScript", api::DoObjectScript},
    {"GetGroup", api::GetGroup},
    {"AssignUnitToGroup", api::AssignUnitToGroup},
    {"AssignGroupToPlayer", api::AssignGroupToPlayer},
    {"AddGroup", api::AddGroup},
    {"AssignScriptToGroup", api::AssignScriptToGroup},
    {"GetUnitType", api::GetUnitType},
    {"AppendWaypoint", api::AppendWaypoint},
    {"GetWaypoint", api::GetWaypoint},
    {"GetMapSize", api::GetMapSize},
    {"GetZoneId", api::GetZoneId},
    {"GetZoneObjects", api::GetZoneObjects},
    {"FindPlayer", api::FindPlayer},
    {"GetCurrentPlayer", api::GetCurrentPlayer},
};

}  // namespace

void RegisterGlobalApi(LuaState& state) {
    const int top = state.GetTop();
    for (const Entry& entry : Functions) {
        state.RegisterFunction(entry.name, entry.function);
        // Recognised by function rather than by name; done inside the loop, so the alias is set
        // right after GetWaypoint and before GetMapSize is registered.
        if (entry.function == api::GetWaypoint) {
            // The same function under its second name.
            state.GetGlobal(entry.name);
            // SetGlobal takes the value off the stack again, and both names then hold the same
            // function value.
            state.SetGlobal("GetWayPoint");
        }
    }
    state.SetTop(top);
}

void RegisterScriptInterface() {
    RegisterObjectScriptTables();
    objects::SetGlobalApiRegistrar(&RegisterGlobalApi);
    // Players, objectives and groups get the same three hooks: one that pushes the class, one that
    // builds the environment and one that calls a script hook. Each face is filled completely
    // before it is set, so a hook added to one needs its assignment ahead of that call.
    objects::PlayerScriptInterface playerFace;
    playerFace.registerClass = &PushPlayerClass;
    playerFace.buildEnvironment = &BuildPlayerEnvironment;
    playerFace.callHook = &CallPlayerHook;
    objects::SetPlayerScriptInterface(playerFace);
    objects::ObjectiveScriptInterface objectiveFace;
    objectiveFace.registerClass = &PushObjectiveClass;
    objectiveFace.buildEnvironment = &BuildObjectiveEnvironment;
    objectiveFace.callHook = &CallObjectiveHook;
    objects::SetObjectiveScriptInterface(objectiveFace);
    objects::GroupScriptInterface groupFace;
    groupFace.registerClass = &PushGroupClass;
    groupFace.buildEnvironment = &BuildGroupEnvironment;
    groupFace.callHook = &CallGroupHook;
    objects::SetGroupScriptInterface(groupFace);
    // Scripted objects have a different face: no class or hook caller is filled in, but a report
    // for stopped objects and the unit table's registration are.
    objects::ObjectScriptInterface objectFace;
    objectFace.buildEnvironment = &BuildObjectEnvironment;
    objectFace.reportStopped = &ReportObjectStopped;
    objectFace.registerUnitTable = &RegisterUnitTable;
    objects::SetObjectScriptInterface(objectFace);
}

}  // namespace scripts
