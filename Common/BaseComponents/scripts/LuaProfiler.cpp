/*
 * Writes a trace of script calls and returns, one tab-separated line per event, to a log that
 * scripts choose and control. SetProfilingLog opens the log but records nothing; ResumeProfiling
 * then turns the call and return events on, and LuaStateAccess::Hook passes them to ProfilerHook.
 * The log, the active flag, the call depth and the start counter live in the LuaState wrapper,
 * while the tick length is shared by the whole process.
 */
#include "BaseComponents/scripts/LuaProfiler.h"

#include <lua5.1/lua.hpp>

#include <cstdio>
#include <cstring>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/scripts/LuaBridge.h"
#include "BaseComponents/scripts/LuaState.h"
#include "Platform/win32/Time.h"

namespace scripts {
namespace {

// Zero means not computed yet; until InitialiseProfilerClock has run, SecondsSince returns 0.
double g_secondsPerTick = 0.0;

// The "stack" column holds the call depth, and "called" the caller's source and current line.
constexpr char ProfileHeader[] = "time\ttype\tstack\tsource\tname\tcalled\n";

// A profile name from a script is a bare file name: no folders, no "..", no drive, nothing
// hidden. The file gets the extension ".log" unless it has it.
bool ProfileFileName(const std::string& name, std::wstring& fileName) {
    // The explicit length 4 makes the terminating-style zero part of the searched set, so a name
    // with an embedded zero is refused too.
    if (name.empty() || name.size() > 100 || name[0] == '.' ||
        name.find_first_of(std::string("/\\:\0", 4)) != std::string::npos ||
        name.find("..") != std::string::npos) {
        return false;
    }
    std::wstring wide;
    try {
        wide = common::FromAnsi(name.data(), name.size());
    } catch (const std::exception&) {
        return false;
    }
    const std::wstring extension = ProfilingLogExtension;
    // The comparison is case-sensitive: "run" becomes "run.log" and "run.log" stays, but "run.LOG"
    // becomes "run.LOG.log".
    if (wide.size() < extension.size() ||
        wide.compare(wide.size() - extension.size(), extension.size(), extension) != 0) {
        wide += extension;
    }
    fileName = wide;
    return true;
}

// Opens the profile in the profiling-log folder of the virtual file system (made when missing);
// null when it cannot be opened.
std::FILE* OpenProfile(const std::wstring& fileName, bool append) {
    try {
        const poly::PolyContext vfs = poly::GetVFS();
        if (!vfs) {
            return nullptr;
        }
        const poly::PolyContext folder = vfs.GetContext(poly::PolyPath(ProfilingLogFolder), true);
        if (append) {
            try {
                std::FILE* file = folder.OpenFile(poly::PolyPath(fileName), poly::PolyStream::OpenReadWrite);
                std::fseek(file, 0, SEEK_END);
                return file;
            } catch (const std::exception&) {
                // Appending to a file that does not exist yet starts it, without a header.
            }
        }
        return folder.OpenFile(poly::PolyPath(fileName), poly::PolyStream::OpenWrite);
    } catch (const std::exception&) {
        return nullptr;
    }
}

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

void LuaState::InstallHook(lua_State* thread, bool profiling, int count) {
    // The count event stays in the mask in both modes, because the instruction budget in
    // LuaStateAccess::Hook depends on it.
    lua_sethook(thread, LuaStateAccess::Hook,
                LUA_MASKCOUNT | (profiling ? LUA_MASKCALL | LUA_MASKRET : 0), count);
}

// The instruction count goes on; only the profiler's events stop.
void LuaState::RemoveHook() {
    if (m_hookActive) {
        if (m_state != nullptr) {
            InstallHook(m_state, false, HookInterval);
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
    // Lua keeps hooks per thread, so a coroutine may still deliver events after RemoveHook has
    // reset another thread; the flag silences those.
    if (wrapper == nullptr || !wrapper->m_hookActive || wrapper->m_profilingLog == nullptr) {
        return;
    }
    const double t = SecondsSince(wrapper->m_startCounter);
    lua_Debug caller;
    const char* callerSource = "";
    int callerLine = -1;
    // Level 0 is the function the event is about and level 1 its caller; with no caller the
    // defaults "" and -1 are written.
    if (lua_getstack(L, 1, &caller)) {
        lua_getinfo(L, "lS", &caller);
        callerSource = caller.source;
        callerLine = caller.currentline;
    }
    lua_getinfo(L, "nS", event);
    const char* name = event->name != nullptr ? event->name : "";
    char type;
    // Returns lower the depth before the line is written and calls raise it afterwards, so a call
    // and its return show the same depth: from 1, C prints 1 and leaves 2, then R goes back to 1
    // and prints 1. A tail return stands for a frame that a tail call replaced, and balances that
    // frame's call.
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

int LuaStateAccess::SetProfilingLog(LuaState& state) {
    if (state.GetTop() < 1 || !state.IsString(1)) {
        // Error throws, so nothing below runs; the trampoline raises the Lua error once the C++
        // objects here are gone.
        state.Error("Incorrect parameter", 1);
    }
    std::wstring fileName;
    if (!ProfileFileName(state.ToString(1), fileName)) {
        state.Error("Incorrect parameter", 1);
    }
    const bool append = state.GetTop() >= 2 && state.ToBoolean(2);
    // The name has been checked by now, so a bad one leaves the current profile running. The
    // events stop before their file is closed, and stay off until ResumeProfiling.
    state.RemoveHook();
    state.CloseProfilingLog();
    state.m_profilingLog = OpenProfile(fileName, append);
    if (state.m_profilingLog != nullptr && !append) {
        std::fputs(ProfileHeader, state.m_profilingLog);
    }
    state.m_callDepth = 0;
    return 0;
}

int LuaStateAccess::PauseProfiling(LuaState& state) {
    // The log stays open, so ResumeProfiling continues in the same file; after StopProfiling a new
    // SetProfilingLog is needed first.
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
    // The optional argument is the depth to continue at, 1 by default; a numeric string does not
    // count as a number. With 3, the counter starts at 4, this function's return is logged at 3,
    // and the next call is logged at 3 as well.
    const int depth =
        lua_gettop(L) >= 1 && lua_type(L, 1) == LUA_TNUMBER ? static_cast<int>(lua_tointeger(L, 1)) : 1;
    if (state.m_profilingLog != nullptr) {
        state.InstallHook(L, true, HookInterval);
        state.m_hookActive = true;
        // The hook sees this function's own return first, which takes one level off.
        state.m_callDepth = depth + 1;
    }
    return 0;
}

// Runs inside SetUpState's protected call, so a memory error here becomes a failed state creation.
// Each closure carries its name for error messages and the wrapper it works on.
void InstallProfilerFunctions(lua_State* L) {
    static const struct {
        const char* name;
        StateFunction function;
    } functions[] = {
        {"GetProfilingTime", LuaStateAccess::GetProfilingTime},
        {"SetProfilingLog", LuaStateAccess::SetProfilingLog},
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
