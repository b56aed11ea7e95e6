// The automatic target search of units: 200 light tanks of the first player each choosing its
// best target among the 1,000 tanks of the second that the first player sees (its enemy list),
// many of them within the alarm range, against a plain loop computing the same scores (flags,
// hostility, squared distance, target cost and weight) over the same objects and keeping the
// best. The search also asks the best candidates' gun choice and hands the winner its gun; the
// guns are reset outside the timing between two iterations.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "Ratios.h"
#include "support/DemoMission.h"
#include "support/TestUnitArchive.h"

namespace {

constexpr std::int32_t kSearchers = 200;
constexpr std::int32_t kEnemies = 1000;

struct World {
    World() : mission(L"") {
        testunits::RegisterTestUnitArchives();
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        // The enemies in a block of 40 x 25 every 10 units; the searchers among them.
        for (std::int32_t i = 0; i < kEnemies; ++i) {
            const math::vec3 at(-200.0f + 10.0f * static_cast<float>(i % 40), 6.0f, 10.0f * static_cast<float>(i / 40));
            enemies.push_back(manager.CreateObject(L"Units/Tanks/tank_light.dsc", mission.Players[1],
                                                   objects::Transformation(at, math::AxisY, 0.0f)));
        }
        for (std::int32_t i = 0; i < kSearchers; ++i) {
            const math::vec3 at(-195.0f + 20.0f * static_cast<float>(i % 20), 6.0f, 5.0f + 25.0f * static_cast<float>(i / 20));
            const objects::GameObjectPtr object = manager.CreateObject(
                L"Units/Tanks/tank_light.dsc", mission.Players[0], objects::Transformation(at, math::AxisY, 0.0f));
            searchers.push_back(objects::UnitPtr(static_cast<objects::Unit*>(object.get())));
        }
        mission.Players[0]->VisibleEnemies = enemies;
        Reset();
    }

    void Reset() {
        for (const objects::UnitPtr& unit : searchers) {
            unit->AimCallback = nullptr;
            unit->StopAllGuns();
            unit->ResetGuns();
            unit->AutoTarget.reset();
            unit->FireFlags = 0;
            unit->MicroAITimer = 0;
        }
    }

    testsupport::DemoMission mission;
    std::vector<objects::GameObjectPtr> enemies;
    std::vector<objects::UnitPtr> searchers;
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_SelectAutoTarget200x1000(benchmark::State& state) {
    World& world = TheWorld();
    std::int64_t found = 0;
    for (auto _ : state) {
        for (const objects::UnitPtr& unit : world.searchers) {
            unit->SelectAutoTarget();
            found += unit->AutoTarget ? 1 : 0;
        }
        state.PauseTiming();
        world.Reset();
        state.ResumeTiming();
    }
    state.counters["targets"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

// The same scores over the same lists, with nothing asked of the guns.
void BM_BaselinePlainScoreLoop(benchmark::State& state) {
    World& world = TheWorld();
    const objects::Player& player = *world.mission.Players[0];
    constexpr std::uint32_t skipped = objects::GameObject::Dead | objects::GameObject::Dying |
                                      objects::GameObject::Drawable | objects::GameObject::Cargo;
    std::int64_t found = 0;
    for (auto _ : state) {
        for (const objects::UnitPtr& unit : world.searchers) {
            const std::vector<float>& weights = unit->GetUnitDesc().ArmamentDesc.TargetPriorities;
            const float range = unit->GetUnitDesc().AlarmRange;
            const math::vec3 position = unit->CurrentState().Transformation.GetPosition();
            const objects::GameObject* best = nullptr;
            float bestScore = 0.0f;
            for (const objects::GameObjectPtr& object : player.VisibleEnemies) {
                if ((object->Flags & skipped) != 0 || !object->IsHostileTo(player)) {
                    continue;
                }
                const float distance = (object->CurrentState().Transformation.GetPosition() - position).LengthSq();
                if (distance > range * range) {
                    continue;
                }
                const float value =
                    static_cast<float>(object->Desc->TargetCost) * weights[static_cast<std::size_t>(object->Desc->TargetType)];
                const float score = value * value / distance;
                if (score > bestScore) {
                    bestScore = score;
                    best = object.get();
                }
            }
            found += best != nullptr ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
        // As the search's iterations do.
        state.PauseTiming();
        state.ResumeTiming();
    }
    state.counters["targets"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_SelectAutoTarget200x1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselinePlainScoreLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_SelectAutoTarget200x1000", "BM_BaselinePlainScoreLoop", 1.5},  // target: at most 1.5
    });
}
