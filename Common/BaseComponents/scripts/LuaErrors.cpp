#include "BaseComponents/scripts/LuaErrors.h"

#include <lua5.1/lua.hpp>

#include <exception>

namespace scripts {

bool DescribeCurrentException(std::string& text) {
    // The outer handler also takes a failed copy of the text, which would otherwise leave.
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            // A common::exception's what() is its message in the ANSI code page.
            text = e.what();
            return true;
        }
    } catch (...) {
    }
    return false;
}

void PushPositionedError(lua_State* L, int level, const char* text) {
    luaL_where(L, level);
    lua_pushstring(L, text);
    lua_concat(L, 2);
}

void PushPositionedError(lua_State* L, int level) {
    std::string text;
    if (!DescribeCurrentException(text)) {
        text = "Unknown exception";
    }
    PushPositionedError(L, level, text.c_str());
}

int RaisePositionedError(lua_State* L, int level, const char* text) {
    PushPositionedError(L, level, text);
    return lua_error(L);
}

int ReportToAlert(lua_State* L) {
    const int top = lua_gettop(L);
    lua_getfield(L, LUA_GLOBALSINDEX, AlertFunctionName);
    if (lua_isfunction(L, -1)) {
        lua_insert(L, -2);
        lua_call(L, 1, 0);
    }
    lua_settop(L, top);
    return 0;
}

}  // namespace scripts
