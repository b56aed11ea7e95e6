#pragma once
// What an object is told to do: a player's order from the turn queue, a script call, a unit's
// own follow-up. Every object has two queues of commands, the order queue and the state queue;
// each epoch its Live runs one step of each queue's front command (Dispatch). A step that
// completes or fails a command only sets its status: the queue's next step finishes it (logs
// the end and removes it), so the command behind it starts one step later.
//
// Commands are counted and always held through counted references: by the queues, by the event
// that carries one to its object, and by the code that runs one. They belong to the main
// thread. The command classes are in GameObjectCommands.h.

#include <cstddef>
#include <cstdint>

#include "BaseComponents/Counted.h"

namespace common {
class format;
}

namespace objects {

class GameObject;
class GameObjectCommand;
using GameObjectCommandPtr = common::counted_ptr<GameObjectCommand>;
class CommandQueue;

// How the objects of one class carry out commands: for each command class (by its HandlerSlot)
// the one call that hands its payload to the class's handler, and whether the class's order
// step is its own (a ProcessOrderQueue of its own, which runs the queue's step first). Slot 0
// of every table, and the table of class 0 whole, run the command's Execute, which reaches the
// handler through the object's virtual table: the way for command classes without a slot and
// objects of classes without a table (GameObjectCommands.h builds the tables).
struct CommandHandlers {
    static constexpr std::size_t kSlots = 48;
    using Run = void (*)(GameObject& object, GameObjectCommand& command);

    bool OwnOrderStep = true;
    Run Runs[kSlots] = {};

    // The table of a class number that Register gave, or class 0's.
    static const CommandHandlers& OfClass(std::uint16_t handlerClass) noexcept { return *s_classes[handlerClass]; }
    // A number for the table, which must outlive every object: 0 (the table of Execute) once
    // kClasses are taken.
    static std::uint16_t Register(const CommandHandlers& handlers);

    static constexpr std::size_t kClasses = 256;
    static const CommandHandlers* s_classes[kClasses];
};

class GameObjectCommand : public common::basic_counted {
public:
    enum CommandStatus : std::int32_t {
        StatusNew = 0,
        StatusStarted = 1,
        StatusCancelRequested = 2,
        StatusDone = 3,
        StatusFailed = 4,
    };
    // Who gave the command; the log writes the letter of "HAIMS" at the origin's index.
    enum CommandOrigin : std::int32_t {
        OriginPlayer = 0,      // a player's order, from a network record or a descriptor
        OriginGroup = 1,       // a group's script, a unit re-sent to its goal
        OriginUnused = 2,
        OriginMicroAI = 3,     // a unit's own follow-up order
        OriginUnitScript = 4,  // a single unit's script, the mission's start-up orders
    };
    enum QueueMode : std::int32_t {
        ModeReplace = 0,  // every queued command is told to cancel, then this one appended
        ModeFront = 1,
        ModeAppend = 2,
    };

    // Queues the command on the object (the queue of the command's base). An object of Id 0
    // fails; a dead or dying object, and a mode other than the three, queue nothing.
    virtual void Add(GameObject& object, std::int32_t mode) = 0;
    // A new command of status 0 with the same origin and a copy of the payload.
    virtual GameObjectCommandPtr Clone() const = 0;
    // Logs the end and removes every entry of the command from its queue; the last reference
    // going with them destroys the command.
    virtual void Finish(GameObject& object) = 0;
    // The start and end lines of the log, for objects with the Logged flag.
    virtual void LogStart(const GameObject& /*object*/) const {}
    virtual void LogFinish(const GameObject& /*object*/) const {}
    // One step: the object's handler for this command.
    virtual void Execute(GameObject& object) = 0;

    // One queue step, of a command at its queue's front: statuses 0 to 2 run through the
    // object class's table (handlers), 3 and 4 finish, any other blocks the queue. A command
    // is never freed while its step runs: a handler reports through Status only, so the step
    // of a handler's command takes no reference, and the steps that end the command (the
    // finish, and the commands that do their work and finish themselves in Execute) hold one
    // through the step.
    void Dispatch(GameObject& object, const CommandHandlers& handlers) {
        if (Status >= StatusNew && Status <= StatusCancelRequested) {
            handlers.Runs[HandlerSlot](object, *this);
        } else if (Status == StatusDone || Status == StatusFailed) {
            const GameObjectCommandPtr hold(this);
            Finish(object);
        }
    }
    // What slot 0 runs: Execute, the command held through it.
    static void RunExecute(GameObject& object, GameObjectCommand& command);
    // A command that has ended stays ended: its queue step only removes it.
    void Cancel() {
        if (Status != StatusDone && Status != StatusFailed) {
            Status = StatusCancelRequested;
        }
    }
    // The origin's letter, for the log lines.
    static void Log(common::format& line, wchar_t letter);
    wchar_t OriginLetter() const;

    std::int32_t Status = StatusNew;
    std::int32_t Origin = OriginPlayer;
    // The command class's entry in the objects' tables of handlers (CommandHandlers); 0 runs
    // Execute. Set by the class's constructor, copied with the command.
    std::uint16_t HandlerSlot = 0;

    // Commands are made and dropped one by one while thousands of objects' queues hold theirs:
    // those of up to 64 bytes (all but a few classes) lie in slots of 32 or 64 bytes of a few
    // large blocks, one after another in the order they were made, rather than wherever the
    // heap finds room, so that an epoch stepping many objects' front commands reads few lines
    // and in order. A freed slot serves the next command of its size; the blocks stay until
    // the process ends. Any thread may make and drop commands.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* command, std::size_t bytes);

protected:
    explicit GameObjectCommand(std::int32_t origin) : Origin(origin) {}
    GameObjectCommand(const GameObjectCommand&) = default;
    GameObjectCommand& operator=(const GameObjectCommand&) = delete;

    // Add and Finish on one of the object's queues.
    void AddTo(CommandQueue& queue, GameObject& object, std::int32_t mode);
    void FinishIn(CommandQueue& queue, GameObject& object);
};

// An object's queue of commands. Each entry holds one reference; the front entry is the command
// that runs. Every object steps both of its queues each epoch, and almost every queue holds no
// command or one, so a queue is a single word that the object keeps in its first line beside its
// flags: null when empty, the front command itself while the queue holds one entry, and
// otherwise (its low bit set) the block holding the entries in order. A step with nothing to do
// reads only the object's line, a step of a lone command only that line and the command.
class CommandQueue {
public:
    using value_type = GameObjectCommandPtr;
    using const_iterator = const GameObjectCommandPtr*;
    using iterator = const_iterator;

    CommandQueue() noexcept : m_single() {}
    ~CommandQueue() { clear(); }
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    bool empty() const noexcept { return m_bits == 0; }
    std::size_t size() const noexcept { return IsBlock() ? Held()->Size : (m_bits != 0 ? 1 : 0); }
    const GameObjectCommandPtr& front() const noexcept { return IsBlock() ? Held()->Entries()[0] : m_single; }
    const GameObjectCommandPtr& back() const noexcept { return *(end() - 1); }
    const GameObjectCommandPtr& operator[](std::size_t entry) const noexcept { return begin()[entry]; }
    const_iterator begin() const noexcept { return IsBlock() ? Held()->Entries() : &m_single; }
    const_iterator end() const noexcept { return begin() + size(); }
    // The front command without reaching into a block (null for a queue of several entries):
    // what a pass may ask for ahead from the word alone.
    const GameObjectCommand* LoneFront() const noexcept { return IsBlock() ? nullptr : m_single.get(); }

    void push_back(GameObjectCommandPtr command);
    void emplace_back(GameObjectCommand* command) { push_back(GameObjectCommandPtr(command)); }
    void push_front(GameObjectCommandPtr command);
    // Takes out every entry of the command, the others keeping their order.
    void remove(const GameObjectCommand* command);
    // The entries are taken out first and then let go in order, front first.
    void clear() noexcept;

private:
    struct Block {
        std::uint32_t Size;
        std::uint32_t Capacity;
        GameObjectCommandPtr* Entries() noexcept { return reinterpret_cast<GameObjectCommandPtr*>(this + 1); }
        const GameObjectCommandPtr* Entries() const noexcept {
            return reinterpret_cast<const GameObjectCommandPtr*>(this + 1);
        }
    };
    static_assert(sizeof(Block) == sizeof(GameObjectCommandPtr), "the entries follow the block's header");
    static constexpr std::uintptr_t kBlockBit = 1;

    bool IsBlock() const noexcept { return (m_bits & kBlockBit) != 0; }
    Block* Held() const noexcept { return reinterpret_cast<Block*>(m_bits & ~kBlockBit); }
    // The entries in a block of room for at least `capacity`, the queue's word naming it.
    void MoveToBlock(std::uint32_t capacity);
    // Back to one word once a block holds one entry or none.
    void ShrinkToSingle() noexcept;
    // A null command is never queued, and one into an empty queue becomes its word: true when
    // either settled the command; otherwise the queue is a block with room for one more.
    bool TakeAloneOrMakeRoom(GameObjectCommandPtr& command);
    static constexpr std::uint32_t kFirstCapacity = 4;

    // m_single while the queue holds at most one entry, m_bits (tagged) while a block holds them;
    // m_bits is read in either case, the word being one pointer.
    union {
        GameObjectCommandPtr m_single;
        std::uintptr_t m_bits;
    };
};
static_assert(sizeof(CommandQueue) == sizeof(void*), "a queue is one word of its object's front");

// The base of every command of the order queue.
class MicroAIBaseCommand : public GameObjectCommand {
public:
    void Add(GameObject& object, std::int32_t mode) override;
    void Finish(GameObject& object) override;

protected:
    using GameObjectCommand::GameObjectCommand;
};

// The base of the commands of the state queue, which goes on after the object died.
class StateBaseCommand : public GameObjectCommand {
public:
    void Add(GameObject& object, std::int32_t mode) override;
    void Finish(GameObject& object) override;

protected:
    using GameObjectCommand::GameObjectCommand;
};

}  // namespace objects
