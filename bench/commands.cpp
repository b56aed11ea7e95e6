// One epoch's command-queue steps of 5,000 objects, each holding a running order and a running
// state command (the order queue's step, then the state queue's, as Live takes them), against a
// tight loop over a std::list of as many entries (one per command) making one virtual call each.
//
// The steps are bound by memory: each object's step reaches the object's first line (objects
// of about 1.2 KB, lying one after another in slots of their size, in blocks on large pages,
// so that reaching each object costs no translation of its own; each queue one word there
// beside the flags and the number of the class's table of handlers) and its two front
// commands, which lie in slots in the order they were made (the two of an object share a line,
// and the next object's follow), and makes one call per command, from the class's table, which
// reaches the final class's handler directly; the baseline's 10,000 entries lie in order in
// about 640 KB (160 small pages, which the translation caches hold whole).
//
// Figures beside it. The list with its calls made: with one class of step the compiler sees
// every call's target and makes no call (the list's loop only counts and stores), so a second
// list holds two classes in turns, as the queues' two commands are, each called from a call of
// its own. The same steps taken as the epoch's Live pass takes them, its walk asking for the
// objects some places ahead. And baselines that reach the lines the
// steps must reach: per object a record of the object's size holding its flags and the two
// front entries, and the two entries' virtual calls (of one class, made by none, and of two,
// made), laid out as the objects and their commands are made (each object, then its two
// commands); the lists reach neither.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "BaseComponents/poly/PolyContext.h"
#include "GameComponents/GameObjects/core/EpochPasses.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/descs/DescRegistry.h"
#include "Ratios.h"
#include "support/ShippedMedia.h"
#include "support/TestGameObjects.h"

namespace {

constexpr std::int32_t kObjects = 5000;

// A unit whose orders never end: each step counts and keeps the command running.
class Runner final : public testsupport::TestFamily<Runner, objects::GameObject, objects::EffectDesc, objects::TypeEffect,
                                              objects::GameObject::KindUnit, 0, objects::GameObject::Relation1> {
public:
    using TestFamily::TestFamily;
    void StopAll(objects::GameObjectCommand& command) override { Run(command); }
    void ChangeFiringBehaviour(objects::GameObjectCommand& command, std::int32_t) override { Run(command); }

    static void Run(objects::GameObjectCommand& command) {
        ++Steps;
        command.Status = objects::GameObjectCommand::StatusStarted;
    }

    static std::int32_t Steps;
};

std::int32_t Runner::Steps = 0;

const std::vector<common::counted_ptr<Runner>>& Runners() {
    static std::vector<common::counted_ptr<Runner>> runners;
    if (runners.empty()) {
        poly::CreateVFS();
        testsupport::MountShippedFolders({L"Descs/", L"Scripts"});
        descs::DescRegistry::Instance().Initialize(true);
        for (std::int32_t id = 1; id <= kObjects; ++id) {
            runners.push_back(Runner::Create(L"Effects/smoke/house_bigger.dsc", id, managers::GetNullPlayer(), {}));
            Runner& runner = *runners.back();
            objects::GameObjectCommandPtr(new objects::StopAllCommand(4))->Add(runner, 2);
            objects::GameObjectCommandPtr(new objects::ChangeFiringBehaviourCommand(1, 4))->Add(runner, 2);
        }
    }
    return runners;
}

void BM_QueueSteps(benchmark::State& state) {
    const std::vector<common::counted_ptr<Runner>>& runners = Runners();
    for (auto _ : state) {
        for (const common::counted_ptr<Runner>& runner : runners) {
            runner->StepCommandQueues();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects * 2);
}

void BM_QueueStepsInTheLivePass(benchmark::State& state) {
    const std::vector<common::counted_ptr<Runner>>& runners = Runners();
    std::vector<map::MapObject*> objects;
    for (const common::counted_ptr<Runner>& runner : runners) {
        objects.push_back(runner.get());
    }
    map::MapObject* const* const begin = objects.data();
    map::MapObject* const* const end = begin + objects.size();
    for (auto _ : state) {
        objects::epochpasses::ForEachAhead(
            begin, end,
            [](const objects::GameObject& object) {
                return std::pair<const void*, std::size_t>(&object.OrderQueue, sizeof(objects::CommandQueue));
            },
            [](objects::GameObject& object) { object.StepCommandQueues(); });
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects * 2);
}

// The same work without queues, commands or objects: a step that counts and sets a status.
struct Step {
    virtual ~Step() = default;
    virtual void Run(std::int32_t& steps) = 0;
};

struct RunningStep final : Step {
    void Run(std::int32_t& steps) override {
        ++steps;
        Status = 1;
    }
    std::int32_t Status = 0;
};

// The list's calls made. With one class of step the compiler knows every call's target and
// makes none (the list's loop only counts and stores the statuses, as the records' below does).
// The queues' steps run two command classes, an order's and a state's, each from its own call:
// so here two classes of step (of a base of their own, so that the one class above stays alone),
// in turns, each called from a call of its own (the list walked two entries at a time), so that
// every call is made and each call's target is the one before.
struct CalledStep {
    virtual ~CalledStep() = default;
    virtual void Run(std::int32_t& steps) = 0;
};

struct OrderStep final : CalledStep {
    void Run(std::int32_t& steps) override {
        ++steps;
        Status = 1;
    }
    std::int32_t Status = 0;
};

struct StateStep final : CalledStep {
    void Run(std::int32_t& steps) override {
        ++steps;
        Status = 1;
    }
    std::int32_t Status = 0;
};

void BM_BaselineListOfVirtualCallsMade(benchmark::State& state) {
    std::list<std::unique_ptr<CalledStep>> steps;
    for (std::int32_t i = 0; i < kObjects; ++i) {
        steps.push_back(std::make_unique<OrderStep>());
        steps.push_back(std::make_unique<StateStep>());
    }
    std::int32_t count = 0;
    for (auto _ : state) {
        for (auto step = steps.begin(); step != steps.end(); ++step) {
            (*step)->Run(count);
            ++step;
            (*step)->Run(count);
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(count);
    state.SetItemsProcessed(state.iterations() * kObjects * 2);
}

void BM_BaselineListOfVirtualCalls(benchmark::State& state) {
    std::list<std::unique_ptr<Step>> steps;
    for (std::int32_t i = 0; i < kObjects * 2; ++i) {
        steps.push_back(std::make_unique<RunningStep>());
    }
    std::int32_t count = 0;
    for (auto _ : state) {
        for (const std::unique_ptr<Step>& step : steps) {
            step->Run(count);
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(count);
    state.SetItemsProcessed(state.iterations() * kObjects * 2);
}

// The lines the steps reach, and nothing else: the record's flags, its two entries, one virtual
// call through each (entries of the step base given).
template <class StepBase>
struct ObjectLines {
    std::uint32_t Flags = 0;
    StepBase* Order = nullptr;
    StepBase* State = nullptr;
    char Rest[sizeof(Runner) - sizeof(std::uint32_t) - 2 * sizeof(StepBase*)];
};

template <class StepBase, class OrderKind, class StateKind>
void RunOnTheObjectsLines(benchmark::State& state) {
    std::vector<std::unique_ptr<ObjectLines<StepBase>>> records;
    std::vector<std::unique_ptr<StepBase>> steps;
    for (std::int32_t i = 0; i < kObjects; ++i) {
        records.push_back(std::make_unique<ObjectLines<StepBase>>());
        steps.push_back(std::make_unique<OrderKind>());
        records.back()->Order = steps.back().get();
        steps.push_back(std::make_unique<StateKind>());
        records.back()->State = steps.back().get();
    }
    std::int32_t count = 0;
    for (auto _ : state) {
        for (const std::unique_ptr<ObjectLines<StepBase>>& record : records) {
            if ((record->Flags & 1) == 0) {
                record->Order->Run(count);
            }
            if (record->State != nullptr) {
                record->State->Run(count);
            }
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(count);
    state.SetItemsProcessed(state.iterations() * kObjects * 2);
}

void BM_BaselineVirtualCallsOnTheObjectsLines(benchmark::State& state) {
    RunOnTheObjectsLines<Step, RunningStep, RunningStep>(state);
}

// The records' two entries of the two classes whose calls are made.
void BM_BaselineVirtualCallsMadeOnTheObjectsLines(benchmark::State& state) {
    RunOnTheObjectsLines<CalledStep, OrderStep, StateStep>(state);
}

BENCHMARK(BM_QueueSteps);
BENCHMARK(BM_QueueStepsInTheLivePass);
BENCHMARK(BM_BaselineListOfVirtualCalls);
BENCHMARK(BM_BaselineListOfVirtualCallsMade);
BENCHMARK(BM_BaselineVirtualCallsOnTheObjectsLines);
BENCHMARK(BM_BaselineVirtualCallsMadeOnTheObjectsLines);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_QueueSteps", "BM_BaselineListOfVirtualCalls", 1.5},  // target: at most 1.5
        {"BM_QueueSteps", "BM_BaselineListOfVirtualCallsMade", 1.5},  // the same target, calls made
        {"BM_QueueStepsInTheLivePass", "BM_BaselineListOfVirtualCalls", 0.0},
        {"BM_QueueStepsInTheLivePass", "BM_BaselineListOfVirtualCallsMade", 0.0},
        {"BM_QueueSteps", "BM_BaselineVirtualCallsOnTheObjectsLines", 0.0},
        {"BM_QueueSteps", "BM_BaselineVirtualCallsMadeOnTheObjectsLines", 0.0},
        {"BM_QueueStepsInTheLivePass", "BM_BaselineVirtualCallsMadeOnTheObjectsLines", 0.0},
    });
}
