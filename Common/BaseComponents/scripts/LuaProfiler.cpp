#include "BaseComponents/scripts/LuaProfiler.h"

#include <lua5.1/lua.hpp>

#include <cstdio>

#include "BaseComponents/scripts/LuaBridge.h"
#include "BaseComponents/scripts/LuaState.h"
#include "Platform/win32/Time.h"

namespace scripts {
namespace {

double g_secondsPerTick = 0.0;

}  // namespace

void InitialiseProfilerClock() {
    if (g_secondsPerTick == 0.0) {
        win32::LARGE_INTEGER frequency;
        win32::QueryPerformanceFrequency(&frequency);
        g_secondsPerTick = 1.0 / static_cast<double>(frequency.QuadPart);
    }
}

double SecondsSince(std::int64_t startCounter) {
    win32::LARGE_INTEGER now;
    win32::QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart - startCounter) * g_secondsPerTick;
}

void LuaState::RemoveHook() {
    if (m_hookActive) {
        if (m_state != nullptr) {
            lua_sethook(m_state, nullptr, 0, 0);
        }
        m_hookActive = false;
    }
}

void LuaState::CloseProfilingLog() {
    if (m_profilingLog != nullptr) {
        std::fclose(m_profilingLog);
        m_profilingLog = nullptr;
    }
}

// No C++ object lives here: the hook runs inside the Lua library's frames.
void LuaStateAccess::ProfilerHook(lua_State* L, lua_Debug* event) {
    LuaState* wrapper = FindWrapper(L);
    if (wrapper == nullptr || !wrapper->m_hookActive || wrapper->m_profilingLog == nullptr) {
        return;
    }
    const double t = SecondsSince(wrapper->m_startCounter);
    lua_Debug caller;
    const char* callerSource = "";
    int callerLine = -1;
    if (lua_getstack(L, 1, &caller)) {
        lua_getinfo(L, "lS", &caller);
        callerSource = caller.source;
        callerLine = caller.currentline;
    }
    lua_getinfo(L, "nS", event);
    const char* name = event->name != nullptr ? event->name : "";
    char type;
    switch (event->event) {
        case LUA_HOOKCALL:
            type = 'C';
            break;
        case LUA_HOOKRET:
            type = 'R';
            --wrapper->m_callDepth;
            break;
        case LUA_HOOKTAILRET:
            type = 'T';
            --wrapper->m_callDepth;
            break;
        default:
            return;
    }
    std::fprintf(wrapper->m_profilingLog, "%.6f\t%c\t%i\t\"%s\":%i,%i\t\"%s\"\t\"%s\":%i\n", t, type,
                 wrapper->m_callDepth, event->source, event->linedefined,
                 event->lastlinedefined, name, callerSource, callerLine);
    if (type == 'C') {
        ++wrapper->m_callDepth;
    }
}

int LuaStateAccess::GetProfilingTime(LuaState& state) {
    return state.PushNumber(SecondsSince(state.m_startCounter));
}

int LuaStateAccess::PauseProfiling(LuaState& state) {
    state.RemoveHook();
    return 0;
}

int LuaStateAccess::StopProfiling(LuaState& state) {
    state.RemoveHook();
    state.CloseProfilingLog();
    return 0;
}

int LuaStateAccess::ResumeProfiling(LuaState& state) {
    lua_State* L = state.m_state;
    const int depth =
        lua_gettop(L) >= 1 && lua_type(L, 1) == LUA_TNUMBER ? static_cast<int>(lua_tointeger(L, 1)) : 1;
    if (state.m_profilingLog != nullptr) {
        lua_sethook(L, ProfilerHook, LUA_MASKCALL | LUA_MASKRET, 0);
        state.m_hookActive = true;
        state.m_callDepth = depth;
    }
    return 0;
}

void InstallProfilerFunctions(lua_State* L) {
    static const struct {
        const char* name;
        StateFunction function;
    } functions[] = {
        {"GetProfilingTime", LuaStateAccess::GetProfilingTime},
        {"StopProfiling", LuaStateAccess::StopProfiling},
        {"PauseProfiling", LuaStateAccess::PauseProfiling},
        {"ResumeProfiling", LuaStateAccess::ResumeProfiling},
    };
    for (const auto& entry : functions) {
        PushStateClosure(L, entry.name, entry.function);
        lua_setfield(L, LUA_GLOBALSINDEX, entry.name);
    }
}

}  // namespace scripts
