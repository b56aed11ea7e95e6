#include "BaseComponents/scripts/LuaBlockPool.h"

#include <cstdlib>

namespace scripts {
namespace {

bool IsPooled(std::size_t size) { return size <= LuaBlockPool::MaxPooledSize; }

// The class of a pooled size (not 0).
std::size_t ClassOf(std::size_t size) { return (size - 1) / LuaBlockPool::Granularity; }

std::size_t ClassBytes(std::size_t sizeClass) { return (sizeClass + 1) * LuaBlockPool::Granularity; }

// The bytes a block of the size is made with.
std::size_t Capacity(std::size_t size) { return IsPooled(size) ? ClassBytes(ClassOf(size)) : size; }

}  // namespace

LuaBlockPool::~LuaBlockPool() { Clear(); }

void* LuaBlockPool::Resize(void* block, std::size_t oldSize, std::size_t newSize) {
    if (block == nullptr) {
        if (IsPooled(newSize)) {
            const std::size_t sizeClass = ClassOf(newSize);
            if (FreeBlock* kept = m_free[sizeClass]) {
                // A kept block was last used long ago; allocations come in runs: the next one
                // of the class is fetched now, so that handing it out finds it near.
                FreeBlock* const next = kept->next;
                m_free[sizeClass] = next;
                if (next != nullptr) {
                    __builtin_prefetch(next, 1);
                }
                m_keptBytes -= ClassBytes(sizeClass);
                return kept;
            }
        }
        return std::malloc(Capacity(newSize));
    }
    // A small block already has the room of its whole class.
    if (IsPooled(oldSize) && IsPooled(newSize) && ClassOf(oldSize) == ClassOf(newSize)) {
        return block;
    }
    return std::realloc(block, Capacity(newSize));
}

void LuaBlockPool::Release(void* block, std::size_t size) {
    if (block == nullptr) {
        return;
    }
    if (size == 0 || !IsPooled(size) || m_keptBytes + Capacity(size) > MaxKeptBytes) {
        std::free(block);
        return;
    }
    const std::size_t sizeClass = ClassOf(size);
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    freed->next = m_free[sizeClass];
    m_free[sizeClass] = freed;
    m_keptBytes += ClassBytes(sizeClass);
}

void LuaBlockPool::Clear() {
    for (FreeBlock*& list : m_free) {
        while (list != nullptr) {
            FreeBlock* next = list->next;
            std::free(list);
            list = next;
        }
    }
    m_keptBytes = 0;
}

}  // namespace scripts
