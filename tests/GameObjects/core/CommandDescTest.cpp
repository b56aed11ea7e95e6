// The command offers: the records a context offer makes, the commands both families build, the
// overloads a template does not provide, and the points of a group sent by one click.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameObjects/CommandFixture.h"

namespace {

using namespace objects;

// Builds the whole record a row should produce, so the rows compare every field at once. The
// arguments run type, sending object, target id, queue flag, point: Expected(21, 5, 6, 1, p) is
// command 21 for object 5 aimed at object 6 and queued.
network::NetCommand Expected(std::int32_t type, std::int32_t object, std::int32_t argument, std::int32_t queue,
                             const math::vec3& p) {
    return MakeCommandRecord(type, object, argument, queue, p);
}

// The target has id 6, which is the third number in the records aimed at it. Its owner is also
// made the current player, because MakeNetCommands gives records only to that player's units.
class Descs : public objtest::CommandWorld {
protected:
    Descs() : owner(AddPlayer(1, 1)), target(AddRecorder(6, owner)) { managers::ObjectManager::Instance().SetCurrentPlayer(owner); }

    // The failure's text, or empty when the call did not fail.
    static std::wstring Failure(const std::function<void()>& call) {
        // Only common::failure is turned into text. Another exception type passes through and
        // fails the test, and a call that does not throw gives an empty string, which matches none
        // of the expected messages.
        try {
            call();
        } catch (const common::failure& failure) {
            return failure.GetMessage();
        }
        return L"";
    }

    // Must stay declared before target: members are initialised in declaration order, and the
    // target is created with this player.
    objects::PlayerPtr owner;
    common::counted_ptr<objtest::Recorder> target;
};

TEST_F(Descs, ContextOffersMakeTheirRecords) {
    // The two points differ in every coordinate, so a record that took its point from the wrong
    // source cannot compare equal.
    const math::vec3 stored(1.0f, 2.0f, 3.0f);
    const math::vec3 given(7.0f, 8.0f, 9.0f);
    const GameObjectPtr t(target.get());
    const ContextBoardDesc board(10, t);
    const ContextAttackObjectDesc attack(11, t, stored);
    const ContextAttackPlaceDesc place(12, stored);
    const ContextChangeDislocationDesc move(9, stored);
    EXPECT_EQ(board.DescKind, GameObjectCommandDesc::KindObject);
    EXPECT_EQ(attack.DescKind, GameObjectCommandDesc::KindObjectPosition);
    EXPECT_EQ(place.DescKind, GameObjectCommandDesc::KindPosition);
    EXPECT_EQ(move.DescKind, GameObjectCommandDesc::KindMultiPosition);
    // The first constructor argument comes back as the priority; the command id belongs to the
    // class and is the type its records carry, 12 here as in the move record below.
    EXPECT_EQ(move.Priority, 9);
    EXPECT_EQ(move.CommandId, 12);

    // A boarding offer is built without a point, so its record carries a default-constructed one.
    EXPECT_EQ(board.MakeNetCommand(5, 1), Expected(21, 5, 6, 1, math::vec3()));
    // The attacked object's record carries the stored point, which the record's reader ignores.
    EXPECT_EQ(attack.MakeNetCommand(5, 1), Expected(15, 5, 6, 1, stored));
    // An offer for a place has no target object, so the argument is -1 even when its own stored
    // point is used.
    EXPECT_EQ(place.MakeNetCommand(5, 0), Expected(16, 5, -1, 0, stored));
    EXPECT_EQ(move.MakeNetCommand(5, 1), Expected(12, 5, -1, 1, stored));
    // With a point of its own every offer sends no target: -1, the null object to the reader.
    for (const GameObjectContextCommandDesc* desc :
         std::initializer_list<const GameObjectContextCommandDesc*>{&board, &attack, &place, &move}) {
        // The expected type is read from the offer itself, so one line serves all four; the point
        // must be the given one and not the stored one.
        EXPECT_EQ(desc->MakeNetCommand(5, given, 1), Expected(desc->CommandId, 5, -1, 1, given));
    }
    // Only the flag's low byte travels.
    EXPECT_EQ(board.MakeNetCommand(5, 0x100).Queue, 0);
    // 0x101 keeps the low byte 1, whereas 0x100 above has a low byte of 0 and so arrives as not
    // queued.
    EXPECT_EQ(move.MakeNetCommand(5, given, 0x101).Queue, 1);
}

TEST_F(Descs, OffersBuildTheirCommandsWithOriginZero) {
    const math::vec3 p(1.0f, 2.0f, 3.0f);
    const GameObjectPtr t(target.get());
    // The point passed in wins over the one the offer holds: x comes out as 4 and not 1.
    const GameObjectCommandPtr move = ContextChangeDislocationDesc(10, p).CreateCommandAt(math::vec3(4.0f, 5.0f, 6.0f));
    // A cast to a reference throws when the command is of another class, so each such line checks
    // the class as well as the field. The pointer must stay alive while the reference is used,
    // which is why it has a name.
    const auto& dislocation = dynamic_cast<const ChangeDislocationCommand&>(*move);
    EXPECT_EQ(dislocation.Position.x, 4.0f);
    EXPECT_EQ(dislocation.Radius, 0.0f);
    EXPECT_EQ(dislocation.Origin, GameObjectCommand::OriginPlayer);
    // Without an argument the offer's own point is used, so z is 3. The temporary command lives
    // until the end of the full expression, long enough to be read.
    EXPECT_EQ(dynamic_cast<const ChangeDislocationCommand&>(*ContextChangeDislocationDesc(10, p).CreateCommand())
                  .Position.z,
              3.0f);
    const GameObjectCommandPtr attack = ContextAttackObjectDesc(10, t, p).CreateCommand();
    EXPECT_EQ(dynamic_cast<const AttackObjectCommand&>(*attack).Target, t);
    EXPECT_EQ(dynamic_cast<const BoardCommand&>(*ContextBoardDesc(10, t).CreateCommand()).Target, t);
    EXPECT_EQ(dynamic_cast<const UnloadToCommand&>(*ContextUnloadToDesc(10, p).CreateCommand()).Position.y, 2.0f);

    EXPECT_TRUE(dynamic_cast<const StopAllCommand*>(OrderStopAllDesc(10, true).CreateCommand().get()));
    const GameObjectCommandPtr connect = OrderConnectDesc(10, true).CreateCommand();
    // This order is created without any object, so the command must exist with a null target
    // instead of failing.
    EXPECT_FALSE(dynamic_cast<const ConnectCommand&>(*connect).Target);
    EXPECT_EQ(dynamic_cast<const AssaultCommand&>(*OrderAssaultDesc(10, true).CreateCommand(p)).Radius, 0.0f);
    EXPECT_EQ(dynamic_cast<const RotateCommand&>(*OrderRotateDesc(10, true).CreateCommand(p)).Position.x, 1.0f);
    EXPECT_EQ(dynamic_cast<const HealCommand&>(*OrderHealDesc(8, false).CreateCommand(t)).Target, t);
    EXPECT_EQ(dynamic_cast<const StartPlane&>(*OrderStartPlaneDesc(10, true).CreateCommand(t, p)).Target, t);
    // The second constructor argument ends up in Enabled; a disabled offer can still build its
    // command, as the healing row above shows.
    EXPECT_EQ(OrderHealDesc(8, false).Enabled, 0);
    EXPECT_EQ(OrderMineDesc(12, true).DescKind, GameObjectCommandDesc::KindMultiPosition);

    // The command's constructor checks the target.
    EXPECT_EQ(Failure([&] { ContextRefuelDesc(10, managers::GetNullGameObject()).CreateCommand(); }),
              L"common/gamecomponents/gameobjects/GameObjectCommandImpl(825): Refuel: incorrect target");
    // Here the offer itself holds no object; the null one comes in with the call and is refused
    // when the command is built. The text is compared whole, including the number in parentheses.
    EXPECT_EQ(Failure([&] { OrderSupplyDesc(10, true).CreateCommand(managers::GetNullGameObject()); }),
              L"common/gamecomponents/gameobjects/GameObjectCommandImpl(853): Supply: incorrect target");
}

TEST_F(Descs, OverloadsATemplateDoesNotProvideFail) {
    const math::vec3 p;
    const GameObjectPtr t(target.get());
    // The common start of the messages; the number that follows tells which overload was reached,
    // for example 78 for the one without arguments and 81 for the one taking an object.
    const std::wstring source = L"common/gamecomponents/gameobjects/GameObjectCommandDesc";
    EXPECT_EQ(Failure([&] { ContextAttackPlaceDesc(10, p).CreateCommandAt(p); }),
              source + L"(53): CreateCommand is not realized (ContextMulti)!");
    EXPECT_EQ(Failure([&] { ContextBoardDesc(10, t).CreateCommandAt(p); }),
              source + L"(53): CreateCommand is not realized (ContextMulti)!");
    const OrderRotateDesc rotate(10, true);
    const OrderRefuelDesc refuel(10, true);
    // The calls go through base references because a CreateCommand declared in a derived class
    // hides the base's other overloads of that name.
    const GameObjectOrderCommandDesc& position = rotate;
    const GameObjectOrderCommandDesc& object = refuel;
    EXPECT_EQ(Failure([&] { position.CreateCommand(); }), source + L"(78): CreateCommand is not realized (State)!");
    EXPECT_EQ(Failure([&] { position.CreateCommand(t); }), source + L"(81): CreateCommand is not realized (Object)!");
    EXPECT_EQ(Failure([&] { object.CreateCommand(p); }),
              source + L"(84): CreateCommand is not realized (Position, MultiPosition)!");
    // An offer that works on an object alone does not accept an object together with a point; that
    // pair is an overload of its own, which the plane start offer above does provide.
    EXPECT_EQ(Failure([&] { object.CreateCommand(t, p); }),
              source + L"(87): CreateCommand is not realized (Position on Object!");
}

// For several units the move offer shifts each one by the click minus the group's centre, so their
// distances to each other, heights included, stay the same.
TEST_F(Descs, AGroupSentByOneClickKeepsItsShape) {
    std::vector<GameObjectPtr> units;
    const math::vec3 at[] = {{10.0f, 0.0f, 10.0f}, {20.0f, 0.0f, 10.0f}, {15.0f, 3.0f, 40.0f}};
    for (std::int32_t i = 0; i < 3; ++i) {
        units.emplace_back(AddRecorder(10 + i, owner).get());
        // The positions must be set before the records are made, since the centre is their
        // average: x is (10 + 20 + 15) / 3 = 15, y is (0 + 0 + 3) / 3 = 1 and z is (10 + 10 + 40)
        // / 3 = 20.
        units.back()->SetCurrentPosition(at[i]);
    }
    // The centre is (15, 1, 20); the click at (115, 1, 120) moves each by (100, 0, 100).
    const math::vec3 click(115.0f, 1.0f, 120.0f);
    const ContextChangeDislocationDesc move(10, click);
    const std::vector<network::NetCommand> records = MakeNetCommands(move, units, click, 1);
    // An assertion that stops the test, because the loop below indexes three records.
    ASSERT_EQ(records.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Records come in the order of the units, ids 10, 11 and 12. The third unit goes from (15,
        // 3, 40) to (115, 3, 140).
        EXPECT_EQ(records[i], Expected(12, 10 + static_cast<std::int32_t>(i), -1, 1,
                                       at[i] + math::vec3(100.0f, 0.0f, 100.0f)));
    }
    // One unit goes to the offer's own point.
    EXPECT_EQ(MakeNetCommands(move, {units[2]}, click, 0), std::vector<network::NetCommand>{Expected(12, 12, -1, 0, click)});
    // Other offers send their own record to every unit; a unit not the current player's gets none.
    units.emplace_back(AddRecorder(20, AddPlayer(2, 2)).get());
    const ContextAttackPlaceDesc place(10, click);
    // Four units go in and three records come out, as unit 20 belongs to player 2. The point is
    // the click itself for each, with no shift.
    const std::vector<network::NetCommand> fire = MakeNetCommands(place, units, click, 0);
    ASSERT_EQ(fire.size(), 3u);
    EXPECT_EQ(fire[1], Expected(16, 11, -1, 0, click));
}

TEST_F(Descs, TheBaseObjectOffersNothing) {
    // The list starts with an entry so that an empty result proves the call clears it, not merely
    // that it adds nothing.
    OrderCommandDescList list = {new OrderStopAllDesc(10, true)};
    // The qualified name calls the base class's version directly, even if the recorder overrides
    // it.
    target->GameObject::GetOrderCommandDescs(list);
    EXPECT_TRUE(list.empty());
    // Filled again because the call before emptied it; otherwise the second check would pass
    // without testing anything.
    list = {new OrderStopAllDesc(10, true)};
    target->GameObject::GetStrategicOrderCommandDescs(list);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(target->GetContextCommandDesc(GameObjectPtr(target.get()), math::ray(), math::vec3()));
    EXPECT_FALSE(target->GetStrategicContextCommandDesc(GameObjectPtr(target.get()), math::vec3()));
}

}  // namespace
