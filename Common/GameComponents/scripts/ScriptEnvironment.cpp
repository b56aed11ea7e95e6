/*
 * Sets up the Lua state of a scripted holder and calls the hooks in it. BuildEnvironment registers
 * the shared functions and then lets the holder add its face, for which InstallHolderTable sets
 * the global, the owner entry and "ReleaseLua". FindOwner later reads back the address that
 * SetOwner stored.
 */
#include "GameComponents/scripts/ScriptEnvironment.h"

#include "BaseComponents/scripts/LuaHooks.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/scripts/CommonFunctions.h"
#include "GameComponents/scripts/GlobalApi.h"

namespace scripts {
namespace {

// Their addresses key the owner entries, one per holder class.
const char OwnerKeys[4] = {};

void* OwnerKey(HolderClass holderClass) {
    // The class's number is the index, so a fifth HolderClass needs a fifth element.
    return const_cast<char*>(&OwnerKeys[static_cast<int>(holderClass)]);
}

int ReleaseLua(ScriptHolder* holder) {
    // Only a request: closing the state here would destroy it under the running script.
    holder->RequestRelease();
    return 0;
}

}  // namespace

void BuildEnvironment(LuaState& state, bool create, const std::function<void(LuaState&)>& addFace) {
    if (create) {
        state.Create();
    }
    // Taken after Create, so that the saved top belongs to the new state.
    const hooks::StackTop top(state);
    RegisterCommonFunctions(state);
    RegisterGlobalApi(state);
    addFace(state);
}

HookResult CallHook(LuaState& state, const char* name, const char* fallback,
                    const std::function<int(LuaState&)>& pushArguments,
                    const std::function<void(LuaState&)>& readResult) {
    return hooks::Call(
        state, name, fallback, readResult ? 1 : 0,
        [&pushArguments](LuaState& arguments) { return pushArguments ? pushArguments(arguments) : 0; },
        [&readResult](LuaState& result) { readResult(result); });
}

void SetOwner(LuaState& state, HolderClass holderClass, void* holder) {
    state.PushLightUserData(OwnerKey(holderClass));
    state.PushLightUserData(holder);
    state.SetRegistry();
}

void* FindOwner(LuaState& state, HolderClass holderClass) {
    state.PushLightUserData(OwnerKey(holderClass));
    state.GetRegistry();
    // A plain address that keeps nothing alive; read it as the type that was stored.
    void* holder = state.ToUserData(-1);
    state.Pop(1);
    return holder;
}

void RegisterReleaseLua(LuaState& state, ScriptHolder& holder) {
    state.RegisterObjectFunction(L"ReleaseLua", &ReleaseLua, &holder);
}

void InstallHolderTable(LuaState& state, const char* globalName, HolderClass holderClass,
                        void* owner, ScriptHolder& holder) {
    state.SetGlobal(globalName);
    SetOwner(state, holderClass, owner);
    RegisterReleaseLua(state, holder);
}

}  // namespace scripts
