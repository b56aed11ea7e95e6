// One epoch of 200 fighters flying over the demo map, each round a goal of its own (ApplyChanges,
// then Live with the orders, the motion step, the ground watch and the smoke's placement, in id
// order), against a tight loop over flat arrays doing the same work without any object call:
// the flight arithmetic (heading to the goal, turn control, climb, bank, the placement rebuilt,
// the step and the speed control) and the ground watch's segment of the epoch tried against the
// box of every other airplane, as the map's trace tries every aircraft.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Segment.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/aircraft/Airplane.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/map/GameMap.h"
#include "Ratios.h"
#include "support/DemoMission.h"

namespace {

constexpr std::int32_t kAirplanes = 200;

math::vec3 Start(std::int32_t i) {
    return math::vec3(-300.0f + 30.0f * static_cast<float>(i % 20), 100.0f, -300.0f + 60.0f * static_cast<float>(i / 20));
}

struct World {
    World() : mission(L"") {
        managers::RegisterObjectClasses();
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        map::GameMap& gameMap = map::GameMap::Instance();
        for (std::int32_t i = 0; i < kAirplanes; ++i) {
            const objects::GameObjectPtr object = manager.CreateObject(
                L"Units/Air/fighter.dsc", mission.Players[i % 2], objects::Transformation(Start(i), math::AxisY, 0.0f));
            planes.emplace_back(static_cast<objects::Airplane*>(object.get()));
            gameMap.AddObject(map::MapObjectPtr(object.get()));
        }
        gameMap.FlushAddedObjects();
        for (const auto& plane : planes) {
            plane->Activate();
            plane->SetMoveGoal(plane->CurrentState().Transformation.GetPosition() + math::vec3(150.0f, 0.0f, 20.0f),
                               0.0f, nullptr);
        }
        // Under way: every airplane has its path and flies round its goal.
        for (std::int32_t i = 0; i < 50; ++i) {
            RunEpoch();
        }
    }

    void RunEpoch() {
        ++epoch;
        managers::TimeManager::Instance().ProcessedEpoch = epoch;
        for (const auto& plane : planes) {
            plane->ApplyChanges();
        }
        for (const auto& plane : planes) {
            plane->Live(epoch);
        }
    }

    testsupport::DemoMission mission;
    std::vector<common::counted_ptr<objects::Airplane>> planes;
    std::int32_t epoch = 0;
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_EpochOf200Airplanes(benchmark::State& state) {
    World& world = TheWorld();
    std::int64_t flying = 0;
    for (auto _ : state) {
        world.RunEpoch();
        for (const auto& plane : world.planes) {
            flying += plane->NextState().Speed > 0.0f;
        }
    }
    state.counters["flying"] = benchmark::Counter(static_cast<double>(flying), benchmark::Counter::kAvgIterations);
}

// The same work on flat arrays: two copies of each airplane's placement (current and next, as
// the states are), the heading to the goal in the airplane's space, the turn, climb and bank
// control, the placement rebuilt from normal and heading, the step, the speed control, and the
// step's segment against the world box of every other airplane.
struct Flat {
    Flat(const objects::AirplaneDesc& desc, const math::box& bounds) : desc(desc), bounds(bounds) {
        for (std::int32_t i = 0; i < kAirplanes; ++i) {
            current.push_back(objects::Transformation(Start(i), math::AxisY, 0.0f));
            goal.push_back(Start(i) + math::vec3(150.0f, 0.0f, 20.0f));
        }
        next = current;
        speed.assign(kAirplanes, 0.0f);
        turn.assign(kAirplanes, 0.0f);
        climb.assign(kAirplanes, 0.0f);
        roll.assign(kAirplanes, 0.0f);
        boxes.assign(kAirplanes, bounds);
    }

    void Epoch() {
        const float maxSpeed = desc.TerrainDescriptors[1].MaxSpeed;
        const float acceleration = desc.TerrainDescriptors[1].MaxAcceleration;
        current = next;
        for (std::size_t i = 0; i < next.size(); ++i) {
            objects::Transformation& s = next[i];
            const math::vec3 local = math::TransformCoord(goal[i], s.Inverse);
            const float length = std::sqrt(local.x * local.x + local.z * local.z);
            const float x = std::clamp(local.x / length, -1.0f, 1.0f);
            const float h = local.z < 0.0f ? std::acos(x) : -std::acos(x);
            float heading = s.Angle + turn[i];
            heading = heading > math::Pi ? heading - math::TwoPi : heading < -math::Pi ? heading + math::TwoPi : heading;
            const math::vec3 forward = math::Normalize(math::vec3(s.Matrix.m[0][0], 0.0f, s.Matrix.m[0][2]));
            climb[i] = std::clamp(climb[i], -0.5f, 0.5f) * 0.9f;
            math::mat4x4 rotation;
            rotation.SetRotationAxis(math::Cross(forward, math::AxisY), climb[i]);
            math::vec3 up = math::TransformNormal(math::AxisY, rotation);
            const float bank = turn[i] * -8.0f;
            roll[i] = std::fabs(roll[i] - bank) < 0.02f ? bank : roll[i] + (roll[i] > bank ? -0.02f : 0.02f);
            rotation.SetRotationAxis(forward, roll[i]);
            up = math::TransformNormal(up, rotation);
            s.Set(s.GetPosition(), up, heading);
            const float target = std::fabs(turn[i]) * 3.0f > std::fabs(h) ? 0.0f : std::copysign(desc.MaxTurnSpeed, h);
            turn[i] += std::clamp(target - turn[i], -desc.TurnAcceleration, desc.TurnAcceleration);
            math::vec3 step = math::vec3(s.Matrix.m[0][0], 0.0f, s.Matrix.m[0][2]) * speed[i];
            s.SetPosition(s.GetPosition() + step);
            speed[i] += std::clamp(maxSpeed - speed[i], -acceleration, acceleration);
            boxes[i] = math::box::Transform(bounds, s.Matrix);
        }
        for (std::size_t i = 0; i < next.size(); ++i) {
            const math::segment step(current[i].GetPosition(), next[i].GetPosition());
            for (std::size_t j = 0; j < boxes.size(); ++j) {
                hits += j != i && boxes[j].IntersectsSegment(step);
            }
        }
    }

    const objects::AirplaneDesc& desc;
    const math::box bounds;
    std::vector<math::box> boxes;
    std::int64_t hits = 0;
    std::vector<objects::Transformation> current, next;
    std::vector<math::vec3> goal;
    std::vector<float> speed, turn, climb, roll;
};

void BM_BaselineFlatFlight(benchmark::State& state) {
    World& world = TheWorld();
    Flat flat(world.planes.front()->GetDesc(), world.planes.front()->GetLocalBounds());
    for (auto _ : state) {
        flat.Epoch();
        benchmark::DoNotOptimize(flat.next.data());
    }
    benchmark::DoNotOptimize(flat.hits);
}

// A fixed count of epochs, as the flight goes on from one iteration to the next.
constexpr std::int64_t kEpochs = 300;
BENCHMARK(BM_EpochOf200Airplanes)->Unit(benchmark::kMicrosecond)->Iterations(kEpochs);
BENCHMARK(BM_BaselineFlatFlight)->Unit(benchmark::kMicrosecond)->Iterations(kEpochs);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        // target: at most 3
        {"BM_EpochOf200Airplanes/iterations:300", "BM_BaselineFlatFlight/iterations:300", 3.0},
    });
}
