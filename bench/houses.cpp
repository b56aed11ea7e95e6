// One fire-control pass of 50 stone houses with 6 riflemen each on the demo map (each soldier
// picks its target among the enemies its side sees, draws its delay, and gets a fire order from
// a fire position facing the target), against a plain loop over the same soldiers, enemies and
// fire positions doing the same distance and facing tests.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/world/House.h"
#include "Ratios.h"
#include "support/DemoMission.h"

namespace {

constexpr std::int32_t kHouses = 50;
constexpr std::int32_t kGarrison = 6;
constexpr std::int32_t kEnemies = 40;
const std::wstring kHouse = L"Objects/Buildings/house_stone.dsc";
const std::wstring kRifleman = L"Units/Infantry/rifleman.dsc";

objects::Transformation At(float x, float z) {
    return objects::Transformation(math::vec3(x, 6.0f, z), math::AxisY, 0.0f);
}

struct World {
    World() : mission(L"") {
        managers::RegisterObjectClasses();
        const objects::PlayerPtr mine = mission.Players[0];
        const objects::PlayerPtr theirs = mission.Players[1];
        std::int32_t id = 1;
        for (std::int32_t e = 0; e < kEnemies; ++e) {
            const auto enemy = objects::Soldier::Create(kRifleman, id++, theirs, At(-100.0f + 5.0f * static_cast<float>(e), 60.0f));
            enemy->Activate();
            mine->VisibleEnemies.emplace_back(enemy.get());
            enemies.emplace_back(enemy.get());
        }
        for (std::int32_t h = 0; h < kHouses; ++h) {
            const auto house = objects::House::Create(kHouse, id++, mine,
                                                      At(-120.0f + 12.0f * static_cast<float>(h % 20), 20.0f + 12.0f * static_cast<float>(h / 20)));
            for (std::int32_t s = 0; s < kGarrison; ++s) {
                const auto soldier = objects::Soldier::Create(kRifleman, id++, mine, house->CurrentState().Transformation);
                house->AddToGarrison(objects::GameObjectPtr(soldier.get()));
                soldier->LoadInto(house->CurrentState().Transformation.Matrix, objects::GameObjectPtr(house.get()));
                soldiers.emplace_back(soldier.get());
            }
            house->Activate();
            houses.emplace_back(house.get());
        }
    }

    // Each soldier's fire orders dropped, so that every pass queues onto an empty queue.
    void ClearOrders() {
        for (const auto& soldier : soldiers) {
            soldier->OrderQueue.clear();
        }
        math::RandomNG::ClearHistory();
    }

    testsupport::DemoMission mission;
    std::vector<common::counted_ptr<objects::House>> houses;
    std::vector<common::counted_ptr<objects::Soldier>> soldiers;
    std::vector<objects::GameObjectPtr> enemies;
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_FireControlPassOf50Houses(benchmark::State& state) {
    World& world = TheWorld();
    std::int64_t orders = 0;
    for (auto _ : state) {
        for (const auto& house : world.houses) {
            house->SetMicroAITimer(0);
            house->MicroAI();
        }
        state.PauseTiming();
        for (const auto& soldier : world.soldiers) {
            orders += static_cast<std::int64_t>(soldier->OrderQueue.size());
        }
        world.ClearOrders();
        state.ResumeTiming();
    }
    state.counters["orders"] = benchmark::Counter(static_cast<double>(orders), benchmark::Counter::kAvgIterations);
}

// The nearest enemy in range for each soldier, then each fire position of its house tested for
// facing it, as plain arithmetic.
void BM_BaselinePlainDistanceAndFacingLoop(benchmark::State& state) {
    World& world = TheWorld();
    const float range = 60.0f * 60.0f;
    std::int64_t facing = 0;
    for (auto _ : state) {
        for (const auto& house : world.houses) {
            const math::mat4x4& placement = house->CurrentState().Transformation.Matrix;
            for (const objects::GameObjectPtr& member : house->GetGarrison().Members) {
                const math::vec3 here = member->CurrentState().Transformation.GetPosition();
                const objects::GameObject* best = nullptr;
                float bestScore = 0.0f;
                for (const objects::GameObjectPtr& enemy : world.enemies) {
                    const float d = (enemy->CurrentState().Transformation.GetPosition() - here).LengthSq();
                    if (d <= range && (best == nullptr || 1.0f / d > bestScore)) {
                        best = enemy.get();
                        bestScore = 1.0f / d;
                    }
                }
                if (best == nullptr) {
                    continue;
                }
                const math::vec3 target = best->CurrentState().Transformation.GetPosition();
                for (const std::int32_t locator : house->GetFreeFirePositions()) {
                    const math::vec3 axis = math::TransformNormal(house->Model.GetLocatorAxis(locator), placement);
                    const math::vec3 to =
                        target - math::TransformCoord(house->Model.GetLocatorPosition(locator), placement);
                    const float angle = math::AngleBetween2D(math::vec2(axis.x, axis.z), math::vec2(to.x, to.z));
                    facing += std::fabs(angle) <= math::Pi / 2.0f + math::Epsilon ? 1 : 0;
                }
            }
        }
        benchmark::DoNotOptimize(facing);
    }
}

BENCHMARK(BM_FireControlPassOf50Houses);
BENCHMARK(BM_BaselinePlainDistanceAndFacingLoop);

}  // namespace

int main(int argc, char** argv) {
    // The pass, with its draws and its fire orders, should cost at most 3 times the plain loop.
    return benchratios::Main(argc, argv,
                             {{"BM_FireControlPassOf50Houses", "BM_BaselinePlainDistanceAndFacingLoop", 3.0}});
}
