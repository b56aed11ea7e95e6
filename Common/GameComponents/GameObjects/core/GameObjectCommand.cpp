/*
 * Puts commands into an object's queues, takes them out again and manages their memory. AddTo
 * screens a command by the object's state before queueing it; once the command has ended, FinishIn
 * logs that and removes it. CommandQueue grows from a lone pointer to a block at its second entry,
 * and remove turns it back when one entry or none is left. Handler tables are numbered under a
 * lock, and small commands share two stores of slots.
 */
#include "GameComponents/GameObjects/core/GameObjectCommand.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/Slots.h"

namespace objects {

namespace {

constexpr std::size_t kCommandBlockBytes = 64 * 1024;
constexpr std::size_t kSmallSlot = 32;
constexpr std::size_t kLargeSlot = 64;

// Never destroyed: commands held by static holders go at the process's exit, after it.
SlotBlocks& SlotsFor(std::size_t bytes) {
    static SlotBlocks* const small = new SlotBlocks(kSmallSlot, kCommandBlockBytes);
    static SlotBlocks* const large = new SlotBlocks(kLargeSlot, kCommandBlockBytes);
    return bytes <= kSmallSlot ? *small : *large;
}

// Class 0's table: every slot runs Execute.
constexpr CommandHandlers ExecuteTable() {
    CommandHandlers handlers;
    for (CommandHandlers::Run& run : handlers.Runs) {
        run = &GameObjectCommand::RunExecute;
    }
    return handlers;
}

constexpr CommandHandlers kExecuteHandlers = ExecuteTable();

std::mutex& ClassesLock() {
    static std::mutex lock;
    return lock;
}

// Number 0 is the Execute table, so registration starts at 1 and hands out 1 to 255 before
// kClasses is reached.
std::size_t g_classCount = 1;

}  // namespace

// Constant initialisation puts class 0 in place before any static object's constructor runs. The
// other entries stay null until registered and OfClass does not test for that, so look up only 0
// or a number from Register.
constinit const CommandHandlers* CommandHandlers::s_classes[CommandHandlers::kClasses] = {&kExecuteHandlers};

std::uint16_t CommandHandlers::Register(const CommandHandlers& handlers) {
    const std::lock_guard<std::mutex> lock(ClassesLock());
    if (g_classCount == kClasses) {
        return 0;
    }
    s_classes[g_classCount] = &handlers;
    return static_cast<std::uint16_t>(g_classCount++);
}

void GameObjectCommand::RunExecute(GameObject& object, GameObjectCommand& command) {
    const GameObjectCommandPtr hold(&command);
    command.Execute(object);
}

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
    // Has to make the same choice as operator new, so bytes must be the size given there: a
    // 40-byte command returned as 24 would put a large slot among the small ones.
    if (!kSlotted || bytes > kLargeSlot) {
        ::operator delete(command);
        return;
    }
    SlotsFor(bytes).Give(command);
}

void CommandQueue::MoveToBlock(std::uint32_t capacity) {
    const std::size_t entries = size();
    Block* const block =
        static_cast<Block*>(::operator new(sizeof(Block) + capacity * sizeof(GameObjectCommandPtr)));
    block->Size = static_cast<std::uint32_t>(entries);
    block->Capacity = capacity;
    GameObjectCommandPtr* const to = block->Entries();
    if (IsBlock()) {
        Block* const old = Held();
        GameObjectCommandPtr* const from = old->Entries();
        for (std::size_t entry = 0; entry < entries; ++entry) {
            new (to + entry) GameObjectCommandPtr(std::move(from[entry]));
            from[entry].~GameObjectCommandPtr();
        }
        ::operator delete(old);
    } else {
        if (entries == 1) {
            new (to) GameObjectCommandPtr(std::move(m_single));
        }
        m_single.~GameObjectCommandPtr();
    }
    // Memory from operator new is aligned to more than one byte, so the address's low bit is free
    // to mark a block.
    m_bits = reinterpret_cast<std::uintptr_t>(block) | kBlockBit;
}

// Expects a block with a Size of 0 or 1; further entries would not be destroyed, and their
// references would never be let go.
void CommandQueue::ShrinkToSingle() noexcept {
    Block* const block = Held();
    GameObjectCommandPtr* const entries = block->Entries();
    GameObjectCommandPtr lone;
    if (block->Size == 1) {
        lone = std::move(entries[0]);
        entries[0].~GameObjectCommandPtr();
    }
    ::operator delete(block);
    // Constructed, not assigned: an assignment would take the tagged block address for an old
    // command to release. With no entry left, lone is null and the word reads as empty.
    new (&m_single) GameObjectCommandPtr(std::move(lone));
}

bool CommandQueue::TakeAloneOrMakeRoom(GameObjectCommandPtr& command) {
    if (!command) {
        return true;
    }
    if (m_bits == 0) {
        m_single = std::move(command);
        return true;
    }
    if (!IsBlock() || Held()->Size == Held()->Capacity) {
        // The second command brings a block of max(4, 2 * 1) = 4 entries, the fifth a block of 8.
        MoveToBlock(std::max<std::uint32_t>(kFirstCapacity, 2 * static_cast<std::uint32_t>(size())));
    }
    return false;
}

void CommandQueue::push_back(GameObjectCommandPtr command) {
    if (TakeAloneOrMakeRoom(command)) {
        return;
    }
    Block* const block = Held();
    new (block->Entries() + block->Size) GameObjectCommandPtr(std::move(command));
    ++block->Size;
}

void CommandQueue::push_front(GameObjectCommandPtr command) {
    if (TakeAloneOrMakeRoom(command)) {
        return;
    }
    Block* const block = Held();
    GameObjectCommandPtr* const entries = block->Entries();
    // With A, B, C queued, C is constructed in the raw fourth place, then B and A move up, back to
    // front, so that none is overwritten before it has moved. The block holds at least one entry
    // here, so Size - 1 cannot wrap.
    new (entries + block->Size) GameObjectCommandPtr(std::move(entries[block->Size - 1]));
    for (std::uint32_t entry = block->Size - 1; entry > 0; --entry) {
        entries[entry] = std::move(entries[entry - 1]);
    }
    entries[0] = std::move(command);
    ++block->Size;
}

void CommandQueue::remove(const GameObjectCommand* command) {
    if (!IsBlock()) {
        if (m_bits != 0 && m_single.get() == command) {
            const GameObjectCommandPtr gone = std::move(m_single);
        }
        return;
    }
    Block* const block = Held();
    GameObjectCommandPtr* const entries = block->Entries();
    const GameObjectCommandPtr* const found =
        std::find_if(entries, entries + block->Size,
                     [command](const GameObjectCommandPtr& entry) { return entry.get() == command; });
    if (found == entries + block->Size) {
        return;
    }
    // Held here until the queue is whole again: its entries may have been its last references.
    const GameObjectCommandPtr hold = *found;
    std::uint32_t kept = 0;
    // Taking X out of X, A, X, B moves A to place 0 and B to place 1; kept ends at 2 and the last
    // two places are destroyed below.
    for (std::uint32_t entry = 0; entry < block->Size; ++entry) {
        if (entries[entry].get() != command) {
            entries[kept++] = std::move(entries[entry]);
        }
    }
    for (std::uint32_t entry = kept; entry < block->Size; ++entry) {
        entries[entry].~GameObjectCommandPtr();
    }
    block->Size = kept;
    if (kept <= 1) {
        ShrinkToSingle();
    }
}

void CommandQueue::clear() noexcept {
    if (!IsBlock()) {
        const GameObjectCommandPtr gone = std::move(m_single);
        return;
    }
    Block* const block = Held();
    // The word is made empty before the first entry goes, so a command's destructor that reaches
    // this queue does not see the block being torn down.
    new (&m_single) GameObjectCommandPtr();
    GameObjectCommandPtr* const entries = block->Entries();
    for (std::uint32_t entry = 0; entry < block->Size; ++entry) {
        entries[entry].~GameObjectCommandPtr();
    }
    ::operator delete(block);
}

void GameObjectCommand::Log(common::format& line, wchar_t letter) { line % letter; }

wchar_t GameObjectCommand::OriginLetter() const {
    static constexpr wchar_t kLetters[] = L"HAIMS";
    // Origin 3 gives M; -1 and 5 give a question mark. The bound is the count of letters and has
    // to grow with them.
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
            // Cancel only changes a status, so the old commands stay ahead and the new one waits
            // until each has been finished. Appending after the loop keeps the new entry from
            // being cancelled with them.
            for (const GameObjectCommandPtr& queued : queue) {
                queued->Cancel();
            }
            queue.emplace_back(this);
            break;
        case ModeFront:
            queue.push_front(GameObjectCommandPtr(this));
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
    queue.remove(this);
}

// Add and Finish of one base must name the same queue: otherwise Finish would remove nothing and
// the ended command would stay at the front.
void MicroAIBaseCommand::Add(GameObject& object, std::int32_t mode) { AddTo(object.OrderQueue, object, mode); }

void MicroAIBaseCommand::Finish(GameObject& object) { FinishIn(object.OrderQueue, object); }

void StateBaseCommand::Add(GameObject& object, std::int32_t mode) { AddTo(object.StateQueue, object, mode); }

void StateBaseCommand::Finish(GameObject& object) { FinishIn(object.StateQueue, object); }

}  // namespace objects
