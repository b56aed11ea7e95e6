// The small-block pool of a Lua state: freed blocks serve their size class again, resizing
// keeps the contents, the pool keeps a bounded amount, and a state's memory limit and count see
// only what Lua holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "BaseComponents/scripts/LuaBlockPool.h"
#include "LuaTestSupport.h"

namespace {

using scripts::LuaBlockPool;

TEST(LuaBlockPool, AFreedBlockServesItsSizeClassOnly) {
    struct Case {
        std::size_t freed;
        std::size_t asked;
        bool reused;
    };
    for (const Case& c : {Case{40, 40, true}, Case{40, 33, true}, Case{40, 48, true}, Case{40, 49, false},
                          Case{40, 32, false}, Case{1024, 1009, true}, Case{2000, 2000, false},
                          Case{2000, 40, false}}) {
        SCOPED_TRACE(std::to_string(c.freed) + " then " + std::to_string(c.asked));
        LuaBlockPool pool;
        void* block = pool.Resize(nullptr, 0, c.freed);
        ASSERT_NE(block, nullptr);
        pool.Release(block, c.freed);
        EXPECT_EQ(pool.KeptBytes() != 0, c.freed <= LuaBlockPool::MaxPooledSize);
        void* next = pool.Resize(nullptr, 0, c.asked);
        ASSERT_NE(next, nullptr);
        // A kept block is handed out or stays kept; a large one went back to the heap, which may
        // hand it out again.
        if (c.freed <= LuaBlockPool::MaxPooledSize) {
            EXPECT_EQ(next == block, c.reused);
            EXPECT_EQ(pool.KeptBytes() == 0, c.reused);
        }
        // The whole asked size is usable.
        std::memset(next, 0x5A, c.asked);
        pool.Release(next, c.asked);
    }
}

TEST(LuaBlockPool, ResizingKeepsTheContents) {
    struct Case {
        std::size_t from;
        std::size_t to;
    };
    for (const Case& c : {Case{20, 30}, Case{30, 20}, Case{20, 200}, Case{200, 20}, Case{100, 5000},
                          Case{5000, 100}, Case{3000, 6000}}) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        LuaBlockPool pool;
        auto* block = static_cast<unsigned char*>(pool.Resize(nullptr, 0, c.from));
        ASSERT_NE(block, nullptr);
        for (std::size_t i = 0; i < c.from; ++i) {
            block[i] = static_cast<unsigned char>(i * 7);
        }
        auto* resized = static_cast<unsigned char*>(pool.Resize(block, c.from, c.to));
        ASSERT_NE(resized, nullptr);
        for (std::size_t i = 0; i < std::min(c.from, c.to); ++i) {
            ASSERT_EQ(resized[i], static_cast<unsigned char>(i * 7)) << i;
        }
        std::memset(resized, 0, c.to);
        pool.Release(resized, c.to);
    }
}

TEST(LuaBlockPool, KeepsNoMoreThanItsBound) {
    LuaBlockPool pool;
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < 2 * LuaBlockPool::MaxKeptBytes / 64; ++i) {
        blocks.push_back(pool.Resize(nullptr, 0, 64));
    }
    void* large = pool.Resize(nullptr, 0, LuaBlockPool::MaxPooledSize + 1);
    for (void* block : blocks) {
        pool.Release(block, 64);
    }
    EXPECT_EQ(pool.KeptBytes(), LuaBlockPool::MaxKeptBytes);
    pool.Release(large, LuaBlockPool::MaxPooledSize + 1);
    EXPECT_EQ(pool.KeptBytes(), LuaBlockPool::MaxKeptBytes);
    pool.Clear();
    EXPECT_EQ(pool.KeptBytes(), 0u);
}

TEST(LuaBlockPool, AStateCountsAndLimitsWhatLuaHoldsNotWhatThePoolKeeps) {
    constexpr std::size_t kLimit = std::size_t(2) << 20;
    luatest::AlertedState state;
    state.SetMemoryLimit(kLimit);
    state.CollectGarbage();
    const std::size_t idle = state.GetMemoryUsed();
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        luatest::Alerts().clear();
        EXPECT_EQ(state.Eval("local n = 0 for i = 1, 20000 do local t = {i, tostring(i)} n = n + #t end "
                             "result = n"),
                  "40000");
        EXPECT_TRUE(luatest::Alerts().empty());
        EXPECT_LE(state.GetMemoryUsed(), kLimit);
    }
    state.CollectGarbage();
    // Within a little of what the globals and strings left by the runs hold.
    EXPECT_LT(state.GetMemoryUsed(), idle + 4096);

    // Kept blocks do not let a script past the limit.
    state.Eval("t = {} local n = 0 while true do n = n + 1 t[n] = {n} end");
    ASSERT_FALSE(luatest::Alerts().empty());
    EXPECT_NE(luatest::Alerts().back().find("not enough memory"), std::string::npos);
    EXPECT_LE(state.GetMemoryUsed(), kLimit + 4096);
    lua_pushnil(state.GetState());
    lua_setglobal(state.GetState(), "t");
    state.CollectGarbage();
    EXPECT_LT(state.GetMemoryUsed(), idle + 4096);
    EXPECT_EQ(state.Eval("result = 'still running'"), "still running");
}

}  // namespace
