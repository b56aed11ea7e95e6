// The command log: every class's start line when it is added and end line when it finishes,
// exactly as the game has always written them, for objects with the Logged flag only.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameObjects/CommandFixture.h"

namespace {

using objects::GameObject;
using objects::GameObjectCommandPtr;
using objects::GameObjectPtr;

// One command class with the lines it should write. The command is held as a factory, so each test
// gets a fresh one to add and finish, and no state passes from one test to the other.
struct LogCase {
    std::function<GameObjectCommandPtr()> Make;
    const char* Start;
    const char* End;  // null: none
};

class Logs : public objtest::CommandWorld {
protected:
    // The ids and the epoch show up in the expected lines: (5,12) is unit 5 at epoch 12. Object 8
    // serves only as a target, and its id is written only by the plane start, as (5,8,12).
    Logs()
        : unit(AddRecorder(5, managers::GetNullPlayer())),
          other(AddRecorder(8, managers::GetNullPlayer())) {
        // Taken from the current state, not from the time manager; changing it changes every
        // expected line.
        unit->CurrentState().Epoch = 12;
    }

    // The letter after the command's name follows the origin, which is the last constructor
    // argument: 0 gives H, 1 A, 2 I, 3 M and 4 S. So an assault with origin 1 starts with
    // AssaultToA. A new row needs the letter of its own origin. The start and end texts are
    // written out separately because one cannot be derived from the other: their names may differ,
    // and a start line may carry a point that the end line lacks.
    std::vector<LogCase> Cases() const {
        using namespace objects;
        // All three values are exact in binary, so they print briefly as 1.5, 2 and -3.25, with no
        // decimals on the whole number. Having a point does not mean that it is logged: the mine
        // and disconnect rows take one and write only the ids.
        const math::vec3 p(1.5f, 2.0f, -3.25f);
        const GameObjectPtr t(other.get());
        // Wraps each concrete command in the common pointer type, which lets rows of different
        // classes share one factory signature. The factories capture by value because they run
        // after this method has returned, when its locals no longer exist.
        const auto make = [](auto* command) { return GameObjectCommandPtr(command); };
        return {
            {[=] { return make(new StopAllCommand(4)); }, "StopAllCommandS(5,12)", "StopAllCommandS(5,12)=Finished"},
            {[=] { return make(new ChangeMovingBehaviourCommand(1, 0)); }, "ChangeMovingBehaviuorCommandH(5,12)",
             "ChangeMovingBehaviourCommandH(5,12)=Finished"},
            {[=] { return make(new ChangeFiringBehaviourCommand(1, 1)); }, "ChangeFiringBehaviourCommandA(5,12)",
             "ChangeFiringBehaviourCommandA(5,12)=Finished"},
            {[=] { return make(new ChangeSoldierBehaviourCommand(1, 2)); }, "ChangeSoldierBehaviourCommandI(5,12)",
             "ChangeSoldierBehaviourCommandI(5,12)=Finished"},
            {[=] { return make(new ChangeMovingStyleCommand(1, 3)); }, "ChangeMovingStyleCommandM(5,12)",
             "ChangeMovingStyleCommandM(5,12)=Finished"},
            {[=] { return make(new ChangeDislocationCommand(p, 32.0f, 0)); },
             "ChangeDislocationCommandH(5,12)=(1.5,2,-3.25)", "ChangeDislocationCommandH(5,12)=Finished"},
            {[=] { return make(new AssaultCommand(p, 0.0f, 1)); }, "AssaultToA(5,12)=(1.5,2,-3.25)",
             "AssaultToA(5,12)=Finished"},
            {[=] { return make(new RotateCommand(p, 0)); }, "RotateCommandH(5,12)=(1.5,2,-3.25)",
             "RotateCommandH(5,12)=Finished"},
            {[=] { return make(new AttackObjectCommand(t, p, 0)); }, "AttackObjectCommandH(5,12)",
             "AttackObjectCommandH(5,12)=Finished"},
            {[=] { return make(new AttackPlaceCommand(p, 3)); }, "FireToPointM(5,12)=(1.5,2,-3.25)",
             "FireToPointM(5,12)=Finished"},
            {[=] { return make(new StartPlane(t, p, 0)); }, "StartPlaneH(5,8,12)", "StartPlaneH(5,8,12)=Finished"},
            {[=] { return make(new ConnectCommand(GameObjectPtr(), 0)); }, "ConnectCommandH(5,12)",
             "ConnectCommandH(5,12)=Finished"},
            {[=] { return make(new DisconnectCommand(p, 0)); }, "DisonnectCommandH(5,12)",
             "DisonnectCommandH(5,12)=Finished"},
            {[=] { return make(new BoardCommand(t, 0)); }, "BoardCommandH(5,12)", "BoardCommandH(5,12)=Finished"},
            {[=] { return make(new LoadCommand(t, 0)); }, "LoadCommandH(5,12)", "LoadCommandH(5,12)=Finished"},
            {[=] { return make(new UnloadCommand(t, 0)); }, "UnloadCommandH(5,12)", "UnloadCommandH(5,12)=Finished"},
            {[=] { return make(new UnloadAllCommand(0)); }, "UnloadAllCommandH(5,12)",
             "UnloadAllCommandH(5,12)=Finished"},
            {[=] { return make(new MineCommand(p, 0)); }, "MineCommandH(5,12)", "MineCommandH(5,12)=Finished"},
            {[=] { return make(new MineSearchCommand(0)); }, "MineSearchCommandH(5,12)",
             "MineSearchCommandH(5,12)=Finished"},
            {[=] { return make(new DemineCommand(0)); }, "DemineCommandH(5,12)", "DemineCommandH(5,12)=Finished"},
            {[=] { return make(new RefuelCommand(t, 0)); }, "RefuelCommandH(5,12)", "RefuelCommandH(5,12)=Finished"},
            {[=] { return make(new SupplyCommand(t, 0)); }, "SupplyCommandH(5,12)", "SupplyCommandH(5,12)=Finished"},
            {[=] { return make(new HealCommand(t, 0)); }, "HealCommandH(5,12)", "HealCommandH(5,12)=Finished"},
            {[=] { return make(new RepairCommand(t, 0)); }, "RepairCommandH(5,12)", "RepairCommandH(5,12)=Finished"},
            {[=] { return make(new SupplyFromCommand(t, 0)); }, "SupplyFromCommandH(5,12)",
             "SupplyFromCommandH(5,12)=Finished"},
            {[=] { return make(new RefuelFromCommand(t, 0)); }, "RefuelFromCommandH(5,12)",
             "RefuelFromCommandH(5,12)=Finished"},
            {[=] { return make(new BoardToTrenchCommand(t, 2, 0)); }, "BoardToTrenchCommandH(5,12)",
             "BoardToTrenchCommandH(5,12)=Finished"},
            {[=] { return make(new UnloadToCommand(p, 0)); }, "UnloadToCommandH(5,12)",
             "UnloadToCommandH(5,12)=Finished"},
            {[=] { return make(new BinocularViewCommand(p, 0)); }, "BinocularViewCommandH(5,12)=(1.5, 2, -3.25)",
             "BinocularViewCommandH(5,12)=Finished"},
            {[=] { return make(new UnloadAllScriptCommand(4)); }, "UnloadAllScriptCommandS(5,12)",
             "UnloadAllScriptCommandS(5,12)=Finished"},
            {[=] { return make(new UnloadLastCommand(4)); }, "UnloadLastCommandS(5,12)",
             "UnloadLastCommandS(5,12)=Finished"},
            {[=] { return make(new FollowCommand(t, 10.0f, 4)); }, "FollowCommandS(5,12)",
             "FollowCommandS(5,12)=Finished"},
            {[=] { return make(new EnableMovingCommand(false, 4)); }, "EnableMovingCommandS(5,12)",
             "EnableMovingCommandS(5,12)=Finished"},
            {[=] { return make(new PrepareToTransportCommand(t, 3)); }, "PrepareToTransportCommandM(5,12)",
             "PrepareToTransportCommandM(5,12)=Finished"},
            {[=] { return make(new PrepareToBattleCommand(t, 3)); }, "PrepareToBattleCommandM(5,12)",
             "PrepareToBattleCommandM(5,12)=Finished"},
            {[=] { return make(new AttackFromHouseCommand(math::mat4x4(), p, 3, 0)); },
             "AttackFromHouseCommandH(5,12)", "AttackFromHouseCommandH(5,12)=Finished"},
            {[=] { return make(new DieCommand(4)); }, "DieCommandS(5,12)", nullptr},
            {[=] { return make(new DisappearCommand(4)); }, "DisappearCommandS(5,12)", nullptr},
            {[=] { return make(new SetEventCommand(L"e", {}, 4)); }, "SetEventCommandS(5,12)", nullptr},
        };
    }

    // Receives every command of both tests; its flag decides whether anything is written.
    common::counted_ptr<objtest::Recorder> unit;
    common::counted_ptr<objtest::Recorder> other;
};

TEST_F(Logs, EveryClassWritesItsStartAndEndLines) {
    // Set before the first command is added, since the start line is written on adding. The or
    // keeps the object's other flags.
    unit->Flags |= GameObject::Logged;
    std::vector<std::string> expected;
    for (const LogCase& row : Cases()) {
        const GameObjectCommandPtr command = row.Make();
        // Adding should write the start line and finishing the end line. Nothing runs in between,
        // so the log holds only what these two calls write.
        command->Add(*unit, objects::GameObjectCommand::ModeAppend);
        command->Finish(*unit);
        // The expected lines grow in the same order as the calls, so the comparison at the end
        // also checks that each command's end comes before the next one's start.
        expected.push_back(row.Start);
        // The die, disappear and set event rows have no end line. The check is also needed because
        // a string cannot be built from a null pointer, and an end line written for them anyway
        // would make the lists differ.
        if (row.End != nullptr) {
            expected.push_back(row.End);
        }
    }
    // Compared once as a whole, so an additional, missing or misplaced line fails just as a wrong
    // text does.
    EXPECT_EQ(LogLines(), expected);
    // Every command was finished, including those without an end line, so neither queue may still
    // hold one.
    EXPECT_TRUE(unit->OrderQueue.empty());
    EXPECT_TRUE(unit->StateQueue.empty());
}

// Each test gets a new fixture, so the flag set in the test above is not carried over to this
// unit. The relevant difference is that nothing sets the flag here.
TEST_F(Logs, AnObjectWithoutTheLoggedFlagWritesNothing) {
    for (const LogCase& row : Cases()) {
        const GameObjectCommandPtr command = row.Make();
        // The same calls in the same order as in the logged run, so an empty log is down to the
        // flag and not to a skipped step.
        command->Add(*unit, objects::GameObjectCommand::ModeAppend);
        command->Finish(*unit);
    }
    // Checked after all rows, so a single class that writes without looking at the flag is enough
    // to fail it.
    EXPECT_TRUE(LogLines().empty());
}

}  // namespace
