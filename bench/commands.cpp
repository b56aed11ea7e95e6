// One epoch's command-queue steps of 5,000 objects, each holding a running order and a running
// state command (the order queue's step, then the state queue's, as Live takes them), against a
// tight loop over a std::list of as many entries (one per command) making one virtual call each.
//
// The steps are bound by memory, not by their calls: each object's step reaches the object's
// head (objects of about 1.1 KB) and its two front commands, three cache lines far apart, where
// the baseline's 10,000 entries lie in order in about 640 KB. That is why a queue keeps its
// entries in the object (no list node to pass); the ratio still stays between 4.5 and 5.5 on
// a loaded machine (target 1.5).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "BaseComponents/poly/PolyContext.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/descs/DescRegistry.h"
#include "Ratios.h"
#include "support/ShippedMedia.h"
#include "support/TestGameObjects.h"

namespace {

constexpr std::int32_t kObjects = 5000;

// A unit whose orders never end: each step counts and keeps the command running.
class Runner : public testsupport::TestFamily<Runner, objects::GameObject, objects::EffectDesc, objects::TypeEffect,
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

BENCHMARK(BM_QueueSteps);
BENCHMARK(BM_BaselineListOfVirtualCalls);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_QueueSteps", "BM_BaselineListOfVirtualCalls", 1.5},  // target: at most 1.5
    });
}
