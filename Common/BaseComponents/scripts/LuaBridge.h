#pragma once
// Pieces shared by the sources of the Lua bridge; not for the bridge's users.

#include <cstddef>
#include <string>

#include "BaseComponents/scripts/LuaState.h"

struct lua_Debug;

namespace scripts {

// The bridge's own view of the wrapper's members.
struct LuaStateAccess {
    // Points the wrapper at the thread (coroutine) that called a game function, so that the
    // function reads its arguments from that thread's stack; returns the previous thread.
    static lua_State* UseThread(LuaState& state, lua_State* thread);

    // The one hook of every state: counts instructions, and feeds the profiler while it runs.
    static void Hook(lua_State* L, lua_Debug* event);
    static void ProfilerHook(lua_State* L, lua_Debug* event);
    static void* Allocate(void* wrapper, void* block, std::size_t oldSize, std::size_t newSize);
    // Sets whether the memory limit applies; returns the previous setting. A trampoline's game
    // function does the game's own work, without it.
    static bool ArmLimit(LuaState& state, bool armed);
    static void EnterScript(LuaState& state, lua_State* thread);
    static void LeaveScript(LuaState& state);
    static int GetProfilingTime(LuaState& state);
    static int SetProfilingLog(LuaState& state);
    static int StopProfiling(LuaState& state);
    static int PauseProfiling(LuaState& state);
    static int ResumeProfiling(LuaState& state);
};

// Instructions between two calls of the count hook.
constexpr int HookInterval = 1000;

// A call from the game into script code: the outermost one starts a new instruction budget; the
// memory limit applies for its length.
class ScriptEntry {
public:
    explicit ScriptEntry(lua_State* state);
    // A call through `wrapper`, known to own the thread's state (null for none).
    ScriptEntry(LuaState* wrapper, lua_State* thread);
    ~ScriptEntry();
    ScriptEntry(const ScriptEntry&) = delete;
    ScriptEntry& operator=(const ScriptEntry&) = delete;

private:
    LuaState* m_wrapper;
    bool m_armed = false;
};

// The wrapper that owns the state, found through the state key of the registry; null when
// the state was not made by a wrapper.
LuaState* FindWrapper(lua_State* state);

// Pushes a state closure: upvalue 1 the name, upvalues 2 and 3 the function and its wrapper.
void PushStateClosure(lua_State* state, const char* name, StateFunction function);

// Registers the five profiler functions as globals.
void InstallProfilerFunctions(lua_State* state);

}  // namespace scripts
