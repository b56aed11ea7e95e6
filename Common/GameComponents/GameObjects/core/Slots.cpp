#include "GameComponents/GameObjects/core/Slots.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace objects {

namespace {

std::size_t WholeLargeBlocks(std::size_t bytes) {
    constexpr std::size_t block = SlotBlocks::kLargeBlockBytes;
    return (bytes + block - 1) / block * block;
}

char* MapLargeBlock() { return MapLargeBlocks(SlotBlocks::kLargeBlockBytes); }

// A block of up to an eighth of a large one, cut with every size's others from shared large
// blocks in the order they are asked for (each starting a line), so that a size's first blocks
// lie on large pages too while the last large block cut is what all sizes leave unused; from
// the heap where the system gives no large block.
char* TakeSmallBlock(std::size_t bytes) {
    static std::mutex* const lock = new std::mutex;
    static char* next = nullptr;
    static char* end = nullptr;
    if (bytes > SlotBlocks::kLargeBlockBytes / 8 || bytes % 64 != 0) {
        return static_cast<char*>(::operator new(bytes, std::align_val_t{64}));
    }
    const std::lock_guard<std::mutex> hold(*lock);
    if (end - next < static_cast<std::ptrdiff_t>(bytes)) {
        char* const large = MapLargeBlock();
        if (large == nullptr) {
            return static_cast<char*>(::operator new(bytes, std::align_val_t{64}));
        }
        next = large;
        end = large + SlotBlocks::kLargeBlockBytes;
    }
    char* const block = next;
    next += bytes;
    return block;
}

}  // namespace

char* MapLargeBlocks(std::size_t bytes) {
    constexpr std::size_t block = SlotBlocks::kLargeBlockBytes;
    const std::size_t whole = WholeLargeBlocks(bytes);
    if (whole == 0) {
        return nullptr;
    }
    // One block more than asked, so that an aligned span lies within; the rest is given back.
    void* const mapped = mmap(nullptr, whole + block, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + block - 1) & ~(std::uintptr_t{block} - 1);
    if (aligned != start) {
        munmap(mapped, aligned - start);
    }
    const std::uintptr_t tail = aligned + whole;
    if (start + whole + block != tail) {
        munmap(reinterpret_cast<void*>(tail), start + whole + block - tail);
    }
    // Only a hint: without large pages the blocks are as good as small ones.
    madvise(reinterpret_cast<void*>(aligned), whole, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

void UnmapLargeBlocks(char* blocks, std::size_t bytes) {
    if (blocks != nullptr) {
        munmap(blocks, WholeLargeBlocks(bytes));
    }
}

void* SlotBlocks::Take() {
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_free != nullptr) {
        FreeSlot* const slot = m_free;
        m_free = slot->Next;
        return slot;
    }
    if (m_end - m_next < static_cast<std::ptrdiff_t>(m_slotBytes)) {
        char* const large = m_blocksBytes >= kLargeAfterBytes ? MapLargeBlock() : nullptr;
        const std::size_t bytes = large != nullptr ? kLargeBlockBytes : m_blockBytes;
        m_next = large != nullptr ? large : TakeSmallBlock(bytes);
        m_end = m_next + bytes;
        m_blocksBytes += bytes;
    }
    void* const slot = m_next;
    m_next += m_slotBytes;
    return slot;
}

void SlotBlocks::Give(void* at) {
    const std::lock_guard<std::mutex> hold(m_lock);
    FreeSlot* const slot = static_cast<FreeSlot*>(at);
    slot->Next = m_free;
    m_free = slot;
}

}  // namespace objects
