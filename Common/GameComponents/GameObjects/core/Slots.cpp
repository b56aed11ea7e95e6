#include "GameComponents/GameObjects/core/Slots.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace objects {

namespace {

// A block of SlotBlocks::kLargeBlockBytes aligned to its size, advised for the system's large
// pages; null where the system gives no such mapping.
char* MapLargeBlock() {
    constexpr std::size_t bytes = SlotBlocks::kLargeBlockBytes;
    void* const mapped = mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + bytes - 1) & ~(std::uintptr_t{bytes} - 1);
    if (aligned != start) {
        munmap(mapped, aligned - start);
    }
    const std::uintptr_t tail = aligned + bytes;
    if (start + 2 * bytes != tail) {
        munmap(reinterpret_cast<void*>(tail), start + 2 * bytes - tail);
    }
    // Only a hint: without large pages the block is as good as small ones.
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

}  // namespace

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
        m_next = large != nullptr ? large : static_cast<char*>(::operator new(bytes, std::align_val_t{64}));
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
