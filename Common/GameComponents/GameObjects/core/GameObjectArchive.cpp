// The game-object record and the base save record, for the archives the game reads and writes
// objects with.

#include <boost/serialization/unique_ptr.hpp>
#include <boost/serialization/vector.hpp>

#include <algorithm>
#include <exception>
#include <typeinfo>
#include <string>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "BaseComponents/scripts/LuaValueSerialization.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/MathSerialization.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/GameObjectSerialization.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/SeatRecords.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/models/ModelStateSerialization.h"

namespace objects {
namespace {

// More frames or zones than any model has; the checked archives refuse a count beyond the bytes
// they hold before this.
constexpr std::size_t kMaxSavedItems = std::size_t(1) << 16;

// The same name is used for reading and writing because an XML archive matches the tag. The two
// branches must keep one layout: what the plain vector writes is what the checked wrapper reads.
template <class Archive, class T>
void SerializeSavedList(Archive& archive, const char* name, std::vector<T>& items) {
    if constexpr (Archive::is_loading::value) {
        // The wrapper refers to items and carries the limit for the count, 65536. The wide text
        // names the data being read.
        common::CheckedVector<T> checked(items, kMaxSavedItems, L"an object's save state");
        archive >> boost::serialization::make_nvp(name, checked);
    } else {
        archive << boost::serialization::make_nvp(name, items);
    }
}


// ---- The queued commands of a saved game.

// How a class's payload goes into the saved command and comes out of it (null when the object
// it names is gone: the command is dropped).
struct CommandClass {
    // Tests for one concrete command class. SaveQueue takes the first row that answers true, and
    // that row's index becomes the saved Class.
    bool (*Is)(const GameObjectCommand& command);
    // Fills just the payload fields. Status, Origin, Repeats and Class are set by SaveQueue, which
    // calls this after Is has matched, so the casts in the rows below rest on that match.
    void (*Record)(const GameObjectCommand& command, SavedCommand& saved);
    // Rebuilds the command from payload and Origin. Status is not passed to the constructors;
    // RebuildQueue puts it back afterwards.
    GameObjectCommandPtr (*Make)(const SavedCommand& saved);
};

template <class C>
bool IsClass(const GameObjectCommand& command) {
    // An exact match of the class, not an "is a" test: a command derived from a listed class does
    // not match its base's row, so it cannot come back as the base with its own data lost.
    return typeid(command) == typeid(C);
}

// For commands with no payload: Record is empty, and Origin alone is enough to make the command
// again.
template <class C>
CommandClass Plain() {
    // The lambdas capture nothing, so they convert to the plain function pointers of CommandClass.
    // A capture here would not compile.
    return {&IsClass<C>, [](const GameObjectCommand&, SavedCommand&) {},
            [](const SavedCommand& saved) { return GameObjectCommandPtr(new C(saved.Origin)); }};
}
template <class C>
CommandClass Valued() {
    return {&IsClass<C>,
            [](const GameObjectCommand& command, SavedCommand& saved) {
                saved.Value = static_cast<const C&>(command).Value;
            },
            [](const SavedCommand& saved) { return GameObjectCommandPtr(new C(saved.Value, saved.Origin)); }};
}
template <class C>
CommandClass Placed() {
    return {&IsClass<C>,
            [](const GameObjectCommand& command, SavedCommand& saved) {
                saved.Position = static_cast<const C&>(command).Position;
            },
            [](const SavedCommand& saved) { return GameObjectCommandPtr(new C(saved.Position, saved.Origin)); }};
}
// For commands that carry a point and a radius; both must be recorded, since the constructor takes
// them together.
template <class C>
CommandClass Moving() {
    return {&IsClass<C>,
            [](const GameObjectCommand& command, SavedCommand& saved) {
                saved.Position = static_cast<const C&>(command).Position;
                saved.Radius = static_cast<const C&>(command).Radius;
            },
            [](const SavedCommand& saved) {
                return GameObjectCommandPtr(new C(saved.Position, saved.Radius, saved.Origin));
            }};
}
// The target is stored as an id instead of a pointer. On the way back the id is looked up among
// the indexed objects, so Make must run after the target has been read. A target that was null
// when saved becomes id 0, finds nothing, and the command is dropped.
template <class C>
CommandClass Targeted() {
    return {&IsClass<C>,
            [](const GameObjectCommand& command, SavedCommand& saved) {
                saved.Target = SavedLinkId(static_cast<const C&>(command).Target);
            },
            [](const SavedCommand& saved) {
                const GameObjectPtr target = SavedLinkObject(saved.Target);
                return target ? GameObjectCommandPtr(new C(target, saved.Origin)) : GameObjectCommandPtr();
            }};
}
// As Targeted, with the point kept too. A missing target drops the whole command even though its
// point is still known.
template <class C>
CommandClass TargetedAt() {
    return {&IsClass<C>,
            [](const GameObjectCommand& command, SavedCommand& saved) {
                saved.Target = SavedLinkId(static_cast<const C&>(command).Target);
                saved.Position = static_cast<const C&>(command).Position;
            },
            [](const SavedCommand& saved) {
                const GameObjectPtr target = SavedLinkObject(saved.Target);
                return target ? GameObjectCommandPtr(new C(target, saved.Position, saved.Origin)) : GameObjectCommandPtr();
            }};
}

// The classes in their record order: never reordered, new ones go at the end.
const std::vector<CommandClass>& CommandClasses() {
    // Built once, on first use. The index in this list is the number stored in a record:
    // StopAllCommand is 0, ConnectCommand is 11 and SetEventCommand, the last, is 38. Removing a
    // row would shift every later number just as reordering would, and saved queues would come
    // back as other commands.
    static const std::vector<CommandClass> classes = {
        Plain<StopAllCommand>(),
        Valued<ChangeMovingBehaviourCommand>(),
        Valued<ChangeFiringBehaviourCommand>(),
        Valued<ChangeSoldierBehaviourCommand>(),
        Valued<ChangeMovingStyleCommand>(),
        Moving<ChangeDislocationCommand>(),
        Moving<AssaultCommand>(),
        Placed<RotateCommand>(),
        TargetedAt<AttackObjectCommand>(),
        Placed<AttackPlaceCommand>(),
        TargetedAt<StartPlane>(),
        {&IsClass<ConnectCommand>,
         [](const GameObjectCommand& command, SavedCommand& saved) {
             saved.Target = SavedLinkId(static_cast<const ConnectCommand&>(command).Target);
         },
         [](const SavedCommand& saved) {
             const GameObjectPtr target = SavedLinkObject(saved.Target);
             // Unlike the Targeted rows, a null target is a valid command here. Target 0 makes a
             // ConnectCommand with a null target, while a non-zero id that finds no object drops
             // the command.
             return saved.Target != 0 && !target ? GameObjectCommandPtr()
                                                 : GameObjectCommandPtr(new ConnectCommand(target, saved.Origin));
         }},
        Placed<DisconnectCommand>(),
        Targeted<BoardCommand>(),
        Targeted<LoadCommand>(),
        Targeted<UnloadCommand>(),
        Plain<UnloadAllCommand>(),
        Placed<MineCommand>(),
        Plain<MineSearchCommand>(),
        Plain<DemineCommand>(),
        Targeted<RefuelCommand>(),
        Targeted<SupplyCommand>(),
        Targeted<HealCommand>(),
        Targeted<RepairCommand>(),
        Targeted<SupplyFromCommand>(),
        Targeted<RefuelFromCommand>(),
        {&IsClass<BoardToTrenchCommand>,
         [](const GameObjectCommand& command, SavedCommand& saved) {
             const auto& board = static_cast<const BoardToTrenchCommand&>(command);
             saved.Target = SavedLinkId(board.Target);
             // The index in the trench shares the Value field that other rows use for behaviours;
             // what Value means depends on Class.
             saved.Value = board.PositionIndex;
         },
         [](const SavedCommand& saved) {
             const GameObjectPtr target = SavedLinkObject(saved.Target);
             return target ? GameObjectCommandPtr(new BoardToTrenchCommand(target, saved.Value, saved.Origin))
                           : GameObjectCommandPtr();
         }},
        Placed<UnloadToCommand>(),
        Placed<BinocularViewCommand>(),
        Plain<UnloadAllScriptCommand>(),
        Plain<UnloadLastCommand>(),
        {&IsClass<FollowCommand>,
         [](const GameObjectCommand& command, SavedCommand& saved) {
             const auto& follow = static_cast<const FollowCommand&>(command);
             saved.Target = SavedLinkId(follow.Target);
             // The follow distance travels in the Radius field, so no field of its own is needed
             // in the record.
             saved.Radius = follow.Distance;
         },
         [](const SavedCommand& saved) {
             const GameObjectPtr target = SavedLinkObject(saved.Target);
             return target ? GameObjectCommandPtr(new FollowCommand(target, saved.Radius, saved.Origin))
                           : GameObjectCommandPtr();
         }},
        {&IsClass<EnableMovingCommand>,
         [](const GameObjectCommand& command, SavedCommand& saved) {
             // The flag is saved as 1 or 0, and any non-zero value reads back as enabled.
             saved.Value = static_cast<const EnableMovingCommand&>(command).Enabled ? 1 : 0;
         },
         [](const SavedCommand& saved) {
             return GameObjectCommandPtr(new EnableMovingCommand(saved.Value != 0, saved.Origin));
         }},
        Targeted<PrepareToTransportCommand>(),
        Targeted<PrepareToBattleCommand>(),
        {&IsClass<AttackFromHouseCommand>,
         [](const GameObjectCommand& command, SavedCommand& saved) {
             const auto& attack = static_cast<const AttackFromHouseCommand&>(command);
             saved.Transform = attack.FireTransform;
             saved.Position = attack.Position;
             saved.Value = attack.Shots;
         },
         [](const SavedCommand& saved) {
             return GameObjectCommandPtr(
                 new AttackFromHouseCommand(saved.Transform, saved.Position, saved.Value, saved.Origin));
         }},
        Plain<DieCommand>(),
        Plain<DisappearCommand>(),
        // Records of version 6 on: the name and the data of the event it sets.
        {&IsClass<SetEventCommand>,
         [](const GameObjectCommand& command, SavedCommand& saved) {
             const auto& set = static_cast<const SetEventCommand&>(command);
             saved.EventName = set.EventName;
             // A command without an event is recorded with the Lua value true, so it comes back
             // holding an event whose data is true, not a null event.
             saved.EventData = set.Event ? set.Event->Data : scripts::LuaValue(true);
         },
         [](const SavedCommand& saved) {
             // A name the record lost sets nothing: the command is dropped.
             return saved.EventName.empty()
                        ? GameObjectCommandPtr()
                        : GameObjectCommandPtr(new SetEventCommand(
                              saved.EventName, common::counted_ptr<scripts::Event>(new scripts::Event(saved.EventData)),
                              saved.Origin));
         }},
    };
    return classes;
}

// The place of the event setter in the list, the one class whose entries carry more.
std::int32_t SetEventClass() {
    // Found once by comparing the address of the row's Is function, so the number follows the list
    // and is not written down a second time. If the row were absent the result would be the list's
    // size, which no valid Class equals.
    static const std::int32_t place = [] {
        const std::vector<CommandClass>& classes = CommandClasses();
        std::size_t at = 0;
        while (at < classes.size() && classes[at].Is != &IsClass<SetEventCommand>) {
            ++at;
        }
        return static_cast<std::int32_t>(at);
    }();
    return place;
}

// The queue as saved commands; a class the list does not know is left out with a log line.
std::vector<SavedCommand> SaveQueue(const GameObject& object, const CommandQueue& queue) {
    std::vector<SavedCommand> saved;
    const std::vector<CommandClass>& classes = CommandClasses();
    for (std::size_t entry = 0; entry < queue.size(); ++entry) {
        const GameObjectCommand& command = *queue[entry];
        SavedCommand record;
        record.Status = command.Status;
        record.Origin = command.Origin;
        // Looks for the same command object, by address, earlier in the queue. This keeps sharing:
        // for a queue A, B, A of listed classes the third record gets Repeats 0, and RebuildQueue
        // puts the very same object in both places instead of two copies. The loop relies on a new
        // record's Repeats being negative, which means "not a repeat".
        for (std::size_t before = 0; before < entry && record.Repeats < 0; ++before) {
            if (queue[before].get() == &command) {
                record.Repeats = static_cast<std::int32_t>(before);
            }
        }
        std::size_t known = 0;
        // Stops at the first row that matches; known equal to the list's size means that no row
        // did.
        while (known < classes.size() && !classes[known].Is(command)) {
            ++known;
        }
        if (record.Repeats < 0 && known == classes.size()) {
            debug::LogFormatLine(common::format(L"Object %d (%s): a queued command not saved") % object.Id %
                                 object.Name);
            continue;
        }
        record.Class = static_cast<std::int32_t>(known);
        // A repeat carries no payload, since the entry it points at has already recorded it.
        if (record.Repeats < 0) {
            classes[known].Record(command, record);
        }
        saved.push_back(record);
    }
    return saved;
}

// The saved commands made again into the queue; those that cannot be (a class or an object
// that is gone, an unknown status) are dropped with a log line.
void RebuildQueue(const GameObject& object, const std::vector<SavedCommand>& saved, CommandQueue& queue) {
    const std::vector<CommandClass>& classes = CommandClasses();
    // Runs parallel to the saved records, with an empty pointer for each one dropped, so that
    // Repeats indexes records and not the shorter queue being filled.
    std::vector<GameObjectCommandPtr> made;
    queue.clear();
    for (const SavedCommand& record : saved) {
        GameObjectCommandPtr command;
        // The size of made is the position of the current record, so a repeat can point backwards
        // only. A record that names itself or a later one, say Repeats 2 in the third record,
        // falls through both branches and is dropped.
        if (record.Repeats >= 0 && static_cast<std::size_t>(record.Repeats) < made.size()) {
            // If the earlier record was dropped this copies its empty pointer, and the repeat is
            // dropped as well. Otherwise the shared command keeps the Status of its first record.
            command = made[static_cast<std::size_t>(record.Repeats)];
        } else if (record.Repeats < 0 && record.Class >= 0 && static_cast<std::size_t>(record.Class) < classes.size() &&
                   record.Status >= GameObjectCommand::StatusNew && record.Status <= GameObjectCommand::StatusFailed) {
            // Class and Status come from the archive, so both were checked against their ranges
            // before the index is used. A constructor that throws a common::exception costs this
            // one command, not the whole queue; other exceptions pass through.
            try {
                command = classes[static_cast<std::size_t>(record.Class)].Make(record);
            } catch (const common::exception&) {
                command = nullptr;
            }
            if (command) {
                command->Status = record.Status;
            }
        }
        // Pushed even when empty, to keep the positions in step with the records.
        made.push_back(command);
        if (command) {
            queue.push_back(command);
        } else {
            debug::LogFormatLine(common::format(L"Object %d (%s): a saved command dropped") % object.Id % object.Name);
        }
    }
}

// Writes or reads the count and then each record field by field. The records have no version of
// their own: the version passed in is that of the GameObject record around them.
template <class Archive>
void SerializeSavedQueue(Archive& archive, std::vector<SavedCommand>& queue, unsigned int version) {
    using boost::serialization::make_nvp;
    std::size_t count = queue.size();
    if constexpr (Archive::is_loading::value) {
        // The count is checked before the vector is sized, so a damaged count cannot ask for a
        // huge allocation.
        count = common::ReadContainerCount(archive, kMaxSavedItems, L"an object's queue");
        // The entries start from defaults, and a field that an older version lacks keeps its
        // default.
        queue.assign(count, SavedCommand());
    } else {
        const boost::serialization::collection_size_type written(count);
        archive << make_nvp("count", written);
    }
    for (SavedCommand& command : queue) {
        // This order is the binary layout. Class and Repeats must come before the event fields,
        // because the test further down needs their values already read.
        archive& make_nvp("Class", command.Class);
        archive& make_nvp("Status", command.Status);
        archive& make_nvp("Origin", command.Origin);
        archive& make_nvp("Repeats", command.Repeats);
        archive& make_nvp("Target", command.Target);
        archive& make_nvp("Value", command.Value);
        archive& make_nvp("Radius", command.Radius);
        archive& make_nvp("Position", command.Position);
        archive& make_nvp("Transform", command.Transform);
        // Must give the same answer when writing and reading, or everything after this record
        // would be read out of place. A repeat has no event fields, as its payload stands in the
        // first entry.
        if (version >= 6 && command.Class == SetEventClass() && command.Repeats < 0) {
            archive& make_nvp("EventName", command.EventName);
            archive& make_nvp("EventData", command.EventData);
        }
    }
}

// The innermost guard of the thread.
thread_local ReadObjects* g_reading = nullptr;

}  // namespace

namespace {

// The departed objects the links written so far name, while a saved game's objects are written.
thread_local std::vector<GameObjectPtr>* g_departed = nullptr;

}  // namespace

// Guards nest: the new one takes over the thread's list and remembers the outer one. They must
// therefore end in reverse order of their making, on the thread that made them.
DepartedLinks::DepartedLinks() : m_outer(g_departed) { g_departed = &m_departed; }

DepartedLinks::~DepartedLinks() { g_departed = m_outer; }

// Also ends the noting: dead objects linked after this call go to the outer guard, if there is
// one. The destructor later sets the same pointer again, which changes nothing as long as the
// guards nest.
std::vector<GameObjectPtr> DepartedLinks::Take() {
    g_departed = m_outer;
    return std::move(m_departed);
}

// Gives 0 for null, which SavedLinkObject turns back into null. It has a side effect: while a
// DepartedLinks guard is active, a linked object flagged Dead is noted once, so that the caller
// can write it too and the id still finds an object on loading.
std::int32_t SavedLinkId(GameObject* object) {
    if (object == nullptr) {
        return 0;
    }
    if (g_departed != nullptr && (object->Flags & GameObject::Dead) != 0 &&
        std::none_of(g_departed->begin(), g_departed->end(),
                     [object](const GameObjectPtr& noted) { return noted.get() == object; })) {
        // Held as a GameObjectPtr, so the noted object lives at least until the list is dealt
        // with.
        g_departed->emplace_back(object);
    }
    return object->Id;
}

GameObjectPtr SavedLinkObject(std::int32_t id) {
    if (id == 0) {
        return {};
    }
    // Every object read is filed by its id, the carried ones too (a garrison, a trench's
    // soldiers), which the map does not file.
    GameObject* const found = managers::ObjectManager::FindIndexedObject(id);
    // The id is compared again, so an object filed under this id whose Id has since changed is not
    // returned for it.
    return found != nullptr && found->Id == id ? GameObjectPtr(found) : GameObjectPtr();
}

// Remembers how many exceptions were already in flight. A guard made during unwinding starts at 1,
// and its normal end (1 > 1 is false) is not taken for a failed read.
ReadObjects::ReadObjects() : m_outer(g_reading), m_failing(std::uncaught_exceptions()) { g_reading = this; }

ReadObjects::~ReadObjects() {
    g_reading = m_outer;
    // More exceptions than at the start means this guard is being left because a read failed. The
    // lists are then emptied, since objects that hold each other through them would keep each
    // other alive after the guard lets go.
    if (std::uncaught_exceptions() > m_failing) {
        // Every object made is still held here: no list goes before it is emptied.
        for (const List& list : m_lists) {
            list.members->clear();
        }
    }
}

// The innermost guard takes a hold on each new object, so a failed read cannot leave one without
// an owner. Without a guard on the thread nothing is noted.
void ReadObjects::Made(GameObject& object) {
    if (g_reading != nullptr) {
        g_reading->m_objects.emplace_back(&object);
    }
}

// Here the guard owns the record outright, until Taken hands it over; a record nobody takes is
// deleted with the guard.
void ReadObjects::Made(GameObjectSaveState& save) {
    if (g_reading != nullptr) {
        g_reading->m_saves.emplace_back(&save);
    }
}

// Moves ownership of the record to the caller, searching from the innermost guard outwards. Each
// record can be taken once: if two objects in an archive point at the same one, the second call
// returns false and the caller must not keep the pointer.
bool ReadObjects::Taken(const GameObjectSaveState* save) {
    for (ReadObjects* guard = g_reading; guard != nullptr; guard = guard->m_outer) {
        for (std::unique_ptr<GameObjectSaveState>& held : guard->m_saves) {
            // The argument must not be null, because a slot already released holds null and would
            // match; serialize checks for that before calling.
            if (held.get() == save) {
                static_cast<void>(held.release());
                return true;
            }
        }
    }
    // With no guard active there is nothing to check against, so the pointer is accepted as it is.
    return g_reading == nullptr;
}

// Confirms that a pointer read from an archive is one of the objects the guards hold, and throws
// if not. The comparison uses the address alone and never looks inside the object. Null passes, as
// does a call with no guard active.
void ReadObjects::CheckObject(const GameObject* read, const wchar_t* what) {
    if (read == nullptr || g_reading == nullptr) {
        return;
    }
    for (const ReadObjects* guard = g_reading; guard != nullptr; guard = guard->m_outer) {
        // Newest first, as a reference usually names something read a short while ago.
        for (auto made = guard->m_objects.rbegin(); made != guard->m_objects.rend(); ++made) {
            if (made->get() == read) {
                return;
            }
        }
    }
    throw common::failure(COMMON_HERE, L"A reference to no object in %s") % what;
}

void ReadObjects::Linked(const GameObject& owner, std::vector<GameObjectPtr>& members) {
    for (ReadObjects* guard = g_reading; guard != nullptr; guard = guard->m_outer) {
        // The owner is nearly always the object made last.
        for (auto made = guard->m_objects.rbegin(); made != guard->m_objects.rend(); ++made) {
            if (made->get() == &owner) {
                // The list is kept as a bare pointer, so it is filed with the guard that holds its
                // owner and thus keeps the owner alive. An owner that no guard holds is not filed,
                // and its list takes no part in TakeRings.
                guard->m_lists.push_back({&owner, &members});
                return;
            }
        }
    }
}

namespace {

// Whether `from` is `target` or holds it in the lists the guards keep. Each object is entered
// once, so the walk is bounded by the objects read.
bool Reaches(const GameObject* from, const GameObject* target,
             const std::vector<std::pair<const GameObject*, const std::vector<GameObjectPtr>*>>& lists) {
    std::vector<const GameObject*> entered;
    // A depth-first walk with its own stack instead of recursion, so a long chain of holders
    // cannot exhaust the call stack. With lists A: {B} and B: {C}, asking whether A reaches C
    // visits A, B, C and answers true.
    std::vector<const GameObject*> pending{from};
    while (!pending.empty()) {
        const GameObject* next = pending.back();
        pending.pop_back();
        if (next == target) {
            return true;
        }
        // Without this a ring that does not contain the target would be walked forever.
        if (std::find(entered.begin(), entered.end(), next) != entered.end()) {
            continue;
        }
        entered.push_back(next);
        for (const auto& [owner, members] : lists) {
            if (owner == next) {
                for (const GameObjectPtr& held : *members) {
                    // Null members may be pushed: they equal neither the target nor an owner, so
                    // they end there.
                    pending.push_back(held.get());
                }
            }
        }
    }
    return false;
}

}  // namespace

// Removes from members each object that leads back to the owner, and returns those removed so the
// caller can decide about them. If owner T lists A and B, and A's own list holds T, then A is
// taken and B stays. An owner listed in its own members is taken too.
std::vector<GameObjectPtr> ReadObjects::TakeRings(const GameObject& owner, std::vector<GameObjectPtr>& members) {
    // Most lists read are empty: nothing to walk, and the guards' lists are not gathered.
    if (members.empty()) {
        return {};
    }
    std::vector<std::pair<const GameObject*, const std::vector<GameObjectPtr>*>> lists;
    for (const ReadObjects* guard = g_reading; guard != nullptr; guard = guard->m_outer) {
        for (const List& list : guard->m_lists) {
            // The list being filtered is left out, because erase_if is shifting its elements while
            // the walk runs.
            if (list.members != &members) {
                lists.emplace_back(list.owner, list.members);
            }
        }
    }
    std::vector<GameObjectPtr> taken;
    std::erase_if(members, [&](const GameObjectPtr& member) {
        if (!Reaches(member.get(), &owner, lists)) {
            return false;
        }
        // Copied before the element is erased, so the object still has a holder when its place in
        // the list goes.
        taken.push_back(member);
        return true;
    });
    return taken;
}

template <class Archive>
void serialize(Archive& archive, GameObjectSaveState& save, const unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<GameObjectSaveState>(version, L"GameObjectSave");
    // Keeps the record's version with the data, so later code can tell which parts the archive
    // could have held.
    save.Version = static_cast<std::int32_t>(version);
    // Goes first because its bits say which of the later parts are present; on reading, the tests
    // below use the value just read.
    archive& make_nvp("Flags", save.Flags);
    // Versions 2 and 3 carry the frames unconditionally, from version 4 on they depend on a flag,
    // and versions 0 and 1 have just Flags. A version 4 record with HasHealth alone is therefore
    // Flags followed by Health.
    if (version == 2 || version == 3 ||
        (version >= 4 && (save.Flags & GameObjectSaveState::HasModelFrames) != 0)) {
        SerializeSavedList(archive, "ModelFrames", save.ModelFrames);
    }
    if (version < 4) {
        return;
    }
    if ((save.Flags & GameObjectSaveState::HasDamageZones) != 0) {
        SerializeSavedList(archive, "DamageZones", save.DamageZones);
    }
    // LuaData has no flag: from version 5 it is present in each record, so it is read without
    // looking at Flags.
    if (version >= 5) {
        archive& make_nvp("LuaData", save.LuaData);
    }
    if ((save.Flags & GameObjectSaveState::HasDieEventName) != 0) {
        archive& make_nvp("DieEventName", save.DieEventName);
    }
    if ((save.Flags & GameObjectSaveState::HasHealth) != 0) {
        archive& make_nvp("Health", save.Health);
    }
    if ((save.Flags & GameObjectSaveState::HasFuel) != 0) {
        archive& make_nvp("Fuel", save.Fuel);
    }
    if ((save.Flags & GameObjectSaveState::HasAmmo) != 0) {
        archive& make_nvp("Ammo", save.Ammo);
    }
}

// Fields are added by version and read in the order written, so a new one needs a higher version
// and a test here. Values that a resumed game alone may take are read into locals first: they have
// to be consumed in any case to keep the archive in step, and are applied near the end when
// Resuming is set.
template <class Archive>
void GameObject::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<GameObject>(version, L"GameObject");
    archive& make_nvp("Name", Name);
    archive& make_nvp("DescName", DescName);
    archive& make_nvp("Id", Id);
    if constexpr (Archive::is_loading::value) {
        // Filed as soon as the id is known, as SavedLinkObject finds objects through this index.
        managers::ObjectManager::IndexObject(*this);
    }
    archive& make_nvp("PlayerId", PlayerId);
    if (version >= 1) {
        archive& make_nvp("AdditionalScript", AdditionalScript);
    }
    if constexpr (Archive::is_loading::value) {
        // The value must still be consumed, or everything after it would be read out of place.
        // Writing needs no such branch, since it uses the current version.
        if (version == 3) {
            // A generator of its own that objects no longer keep: read and dropped.
            math::RandomNG dropped;
            archive >> make_nvp("Random", dropped);
        }
    }
    if (version >= 2) {
        // Goes through the archive as a raw pointer, so on loading the archive makes the record
        // and this object has to claim it. When writing, the pointer is unchanged and SaveState
        // keeps its ownership.
        GameObjectSaveState* save = SaveState.get();
        archive& make_nvp("SaveState", save);
        if constexpr (Archive::is_loading::value) {
            if (save != SaveState.get()) {
                // The claim comes before the reset: a record already owned by another object fails
                // here, before two unique pointers could both delete it.
                if (save != nullptr && !ReadObjects::Taken(save)) {
                    throw common::failure(COMMON_HERE, L"A reference to no save record in %s") % DescName;
                }
                SaveState.reset(save);
            }
        }
    }
    if (version >= 5) {
        std::uint32_t pending = Flags & PendingFlagsMask;
        archive& make_nvp("PendingFlags", pending);
        std::int32_t visibleHold = VisibleHold;
        archive& make_nvp("VisibleHold", visibleHold);
        // The shots leave from the model where it was last placed.
        math::mat4x4 drawn = RenderMatrix;
        archive& make_nvp("RenderMatrix", drawn);
        std::vector<SavedCommand> orders;
        std::vector<SavedCommand> states;
        // When loading, the queues stay empty here and are filled from the archive below.
        if constexpr (!Archive::is_loading::value) {
            orders = SaveQueue(*this, OrderQueue);
            states = SaveQueue(*this, StateQueue);
        }
        SerializeSavedQueue(archive, orders, version);
        SerializeSavedQueue(archive, states, version);
        // From version 7 the epoch the object last lived, the marks kept as they were (dying: its death told, its fall or last
        // animation under way; selectable; lived), the unit let out or taken in (by its id) and
        // the epochs it still waits, and the player a destruction would be credited to.
        std::uint32_t kept = Flags & KeptFlagsMask;
        std::int32_t attached = SavedLinkId(AttachedUnit);
        std::int32_t attachedDelay = AttachedUnitDelay;
        std::int32_t credited = CreditedPlayer ? CreditedPlayer->Id : 0;
        std::int32_t lived = LivedEpoch;
        // For an older record these locals keep the object's own values, so each use further down
        // tests the version again.
        if (version >= 7) {
            archive& make_nvp("LivedEpoch", lived);
            archive& make_nvp("KeptFlags", kept);
            archive& make_nvp("AttachedUnit", attached);
            archive& make_nvp("AttachedUnitDelay", attachedDelay);
            archive& make_nvp("CreditedPlayer", credited);
        }
        // What only a saved game's object takes: a mission's objects start anew.
        if constexpr (Archive::is_loading::value) {
            NextStateRead = true;
        }
        if (Archive::is_loading::value && Resuming) {
            // Names the bits that this record decides; before version 7 these are the pending ones
            // alone.
            ReadFlagsMask = PendingFlagsMask | (version >= 7 ? KeptFlagsMask : 0u);
            if (version >= 7) {
                LivedEpoch = lived;
            }
            ReadPendingFlags = (pending & PendingFlagsMask) | (version >= 7 ? kept & KeptFlagsMask : 0u);
            // Bits outside the mask stay as the object has them. With four bits for illustration,
            // Flags 1010, mask 0110 and read bits 0100 give 1000 | 0100 = 1100.
            Flags = (Flags & ~ReadFlagsMask) | ReadPendingFlags;
            // A negative count in the record becomes 0.
            VisibleHold = std::max(visibleHold, 0);
            RenderMatrix = drawn;
            // The queues and links are parked as ids, because the objects they name may not have
            // been read yet; TakeSavedLinks turns them into pointers later. Without a save record
            // there is nowhere to park them and they are dropped.
            if (SaveState) {
                SaveState->QueuesRead = true;
                SaveState->Orders = std::move(orders);
                SaveState->States = std::move(states);
                SaveState->AttachedUnit = version >= 7 ? attached : 0;
                SaveState->AttachedUnitDelay = attachedDelay;
                SaveState->CreditedPlayer = version >= 7 ? credited : 0;
            }
        }
    }
}

// The second half of loading, to be called once all the objects are read and indexed: an id looked
// up too early would find nothing, and its command or link would be lost. QueuesRead is set just
// for resumed objects, so for others this does nothing.
void GameObject::TakeSavedLinks() {
    if (SaveState && SaveState->QueuesRead) {
        RebuildQueue(*this, SaveState->Orders, OrderQueue);
        RebuildQueue(*this, SaveState->States, StateQueue);
        // As it was: what attaching it does to the unit (its engine started) the unit's own
        // record kept.
        const GameObjectPtr attached = SavedLinkObject(SaveState->AttachedUnit);
        // A record that names the object as its own attached unit is ignored, as the object would
        // otherwise hold itself. Id 0 or an id not found clears the link, and the delay then
        // becomes 0.
        if (attached.get() != this) {
            AttachedUnit = attached;
            SeatRecords::Changed();
            AttachedUnitDelay = attached ? SaveState->AttachedUnitDelay : 0;
        }
        // The player whose hit would be credited with the object's destruction; none for an id
        // that names no player.
        const PlayerPtr credited = managers::ObjectManager::Instance().GetPlayer(SaveState->CreditedPlayer);
        // A player with Id 0 counts as nobody, matching the 0 that serialize writes when no player
        // is credited.
        CreditedPlayer = credited->Id != 0 ? credited : PlayerPtr();
    }
}

// The template bodies stand in this source file, so each archive type used elsewhere must be
// instantiated here; one that is missing shows up as a link error.
#define VHT_OBJECT_RECORD_ARCHIVE(Archive)                                                  \
    template void GameObject::serialize<Archive>(Archive&, unsigned int);                 \
    template void serialize<Archive>(Archive&, GameObjectSaveState&, const unsigned int);

VHT_OBJECT_RECORD_ARCHIVE(boost::archive::xml_oarchive)
VHT_OBJECT_RECORD_ARCHIVE(boost::archive::binary_oarchive)
VHT_OBJECT_RECORD_ARCHIVE(poly::BinaryOArchive)
VHT_OBJECT_RECORD_ARCHIVE(poly::CheckedXmlIArchive)
VHT_OBJECT_RECORD_ARCHIVE(poly::CheckedBinaryIArchive)

#undef VHT_OBJECT_RECORD_ARCHIVE

}  // namespace objects
