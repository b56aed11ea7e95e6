#include "BaseComponents/scripts/LuaState.h"

#include <lua5.1/lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/scripts/LuaBridge.h"
#include "BaseComponents/scripts/LuaChunkCheck.h"
#include "BaseComponents/scripts/LuaErrors.h"
#include "BaseComponents/scripts/LuaFields.h"
#include "BaseComponents/scripts/LuaKeyCache.h"
#include "BaseComponents/scripts/LuaLoaders.h"
#include "BaseComponents/scripts/LuaProfiler.h"
#include "Platform/win32/Time.h"

// Lua raises its errors with longjmp. Every function below that can reach lua_error (directly
// or through a Lua call) either holds no C++ object with a destructor at that point or does its
// C++ work in a helper that has returned before the raise.

namespace scripts {
namespace {

// Its address keys the registry table of object metatables, one per class under its name.
const char ObjectMetatablesKey = 0;


// The field operations, under a protected call: a metamethod may be script code. Upvalue-free
// C functions kept in the registry under their own address, so that fetching one allocates
// nothing.
int GetFieldProtected(lua_State* L) {
    lua_getfield(L, 1, static_cast<const char*>(lua_touserdata(L, 2)));
    return 1;
}

int SetFieldProtected(lua_State* L) {
    lua_pushvalue(L, 1);
    lua_setfield(L, 2, static_cast<const char*>(lua_touserdata(L, 3)));
    return 0;
}

constexpr lua_CFunction ProtectedOperations[] = {GetFieldProtected, SetFieldProtected};

void* KeyOf(lua_CFunction function) { return reinterpret_cast<void*>(function); }

// Run under lua_cpcall, so that a memory error while opening the libraries is an error status
// and not a panic.
int SetUpState(lua_State* L) {
    lua_gc(L, LUA_GCSTOP, 0);
    static const luaL_Reg libraries[] = {
        {"", luaopen_base},
        {LUA_LOADLIBNAME, luaopen_package},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math},
    };
    for (const luaL_Reg& library : libraries) {
        lua_pushcfunction(L, library.func);
        lua_pushstring(L, library.name);
        lua_call(L, 1, 0);
    }
    // A proxy is the one userdata that scripts can give a finalizer, and a finalizer that raises
    // would do so in whatever allocation of the game's own happens to collect it.
    lua_pushnil(L);
    lua_setfield(L, LUA_GLOBALSINDEX, "newproxy");
    InstallScriptLoaders(L, ScriptModulePath);
    InstallProfilerFunctions(L);
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, ClassRegistryName);
    lua_pushlightuserdata(L, const_cast<char*>(&ObjectMetatablesKey));
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    for (lua_CFunction operation : ProtectedOperations) {
        lua_pushlightuserdata(L, KeyOf(operation));
        lua_pushcfunction(L, operation);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_gc(L, LUA_GCRESTART, 0);
    return 0;
}

// A Lua error outside every protected call ends the process inside the Lua library: leave a
// trace of it in the log first.
int Panic(lua_State* L) {
    const char* text = lua_tostring(L, -1);
    try {
        debug::WriteLogLine(L"Lua error outside a protected call: " +
                            common::ToWide(text != nullptr ? text : "?"));
    } catch (const std::exception&) {
        debug::WriteLogLine(L"Lua error outside a protected call");
    }
    return 0;
}

enum class Outcome { Returned, Raise, Report };

// Upvalues 2 and 3 of a state closure, light userdata: the game function and the wrapper of the
// state the closure was made in (null when a wrapper did not make it). They lie in the closure
// itself, so that a call reads nothing beyond it, and the closure is the one object the
// collector sees of a game function.
class InvokeStateFunction {
public:
    explicit InvokeStateFunction(lua_State* L)
        : m_function(reinterpret_cast<StateFunction>(lua_touserdata(L, lua_upvalueindex(2)))),
          m_wrapper(static_cast<LuaState*>(lua_touserdata(L, lua_upvalueindex(3)))) {}
    LuaState* Wrapper() const { return m_wrapper; }
    int Run(lua_State* /*L*/, LuaState* wrapper) const {
        if (wrapper == nullptr) {
            throw common::exception(L"Lua state without its wrapper");
        }
        return m_function(*wrapper);
    }

private:
    StateFunction m_function;
    LuaState* m_wrapper;
};

class InvokeBoundFunction {
public:
    explicit InvokeBoundFunction(lua_State* L) : m_wrapper(FindWrapper(L)) {}
    LuaState* Wrapper() const { return m_wrapper; }
    int Run(lua_State* L, LuaState* /*wrapper*/) const {
        auto invoker =
            reinterpret_cast<LuaState::BoundInvoker>(lua_touserdata(L, lua_upvalueindex(4)));
        return invoker(lua_touserdata(L, lua_upvalueindex(2)), lua_touserdata(L, lua_upvalueindex(3)));
    }

private:
    LuaState* m_wrapper;
};

// For the length of a game function the wrapper works on the calling thread.
class ThreadScope {
public:
    ThreadScope(lua_State* L, LuaState* wrapper) : m_wrapper(wrapper) {
        if (m_wrapper != nullptr) {
            m_previous = LuaStateAccess::UseThread(*m_wrapper, L);
            m_armed = LuaStateAccess::ArmLimit(*m_wrapper, false);
        }
    }
    ~ThreadScope() {
        if (m_wrapper != nullptr) {
            LuaStateAccess::ArmLimit(*m_wrapper, m_armed);
            LuaStateAccess::UseThread(*m_wrapper, m_previous);
        }
    }
    ThreadScope(const ThreadScope&) = delete;
    ThreadScope& operator=(const ThreadScope&) = delete;

    LuaState* Wrapper() const { return m_wrapper; }

private:
    LuaState* m_wrapper;
    lua_State* m_previous = nullptr;
    bool m_armed = false;
};

// Runs the game function with every C++ object of the call inside this frame. A report
// message is pushed before returning; a raise leaves the message pushed by the raising call.
template <class Invocation>
int Guarded(lua_State* L, Outcome& outcome) {
    std::string message;
    try {
        const Invocation invocation(L);
        ThreadScope scope(L, invocation.Wrapper());
        const int results = invocation.Run(L, scope.Wrapper());
        outcome = Outcome::Returned;
        return results;
    } catch (const LuaRaise&) {
        outcome = Outcome::Raise;
        return 0;
    } catch (...) {
        std::string text;
        size_t length = 0;
        const char* name = lua_tolstring(L, lua_upvalueindex(1), &length);
        message.assign(name != nullptr ? name : "", length);
        message += ": ";
        if (DescribeCurrentException(text)) {
            message += "Error in Lua(" + text + ")";
        } else {
            message += "Unknown exception when calling Lua";
        }
    }
    lua_pushlstring(L, message.data(), message.size());
    outcome = Outcome::Report;
    return 0;
}

template <class Invocation>
int Trampoline(lua_State* L) {
    Outcome outcome;
    const int results = Guarded<Invocation>(L, outcome);
    if (outcome == Outcome::Returned) [[likely]] {
        return results;
    }
    if (outcome == Outcome::Raise) {
        return lua_error(L);
    }
    return ReportToAlert(L);
}

bool IsProtectedName(const char* key, size_t length) {
    return key != nullptr && ((length == std::strlen(PropertyGetterName) &&
                               std::memcmp(key, PropertyGetterName, length) == 0) ||
                              (length == std::strlen(PropertySetterName) &&
                               std::memcmp(key, PropertySetterName, length) == 0));
}

// Pushes the Static table of the object at index 1's class, or something that is not a table.
void PushStaticTable(lua_State* L) {
    if (lua_getmetatable(L, 1)) {
        lua_getfield(L, -1, StaticTableName);
        lua_remove(L, -2);
    } else {
        lua_pushnil(L);
    }
}

// Objects of one class share a metatable, made on the class's first object. Scripts cannot
// reach it (see PushObject), so sharing it shows nowhere.
void PushObjectMetatable(lua_State* L, const std::string& className) {
    lua_pushlightuserdata(L, const_cast<char*>(&ObjectMetatablesKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushlstring(L, className.data(), className.size());
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_createtable(L, 0, 4);
        lua_pushcfunction(L, ReleaseObjectUserData);
        lua_setfield(L, -2, "__gc");
        lua_pushlstring(L, className.data(), className.size());
        lua_setfield(L, -2, UserDataClassField);
        lua_pushboolean(L, 1);
        lua_setfield(L, -2, IntrusivePtrMarker);
        // Scripts must not reach the metatable: a changed "_Class" would let a binding take the
        // object for another class, a called "__gc" would leave it dangling.
        lua_pushboolean(L, 0);
        lua_setfield(L, -2, "__metatable");
        lua_pushlstring(L, className.data(), className.size());
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_remove(L, -2);
}

int AbsoluteIndex(lua_State* L, int index) {
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
}

// Reading or writing a string key of a table without a metatable runs no script code and steps
// no collection: the game's own work, done without a protected call like every other push.
bool IsPlainTable(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TTABLE) {
        return false;
    }
    if (lua_getmetatable(L, index)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

// The ANSI code page is UTF-8 here, so ASCII text, which names and keys nearly always are,
// converts byte for byte; anything else takes the general conversion and its checks.
bool IsAscii(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            return false;
        }
    }
    return true;
}

bool NarrowAscii(const std::wstring& text, char* out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<std::uint32_t>(text[i]) >= 0x80) {
            return false;
        }
        out[i] = static_cast<char>(text[i]);
    }
    return true;
}

// Runs `function` on the `arguments` values on the top of the stack, leaving `results` values in
// their place. A Lua error is thrown as common::failure with the script's message.
void RunProtected(lua_State* L, lua_CFunction function, int arguments, int results) {
    lua_pushlightuserdata(L, KeyOf(function));
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_insert(L, -(arguments + 1));
    int status = 0;
    {
        ScriptEntry entry(L);
        status = lua_pcall(L, arguments, results, 0);
    }
    if (status != 0) {
        std::size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        const std::wstring message = text != nullptr ? common::FromAnsi(text, length) : L"?";
        lua_pop(L, 1);
        throw common::failure(COMMON_HERE, L"Lua error: %s") % message;
    }
}

}  // namespace

lua_State* LuaStateAccess::UseThread(LuaState& state, lua_State* thread) {
    lua_State* previous = state.m_state;
    state.m_state = thread;
    return previous;
}

bool LuaStateAccess::ArmLimit(LuaState& state, bool armed) {
    const bool previous = state.m_limitArmed;
    state.m_limitArmed = armed;
    return previous;
}

void* LuaStateAccess::Allocate(void* data, void* block, std::size_t oldSize, std::size_t newSize) {
    LuaState& state = *static_cast<LuaState*>(data);
    const std::size_t old = block != nullptr ? oldSize : 0;
    if (newSize == 0) {
        state.m_blocks.Release(block, old);
        state.m_memoryUsed -= old;
        return nullptr;
    }
    // Only growth is refused: Lua cannot take a failed shrink.
    if (state.m_limitArmed && newSize > old && state.m_memoryUsed - old + newSize > state.m_memoryLimit) {
        return nullptr;
    }
    void* grown = state.m_blocks.Resize(block, old, newSize);
    if (grown != nullptr) {
        state.m_memoryUsed = state.m_memoryUsed - old + newSize;
    }
    return grown;
}

void LuaStateAccess::EnterScript(LuaState& state, lua_State* thread) {
    if (state.m_entryDepth++ == 0) {
        state.m_hookRuns = 0;
        state.m_budgetSpent = false;
        state.InstallHook(thread, state.m_hookActive, HookInterval);
    }
}

void LuaStateAccess::LeaveScript(LuaState& state) { --state.m_entryDepth; }

// No C++ object lives here: the hook runs inside the Lua library's frames, and raises.
void LuaStateAccess::Hook(lua_State* L, lua_Debug* event) {
    if (event->event != LUA_HOOKCOUNT) {
        ProfilerHook(L, event);
        return;
    }
    // Only calls from the game through the wrapper have a budget; the holders' own raw calls do
    // not.
    LuaState* wrapper = FindWrapper(L);
    if (wrapper == nullptr || wrapper->m_entryDepth == 0) {
        return;
    }
    if (!wrapper->m_budgetSpent) {
        if (wrapper->m_hookRuns != UINT32_MAX) {
            ++wrapper->m_hookRuns;
        }
        if (std::int64_t(wrapper->m_hookRuns) * HookInterval < wrapper->m_instructionBudget) {
            return;
        }
        wrapper->m_budgetSpent = true;
    }
    // From here every instruction raises, so that a script that catches the error cannot go on:
    // the call ends at the first instruction outside its protected calls.
    lua_sethook(L, Hook, lua_gethookmask(L) | LUA_MASKCOUNT, 1);
    luaL_where(L, 0);
    lua_pushstring(L, InstructionLimitText);
    lua_concat(L, 2);
    lua_error(L);
}

ScriptEntry::ScriptEntry(lua_State* L) : ScriptEntry(FindWrapper(L), L) {}

ScriptEntry::ScriptEntry(LuaState* wrapper, lua_State* thread) : m_wrapper(wrapper) {
    if (m_wrapper != nullptr) {
        LuaStateAccess::EnterScript(*m_wrapper, thread);
        m_armed = LuaStateAccess::ArmLimit(*m_wrapper, true);
    }
}

ScriptEntry::~ScriptEntry() {
    if (m_wrapper != nullptr) {
        LuaStateAccess::ArmLimit(*m_wrapper, m_armed);
        LuaStateAccess::LeaveScript(*m_wrapper);
    }
}

// A wrapper's state allocates through the wrapper, whose address is the allocator's data: no
// table of the state is read to find it.
LuaState* FindWrapper(lua_State* L) {
    void* data = nullptr;
    return lua_getallocf(L, &data) == LuaStateAccess::Allocate ? static_cast<LuaState*>(data) : nullptr;
}

void PushStateClosure(lua_State* L, const char* name, StateFunction function) {
    lua_pushstring(L, name);
    lua_pushlightuserdata(L, reinterpret_cast<void*>(function));
    lua_pushlightuserdata(L, FindWrapper(L));
    lua_pushcclosure(L, LuaStateFunctionTrampoline, 3);
}

int LuaStateFunctionTrampoline(lua_State* L) { return Trampoline<InvokeStateFunction>(L); }

int LuaCFunctionTrampoline(lua_State* L) { return Trampoline<InvokeBoundFunction>(L); }

int ClassIndex(lua_State* L) {
    size_t length = 0;
    const char* key = lua_tolstring(L, 2, &length);
    if (IsProtectedName(key, length)) {
        return luaL_error(L, "protected field(%s)", key);
    }
    PushStaticTable(L);
    if (!lua_istable(L, -1)) {
        lua_pushnil(L);
        return 1;
    }
    const int statics = lua_gettop(L);
    lua_pushvalue(L, 2);
    lua_rawget(L, statics);
    if (!lua_isnil(L, -1)) {
        return 1;
    }
    lua_getfield(L, statics, PropertyGetterName);
    if (!lua_isfunction(L, -1)) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

int ClassNewIndex(lua_State* L) {
    size_t length = 0;
    const char* key = lua_tolstring(L, 2, &length);
    if (IsProtectedName(key, length)) {
        return luaL_error(L, "protected field(%s)", key);
    }
    PushStaticTable(L);
    if (lua_istable(L, -1)) {
        const int statics = lua_gettop(L);
        lua_pushvalue(L, 2);
        lua_rawget(L, statics);
        if (!lua_isnil(L, -1)) {
            return luaL_error(L, "write protected field(%s)", key);
        }
        lua_getfield(L, statics, PropertySetterName);
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, 1);
            lua_pushvalue(L, 2);
            lua_pushvalue(L, 3);
            lua_call(L, 3, 1);
            if (!lua_toboolean(L, -1)) {
                return 0;
            }
        }
    }
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 0;
}

int ReleaseObjectUserData(lua_State* L) {
    auto** slot = static_cast<common::basic_counted**>(lua_touserdata(L, 1));
    if (slot != nullptr && *slot != nullptr) {
        common::basic_counted* object = *slot;
        *slot = nullptr;
        intrusive_ptr_release(object);
    }
    return 0;
}

// Life cycle.

// The game's side of reporting and of the loaders.
namespace {

// Turns a live function back into bytes: lua_dump calls the saver's writer with the saver as
// its data, and the writer appends every block to the array.
class ChunkSaver {
public:
    explicit ChunkSaver(ByteArray& bytes) : m_bytes(bytes) {}

    virtual lua_Writer Writer() const { return &ChunkSaver::Write; }

private:
    // Blocks of size 0 are skipped; a failed allocation stops the dump.
    static int Write(lua_State* /*state*/, const void* block, std::size_t size, void* saver) {
        if (size == 0) {
            return 0;
        }
        try {
            static_cast<ChunkSaver*>(saver)->m_bytes.append(static_cast<const unsigned char*>(block), size);
            return 0;
        } catch (const std::bad_alloc&) {
            return 1;
        }
    }

    ByteArray& m_bytes;
};

// Reports the message on the top from the game's side: `_ALERT` runs in a protected call, and
// an `_ALERT` that fails itself is written to the program log instead of ending the process.
void ReportFromGame(lua_State* L) {
    const int top = lua_gettop(L);
    // Raw: outside a protected call no metamethod of the globals may run.
    lua_pushstring(L, AlertFunctionName);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return;
    }
    lua_pushvalue(L, top);
    int status = 0;
    {
        ScriptEntry entry(L);
        status = lua_pcall(L, 1, 0, 0);
    }
    if (status != 0) {
        std::size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        try {
            debug::WriteLogLine(L"_ALERT failed: " + common::FromAnsi(text, length));
        } catch (const std::exception&) {
            debug::WriteLogLine(L"_ALERT failed");
        }
    }
    lua_settop(L, top);
    lua_pushnil(L);
    lua_replace(L, top);
}

// Runs what the factory's loader holds; a failure is reported from the game's side. A Lua error
// that a game function let through skips the thread scope of its trampoline: the callers
// restore the wrapper's thread.
// False when it failed, with the script's message in `error`.
template <class MakeLoader>
bool RunFromGame(lua_State* L, MakeLoader makeLoader, std::string& error) {
    RunStatus status = RunStatus::Failed;
    {
        ScriptEntry entry(L);
        status = RunLoader(L, makeLoader());
    }
    error.clear();
    if (status == RunStatus::Ran) {
        return true;
    }
    std::size_t length = 0;
    if (const char* text = lua_tolstring(L, -1, &length)) {
        error.assign(text, length);
    }
    ReportFromGame(L);
    return false;
}

}  // namespace

LuaState::LuaState(bool create) {
    if (create) {
        Create();
    }
}

LuaState::~LuaState() { Close(); }

void LuaState::Create() {
    if (m_owned && m_state != nullptr) {
        lua_close(m_state);
        m_state = nullptr;
        m_owned = false;
    }
    m_keys.reset();
    m_fieldTexts.reset();
    InitialiseProfilerClock();
    win32::LARGE_INTEGER counter;
    win32::QueryPerformanceCounter(&counter);
    m_startCounter = counter.QuadPart;
    m_memoryUsed = 0;
    m_limitArmed = false;
    m_entryDepth = 0;
    lua_State* state = lua_newstate(LuaStateAccess::Allocate, this);
    if (state == nullptr) {
        throw common::failure(COMMON_HERE, L"Not enough memory for a Lua state");
    }
    lua_atpanic(state, Panic);
    if (lua_cpcall(state, SetUpState, this) != 0) {
        lua_close(state);
        throw common::failure(COMMON_HERE, L"Not enough memory for a Lua state");
    }
    m_state = state;
    m_owned = true;
    m_keys = std::make_unique<LuaKeyCache>();
    m_fieldTexts = std::make_unique<LuaFieldTexts>();
    InstallHook(m_state, m_hookActive, HookInterval);
}

void LuaState::Close() {
    RemoveHook();
    CloseProfilingLog();
    if (m_owned && m_state != nullptr) {
        lua_close(m_state);
        m_blocks.Clear();
    }
    m_keys.reset();
    m_fieldTexts.reset();
    m_state = nullptr;
    m_owned = false;
    m_callDepth = 0;
    m_startCounter = 0;
}

// Calls and errors.

void LuaState::Call(int argumentCount, int resultCount) {
    // A Lua error that a game function let through skips the thread scope of its trampoline:
    // the game's own entry restores the thread.
    lua_State* const thread = m_state;
    bool failed = false;
    {
        // The owned state's threads allocate through this wrapper: no need to look it up.
        const ScriptEntry entry(m_owned ? this : FindWrapper(thread), thread);
        failed = lua_pcall(thread, argumentCount, resultCount, 0) != 0;
    }
    m_stoppedByLimit = failed && m_budgetSpent;
    m_lastCallFailed = failed;
    // The report is a call of its own, with a budget of its own.
    if (failed) {
        ReportFromGame(thread);
    }
    m_state = thread;
}

int LuaState::ReportError(lua_State* L) { return ReportToAlert(L); }

void LuaState::Error(const char* text, int level) {
    PushPositionedError(m_state, level, text);
    throw LuaRaise{};
}

void LuaState::RaiseError(const std::string& text, int level) {
    luaL_where(m_state, level);
    lua_pushlstring(m_state, text.data(), text.size());
    lua_concat(m_state, 2);
    throw LuaRaise{};
}

void LuaState::ErrorW(const std::wstring& text, int level) {
    RaiseError(common::ToAnsi(text), level);
}

void LuaState::ArgumentError(int level) { Error(ArgumentErrorText, level); }

// Stack operations.

int LuaState::GetGlobal(const char* name) { return GetField(name, LUA_GLOBALSINDEX); }

int LuaState::GetGlobalW(const std::wstring& name) {
    return GetGlobal(common::ToAnsi(name).c_str());
}

void LuaState::SetGlobal(const char* name) { SetField(name, LUA_GLOBALSINDEX); }

void LuaState::SetGlobalW(const std::wstring& name) { SetGlobal(common::ToAnsi(name).c_str()); }

// On a plain table the name comes from the key cache and the access is raw, which is what the
// field operations do on a table without a metatable.
int LuaState::GetField(const char* name, int index) {
    const int table = AbsoluteIndex(m_state, index);
    if (IsPlainTable(m_state, table)) {
        PushKey(name);
        lua_rawget(m_state, table);
        return 1;
    }
    lua_checkstack(m_state, 3);
    lua_pushvalue(m_state, table);
    lua_pushlightuserdata(m_state, const_cast<char*>(name));
    RunProtected(m_state, GetFieldProtected, 2, 1);
    return 1;
}

void LuaState::PushKey(const char* name) {
    if (m_keys != nullptr) {
        m_keys->Push(m_state, name);
    } else {
        lua_pushstring(m_state, name);
    }
}

int LuaState::GetFieldW(const std::wstring& name, int index) {
    return GetField(common::ToAnsi(name).c_str(), index);
}

void LuaState::SetField(const char* name, int index) {
    const int table = AbsoluteIndex(m_state, index);
    if (IsPlainTable(m_state, table)) {
        PushKey(name);
        lua_insert(m_state, -2);
        lua_rawset(m_state, table);
        return;
    }
    lua_checkstack(m_state, 3);
    lua_pushvalue(m_state, table);
    lua_pushlightuserdata(m_state, const_cast<char*>(name));
    RunProtected(m_state, SetFieldProtected, 3, 0);
}

void LuaState::SetFieldW(const std::wstring& name, int index) {
    SetField(common::ToAnsi(name).c_str(), index);
}

int LuaState::GetRegistry() {
    lua_gettable(m_state, LUA_REGISTRYINDEX);
    return 1;
}

void LuaState::SetRegistry() { lua_settable(m_state, LUA_REGISTRYINDEX); }

int LuaState::GetRegistryFieldW(const std::wstring& name) {
    return GetField(common::ToAnsi(name).c_str(), LUA_REGISTRYINDEX);
}

void LuaState::SetRegistryFieldW(const std::wstring& name) {
    SetField(common::ToAnsi(name).c_str(), LUA_REGISTRYINDEX);
}

int LuaState::SetMetatable(int index) { return lua_setmetatable(m_state, index); }

int LuaState::RawGetI(int n, int index) {
    lua_rawgeti(m_state, index, n);
    return 1;
}

void LuaState::RawSetI(int n, int index) { lua_rawseti(m_state, index, n); }

bool LuaState::RawEqual(int index1, int index2) {
    return lua_rawequal(m_state, index1, index2) != 0;
}

int LuaState::CreateTable(int arraySize, int recordSize) {
    lua_createtable(m_state, arraySize, recordSize);
    return 1;
}

bool LuaState::Next(int index) { return lua_next(m_state, index) != 0; }

void LuaState::SetTop(int index) { lua_settop(m_state, index); }

void LuaState::Pop(int n) { lua_settop(m_state, -n - 1); }

int LuaState::PushValue(int index) {
    lua_pushvalue(m_state, index);
    return 1;
}

int LuaState::PushBoolean(bool value) {
    lua_pushboolean(m_state, value ? 1 : 0);
    return 1;
}

int LuaState::PushNumber(double value) {
    lua_pushnumber(m_state, value);
    return 1;
}

int LuaState::PushInteger(std::ptrdiff_t value) {
    lua_pushinteger(m_state, value);
    return 1;
}

int LuaState::PushNil() {
    lua_pushnil(m_state);
    return 1;
}

int LuaState::PushLightUserData(void* p) {
    lua_pushlightuserdata(m_state, p);
    return 1;
}

int LuaState::PushWString(const std::wstring& text) {
    char buffer[256];
    if (text.size() <= sizeof buffer && NarrowAscii(text, buffer)) {
        lua_pushlstring(m_state, buffer, text.size());
        return 1;
    }
    const std::string narrow = common::ToAnsi(text);
    lua_pushlstring(m_state, narrow.data(), narrow.size());
    return 1;
}

double LuaState::ToNumber(int index) { return lua_tonumber(m_state, index); }

std::ptrdiff_t LuaState::ToInteger(int index) { return lua_tointeger(m_state, index); }

bool LuaState::ToBoolean(int index) { return lua_toboolean(m_state, index) != 0; }

void* LuaState::ToUserData(int index) { return lua_touserdata(m_state, index); }

std::wstring LuaState::ToWString(int index) {
    std::wstring text;
    ToWString(index, text);
    return text;
}

void LuaState::ToWString(int index, std::wstring& out) {
    size_t length = 0;
    const char* text = lua_tolstring(m_state, index, &length);
    if (text != nullptr && IsAscii(text, length)) {
        // Widened in place: assigning the narrow range would build a temporary string first.
        out.resize(length);
        for (std::size_t i = 0; i < length; ++i) {
            out[i] = static_cast<wchar_t>(text[i]);
        }
    } else {
        out = common::FromAnsi(text, length);
    }
}

std::string LuaState::ToString(int index) {
    size_t length = 0;
    const char* text = lua_tolstring(m_state, index, &length);
    return text != nullptr ? std::string(text, length) : std::string();
}

int LuaState::GetTop() { return lua_gettop(m_state); }

bool LuaState::IsNil(int index) { return lua_type(m_state, index) == LUA_TNIL; }
bool LuaState::IsBoolean(int index) { return lua_type(m_state, index) == LUA_TBOOLEAN; }
bool LuaState::IsNumber(int index) { return lua_type(m_state, index) == LUA_TNUMBER; }
bool LuaState::IsString(int index) { return lua_type(m_state, index) == LUA_TSTRING; }
bool LuaState::IsTable(int index) { return lua_type(m_state, index) == LUA_TTABLE; }
bool LuaState::IsFunction(int index) { return lua_type(m_state, index) == LUA_TFUNCTION; }

bool LuaState::IsUserData(int index) {
    const int type = lua_type(m_state, index);
    return type == LUA_TUSERDATA || type == LUA_TLIGHTUSERDATA;
}

int LuaState::CollectGarbage() { return lua_gc(m_state, LUA_GCCOLLECT, 0); }

// Native functions.

void LuaState::RegisterFunction(const char* name, StateFunction function) {
    PushStateClosure(m_state, name, function);
    SetGlobal(name);
}

void LuaState::RegisterTableFunction(const char* name, StateFunction function) {
    PushStateClosure(m_state, name, function);
    SetField(name, -2);
}

int LuaState::PushFunction(const char* name, StateFunction function) {
    PushStateClosure(m_state, name, function);
    return 1;
}

void LuaState::RegisterBound(const std::wstring& name, const std::wstring* tableName,
                             void* function, void* object, BoundInvoker invoker) {
    const std::string narrowName = common::ToAnsi(name);
    const std::string table = tableName != nullptr ? common::ToAnsi(*tableName) : std::string();
    const std::string closureName = tableName != nullptr ? table + "." + narrowName : narrowName;
    const int top = lua_gettop(m_state);
    if (tableName != nullptr) {
        GetGlobal(table.c_str());
        if (!lua_istable(m_state, -1)) {
            lua_pop(m_state, 1);
            lua_newtable(m_state);
            lua_pushvalue(m_state, -1);
            SetGlobal(table.c_str());
        }
    }
    lua_pushlstring(m_state, closureName.data(), closureName.size());
    lua_pushlightuserdata(m_state, function);
    lua_pushlightuserdata(m_state, object);
    lua_pushlightuserdata(m_state, reinterpret_cast<void*>(invoker));
    lua_pushcclosure(m_state, LuaCFunctionTrampoline, 4);
    SetField(narrowName.c_str(), tableName != nullptr ? -2 : LUA_GLOBALSINDEX);
    lua_settop(m_state, top);
}

// Classes and objects.

bool LuaState::RegisterClass(const std::wstring& className) {
    const std::string name = common::ToAnsi(className);
    lua_getfield(m_state, LUA_REGISTRYINDEX, ClassRegistryName);
    lua_getfield(m_state, -1, name.c_str());
    bool created = false;
    if (!lua_istable(m_state, -1)) {
        lua_pop(m_state, 1);
        lua_createtable(m_state, 0, 3);
        lua_pushvalue(m_state, -1);
        lua_setfield(m_state, -3, name.c_str());
        lua_pushcfunction(m_state, ClassIndex);
        lua_setfield(m_state, -2, "__index");
        lua_pushcfunction(m_state, ClassNewIndex);
        lua_setfield(m_state, -2, "__newindex");
        created = true;
    }
    lua_remove(m_state, -2);
    return created;
}

int LuaState::PushObject(common::counted_ptr<common::basic_counted> object,
                         const std::wstring& className) {
    const std::string name = common::ToAnsi(className);
    auto** slot =
        static_cast<common::basic_counted**>(lua_newuserdata(m_state, sizeof(object.get())));
    *slot = nullptr;
    PushObjectMetatable(m_state, name);
    lua_setmetatable(m_state, -2);
    *slot = object.detach();
    return 1;
}

std::wstring LuaState::GetClassName(int index) {
    if (lua_type(m_state, index) != LUA_TUSERDATA || !lua_getmetatable(m_state, index)) {
        return std::wstring();
    }
    lua_getfield(m_state, -1, IntrusivePtrMarker);
    lua_getfield(m_state, -2, UserDataClassField);
    std::string name;
    if (lua_toboolean(m_state, -2) && lua_type(m_state, -1) == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(m_state, -1, &length);
        name.assign(text, length);
    }
    lua_pop(m_state, 3);
    return common::FromAnsi(name.data(), name.size());
}

common::counted_ptr<common::basic_counted> LuaState::ToObject(int index) {
    auto** slot = static_cast<common::basic_counted**>(lua_touserdata(m_state, index));
    return common::counted_ptr<common::basic_counted>(slot != nullptr ? *slot : nullptr);
}

// Loading and running script code.

void LuaState::DoString(const std::wstring& code, const std::wstring& chunkName) {
    lua_State* const thread = m_state;
    m_lastCallFailed = !RunFromGame(thread, [&] { return CreateStringLoader(thread, code, chunkName); }, m_lastChunkError);
    m_stoppedByLimit = m_lastCallFailed && m_budgetSpent;
    m_state = thread;
}

void LuaState::DoFile(const std::wstring& fileName) {
    lua_State* const thread = m_state;
    m_lastCallFailed = !RunFromGame(thread, [&] { return CreateFileLoaderW(thread, fileName); }, m_lastChunkError);
    m_stoppedByLimit = m_lastCallFailed && m_budgetSpent;
    m_state = thread;
}

// A stored chunk is checked against its own size first: Lua would allocate and fill whatever
// counts it declares before finding that the bytes run out. It loads under the memory limit.
void LuaState::LoadChunk(const ByteArray& bytes, const std::wstring& chunkName) {
    std::string problem;
    if (!CheckChunk(bytes.data(), bytes.size(), problem)) {
        const std::string message = common::ToAnsi(chunkName) + ": " + problem;
        lua_pushlstring(m_state, message.data(), message.size());
        return;
    }
    LoaderPtr loader = CreateChunkLoader(m_state, bytes.data(), bytes.size(), chunkName);
    if (loader != nullptr) {
        ScriptEntry entry(m_state);
        LoadWithLoader(m_state, std::move(loader));
    }
}

void LuaState::DumpFunction(ByteArray& out, int index) {
    ByteArray bytes;
    if (lua_isfunction(m_state, index) && !lua_iscfunction(m_state, index)) {
        ChunkSaver saver(bytes);
        if (lua_dump(m_state, saver.Writer(), &saver) != 0) {
            throw std::bad_alloc();
        }
    }
    out.swap(bytes);
}

}  // namespace scripts
