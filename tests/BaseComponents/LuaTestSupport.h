#pragma once
// A Lua state whose `_ALERT` collects the reported messages, for the bridge's tests.

#include <lua5.1/lua.hpp>

#include <string>
#include <vector>

#include "BaseComponents/scripts/LuaErrors.h"
#include "BaseComponents/scripts/LuaState.h"

namespace luatest {

inline std::vector<std::string>& Alerts() {
    static std::vector<std::string> alerts;
    return alerts;
}

inline int CollectAlert(scripts::LuaState& state) {
    Alerts().push_back(state.IsNil(1) ? "<nil>" : state.ToString(1));
    return 0;
}

// The global of the state as the scripts' tests compare it: "closed" without a state, "nil" for
// none, else its text.
inline std::string GlobalText(scripts::LuaState& state, const char* name) {
    if (state.GetState() == nullptr) {
        return "closed";
    }
    state.GetGlobal(name);
    std::string text = state.IsNil(-1) ? "nil" : state.ToString(-1);
    state.Pop(1);
    return text;
}

// A fresh state with the collecting `_ALERT`.
class AlertedState : public scripts::LuaState {
public:
    AlertedState() : scripts::LuaState(true) {
        Alerts().clear();
        RegisterFunction(scripts::AlertFunctionName, CollectAlert);
    }

    // Runs `code` and returns the global `result` as text ("nil" when it is not set).
    std::string Eval(const std::string& code) {
        DoString(std::wstring(code.begin(), code.end()), L"test");
        return Global("result");
    }

    std::string Global(const char* name) {
        lua_State* L = GetState();
        lua_getglobal(L, "tostring");
        lua_getglobal(L, name);
        lua_call(L, 1, 1);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
};

}  // namespace luatest
