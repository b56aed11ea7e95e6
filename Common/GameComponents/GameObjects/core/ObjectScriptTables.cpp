/*
 * Links game objects and other script-held things to Lua, and keeps the hooks through which the
 * scripting library supplies its tables. Objects cross into Lua as bare ids that are looked up
 * again on every use, while holders cross as tables owning a counted userdata. The registrars and
 * interfaces are process-wide state: a setter overwrites what was there. They must be set before
 * use, since an unset registrar makes its call return false and an incomplete interface makes its
 * getter throw.
 */
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"

#include <lua5.1/lua.hpp>

#include <array>
#include <cstdint>

#include "BaseComponents/Exception.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/ClassConstants.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"

namespace scripts {

int PushGameObject(LuaState& state, const objects::GameObject& object) {
    auto& filed = const_cast<objects::GameObject&>(object);
    // Filing comes before the push because the handle carries only the id. When another object
    // already holds that id, this one stays unfiled and the handle resolves to the other.
    managers::ObjectManager::IndexObject(filed);
    return state.PushLightUserData(HandleOfId(object.Id));
}

objects::GameObject* ToGameObject(LuaState& state, int index) {
    lua_State* const L = state.GetState();
    return lua_type(L, index) == LUA_TLIGHTUSERDATA ? HandleObject(lua_touserdata(L, index)) : nullptr;
}

objects::GameObject* HandleObject(const void* handle) {
    const auto id = reinterpret_cast<std::intptr_t>(handle);
    // The range check precedes the narrowing cast: on a 64-bit build 4294967297 would otherwise
    // become 1 and find an unrelated object. Negative ids pass, as HandleOfId sign-extends them.
    if (id == 0 || id < INT32_MIN || id > INT32_MAX) {
        return nullptr;
    }
    return managers::ObjectManager::FindIndexedObject(static_cast<std::int32_t>(id));
}

int PushHolderTable(LuaState& state, common::basic_counted& holder, const wchar_t* className,
                    void (*pushClass)(LuaState& state)) {
    state.CreateTable(0, 1);
    state.PushObject(common::counted_ptr<common::basic_counted>(&holder), className);
    // Stored while the table has no metatable yet, so the class cannot intercept the write.
    state.SetField(ObjectPointerField, -2);
    // `pushClass` must leave exactly one value on top, because the new table is then expected at
    // -2.
    pushClass(state);
    state.SetMetatable(-2);
    return 1;
}

common::basic_counted* ToHolder(LuaState& state, int index, const wchar_t* className) {
    lua_State* const L = state.GetState();
    if (index < 0) {
        // Made absolute because the key pushed below shifts relative positions: with five values
        // on the stack, -1 becomes 5.
        index = state.GetTop() + index + 1;
    }
    if (lua_type(L, index) != LUA_TTABLE) {
        return nullptr;
    }
    lua_pushstring(L, ObjectPointerField);
    // A raw read skips `__index`, so a pointer field inherited from the class table is not taken
    // for the table's own. It replaces the key with the value, hence the single Pop on either
    // outcome.
    lua_rawget(L, index);
    common::basic_counted* holder = nullptr;
    if (state.GetClassName(-1) == className) {
        holder = state.ToObject(-1).get();
    }
    state.Pop(1);
    return holder;
}

}  // namespace scripts

namespace objects {
namespace {

// Built on first call, so a registrar may be set during static initialization. Slots start null,
// and slot 0 stays unused because ids index the array directly from 1.
std::array<ScriptTableRegistrar, managers::ObjectClassCount + 1>& Registrars() {
    static std::array<ScriptTableRegistrar, managers::ObjectClassCount + 1> registrars{};
    return registrars;
}

GlobalApiRegistrar g_globalApi = nullptr;
PlayerScriptInterface g_playerFace;
ObjectiveScriptInterface g_objectiveFace;
ObjectScriptInterface g_objectFace;
GroupScriptInterface g_groupFace;

bool IsClassId(std::int32_t typeId) {
    return typeId >= 1 && typeId <= static_cast<std::int32_t>(managers::ObjectClassCount);
}

}  // namespace

void SetScriptTableRegistrar(std::int32_t typeId, ScriptTableRegistrar registrar) {
    if (IsClassId(typeId)) {
        Registrars()[static_cast<std::size_t>(typeId)] = registrar;
    }
}

bool RegisterScriptTable(std::int32_t typeId, GameObject& object, scripts::LuaState& state) {
    // The id is tested first, since it indexes the array. On false the state is untouched.
    if (!IsClassId(typeId) || Registrars()[static_cast<std::size_t>(typeId)] == nullptr) {
        return false;
    }
    Registrars()[static_cast<std::size_t>(typeId)](object, state);
    return true;
}

void SetGlobalApiRegistrar(GlobalApiRegistrar registrar) { g_globalApi = registrar; }

bool RegisterGlobalApi(scripts::LuaState& state) {
    if (g_globalApi == nullptr) {
        return false;
    }
    g_globalApi(state);
    return true;
}

void SetPlayerScriptInterface(const PlayerScriptInterface& face) { g_playerFace = face; }

const PlayerScriptInterface& GetPlayerScriptInterface() {
    // A partly filled interface counts as unset, so callers may use these three hooks without null
    // checks. The returned reference is to the shared record, and a later set shows through it.
    if (g_playerFace.registerClass == nullptr || g_playerFace.buildEnvironment == nullptr ||
        g_playerFace.callHook == nullptr) {
        throw common::failure(L"The Player table is not registered");
    }
    return g_playerFace;
}

void SetObjectiveScriptInterface(const ObjectiveScriptInterface& face) { g_objectiveFace = face; }

const ObjectiveScriptInterface& GetObjectiveScriptInterface() {
    if (g_objectiveFace.registerClass == nullptr || g_objectiveFace.buildEnvironment == nullptr ||
        g_objectiveFace.callHook == nullptr) {
        throw common::failure(L"The MissionObjective table is not registered");
    }
    return g_objectiveFace;
}

void SetGroupScriptInterface(const GroupScriptInterface& face) { g_groupFace = face; }

const GroupScriptInterface& GetGroupScriptInterface() {
    if (g_groupFace.registerClass == nullptr || g_groupFace.buildEnvironment == nullptr || g_groupFace.callHook == nullptr) {
        throw common::failure(L"The Group table is not registered");
    }
    return g_groupFace;
}

void SetObjectScriptInterface(const ObjectScriptInterface& face) { g_objectFace = face; }

const ObjectScriptInterface& GetObjectScriptInterface() {
    // `registerUnitTable` is left out of the test because it is optional; a caller must check it
    // for null before calling.
    if (g_objectFace.buildEnvironment == nullptr || g_objectFace.reportStopped == nullptr) {
        throw common::failure(L"The object table is not registered");
    }
    return g_objectFace;
}

}  // namespace objects
