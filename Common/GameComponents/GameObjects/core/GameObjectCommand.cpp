#include "GameComponents/GameObjects/core/GameObjectCommand.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "GameComponents/GameObjects/core/GameObject.h"

namespace objects {

namespace {

// The slots of one size: blocks of 64 KB, each filled in order, and the freed slots.
class CommandSlots {
public:
    explicit CommandSlots(std::size_t slotBytes) : m_slotBytes(slotBytes) {}

    void* Take() {
        const std::lock_guard<std::mutex> hold(m_lock);
        if (m_free != nullptr) {
            FreeSlot* const slot = m_free;
            m_free = slot->Next;
            return slot;
        }
        if (m_next == m_end) {
            m_next = static_cast<char*>(::operator new(kBlockBytes, std::align_val_t{64}));
            m_end = m_next + kBlockBytes;
        }
        void* const slot = m_next;
        m_next += m_slotBytes;
        return slot;
    }

    void Give(void* at) {
        const std::lock_guard<std::mutex> hold(m_lock);
        FreeSlot* const slot = static_cast<FreeSlot*>(at);
        slot->Next = m_free;
        m_free = slot;
    }

private:
    struct FreeSlot {
        FreeSlot* Next;
    };
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    const std::size_t m_slotBytes;
    std::mutex m_lock;
    FreeSlot* m_free = nullptr;
    char* m_next = nullptr;
    char* m_end = nullptr;
};

constexpr std::size_t kSmallSlot = 32;
constexpr std::size_t kLargeSlot = 64;

// Never destroyed: commands held by static holders go at the process's exit, after it.
CommandSlots& SlotsFor(std::size_t bytes) {
    static CommandSlots* const small = new CommandSlots(kSmallSlot);
    static CommandSlots* const large = new CommandSlots(kLargeSlot);
    return bytes <= kSmallSlot ? *small : *large;
}

// Under the address sanitizer every command comes from the heap, so that it sees each one's
// life.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSlotted = false;
#else
constexpr bool kSlotted = true;
#endif

}  // namespace

void* GameObjectCommand::operator new(std::size_t bytes) {
    if (!kSlotted || bytes > kLargeSlot) {
        return ::operator new(bytes);
    }
    return SlotsFor(bytes).Take();
}

void GameObjectCommand::operator delete(void* command, std::size_t bytes) {
    if (command == nullptr) {
        return;
    }
    if (!kSlotted || bytes > kLargeSlot) {
        ::operator delete(command);
        return;
    }
    SlotsFor(bytes).Give(command);
}

void GameObjectCommand::Log(common::format& line, wchar_t letter) { line % letter; }

wchar_t GameObjectCommand::OriginLetter() const {
    static constexpr wchar_t kLetters[] = L"HAIMS";
    return Origin >= 0 && Origin < 5 ? kLetters[Origin] : L'?';
}

void GameObjectCommand::AddTo(CommandQueue& queue, GameObject& object, std::int32_t mode) {
    if (object.Id == 0) {
        throw common::failure(
            common::SourceLocation(std::wstring(L"Common/GameComponents/GameObjects/GameObjectCommand"), 28),
            L"GameObjectCommand::Add for NullGameObject");
    }
    if ((object.Flags & (GameObject::Dead | GameObject::Dying)) != 0) {
        return;
    }
    // A player's order given while the unit prepares for battle or transport is dropped.
    if (object.RefusesPlayerOrders() && Origin == 0) {
        return;
    }
    if ((object.Flags & GameObject::Logged) != 0) {
        LogStart(object);
    }
    switch (mode) {
        case ModeReplace:
            for (const GameObjectCommandPtr& queued : queue) {
                queued->Cancel();
            }
            queue.emplace_back(this);
            break;
        case ModeFront:
            queue.emplace(queue.begin(), this);
            break;
        case ModeAppend:
            queue.emplace_back(this);
            break;
        default:
            break;
    }
}

void GameObjectCommand::FinishIn(CommandQueue& queue, GameObject& object) {
    if ((object.Flags & GameObject::Logged) != 0) {
        LogFinish(object);
    }
    // The queue's references may be the last: this one keeps the command through the removal.
    const GameObjectCommandPtr keep(this);
    queue.erase(std::remove(queue.begin(), queue.end(), keep), queue.end());
}

void MicroAIBaseCommand::Add(GameObject& object, std::int32_t mode) { AddTo(object.OrderQueue, object, mode); }

void MicroAIBaseCommand::Finish(GameObject& object) { FinishIn(object.OrderQueue, object); }

void StateBaseCommand::Add(GameObject& object, std::int32_t mode) { AddTo(object.StateQueue, object, mode); }

void StateBaseCommand::Finish(GameObject& object) { FinishIn(object.StateQueue, object); }

}  // namespace objects
