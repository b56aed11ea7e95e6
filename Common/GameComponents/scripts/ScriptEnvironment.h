#pragma once
// How every scripted holder (the mission, a player, an objective, a group, a scripted object)
// builds its Lua state: a fresh state, the common functions, the global API, the holder's own
// face, and the stack as it was. Players, objectives, groups and objects also leave an owner entry in the state's
// registry, through which their functions find them, and every holder but an object registers
// "ReleaseLua", with which a script asks its holder to close the state once the running call
// has returned.

#include <functional>
#include <string>

#include "BaseComponents/scripts/LuaHooks.h"
#include "BaseComponents/scripts/ScriptHolder.h"

namespace scripts {

class LuaState;

// The classes of holders whose functions find them through the owner entry: one registry key
// each.
enum class HolderClass { Player, Objective, Group, Object };

// Calls the global function `name`, or `fallback` (when given) when `name` is no function, with
// the arguments `pushArguments` pushes (it returns their count), as a protected call: with no
// result, or, given `readResult`, with one, which it reads from the top of the stack when the
// call succeeded. The stack is left as it was. Its plain form (CallPlainHook) and the release of
// a stopped script (ReleaseIfStopped) come with LuaHooks.h.
HookResult CallHook(LuaState& state, const char* name, const char* fallback = nullptr,
                    const std::function<int(LuaState&)>& pushArguments = {},
                    const std::function<void(LuaState&)>& readResult = {});
// (Re)creates the state, unless `create` is false (a scripted object's state was made when its
// description script was loaded), registers the common functions and the global API, lets
// `addFace` add the holder's own functions and tables, and restores the stack top found before the registration.
// A failure of `addFace` passes out with the stack restored.
void BuildEnvironment(LuaState& state, bool create, const std::function<void(LuaState&)>& addFace);

// The owner entry: maps the class's key to the holder's address; null when the state has none.
void SetOwner(LuaState& state, HolderClass holderClass, void* holder);
void* FindOwner(LuaState& state, HolderClass holderClass);
template <class T>
T* FindOwner(LuaState& state, HolderClass holderClass) {
    return static_cast<T*>(FindOwner(state, holderClass));
}

// The global "ReleaseLua", bound to the holder.
void RegisterReleaseLua(LuaState& state, ScriptHolder& holder);

// The face of a player, an objective or a group, whose table is on the top of the stack: it
// becomes the global `globalName` (and leaves the stack), then the owner entry (`owner`, the
// holder's own address) and "ReleaseLua".
void InstallHolderTable(LuaState& state, const char* globalName, HolderClass holderClass,
                        void* owner, ScriptHolder& holder);
template <class T>
void InstallHolderTable(LuaState& state, const char* globalName, HolderClass holderClass, T& holder) {
    InstallHolderTable(state, globalName, holderClass, static_cast<void*>(&holder), holder);
}

}  // namespace scripts
