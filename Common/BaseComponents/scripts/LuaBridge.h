#pragma once
// Pieces shared by the sources of the Lua bridge; not for the bridge's users.

#include <string>

#include "BaseComponents/scripts/LuaState.h"

struct lua_Debug;

namespace scripts {

// The bridge's own view of the wrapper's members.
struct LuaStateAccess {
    // Points the wrapper at the thread (coroutine) that called a game function, so that the
    // function reads its arguments from that thread's stack; returns the previous thread.
    static lua_State* UseThread(LuaState& state, lua_State* thread);

    static void ProfilerHook(lua_State* L, lua_Debug* event);
    static int GetProfilingTime(LuaState& state);
    static int SetProfilingLog(LuaState& state);
    static int StopProfiling(LuaState& state);
    static int PauseProfiling(LuaState& state);
    static int ResumeProfiling(LuaState& state);
};

// The wrapper that owns the state, found through the state key of the registry; null when
// the state was not made by a wrapper.
LuaState* FindWrapper(lua_State* state);

// Pushes a state closure: upvalue 1 the name, upvalue 2 the function.
void PushStateClosure(lua_State* state, const char* name, StateFunction function);

// Sets up the state-side loaders: "dofile", "loadfile", "loadstring", "load" and the one
// searcher of `require`; removes native module loading.
void InstallScriptLoaders(lua_State* state);

// Registers the five profiler functions as globals.
void InstallProfilerFunctions(lua_State* state);

// Describes the exception being handled: the message of a common::exception, the `what` text
// of another standard exception; false for anything else. Never throws.
bool DescribeCurrentException(std::string& text);

}  // namespace scripts
