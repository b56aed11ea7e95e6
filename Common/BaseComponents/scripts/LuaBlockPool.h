#pragma once
// The small blocks of one Lua state. Lua makes and drops many small objects (tables, their
// node arrays, strings, userdata) over and over; the blocks it frees are kept in lists by size
// class and handed back out to the next allocations of that class, up to a bounded number of
// bytes, instead of going back to the C heap. Every block is a C heap block, so that any block
// can be resized with realloc and freed with free; a small one always has its class's size.
//
// The pool keeps no accounting of the state's memory: the state counts the sizes Lua asked for,
// as it would without the pool.

#include <cstddef>

namespace scripts {

class LuaBlockPool {
public:
    // Blocks up to this size are pooled, in classes of `Granularity` bytes.
    static constexpr std::size_t MaxPooledSize = 1024;
    static constexpr std::size_t Granularity = 16;
    // The most bytes of freed blocks that a pool keeps.
    static constexpr std::size_t MaxKeptBytes = std::size_t(256) << 10;

    LuaBlockPool() = default;
    ~LuaBlockPool();
    LuaBlockPool(const LuaBlockPool&) = delete;
    LuaBlockPool& operator=(const LuaBlockPool&) = delete;

    // Like realloc with Lua's allocator sizes: `oldSize` is the size the block was made with (0
    // when `block` is null) and `newSize` is not 0. Null when the heap has no room; then the
    // block is left as it was.
    void* Resize(void* block, std::size_t oldSize, std::size_t newSize);
    // Frees a block made by Resize with that size; null is ignored.
    void Release(void* block, std::size_t size);
    // Gives every kept block back to the heap.
    void Clear();

    std::size_t KeptBytes() const { return m_keptBytes; }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr std::size_t ClassCount = MaxPooledSize / Granularity;

    FreeBlock* m_free[ClassCount] = {};
    std::size_t m_keptBytes = 0;
};

}  // namespace scripts
