#pragma once
// The wrapper around one Lua 5.1 state of a scripted holder: a fixed set of libraries, thin
// stack operations with wide-string names, protected calls whose failures go to the script's
// `_ALERT` function, game functions behind exception-catching trampolines, and game objects as
// userdata holding a counted reference.
//
// Scripts are bounded: every state has a memory limit, and every call from the game into a
// script (a call, a loaded chunk, a metamethod that a stack operation runs) an instruction budget
// counted by a count hook, so that every peer stops the same script at the same point. Neither
// applies to the game's own work on the stack, which therefore never meets a Lua error outside a
// protected call: the operations that can run script code (the field operations, whose
// metamethods may be script functions) run protected and throw common::failure with the script's
// message. On a table without a metatable they run no script code and skip that protection.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "BaseComponents/Counted.h"
#include "BaseComponents/SimpleVector.h"
#include "BaseComponents/scripts/LuaBlockPool.h"

struct lua_State;

namespace scripts {

// Names shared by the bridge and its users.
inline constexpr char StaticTableName[] = "Static";
inline constexpr char ObjectPointerField[] = "__Pointer";
inline constexpr char PropertyGetterName[] = "__GetValue";
inline constexpr char PropertySetterName[] = "__SetValue";
inline constexpr char HookPostCreate[] = "PostCreate";
inline constexpr char HookPreSave[] = "PreSave";
inline constexpr char HookPostLoad[] = "PostLoad";
inline constexpr char HookPreGame[] = "PreGame";
inline constexpr char HookMain[] = "Main";
inline constexpr char ClassRegistryName[] = "_Classes";
inline constexpr char IntrusivePtrMarker[] = "_IntrusivePtr";
inline constexpr char UserDataClassField[] = "_Class";
// Module templates of `require`: patterns of the virtual file system, "?" standing for the
// module name with its points turned into slashes.
inline constexpr char ScriptModulePath[] = "./lualib/lua/?.lua;./Media/Scripts/?.lua;;";
// Where "SetProfilingLog" writes: a folder of the virtual file system (the working folder's
// "Profiling"), files with a fixed extension.
inline constexpr wchar_t ProfilingLogFolder[] = L"./Profiling";
inline constexpr wchar_t ProfilingLogExtension[] = L".log";

// The limits of a new state.
inline constexpr std::size_t DefaultMemoryLimit = std::size_t(256) << 20;
inline constexpr std::int64_t DefaultInstructionBudget = 100'000'000;
// The error that ends a call past its budget.
inline constexpr char InstructionLimitText[] = "script instruction limit exceeded";

using ByteArray = common::SimpleVector<unsigned char>;

class LuaState;

// A game function reached by scripts: reads its arguments from the state's stack and returns
// the number of results it pushed.
using StateFunction = int (*)(LuaState&);

// Thrown by the raising operations below once the error message is on the stack. The
// trampolines catch it after every C++ scope of the game function has been left and only then
// raise the Lua error, so that no destructor is skipped. Not derived from std::exception:
// handlers of game errors never see it.
struct LuaRaise {};

class LuaFieldTexts;
class LuaKeyCache;

class LuaState {
public:
    explicit LuaState(bool create = false);
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    void Create();
    void Close();

    lua_State* GetState() const { return m_state; }
    // The field names' strings that the owned state keeps for LuaFields; null for a state not owned.
    LuaFieldTexts* GetFieldTexts() const { return m_fieldTexts.get(); }
    bool IsOwned() const { return m_owned; }

    // An allocation of script code past the limit fails as Lua's memory error.
    void SetMemoryLimit(std::size_t bytes) { m_memoryLimit = bytes; }
    std::size_t GetMemoryUsed() const { return m_memoryUsed; }
    // The instructions that one call from the game may run, nested calls included.
    void SetInstructionBudget(std::int64_t instructions) { m_instructionBudget = instructions; }

    // Calls and errors.

    // Protected call; a failure goes to `_ALERT` and leaves one value (nil, or the message when
    // there is no `_ALERT`) in place of the results.
    void Call(int argumentCount, int resultCount);
    // Whether the last Call ended because it ran past its instruction budget.
    bool WasStoppedByLimit() const { return m_stoppedByLimit; }
    bool HasLastCallFailed() const { return m_lastCallFailed; }
    static int ReportError(lua_State* state);

    // Each pushes the position of the function at `level` followed by the text and throws
    // LuaRaise; call them only from functions that a trampoline runs.
    [[noreturn]] void Error(const char* text, int level);
    [[noreturn]] void RaiseError(const std::string& text, int level);
    [[noreturn]] void ErrorW(const std::wstring& text, int level);
    [[noreturn]] void ArgumentError(int level);

    // Stack operations. Each that pushes one value returns 1.
    int GetGlobal(const char* name);
    int GetGlobalS(const std::string& name) { return GetGlobal(name.c_str()); }
    int GetGlobalW(const std::wstring& name);
    void SetGlobal(const char* name);
    void SetGlobalS(const std::string& name) { SetGlobal(name.c_str()); }
    void SetGlobalW(const std::wstring& name);
    int GetField(const char* name, int index);
    int GetFieldS(const std::string& name, int index) { return GetField(name.c_str(), index); }
    int GetFieldW(const std::wstring& name, int index);
    void SetField(const char* name, int index);
    void SetFieldS(const std::string& name, int index) { SetField(name.c_str(), index); }
    void SetFieldW(const std::wstring& name, int index);
    int GetRegistry();
    void SetRegistry();
    int GetRegistryFieldW(const std::wstring& name);
    void SetRegistryFieldW(const std::wstring& name);
    int SetMetatable(int index);
    int RawGetI(int n, int index);
    void RawSetI(int n, int index);
    bool RawEqual(int index1, int index2);
    int CreateTable(int arraySize, int recordSize);
    bool Next(int index);
    void SetTop(int index);
    void Pop(int n);
    int PushValue(int index);
    int PushBoolean(bool value);
    int PushNumber(double value);
    int PushInteger(std::ptrdiff_t value);
    int PushNil();
    int PushLightUserData(void* p);
    int PushWString(const std::wstring& text);
    double ToNumber(int index);
    std::ptrdiff_t ToInteger(int index);
    bool ToBoolean(int index);
    void* ToUserData(int index);
    std::wstring ToWString(int index);
    // The same into `out`, whose storage is reused.
    void ToWString(int index, std::wstring& out);
    std::string ToString(int index);
    int GetTop();
    bool IsNil(int index);
    bool IsBoolean(int index);
    bool IsNumber(int index);
    bool IsString(int index);
    bool IsTable(int index);
    bool IsFunction(int index);
    bool IsUserData(int index);
    int CollectGarbage();

    // Native functions.
    void RegisterFunction(const char* name, StateFunction function);
    // Stores the closure into the table just below the top of the stack.
    void RegisterTableFunction(const char* name, StateFunction function);
    int PushFunction(const char* name, StateFunction function);

    // A function bound to an object of the holder: called with that object, it reaches the
    // stack through the state the object owns.
    template <class T>
    void RegisterObjectFunction(const std::wstring& name, int (*function)(T*), T* object) {
        RegisterBound(name, nullptr, reinterpret_cast<void*>(function), object, &InvokeBound<T>);
    }
    template <class T>
    void RegisterMethod(const std::wstring& name, int (*function)(T*), T* object,
                        const std::wstring& tableName) {
        RegisterBound(name, &tableName, reinterpret_cast<void*>(function), object,
                      &InvokeBound<T>);
    }

    // Classes and objects.
    bool RegisterClass(const std::wstring& className);
    int PushObject(common::counted_ptr<common::basic_counted> object,
                   const std::wstring& className);
    std::wstring GetClassName(int index);
    // The value at the index must be an object userdata (check with GetClassName first).
    common::counted_ptr<common::basic_counted> ToObject(int index);

    // Loading and running script code. A chunk that fails to load or to run is reported as a
    // failed Call is (HasLastCallFailed, WasStoppedByLimit), with its message kept.
    void DoString(const std::wstring& code, const std::wstring& chunkName);
    void DoFile(const std::wstring& fileName);
    // The message of the last DoString or DoFile that failed; empty after one that ran.
    const std::string& GetLastChunkError() const { return m_lastChunkError; }
    void LoadChunk(const ByteArray& bytes, const std::wstring& chunkName);
    void DumpFunction(ByteArray& out, int index);

    using BoundInvoker = int (*)(void* function, void* object);

private:
    template <class T>
    static int InvokeBound(void* function, void* object) {
        return reinterpret_cast<int (*)(T*)>(function)(static_cast<T*>(object));
    }
    void RegisterBound(const std::wstring& name, const std::wstring* tableName, void* function,
                       void* object, BoundInvoker invoker);
    void OpenLibraries();
    // Installs the count hook, with the profiler's events while it runs.
    void InstallHook(lua_State* thread, bool profiling, int count);
    void RemoveHook();
    // Pushes a field name, from the key cache while the state is owned.
    void PushKey(const char* name);
    void CloseProfilingLog();

    friend struct LuaStateAccess;

    // What every call from the game reads and writes lies together, ahead of the rest, in 24
    // bytes: a holder that embeds the state keeps its own schedule in the same cache line.
    lua_State* m_state = nullptr;
    int m_entryDepth = 0;  // calls from the game into the script, nested ones included
    // Count hooks run since the outermost call began, each HookInterval instructions; it stops
    // at its maximum.
    std::uint32_t m_hookRuns = 0;
    bool m_owned = false;
    bool m_hookActive = false;
    bool m_limitArmed = false;  // script code runs: the memory limit applies
    bool m_budgetSpent = false;
    bool m_stoppedByLimit = false;  // of the last Call
    bool m_lastCallFailed = false;
    // Read by the hook and the allocator only.
    std::int64_t m_instructionBudget = DefaultInstructionBudget;
    std::size_t m_memoryUsed = 0;
    std::size_t m_memoryLimit = DefaultMemoryLimit;
    std::int32_t m_callDepth = 0;
    std::FILE* m_profilingLog = nullptr;
    std::int64_t m_startCounter = 0;
    LuaBlockPool m_blocks;
    std::unique_ptr<LuaKeyCache> m_keys;  // of the owned state
    std::unique_ptr<LuaFieldTexts> m_fieldTexts;  // of the owned state
    std::string m_lastChunkError;
};

// The state trampoline and the bound trampoline (Lua C functions).
int LuaStateFunctionTrampoline(lua_State* state);
int LuaCFunctionTrampoline(lua_State* state);

// The metamethods of class tables and the collector of object userdata.
int ClassIndex(lua_State* state);
int ClassNewIndex(lua_State* state);
int ReleaseObjectUserData(lua_State* state);

}  // namespace scripts
