#include "GameComponents/GameObjects/core/Slots.h"

#include <new>

namespace objects {

void* SlotBlocks::Take() {
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_free != nullptr) {
        FreeSlot* const slot = m_free;
        m_free = slot->Next;
        return slot;
    }
    if (m_end - m_next < static_cast<std::ptrdiff_t>(m_slotBytes)) {
        m_next = static_cast<char*>(::operator new(m_blockBytes, std::align_val_t{64}));
        m_end = m_next + m_blockBytes;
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
