// The two command queues: the three modes of Add, a step per epoch that runs or finishes the
// front command by its status, the commands that finish themselves, and the object that died.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/managers/EventManager.h"
#include "GameObjects/CommandFixture.h"

namespace {

using objects::GameObject;
using objects::GameObjectCommand;
using objects::GameObjectCommandPtr;
using Status = objects::GameObjectCommand::CommandStatus;

// Every test gets its own world and one recorder whose handlers note the steps they are given. A
// Stop command goes to the order queue and a Behaviour command to the state queue, so a test picks
// the queue by picking the command. The unit's epochs count from 1 and each Step moves it on by
// one.
class Queues : public objtest::CommandWorld {
protected:
    // The Id 5 is relied on below: in the log line "StopAllCommandS(5,0)", in the random history
    // entry "Die 5 (" and in the map lookup after the object disappeared.
    Queues() : unit(AddRecorder(5, managers::GetNullPlayer())) {}

    // The returned pointer holds the only reference to the new command. A test that passes it
    // straight to Add therefore leaves the queue as the sole owner, while one that keeps it can
    // still read the status after the command left.
    static GameObjectCommandPtr Stop() { return GameObjectCommandPtr(new objects::StopAllCommand(4)); }
    static GameObjectCommandPtr Behaviour(std::int32_t value) {
        return GameObjectCommandPtr(new objects::ChangeFiringBehaviourCommand(value, 4));
    }
    // The epochs at which the command was stepped.
    std::vector<std::int32_t> EpochsOf(const GameObjectCommandPtr& command) const {
        // Only steps that reached a handler of the recorder are found. The step that merely takes
        // an ended command out notes nothing, so a command that completes at epoch 1 and leaves at
        // epoch 2 gives {1}. Commands are matched by address, which keeps two equal Stop commands
        // apart.
        std::vector<std::int32_t> epochs;
        for (const testsupport::CommandStep& step : unit->Steps) {
            if (step.Command == command) {
                epochs.push_back(step.Epoch);
            }
        }
        return epochs;
    }

    common::counted_ptr<objtest::Recorder> unit;
};

using Epochs = std::vector<std::int32_t>;

// What became of a command that ends in its step.
struct Ending {
    // Set by the command's destructor. It lives outside the command because the test reads it
    // after the command is gone.
    bool Destroyed = false;
    // Whether it was still alive, the step's reference its only one, once its queue let go.
    bool AliveOnceTakenOut = false;
};

// Ends in its step, either doing its work and finishing itself in Execute (as the commands that
// do their work themselves do) or completing so that its next step finishes it.
template <class QueueBase>
class EndingCommand final : public objects::CommandOf<EndingCommand<QueueBase>, QueueBase> {
public:
    static constexpr const wchar_t* LogName = L"EndingCommand";
    // The command keeps a reference to the ending and writes to it from its destructor, so the
    // ending has to outlive the command.
    EndingCommand(Ending& ending, bool inExecute)
        : objects::CommandOf<EndingCommand<QueueBase>, QueueBase>(4), m_ending(ending), m_inExecute(inExecute) {}
    ~EndingCommand() override { m_ending.Destroyed = true; }
    void Execute(GameObject& object) override {
        // The base class depends on the template parameter, so the member needs this-> to be
        // found, while the Status before the colons is the alias at the top of the file.
        this->Status = Status::StatusDone;
        // With m_inExecute the command leaves its queue within this very step. Without it the
        // status alone is set, and the next step finds the command done and calls Finish.
        if (m_inExecute) {
            this->Finish(object);
            Note();
        }
    }
    // The base's Finish comes first because it takes the command out of the queue, and the count
    // is only worth noting after that. In the other mode Execute does the noting, once this call
    // has returned.
    void Finish(GameObject& object) override {
        QueueBase::Finish(object);
        if (!m_inExecute) {
            Note();
        }
    }

private:
    // One reference left means that the queue has let go and the running step still holds the
    // command. Two would mean that it is still queued.
    void Note() { m_ending.AliveOnceTakenOut = !m_ending.Destroyed && this->RefCount() == 1; }

    Ending& m_ending;
    bool m_inExecute;
};

// A command is never freed while its step runs, even where its queue held its only reference
// and the step takes it out: it goes when the step is over.
TEST_F(Queues, ACommandTakenOutOfItsQueueByItsStepLivesUntilTheStepIsOver) {
    struct Row {
        const char* Name;
        bool StateQueue;
        bool InExecute;
        std::int32_t Steps;  // until it ends
    };
    const Row rows[] = {
        {"an order finishing itself in its work", false, true, 1},
        {"a state command finishing itself in its work", true, true, 1},
        {"an order completed, finished by its next step", false, false, 2},
        {"a state command completed, finished by its next step", true, false, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Ending ending;
        // A conditional expression needs one type for both branches, and the two instances are
        // unrelated classes below GameObjectCommand. Casting the first lets the second convert to
        // the same pointer.
        GameObjectCommand* const command =
            row.StateQueue ? static_cast<GameObjectCommand*>(new EndingCommand<objects::StateBaseCommand>(ending, row.InExecute))
                           : new EndingCommand<objects::MicroAIBaseCommand>(ending, row.InExecute);
        // The temporary pointer takes ownership, Add queues a second reference, and the temporary
        // is gone at the end of the statement. The raw pointer is not used after this line, since
        // the steps below destroy the command.
        GameObjectCommandPtr(command)->Add(*unit, GameObjectCommand::ModeAppend);
        const objects::CommandQueue& queue = row.StateQueue ? unit->StateQueue : unit->OrderQueue;
        ASSERT_EQ(queue.size(), 1u);
        // The precondition of the whole test: with any other owner the command would survive its
        // removal anyway and prove nothing.
        ASSERT_EQ(queue.front()->RefCount(), 1);
        // One step is enough for a command that finishes itself. The others need two, one to set
        // StatusDone and one to be taken out.
        Steps(*unit, row.Steps);
        EXPECT_TRUE(ending.AliveOnceTakenOut);
        EXPECT_TRUE(ending.Destroyed);
        EXPECT_TRUE(queue.empty());
    }
}

// The step reaches each object's own handler, through the table of its family's class: a class
// made from a family (not final) overrides the family's handler, and the others stay the
// family's.
class Stubborn final : public objtest::Recorder {
public:
    using Recorder::Recorder;
    // Does not call the family's handler, so no step is noted for it and StepsToComplete has no
    // say: the command fails at its first step.
    void StopAll(GameObjectCommand& command) override {
        ++OwnStops;
        command.Status = Status::StatusFailed;
    }
    std::int32_t OwnStops = 0;
};

TEST_F(Queues, AClassMadeFromAFamilyStepsItsOwnHandlersAndTheFamilysOthers) {
    const common::counted_ptr<Stubborn> stubborn(new Stubborn(objtest::kEffectDesc, 8, objects::Transformation()));
    // Both objects share one nonzero handler class although their C++ types differ. The table is
    // therefore picked by family, and the call through it must still end in the override.
    EXPECT_EQ(stubborn->CommandHandlerClass(), unit->CommandHandlerClass());
    EXPECT_NE(stubborn->CommandHandlerClass(), 0);
    const GameObjectCommandPtr stop = Stop();
    const GameObjectCommandPtr behaviour = Behaviour(3);
    stop->Add(*stubborn, GameObjectCommand::ModeAppend);
    behaviour->Add(*stubborn, GameObjectCommand::ModeAppend);
    stubborn->StepCommandQueues();
    EXPECT_EQ(stubborn->OwnStops, 1);
    EXPECT_EQ(stop->Status, Status::StatusFailed);
    // Both queues were stepped in the same epoch, yet there is one record: StopAll went to the
    // override, which notes nothing, and the behaviour went to the family's handler.
    ASSERT_EQ(stubborn->Steps.size(), 1u);
    EXPECT_EQ(stubborn->Steps[0].Handler, L"ChangeFiringBehaviour");
    EXPECT_EQ(stubborn->Steps[0].Values, std::vector<float>{3.0f});
    // A failed command leaves at the following step just as a completed one does, so one more step
    // empties both queues.
    stubborn->StepCommandQueues();
    EXPECT_TRUE(stubborn->OrderQueue.empty());
    EXPECT_TRUE(stubborn->StateQueue.empty());
    stubborn->Steps.clear();
}

TEST_F(Queues, AppendedCommandsRunOneAfterTheOtherTheSecondAfterTheFirstLeft) {
    const GameObjectCommandPtr first = Stop();
    const GameObjectCommandPtr second = Stop();
    first->Add(*unit, GameObjectCommand::ModeAppend);
    second->Add(*unit, GameObjectCommand::ModeAppend);
    Steps(*unit, 3);
    // Epoch 1 completes the first, epoch 2 removes it, epoch 3 starts the second.
    EXPECT_EQ(EpochsOf(first), Epochs{1});
    EXPECT_EQ(EpochsOf(second), Epochs{3});
    EXPECT_EQ(first->Status, Status::StatusDone);
    ASSERT_EQ(unit->OrderQueue.size(), 1u);
    EXPECT_EQ(unit->OrderQueue.front(), second);
    // Epoch 4 finds the second command done and takes it out.
    Step(*unit);
    EXPECT_TRUE(unit->OrderQueue.empty());
}

TEST_F(Queues, AStepRemovesAFinishedCommandThatOnlyItsQueueHeld) {
    // Both queues go through the same steps, the state queue in the second round.
    for (const bool stateQueue : {false, true}) {
        SCOPED_TRACE(stateQueue ? "state queue" : "order queue");
        const objects::CommandQueue& queue = stateQueue ? unit->StateQueue : unit->OrderQueue;
        (stateQueue ? Behaviour(1) : Stop())->Add(*unit, GameObjectCommand::ModeAppend);
        Step(*unit);
        // The record of the step let go: the queue's reference is the only one.
        unit->Steps.clear();
        ASSERT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue.front()->RefCount(), 1);
        Step(*unit);
        EXPECT_TRUE(queue.empty());
        // A further command shows that the object still steps normally after it dropped the last
        // reference to the previous one.
        const GameObjectCommandPtr next = Stop();
        next->Add(*unit, GameObjectCommand::ModeAppend);
        Step(*unit);
        EXPECT_EQ(next->Status, Status::StatusDone);
        // Takes the extra order out, so that the next round begins with both queues empty.
        Step(*unit);
        unit->Steps.clear();
    }
}

TEST_F(Queues, CommandsMadeAndDroppedOverAndOverTakeNoNewMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under the address sanitizer every command comes from the heap";
#endif
    // The addresses are kept as plain values to compare. Nothing is read through them, as their
    // commands are gone by the time of the later rounds.
    std::set<const void*> first;
    {
        // The vector keeps all 200 commands alive together, so each has an address of its own.
        // Leaving the block frees them all before the next round asks for memory.
        std::vector<GameObjectCommandPtr> made;
        for (int i = 0; i < 100; ++i) {
            made.push_back(Stop());
            made.push_back(Behaviour(i));
        }
        for (const GameObjectCommandPtr& command : made) {
            first.insert(command.get());
        }
    }
    // Each round makes the same 200 commands in the same alternation, and each address must be one
    // of the first round's. A single new address would mean that freed memory was not used again.
    for (int round = 0; round < 3; ++round) {
        std::vector<GameObjectCommandPtr> made;
        for (int i = 0; i < 100; ++i) {
            made.push_back(Stop());
            made.push_back(Behaviour(i));
        }
        for (const GameObjectCommandPtr& command : made) {
            EXPECT_EQ(first.count(command.get()), 1u);
        }
    }
}

// A queue holds its entries in order, one reference each, through every change of its length:
// from none to one, to the many a block holds and back, a command queued twice taken out whole.
TEST_F(Queues, AQueueKeepsItsEntriesInOrderAndOneReferenceEachWhateverItsLength) {
    // Clear ignores the index that goes with it.
    enum Change { Back, Front, Remove, Clear };
    struct Row {
        const char* Name;
        std::vector<std::pair<Change, int>> Changes;  // the command of that index
    };
    // As an example, the command queued thrice goes 0, then 0 1, then 0 1 0, then 0 0 1 0, and
    // removing it leaves 1 alone. Its count is 4 before the removal, three entries and the test's
    // own pointer, and 1 after it.
    const std::vector<Row> rows = {
        {"one, then taken out", {{Back, 0}, {Remove, 0}}},
        {"one, another in front", {{Back, 0}, {Front, 1}}},
        {"many at the back and the front", {{Back, 0}, {Back, 1}, {Front, 2}, {Back, 3}, {Front, 4}, {Back, 5}}},
        {"the front taken out of two", {{Back, 0}, {Back, 1}, {Remove, 0}}},
        {"the back taken out of two", {{Back, 0}, {Back, 1}, {Remove, 1}}},
        {"a command queued thrice taken out whole", {{Back, 0}, {Back, 1}, {Back, 0}, {Front, 0}, {Remove, 0}}},
        {"one not queued taken out", {{Back, 0}, {Back, 1}, {Remove, 2}, {Remove, 3}}},
        {"many, cleared, then one", {{Back, 0}, {Back, 1}, {Back, 2}, {Clear, 0}, {Back, 3}}},
        {"many taken out down to none and made again",
         {{Back, 0}, {Back, 1}, {Back, 2}, {Back, 3}, {Back, 4}, {Remove, 2}, {Remove, 0}, {Remove, 4}, {Remove, 1},
          {Remove, 3}, {Front, 5}, {Front, 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        std::vector<GameObjectCommandPtr> commands;
        // The rows use the indices 0 to 5, so six commands are needed.
        for (int i = 0; i < 6; ++i) {
            commands.push_back(Stop());
        }
        // A plain vector that repeats each change and serves as the model. It holds bare pointers,
        // so that it adds nothing to the reference counts checked below.
        std::vector<const GameObjectCommand*> expected;
        {
            // The queue has a block of its own so that its destructor runs before the last check
            // of the counts.
            objects::CommandQueue queue;
            for (const auto& [change, index] : row.Changes) {
                const GameObjectCommandPtr& command = commands[static_cast<std::size_t>(index)];
                switch (change) {
                    case Back:
                        queue.push_back(command);
                        expected.push_back(command.get());
                        break;
                    case Front:
                        queue.push_front(command);
                        expected.insert(expected.begin(), command.get());
                        break;
                    case Remove:
                        // Removal goes by address and takes out every entry of the command,
                        // wherever it stands. For a command that is not queued, as 2 and 3 in one
                        // of the rows, it must change nothing.
                        queue.remove(command.get());
                        expected.erase(std::remove(expected.begin(), expected.end(), command.get()), expected.end());
                        break;
                    case Clear:
                        queue.clear();
                        expected.clear();
                        break;
                }
                // The contents are compared after each change and not just at the end, so a
                // failure points at the change that broke the order.
                std::vector<const GameObjectCommand*> held;
                for (const GameObjectCommandPtr& entry : queue) {
                    held.push_back(entry.get());
                }
                ASSERT_EQ(held, expected);
                ASSERT_EQ(queue.size(), expected.size());
                ASSERT_EQ(queue.empty(), expected.empty());
                // Front, back and index are only asked of a queue with entries.
                if (!expected.empty()) {
                    EXPECT_EQ(queue.front().get(), expected.front());
                    EXPECT_EQ(queue.back().get(), expected.back());
                    EXPECT_EQ(queue[expected.size() - 1].get(), expected.back());
                }
                // All six commands are counted, not only the one just changed: 1 for the test's
                // pointer and 1 for each entry. This catches a reference lost or left over when
                // the entries move.
                for (const GameObjectCommandPtr& made : commands) {
                    EXPECT_EQ(made->RefCount(),
                              1 + std::count(expected.begin(), expected.end(), made.get()));
                }
            }
        }
        // The queue gone, so are its references.
        for (const GameObjectCommandPtr& made : commands) {
            EXPECT_EQ(made->RefCount(), 1);
        }
    }
}

TEST_F(Queues, ReplacingCancelsEveryQueuedCommandWhichThenLeaveOneStepEach) {
    // High enough that no command completes by itself here, so cancelling is the only way out of
    // the queue.
    unit->StepsToComplete = 100;
    const GameObjectCommandPtr running = Stop();
    const GameObjectCommandPtr waiting = Stop();
    const GameObjectCommandPtr replacing = Stop();
    running->Add(*unit, GameObjectCommand::ModeAppend);
    waiting->Add(*unit, GameObjectCommand::ModeAppend);
    Step(*unit);
    ASSERT_EQ(running->Status, Status::StatusStarted);
    // Replacing does not empty the queue. It marks the two commands already there and puts the new
    // one behind them, so that each can still undo its work in a step of its own.
    replacing->Add(*unit, GameObjectCommand::ModeReplace);
    EXPECT_EQ(running->Status, Status::StatusCancelRequested);
    EXPECT_EQ(waiting->Status, Status::StatusCancelRequested);
    EXPECT_EQ(replacing->Status, Status::StatusNew);
    Steps(*unit, 5);
    // 2: the running one undoes itself; 3: it leaves; 4: the waiting one, told to cancel before
    // it began, sees status 2; 5: it leaves; 6: the new one starts.
    EXPECT_EQ(EpochsOf(running), (Epochs{1, 2}));
    // The second record is the one of epoch 2, and it shows that the handler is called with the
    // cancel request still in the status.
    EXPECT_EQ(unit->Steps[1].Status, Status::StatusCancelRequested);
    EXPECT_EQ(EpochsOf(waiting), Epochs{4});
    EXPECT_EQ(EpochsOf(replacing), Epochs{6});
    // The new command had one step of its hundred, so it is the one entry left.
    EXPECT_EQ(unit->OrderQueue.size(), 1u);
}

TEST_F(Queues, APushedCommandGoesFirstAndTheOldOneResumesAsItWas) {
    // Three steps a command: long enough for the first to be interrupted after one of them.
    unit->StepsToComplete = 3;
    const GameObjectCommandPtr old = Stop();
    old->Add(*unit, GameObjectCommand::ModeAppend);
    Step(*unit);
    const GameObjectCommandPtr pushed = Stop();
    pushed->Add(*unit, GameObjectCommand::ModeFront);
    EXPECT_EQ(unit->OrderQueue.front(), pushed);
    Steps(*unit, 5);
    // 2-4: the pushed one runs its three steps, 5: it leaves, 6: the old one goes on.
    EXPECT_EQ(EpochsOf(pushed), (Epochs{2, 3, 4}));
    EXPECT_EQ(EpochsOf(old), (Epochs{1, 6}));
    // The resumed command is seen as started and not as new, so being pushed back did not restart
    // it.
    EXPECT_EQ(unit->Steps.back().Status, Status::StatusStarted);
}

TEST_F(Queues, TheSameCommandTwiceIsTwoEntriesThatOneFinishRemoves) {
    const GameObjectCommandPtr twice = Stop();
    twice->Add(*unit, GameObjectCommand::ModeAppend);
    twice->Add(*unit, GameObjectCommand::ModeAppend);
    EXPECT_EQ(unit->OrderQueue.size(), 2u);
    // One reference for the local pointer and one for each of the two entries.
    EXPECT_EQ(twice->RefCount(), 3);
    // Epoch 1 completes the command and epoch 2 finishes it, which removes both entries at once.
    // The second entry never gets a step of its own.
    Steps(*unit, 2);
    EXPECT_TRUE(unit->OrderQueue.empty());
    EXPECT_EQ(EpochsOf(twice), Epochs{1});
}

TEST_F(Queues, AnUnknownModeIsLoggedButNeverQueued) {
    unit->Flags |= GameObject::Logged;
    const GameObjectCommandPtr command = Stop();
    // The mode is checked after logging, so the line appears although the command goes nowhere.
    // The count of 1 below confirms that no reference was kept.
    command->Add(*unit, 3);
    EXPECT_TRUE(unit->OrderQueue.empty());
    EXPECT_EQ(LogLines(), std::vector<std::string>{"StopAllCommandS(5,0)"});
    EXPECT_EQ(command->RefCount(), 1);
}

TEST_F(Queues, ADeadObjectKeepsItsOrdersUnrunStepsItsStateQueueAndTakesNoMore) {
    const GameObjectCommandPtr order = Stop();
    const GameObjectCommandPtr state = Behaviour(1);
    order->Add(*unit, GameObjectCommand::ModeAppend);
    state->Add(*unit, GameObjectCommand::ModeAppend);
    // With two steps to do, the state command runs at epochs 1 and 2 and is taken out at epoch 3,
    // while the order gets no step at all.
    unit->StepsToComplete = 2;
    // Either flag alone must be enough to refuse a command, so each is set and cleared in turn.
    for (const std::uint32_t death : {GameObject::Dead, GameObject::Dying}) {
        unit->Flags |= death;
        const GameObjectCommandPtr late = Stop();
        late->Add(*unit, GameObjectCommand::ModeAppend);
        // A refused replace must not cancel what is queued either: the first state command still
        // gets both its steps below.
        Behaviour(2)->Add(*unit, GameObjectCommand::ModeReplace);
        EXPECT_EQ(late->RefCount(), 1);
        unit->Flags &= ~death;
    }
    unit->Flags |= GameObject::Dying;
    Steps(*unit, 3);
    EXPECT_EQ(EpochsOf(order), Epochs{});
    EXPECT_EQ(EpochsOf(state), (Epochs{1, 2}));
    EXPECT_EQ(unit->OrderQueue.size(), 1u);
    EXPECT_TRUE(unit->StateQueue.empty());
}

TEST_F(Queues, AddingToTheNullObjectFails) {
    // A recorder of its own with Id 0, next to the shared null object: the refusal goes by the Id
    // and not by which object it is.
    const objects::GameObjectPtr unregistered(Make<objtest::Recorder>(objtest::kEffectDesc, 0).get());
    for (const objects::GameObjectPtr& object : {managers::GetNullGameObject(), unregistered}) {
        const GameObjectCommandPtr command = Stop();
        try {
            command->Add(*object, GameObjectCommand::ModeAppend);
            ADD_FAILURE() << "queued on an object of Id 0";
        } catch (const common::failure& failure) {
            EXPECT_EQ(failure.GetMessage(), L"Common/GameComponents/GameObjects/GameObjectCommand(28): "
                                            L"GameObjectCommand::Add for NullGameObject");
        }
        // The exception comes before anything is queued, so the object is left as it was.
        EXPECT_TRUE(object->OrderQueue.empty());
    }
}

TEST_F(Queues, TheStateCommandOfAnEmptyQueueFails) {
    try {
        // An empty queue throws here instead of giving a null pointer, so a caller has to know
        // that a state command is there.
        unit->GetStateCommand();
        ADD_FAILURE() << "an empty queue gave a command";
    } catch (const common::failure& failure) {
        EXPECT_EQ(failure.GetMessage(), L"common/gamecomponents/gameobjects/GameObjectInternal(114): "
                                        L"CommandQueue is empty!");
    }
    const GameObjectCommandPtr state = Behaviour(1);
    state->Add(*unit, GameObjectCommand::ModeAppend);
    // The front command is given as soon as it is added, before any step.
    EXPECT_EQ(unit->GetStateCommand(), state);
}

TEST_F(Queues, CancellingAllMarksOneQueueOnly) {
    const GameObjectCommandPtr order = Stop();
    const GameObjectCommandPtr state = Behaviour(1);
    order->Add(*unit, GameObjectCommand::ModeAppend);
    state->Add(*unit, GameObjectCommand::ModeAppend);
    // Cancelling only changes the status. The commands stay queued until the steps that follow
    // deal with them.
    unit->CancelAllOrders();
    EXPECT_EQ(order->Status, Status::StatusCancelRequested);
    EXPECT_EQ(state->Status, Status::StatusNew);
    unit->CancelAllStateCommands();
    EXPECT_EQ(state->Status, Status::StatusCancelRequested);
}

TEST_F(Queues, AnObjectWithoutHandlersFailsTheCommandAndLetsItsTargetGo) {
    const common::counted_ptr<testsupport::Effect> effect = Make<testsupport::Effect>(objtest::kEffectDesc, 9);
    const objects::GameObjectPtr target(unit.get());
    // Counted before the command exists, so that its own reference shows up as exactly one more.
    const std::int32_t held = target->RefCount();
    const GameObjectCommandPtr board(new objects::BoardCommand(target, 0));
    board->Add(*effect, GameObjectCommand::ModeAppend);
    effect->Live(1);
    // The step itself sets the failure, as there is no handler to do it, and the next step takes
    // the command out as usual.
    EXPECT_EQ(board->Status, Status::StatusFailed);
    EXPECT_EQ(target->RefCount(), held + 1);  // the command's own reference only
    effect->Live(2);
    EXPECT_TRUE(effect->OrderQueue.empty());
}

TEST_F(Queues, ADieCommandPushedFirstRunsAtTheNextStepAndStopsTheOrders) {
    unit->StepsToComplete = 100;
    const GameObjectCommandPtr running = Stop();
    running->Add(*unit, GameObjectCommand::ModeAppend);
    Step(*unit);
    // Step 1 may have left entries, and the check below looks at the first one, which has to be
    // the die command's.
    math::RandomNG::ClearHistory();
    GameObjectCommandPtr(new objects::DieCommand(4))->Add(*unit, GameObjectCommand::ModeFront);
    // The first of these steps is the death. The other two show that the order behind it is not
    // picked up again.
    Steps(*unit, 3);
    EXPECT_NE(unit->Flags & GameObject::Dead, 0u);
    ASSERT_FALSE(math::RandomNG::History().empty());
    // A search from the back limited to position 0 tests for a prefix; what follows the bracket is
    // left open.
    EXPECT_EQ(math::RandomNG::History().front().rfind(L"Die 5 (", 0), 0u);
    // Died and left its queue in one step; the running order stays, never stepped again.
    EXPECT_EQ(EpochsOf(running), Epochs{1});
    ASSERT_EQ(unit->OrderQueue.size(), 1u);
    EXPECT_EQ(unit->OrderQueue.front(), running);
}

TEST_F(Queues, ADisappearCommandTakesTheObjectOffTheMapAndTheNextCommandStartsAStepLater) {
    const GameObjectCommandPtr after = Behaviour(1);
    GameObjectCommandPtr(new objects::DisappearCommand(4))->Add(*unit, GameObjectCommand::ModeAppend);
    const GameObjectCommandPtr order = Stop();
    order->Add(*unit, GameObjectCommand::ModeAppend);
    Step(*unit);
    EXPECT_NE(unit->Flags & GameObject::Dead, 0u);
    EXPECT_NE(unit->Flags & GameObject::Removed, 0u);
    // The disappear command finished itself in its one step, so only the order behind it is left.
    ASSERT_EQ(unit->OrderQueue.size(), 1u);
    // The step only marks the object as removed. The map gives it up at this flush, after which
    // its Id finds the null object, with Id 0. The fixture's own pointer keeps the unit usable for
    // the step below.
    gameMap.FlushRemovedObjects();
    EXPECT_EQ(gameMap.GetObject(5)->GetId(), 0);
    Step(*unit);
    EXPECT_EQ(EpochsOf(order), Epochs{});
}

TEST_F(Queues, ASetEventCommandStoresItsEventAndItsCloneSharesIt) {
    const common::counted_ptr<scripts::Event> event(new scripts::Event(scripts::LuaValue(7.0)));
    const common::counted_ptr<objects::SetEventCommand> command(new objects::SetEventCommand(L"done", event, 4));
    // Changed from new on purpose, to show that a clone does not take over the status.
    command->Status = Status::StatusStarted;
    const GameObjectCommandPtr clone = command->Clone();
    const auto& copy = static_cast<const objects::SetEventCommand&>(*clone);
    EXPECT_EQ(copy.Status, Status::StatusNew);
    EXPECT_EQ(copy.Origin, 4);
    EXPECT_EQ(copy.EventName, L"done");
    EXPECT_EQ(copy.Event, event);
    // The local pointer, the command and its clone hold one reference each, so the event itself
    // was not copied.
    EXPECT_EQ(event->RefCount(), 3);
    const GameObjectCommandPtr later = Stop();
    clone->Add(*unit, GameObjectCommand::ModeAppend);
    later->Add(*unit, GameObjectCommand::ModeAppend);
    // The command stores its event and finishes itself in epoch 1. Its successor still waits for
    // epoch 2, since a queue steps one command per epoch, but that is one epoch sooner than behind
    // a command that ends in two steps.
    Step(*unit);
    EXPECT_EQ(managers::EventManager::Instance().GetEvent(L"done"), event);
    EXPECT_EQ(clone->Status, Status::StatusDone);
    EXPECT_EQ(EpochsOf(later), Epochs{});
    Step(*unit);
    EXPECT_EQ(EpochsOf(later), Epochs{2});
    // The event manager is a single instance shared by the whole process, so an event left in it
    // would be seen by later tests.
    managers::EventManager::Instance().ClearAll();
}

TEST_F(Queues, ACloneIsNewWithTheOriginAndAnotherReferenceToTheTarget) {
    const objects::GameObjectPtr target(AddRecorder(6, managers::GetNullPlayer()).get());
    // Lives on the stack, so it is only cloned and never put in a counted pointer or a queue.
    const objects::AttackObjectCommand original(target, math::vec3(1.0f, 2.0f, 3.0f), 3);
    // Taken after the original was built, so its reference is already included and the clone must
    // add exactly one.
    const std::int32_t held = target->RefCount();
    const GameObjectCommandPtr clone = original.Clone();
    // A cast of a reference throws if the clone is of another class, so this line also checks its
    // type.
    const auto& copy = dynamic_cast<const objects::AttackObjectCommand&>(*clone);
    EXPECT_EQ(copy.Origin, 3);
    EXPECT_EQ(copy.Target, target);
    EXPECT_EQ(copy.Position.z, 3.0f);
    EXPECT_EQ(target->RefCount(), held + 1);
}

}  // namespace
