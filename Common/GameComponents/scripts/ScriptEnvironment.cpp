#include "GameComponents/scripts/ScriptEnvironment.h"

#include <lua5.1/lua.hpp>

#include <string>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/scripts/CommonFunctions.h"
#include "GameComponents/scripts/GlobalApi.h"

namespace scripts {
namespace {

// Their addresses key the owner entries, one per holder class.
const char OwnerKeys[4] = {};

void* OwnerKey(HolderClass holderClass) {
    return const_cast<char*>(&OwnerKeys[static_cast<int>(holderClass)]);
}

int ReleaseLua(ScriptHolder* holder) {
    holder->RequestRelease();
    return 0;
}

// Restores the stack top when the holder's face fails part way.
class StackTop {
public:
    explicit StackTop(LuaState& state) : m_state(state), m_top(state.GetTop()) {}
    ~StackTop() {
        if (m_state.GetState() != nullptr) {
            m_state.SetTop(m_top);
        }
    }
    StackTop(const StackTop&) = delete;
    StackTop& operator=(const StackTop&) = delete;

private:
    LuaState& m_state;
    int m_top;
};

// The global `name`. A hook is looked up once per call in every holder's state in turn, where the
// state's own string table is nearer at hand than the key cache: on plain globals it is read raw
// as Lua reads a global, on globals with a metatable through the protected field read.
void PushHookFunction(LuaState& state, lua_State* L, const char* name) {
    if (lua_getmetatable(L, LUA_GLOBALSINDEX) == 0) {
        lua_pushstring(L, name);
        lua_rawget(L, LUA_GLOBALSINDEX);
    } else {
        lua_pop(L, 1);
        state.GetGlobal(name);
    }
}

// CallHook's steps, with the arguments' pusher (it returns their count) and the reader of the
// result when `resultCount` is 1.
template <class PushArguments, class ReadResult>
HookResult CallHookOf(LuaState& state, const char* name, const char* fallback, int resultCount,
                      const PushArguments& pushArguments, const ReadResult& readResult) {
    if (state.GetState() == nullptr) {
        return HookResult::Missing;
    }
    StackTop top(state);
    lua_State* const L = state.GetState();
    PushHookFunction(state, L, name);
    if (fallback != nullptr && !lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        PushHookFunction(state, L, fallback);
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

}  // namespace

void BuildEnvironment(LuaState& state, bool create, const std::function<void(LuaState&)>& addFace) {
    if (create) {
        state.Create();
    }
    StackTop top(state);
    RegisterCommonFunctions(state);
    RegisterGlobalApi(state);
    addFace(state);
}

HookResult CallHook(LuaState& state, const char* name, const char* fallback,
                    const std::function<int(LuaState&)>& pushArguments,
                    const std::function<void(LuaState&)>& readResult) {
    return CallHookOf(
        state, name, fallback, readResult ? 1 : 0,
        [&pushArguments](LuaState& arguments) { return pushArguments ? pushArguments(arguments) : 0; },
        [&readResult](LuaState& result) { readResult(result); });
}

HookResult CallPlainHook(LuaState& state, const char* name) {
    return CallHookOf(state, name, nullptr, 0, [](LuaState&) { return 0; }, [](LuaState&) {});
}

bool ReleaseIfStopped(HookResult result, ScriptHolder& holder, const std::wstring& holderName) {
    if (result != HookResult::Stopped) {
        return false;
    }
    debug::WriteLogLine(holderName + L": script stopped: " + common::ToWide(InstructionLimitText));
    holder.RequestRelease();
    return true;
}

void SetOwner(LuaState& state, HolderClass holderClass, void* holder) {
    state.PushLightUserData(OwnerKey(holderClass));
    state.PushLightUserData(holder);
    state.SetRegistry();
}

void* FindOwner(LuaState& state, HolderClass holderClass) {
    state.PushLightUserData(OwnerKey(holderClass));
    state.GetRegistry();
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
