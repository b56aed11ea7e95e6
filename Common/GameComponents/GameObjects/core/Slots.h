#pragma once
// Memory for many small records of one size that are made and dropped one by one while
// thousands stay alive (commands, game objects): slots cut from a few large blocks in the order
// they are asked for, so that records made one after another lie one after another, rather than
// wherever the heap finds room. A freed slot serves the next record of its size; the blocks stay
// until the process ends. Blocks start a cache line, and so does every slot of a multiple of
// 64 bytes. Any thread may take and give.
//
// A pass over thousands of records of one size reads a line or two of each, a page apart or
// nearly: with small pages each record would cost its own translation. So blocks lie on the
// system's large pages where it has them (where it has none, they are plain blocks): a size's
// first blocks, up to kLargeAfterBytes, are cut with every other size's from shared blocks of
// kLargeBlockBytes, aligned to that and advised for large pages, and its further blocks are such
// large blocks of its own; a size holding that much already at most doubles what it takes.

#include <cstddef>
#include <mutex>

namespace objects {

class SlotBlocks {
public:
    // Slots of slotBytes (a power of two up to 64 or a multiple of 64) in blocks of blockBytes.
    SlotBlocks(std::size_t slotBytes, std::size_t blockBytes) : m_slotBytes(slotBytes), m_blockBytes(blockBytes) {}
    SlotBlocks(const SlotBlocks&) = delete;
    SlotBlocks& operator=(const SlotBlocks&) = delete;

    static constexpr std::size_t kLargeAfterBytes = std::size_t{1} << 20;
    static constexpr std::size_t kLargeBlockBytes = std::size_t{2} << 20;

    void* Take();
    void Give(void* slot);

private:
    struct FreeSlot {
        FreeSlot* Next;
    };

    const std::size_t m_slotBytes;
    const std::size_t m_blockBytes;
    std::mutex m_lock;
    FreeSlot* m_free = nullptr;
    char* m_next = nullptr;
    char* m_end = nullptr;
    // What the blocks taken hold, in bytes.
    std::size_t m_blocksBytes = 0;
};

// Memory for records that a pass walks by the thousand, as the slot blocks lie: `bytes` rounded
// up to whole blocks of SlotBlocks::kLargeBlockBytes, aligned to that and advised for the
// system's large pages; null where the system gives no such mapping. UnmapLargeBlocks gives back
// what it mapped, with the same count.
char* MapLargeBlocks(std::size_t bytes);
void UnmapLargeBlocks(char* blocks, std::size_t bytes);

// Under the address sanitizer every record comes from the heap, so that it sees each one's life.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSlotted = false;
#else
inline constexpr bool kSlotted = true;
#endif

}  // namespace objects
