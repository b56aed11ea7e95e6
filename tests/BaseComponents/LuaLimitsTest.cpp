// Scripts that would exhaust memory, run for ever or crash the game through its own work on the
// stack: each ends in a script error or a C++ failure, and the state goes on working.

#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <cstring>
#include <string>

#include "BaseComponents/Exception.h"
#include "BaseComponents/scripts/LuaValue.h"
#include "LuaTestSupport.h"

namespace {

using luatest::Alerts;
using luatest::AlertedState;
using scripts::LuaValue;

constexpr std::size_t kLimit = std::size_t(16) << 20;

bool AlertedWith(const char* text) {
    for (const std::string& alert : Alerts()) {
        if (alert.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(LuaLimits, AScriptCannotAllocatePastTheStateLimit) {
    AlertedState state;
    state.SetMemoryLimit(kLimit);
    for (const char* script : {
             "t = {} for i = 1, 1e9 do t[i] = string.rep('x', 1000) .. i end",
             "s = 'x' while true do s = s .. s end",
             "t = {} local n = 0 while true do n = n + 1 t[n] = {n} end",
         }) {
        SCOPED_TRACE(script);
        Alerts().clear();
        state.Eval(script);
        EXPECT_TRUE(AlertedWith("not enough memory"));
        // The game's own pushes (the report) may pass the limit by a little.
        EXPECT_LE(state.GetMemoryUsed(), kLimit + 4096);
        lua_State* L = state.GetState();
        for (const char* name : {"t", "s"}) {
            lua_pushnil(L);
            lua_setglobal(L, name);
        }
        state.CollectGarbage();
        EXPECT_EQ(state.Eval("result = 'still running'"), "still running");
    }
}

TEST(LuaLimits, EveryCallFromTheGameHasAnInstructionBudget) {
    AlertedState state;
    state.SetInstructionBudget(200'000);
    for (const char* script : {
             "while true do end",
             // Catching the error does not buy more time.
             "while true do pcall(function() while true do end end) end",
             "while true do coroutine.resume(coroutine.create(function() while true do end end)) end",
             "local function f() return f() end f()",
         }) {
        SCOPED_TRACE(script);
        Alerts().clear();
        state.Eval(script);
        EXPECT_TRUE(AlertedWith(scripts::InstructionLimitText));
    }
    // Each call starts afresh, and is stopped at the same instruction on every run.
    EXPECT_EQ(state.Eval("n = 0 for i = 1, 20000 do n = n + 1 end result = n"), "20000");
    state.Eval("function spin() count = 0 while true do count = count + 1 end end");
    std::string counts[2];
    for (std::string& count : counts) {
        Alerts().clear();
        state.GetGlobal("spin");
        state.Call(0, 0);
        state.Pop(1);
        EXPECT_TRUE(AlertedWith(scripts::InstructionLimitText));
        count = state.Global("count");
    }
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_GT(std::stoi(counts[0]), 10'000);
}

// Work of the game on the stack runs no script code outside a protected call: a failing
// metamethod is a C++ failure, and a script cannot give a collection a finalizer that raises.
TEST(LuaLimits, TheGamesOwnStackWorkNeverEndsTheProcess) {
    AlertedState state;
    EXPECT_EQ(state.Eval("result = newproxy"), "nil");
    state.DoString(L"setmetatable(_G, {__index = function(t, k) error('strict: ' .. k) end,"
                   L"                  __newindex = function(t, k) error('read only: ' .. k) end})",
                   L"strict");
    const int top = state.GetTop();
    try {
        state.GetGlobal("Undefined");
        ADD_FAILURE() << "read";
    } catch (const common::failure& e) {
        EXPECT_NE(e.GetMessage().find(L"strict: Undefined"), std::wstring::npos);
    }
    state.PushNumber(1);
    EXPECT_THROW(state.SetGlobal("Fresh"), common::failure);
    EXPECT_EQ(state.GetTop(), top);
    state.SetTop(top);

    // A script that holds nearly all its memory leaves the game room for its own pushes.
    state.SetMemoryLimit(kLimit);
    Alerts().clear();
    state.DoString(L"local hold = {} rawset(_G, 'hold', hold) local i = 0 "
                   L"while true do i = i + 1 hold[i] = string.rep('y', 4096) .. i end",
                   L"fill");
    EXPECT_TRUE(AlertedWith("not enough memory"));
    LuaValue::TableType table;
    for (int i = 0; i < 2000; ++i) {
        table.Numbered.push_back(LuaValue(std::wstring(2000, L'z')));
    }
    LuaValue(table).Push(state);
    EXPECT_TRUE(lua_istable(state.GetState(), -1));
    state.Pop(1);
}

TEST(LuaLimits, AStoredChunkIsCheckedAgainstItsSizeBeforeItLoads) {
    AlertedState state;
    state.Eval("function f(a) return a * 2 end");
    state.GetGlobal("f");
    LuaValue good;
    good.ReadFromStack(state, state.GetTop());
    state.Pop(1);
    const scripts::ByteArray& bytes = good.Get<LuaValue::ChunkType>();
    const std::size_t source = 12 + sizeof(std::size_t);
    std::size_t sourceLength = 0;
    std::memcpy(&sourceLength, bytes.data() + 12, sizeof sourceLength);
    const std::size_t codeCount = source + sourceLength + 2 * sizeof(int) + 4;

    auto patched = [&](std::size_t at, int value) {
        scripts::ByteArray copy;
        copy.append(bytes.data(), bytes.size());
        std::memcpy(copy.data() + at, &value, sizeof value);
        return LuaValue(copy);
    };
    scripts::ByteArray trailing;
    trailing.append(bytes.data(), bytes.size());
    const unsigned char extra = 0;
    trailing.append(&extra, 1);
    state.SetMemoryLimit(kLimit);
    for (const LuaValue& bad : {patched(codeCount, 0x7FFFFFF0), patched(codeCount, -1),
                                LuaValue(trailing)}) {
        const std::size_t before = state.GetMemoryUsed();
        bad.Push(state);
        ASSERT_TRUE(state.IsString(-1));
        EXPECT_NE(state.ToString(-1).find("damaged compiled chunk"), std::string::npos);
        state.Pop(1);
        EXPECT_LT(state.GetMemoryUsed(), before + (1u << 20));
    }
    good.Push(state);
    EXPECT_TRUE(state.IsFunction(-1));
}

}  // namespace
