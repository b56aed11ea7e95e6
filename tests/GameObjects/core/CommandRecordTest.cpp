// What a player's network record becomes: the command of its type with its payload, origin 0 and
// the queue mode of its flag; and the records that are dropped, alike on every peer, with a line
// naming why, where they used to stop the turn.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

#include "GameComponents/GameObjects/core/CommandRecords.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameObjects/CommandFixture.h"

namespace {

using objects::GameObjectCommand;

// The defaults make the shortest record that can be carried out: argument 0, queue flag 0, which
// means replace, and a point at the origin, which passes the check for finite positions.
network::NetCommand Record(std::int32_t type, std::int32_t object, std::int32_t argument = 0, std::int32_t queue = 0,
                           float x = 0.0f, float y = 0.0f, float z = 0.0f) {
    network::NetCommand record;
    record.Type = type;
    record.ObjectId = object;
    record.Argument = argument;
    record.Queue = queue;
    record.X = x;
    record.Y = y;
    record.Z = z;
    return record;
}

constexpr std::int32_t kUnit = 5;
constexpr std::int32_t kTarget = 6;
constexpr std::int32_t kMember = 8;
constexpr std::int32_t kSender = 1;

// The sender owns the unit and its cargo member, while the target belongs to player 2. The same
// target therefore serves as a valid argument and as an object that the sender may not command.
class Records : public objtest::CommandWorld {
protected:
    Records() {
        const objects::PlayerPtr owner = AddPlayer(kSender, 1);
        unit = AddRecorder(kUnit, owner);
        target = AddRecorder(kTarget, AddPlayer(2, 2));
        member = AddRecorder(kMember, owner);
        // One member, at index 0. Types 17 and 23 read their argument as an index into this list
        // and not as an object Id, so 0 is the only argument that finds a member.
        unit->CargoMembers = {objects::GameObjectPtr(member.get())};
    }

    // The record's event executed and the command stepped once: what the unit's handler noted.
    const testsupport::CommandStep& Run(const network::NetCommand& record) {
        // Emptied first, so that the one step below reaches this record's command and not one left
        // from an earlier call.
        unit->OrderQueue.clear();
        unit->StateQueue.clear();
        const objects::GameObjectEventPtr event = objects::BuildNetCommand(record, kSender);
        EXPECT_TRUE(event);
        event->Execute();
        const std::size_t before = unit->Steps.size();
        Step(*unit);
        // Without a new record the last entry would belong to an earlier command, and the caller
        // would check the wrong one.
        EXPECT_EQ(unit->Steps.size(), before + 1);
        // Refers into the recorder's vector, so it is good until the next step is noted; the
        // caller uses it within the same expression.
        return unit->Steps.back();
    }

    common::counted_ptr<objtest::Recorder> unit;
    common::counted_ptr<objtest::Recorder> target;
    common::counted_ptr<objtest::Recorder> member;
};

template <class C>
bool Is(const GameObjectCommand& command) {
    // Compares the exact class: a command of a class derived from C does not match, as it would
    // with a dynamic cast.
    return typeid(command) == typeid(C);
}

// One record and what it must become. TargetId is -1 where the handler notes no target at all, and
// 0 where it takes a target but was given none, as for Connect.
struct RecordCase {
    std::int32_t Type;
    std::int32_t Argument;
    bool (*IsClass)(const GameObjectCommand&);
    bool StateQueue;
    const wchar_t* Handler;
    std::vector<float> Values;
    std::int32_t TargetId;
};

TEST_F(Records, EveryTypeBuildsItsCommandWithItsPayload) {
    using namespace objects;
    // The point sent with every record in the table. Its coordinates all differ, so a swapped pair
    // would show in the noted values.
    const std::vector<float> point = {1.5f, 2.0f, -3.0f};
    const std::vector<float> none;
    const RecordCase cases[] = {
        {7, 0, Is<StopAllCommand>, false, L"StopAll", none, -1},
        {8, 1, Is<ChangeMovingBehaviourCommand>, true, L"ChangeMovingBehaviour", {1.0f}, -1},
        {9, 2, Is<ChangeFiringBehaviourCommand>, true, L"ChangeFiringBehaviour", {2.0f}, -1},
        {10, 3, Is<ChangeSoldierBehaviourCommand>, true, L"ChangeSoldierBehaviour", {3.0f}, -1},
        {11, 1, Is<ChangeMovingStyleCommand>, true, L"ChangeMovingStyle", {1.0f}, -1},
        {12, 0, Is<ChangeDislocationCommand>, false, L"ChangeDislocation", {1.5f, 2.0f, -3.0f, 0.0f}, -1},
        {13, 0, Is<AssaultCommand>, false, L"Assault", {1.5f, 2.0f, -3.0f, 0.0f}, -1},
        {14, 0, Is<RotateCommand>, false, L"Rotate", point, -1},
        // The record's point is not used.
        {15, kTarget, Is<AttackObjectCommand>, false, L"AttackObject", {0.0f, 0.0f, 0.0f}, kTarget},
        {16, 0, Is<AttackPlaceCommand>, false, L"AttackPlace", point, -1},
        {17, 0, Is<StartPlane>, false, L"StartPlane", point, kMember},
        {18, kTarget, Is<ConnectCommand>, false, L"Connect", none, kTarget},
        // Without a target, as type 19.
        {18, -1, Is<ConnectCommand>, false, L"Connect", none, 0},
        {19, kTarget, Is<ConnectCommand>, false, L"Connect", none, 0},
        {20, 0, Is<DisconnectCommand>, false, L"Disconnect", point, -1},
        {21, kTarget, Is<BoardCommand>, false, L"Board", none, kTarget},
        {22, kTarget, Is<LoadCommand>, false, L"Load", none, kTarget},
        {23, 0, Is<UnloadCommand>, false, L"Unload", none, kMember},
        {24, 0, Is<UnloadAllCommand>, false, L"UnloadAll", none, -1},
        {25, 0, Is<MineCommand>, false, L"Mine", point, -1},
        {26, 0, Is<MineSearchCommand>, false, L"MineSearch", none, -1},
        {27, 0, Is<DemineCommand>, false, L"Demine", none, -1},
        {28, kTarget, Is<RefuelCommand>, false, L"Refuel", none, kTarget},
        {29, kTarget, Is<SupplyCommand>, false, L"Supply", none, kTarget},
        {30, kTarget, Is<HealCommand>, false, L"Heal", none, kTarget},
        {31, kTarget, Is<RepairCommand>, false, L"Repair", none, kTarget},
        {32, kTarget, Is<SupplyFromCommand>, false, L"SupplyFrom", none, kTarget},
        {33, kTarget, Is<RefuelFromCommand>, false, L"RefuelFrom", none, kTarget},
        // x is the trench position, truncated.
        {34, kTarget, Is<BoardToTrenchCommand>, false, L"BoardToTrench", {1.0f}, kTarget},
        {35, 0, Is<UnloadToCommand>, false, L"UnloadTo", point, -1},
        {36, 0, Is<BinocularViewCommand>, false, L"BinocularView", point, -1},
    };
    for (const RecordCase& row : cases) {
        // Any nonzero flag appends. 0x100 has a low byte of 0, so it would turn into a replace if
        // only that byte were looked at.
        for (const std::int32_t queue : {0, 1, 0x100}) {
            SCOPED_TRACE(testing::Message() << "type " << row.Type << " argument " << row.Argument
                                            << " queue " << queue);
            // Emptied for each record, since replacing leaves cancelled commands queued and the
            // check for a single entry would fail.
            unit->OrderQueue.clear();
            unit->StateQueue.clear();
            const objects::GameObjectEventPtr event =
                BuildNetCommand(Record(row.Type, kUnit, row.Argument, queue, 1.5f, 2.0f, -3.0f), kSender);
            ASSERT_TRUE(event);
            EXPECT_EQ(event->Object, unit);
            EXPECT_EQ(event->Mode, queue != 0 ? GameObjectCommand::ModeAppend : GameObjectCommand::ModeReplace);
            EXPECT_TRUE(row.IsClass(*event->Command));
            EXPECT_EQ(event->Command->Origin, GameObjectCommand::OriginPlayer);
            EXPECT_EQ(event->Command->Status, GameObjectCommand::StatusNew);
            event->Execute();
            // Executing the event puts the command in exactly one queue, and the other has to stay
            // empty.
            EXPECT_EQ((row.StateQueue ? unit->StateQueue : unit->OrderQueue).size(), 1u);
            EXPECT_TRUE((row.StateQueue ? unit->OrderQueue : unit->StateQueue).empty());
            Step(*unit);
            ASSERT_FALSE(unit->Steps.empty());
            const testsupport::CommandStep& step = unit->Steps.back();
            // The recorder's steps are not cleared between the rows, so this is what ties the last
            // one to the command just built.
            EXPECT_EQ(step.Command, event->Command);
            EXPECT_EQ(step.Handler, row.Handler);
            EXPECT_EQ(step.Values, row.Values);
            EXPECT_EQ(step.TargetId, row.TargetId);
        }
    }
}

TEST_F(Records, TheTrenchPositionIsTruncatedTowardZero) {
    // The negative values tell truncation from rounding down: -0.5 becomes 0 and not -1, and -2.5
    // becomes -2 and not -3. A negative index is passed on to the handler as it is.
    for (const auto& [x, index] : {std::pair{2.9f, 2.0f}, {-0.5f, 0.0f}, {-2.5f, -2.0f}}) {
        EXPECT_EQ(Run(Record(34, kUnit, kTarget, 0, x)).Values, std::vector<float>{index});
    }
}

TEST_F(Records, RecordsThatCannotBeCarriedOutAreDroppedWithALineEach) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Refused {
        network::NetCommand Record;
        const char* Line;
    };
    // 6 and 37 lie just outside the known types 7 to 36. The position is checked for every type,
    // so even a stop order, which does not use it, is dropped for an infinite z. 3e9 is finite but
    // beyond a 32-bit integer, whose largest value is 2147483647. An argument of 1 for type 17 is
    // one past the only cargo member.
    const Refused cases[] = {
        {Record(6, kUnit), "NetCmd 6 for object 5 dropped: unknown type"},
        {Record(37, kUnit), "NetCmd 37 for object 5 dropped: unknown type"},
        {Record(-1, kUnit), "NetCmd -1 for object 5 dropped: unknown type"},
        {Record(7, 99), "NetCmd 7 for object 99 dropped: object not found"},
        {Record(7, 0), "NetCmd 7 for object 0 dropped: object not found"},
        {Record(7, kTarget), "NetCmd 7 for object 6 dropped: object not the sender's"},
        {Record(12, kUnit, 0, 0, nan), "NetCmd 12 for object 5 dropped: position not finite"},
        {Record(12, kUnit, 0, 0, 0.0f, inf), "NetCmd 12 for object 5 dropped: position not finite"},
        {Record(7, kUnit, 0, 0, 0.0f, 0.0f, -inf), "NetCmd 7 for object 5 dropped: position not finite"},
        {Record(34, kUnit, kTarget, 0, 3e9f), "NetCmd 34 for object 5 dropped: trench position out of range"},
        {Record(34, kUnit, kTarget, 0, -3e9f), "NetCmd 34 for object 5 dropped: trench position out of range"},
        {Record(15, kUnit, 99), "NetCmd 15 for object 5 dropped: target not found"},
        {Record(17, kUnit, 1), "NetCmd 17 for object 5 dropped: target not found"},
        {Record(18, kUnit, 99), "NetCmd 18 for object 5 dropped: target not found"},
        {Record(21, kUnit, 0), "NetCmd 21 for object 5 dropped: target not found"},
        {Record(22, kUnit, 99), "NetCmd 22 for object 5 dropped: target not found"},
        {Record(28, kUnit, 99), "NetCmd 28 for object 5 dropped: target not found"},
        {Record(29, kUnit, 99), "NetCmd 29 for object 5 dropped: target not found"},
        {Record(30, kUnit, 99), "NetCmd 30 for object 5 dropped: target not found"},
        {Record(31, kUnit, 99), "NetCmd 31 for object 5 dropped: target not found"},
        {Record(32, kUnit, 99), "NetCmd 32 for object 5 dropped: target not found"},
        {Record(33, kUnit, 99), "NetCmd 33 for object 5 dropped: target not found"},
        {Record(34, kUnit, 99, 0, 1.0f), "NetCmd 34 for object 5 dropped: target not found"},
    };
    std::vector<std::string> expected;
    for (const Refused& row : cases) {
        SCOPED_TRACE(row.Line);
        EXPECT_FALSE(objects::BuildNetCommand(row.Record, kSender));
        // Collected in the order of the records, as the log is compared line by line and not as a
        // set.
        expected.push_back(row.Line);
    }
    // A cargo member that does not exist builds nothing and says nothing.
    EXPECT_FALSE(objects::BuildNetCommand(Record(23, kUnit, 1), kSender));
    // Index 1 is past the single member and -1 is before the first. Both go without a line, unlike
    // the same miss for type 17.
    EXPECT_FALSE(objects::BuildNetCommand(Record(23, kUnit, -1), kSender));
    // Compared before the two records below are built, because their lines are not in the expected
    // list.
    EXPECT_EQ(LogLines(), expected);
    EXPECT_TRUE(unit->OrderQueue.empty());
    EXPECT_TRUE(unit->StateQueue.empty());
    // Another sender's record for this unit, and this sender's for a neutral object.
    EXPECT_FALSE(objects::BuildNetCommand(Record(7, kUnit), 2));
    // An object of the null player belongs to no sender, so it cannot be commanded by record
    // either.
    EXPECT_FALSE(objects::BuildNetCommand(Record(7, AddRecorder(9, managers::GetNullPlayer())->Id), kSender));
}

// Records as a peer could send them, whatever their fields: each builds its event or is dropped
// with one line (type 23's missing member without one), and never fails the turn.
TEST_F(Records, AnyRecordBuildsItsEventOrIsDroppedWithOneLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float floats[] = {0.0f, -0.5f, 2.9f, 1e30f, -3e9f, nan, std::numeric_limits<float>::infinity()};
    // Used as the argument and as the queue flag alike. The values cover cargo indices, Ids that
    // exist and one that does not, and both ends of the range.
    const std::int32_t ints[] = {0, 1, -1, kTarget, kMember, 99, std::numeric_limits<std::int32_t>::max(),
                                 std::numeric_limits<std::int32_t>::min()};
    std::size_t dropped = 0;
    // Goes past the known types on both sides. With 42 types, 4 objects, 8 arguments and 7 values
    // of x, this makes 9408 records.
    for (std::int32_t type = -1; type <= 40; ++type) {
        for (const std::int32_t object : {kUnit, kTarget, 0, -7}) {
            for (const std::int32_t argument : ints) {
                for (const float x : floats) {
                    SCOPED_TRACE(testing::Message() << type << " " << object << " " << argument << " " << x);
                    // y and z stay finite, so x alone decides whether the position is accepted.
                    const network::NetCommand record = Record(type, object, argument, argument, x, 1.0f, 2.0f);
                    objects::GameObjectEventPtr event;
                    ASSERT_NO_THROW(event = objects::BuildNetCommand(record, kSender));
                    if (event) {
                        // Only queues the command. Nothing is stepped in this test, so no handler
                        // gets to see the odd values.
                        ASSERT_NO_THROW(event->Execute());
                    } else if (!(type == 23 && object == kUnit && std::isfinite(x) && argument != 0)) {
                        // The silent case is type 23 for the sender's own unit with a finite x and
                        // an argument other than 0. With a foreign object or an infinite x the
                        // record is dropped by an earlier check, which does write its line, so it
                        // is counted here.
                        ++dropped;
                    }
                }
            }
            // Without steps the queues only grow, by up to 56 commands for each type and object,
            // so they are emptied before the next pair.
            unit->OrderQueue.clear();
            unit->StateQueue.clear();
        }
    }
    // Equal totals show that the drops wrote one line each and that the records which built an
    // event wrote none.
    EXPECT_EQ(LogLines().size(), dropped);
}

}  // namespace
