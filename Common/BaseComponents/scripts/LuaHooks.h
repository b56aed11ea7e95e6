#pragma once
// Calling a holder's hooks: the global function of a name, called from the game as a protected
// call, its failures reported as every call's are, the stack left as it was. The steps are
// inline, so that each caller's pushers and readers (and every epoch's plain hooks) cost no
// calls of their own.

#include <lua5.1/lua.hpp>

#include <string>

#include "BaseComponents/scripts/LuaState.h"
#include "BaseComponents/scripts/ScriptHolder.h"

namespace scripts {

namespace hooks {

// Restores the stack top when a hook's steps end, failing or not.
class StackTop {
public:
    explicit StackTop(LuaState& state) : m_state(state), m_top(lua_gettop(state.GetState())) {}
    ~StackTop() {
        if (lua_State* const L = m_state.GetState()) {
            lua_settop(L, m_top);
        }
    }
    StackTop(const StackTop&) = delete;
    StackTop& operator=(const StackTop&) = delete;

private:
    LuaState& m_state;
    int m_top;
};

// The global `name`, as Lua reads a global: the raw entry, which is the answer whenever it is
// not nil; else, on globals with a metatable, the protected field read, whose metamethods are
// the script's.
inline void PushFunction(LuaState& state, lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_isnil(L, -1) && lua_getmetatable(L, LUA_GLOBALSINDEX) != 0) {
        lua_pop(L, 2);
        state.GetGlobal(name);
    }
}

// The hook `name` (or `fallback`, when given and `name` is no function) with the arguments
// `pushArguments(state)` pushes (it returns their count) and, when `resultCount` is 1, its result
// read by `readResult(state)` after a call that succeeded.
template <class PushArguments, class ReadResult>
HookResult Call(LuaState& state, const char* name, const char* fallback, int resultCount,
                const PushArguments& pushArguments, const ReadResult& readResult) {
    lua_State* const L = state.GetState();
    if (L == nullptr) {
        return HookResult::Missing;
    }
    const StackTop top(state);
    PushFunction(state, L, name);
    if (fallback != nullptr && !lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        PushFunction(state, L, fallback);
    }
    if (!lua_isfunction(L, -1)) {
        return HookResult::Missing;
    }
    const int argumentCount = pushArguments(state);
    state.Call(argumentCount, resultCount);
    if (state.WasStoppedByLimit()) {
        return HookResult::Stopped;
    }
    if (resultCount != 0 && !state.HasLastCallFailed()) {
        readResult(state);
    }
    return HookResult::Called;
}

}  // namespace hooks

// The plain form, for the hooks every epoch runs: the global function `name` with no arguments
// and no result.
inline HookResult CallPlainHook(LuaState& state, const char* name) {
    return hooks::Call(state, name, nullptr, 0, [](LuaState&) { return 0; }, [](LuaState&) {});
}

// A holder's script whose hook the limit stopped is released: the line
// "<holder>: script stopped: script instruction limit exceeded" goes to the log and the release
// is asked for (the holder closes the state after the call). True when it was stopped.
bool ReleaseIfStopped(HookResult result, ScriptHolder& holder, const std::wstring& holderName);
// The same for a holder that names itself (`GetHolderName`): the name is made only when the
// script was stopped, for the log line.
template <class Holder>
bool ReleaseIfStopped(HookResult result, Holder& holder) {
    return result == HookResult::Stopped && ReleaseIfStopped(result, holder, holder.GetHolderName());
}

}  // namespace scripts
