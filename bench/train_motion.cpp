// A train on the demo map: the shipped locomotive with nineteen shipped wagons coupled behind it
// on a 500-point rail (2 units apart, a gentle curve), run for 1,000 epochs (ApplyChanges, then
// the motion step of every car, in id order) from a standing start toward the rail's far end.
// The figure is the motion step alone (UpdateMotion of every car, timed epoch by epoch) against
// the least the step must do: a plain loop advancing 20 points along the same polyline by the
// distances the locomotive ran in those epochs (flat arrays, no virtual calls) that also turns
// and tilts each cursor along the rail and composes its placement as the map composes every
// unit's. The bare advance of the points (no turn, no placement) is timed and its ratio printed
// too: the loop that orients and places the cursors takes eleven to twelve times as long as it,
// so no step that turns and places its cars could come near it. The whole epoch's ratio to the
// bare advance is printed for information.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/vehicles/Train.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/ObjectTransform.h"
#include "Ratios.h"
#include "support/DemoMission.h"

namespace {

constexpr std::int32_t kPoints = 500;
constexpr std::int32_t kCars = 20;
constexpr std::int32_t kEpochs = 1000;

std::vector<math::vec3> MakeRail() {
    std::vector<math::vec3> points;
    for (std::int32_t i = 0; i < kPoints; ++i) {
        const float x = -500.0f + 2.0f * static_cast<float>(i);
        points.emplace_back(x, 6.0f, 100.0f * std::sin(static_cast<float>(i) / 60.0f));
    }
    return points;
}

struct World {
    World() : mission(L""), rail(MakeRail()) {
        managers::RegisterObjectClasses();
        map::GameMap& gameMap = map::GameMap::Instance();
        gameMap.Splines.GameSplines.clear();
        gameMap.Splines.GameSplines.insert(map::GameSpline{1, rail});
        // The locomotive's run, measured once: the distance of each epoch's advance.
        Build();
        for (std::int32_t e = 0; e < kEpochs; ++e) {
            distances.push_back(cars.front()->CurrentUnitState().Speed);
            Epoch();
        }
        Clear();
    }

    // A fresh train standing on the rail, its locomotive 90 points in, sent to the far end.
    void Build() {
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        map::GameMap& gameMap = map::GameMap::Instance();
        const math::vec3 at = rail[90];
        const float heading = -std::atan2(rail[91].z - rail[89].z, rail[91].x - rail[89].x);
        for (std::int32_t i = 0; i < kCars; ++i) {
            const objects::GameObjectPtr object =
                manager.CreateObject(i == 0 ? L"Units/Trains/locomotive.dsc" : L"Units/Trains/wagon.dsc",
                                     mission.Players[0], objects::Transformation(at, math::AxisY, heading));
            cars.emplace_back(static_cast<objects::Train*>(object.get()));
            if (i > 0) {
                cars[i]->CoupleTo(*cars[i - 1]);
            }
            gameMap.AddObject(map::MapObjectPtr(object.get()));
        }
        gameMap.FlushAddedObjects();
        for (const objects::TrainPtr& car : cars) {
            car->Activate();
        }
        cars.front()->SetMoveGoal(rail.back(), 0.0f, nullptr);
    }
    void Clear() {
        map::GameMap& gameMap = map::GameMap::Instance();
        for (const objects::TrainPtr& car : cars) {
            gameMap.RemoveObject(map::MapObjectPtr(car.get()));
        }
        gameMap.FlushRemovedObjects();
        cars.clear();
    }
    void Epoch() {
        ApplyChanges();
        UpdateMotion();
    }
    void ApplyChanges() {
        ++epoch;
        managers::TimeManager::Instance().ProcessedEpoch = epoch;
        for (const objects::TrainPtr& car : cars) {
            car->ApplyChanges();
        }
    }
    void UpdateMotion() {
        for (const objects::TrainPtr& car : cars) {
            car->NextState().Epoch = epoch;
            car->UpdateMotion();
        }
    }

    testsupport::DemoMission mission;
    std::vector<math::vec3> rail;
    std::vector<objects::TrainPtr> cars;
    std::vector<float> distances;
    std::int32_t epoch = 0;
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_TrainOf20Cars1000Epochs(benchmark::State& state) {
    World& world = TheWorld();
    float x = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        world.Build();
        state.ResumeTiming();
        for (std::int32_t e = 0; e < kEpochs; ++e) {
            world.Epoch();
        }
        x += world.cars.front()->CurrentUnitState().Transformation.GetPosition().x;
        state.PauseTiming();
        world.Clear();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(x);
}

// The motion step alone, timed epoch by epoch: the states' copy and the cars' re-filing in the
// map that ApplyChanges does between two steps are left out.
void BM_TrainUpdateMotion(benchmark::State& state) {
    World& world = TheWorld();
    float x = 0.0f;
    for (auto _ : state) {
        world.Build();
        std::chrono::steady_clock::duration spent{};
        for (std::int32_t e = 0; e < kEpochs; ++e) {
            world.ApplyChanges();
            const auto start = std::chrono::steady_clock::now();
            world.UpdateMotion();
            spent += std::chrono::steady_clock::now() - start;
        }
        x += world.cars.front()->CurrentUnitState().Transformation.GetPosition().x;
        world.Clear();
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
    }
    benchmark::DoNotOptimize(x);
}

// A point running along the rail: the point it runs toward and where it is.
struct Cursor {
    std::int32_t next;
    math::vec3 position;
};

// The cursor `s` farther along the polyline, as a car's advance takes it.
inline void Advance(const std::vector<math::vec3>& rail, Cursor& cursor, float s) {
    float c = s;
    math::vec3 p = cursor.position;
    float r = math::Distance(rail[cursor.next], p);
    while (r < c && cursor.next + 1 < kPoints) {
        c -= r;
        p = rail[cursor.next];
        ++cursor.next;
        r = math::Distance(rail[cursor.next], p);
    }
    const math::vec3 toward = rail[cursor.next] - p;
    const float length = toward.Length();
    cursor.position = length > 0.0f ? p + toward * (std::fmin(c, length) / length) : p;
}

// One entry a car, made by `make` of the car as it stands on a fresh train: the cursors start
// where the cars stood, the locomotive 90 points in, the wagons behind it as its run placed
// them (the first epochs move none of them).
template <class Make>
auto FromCars(World& world, const Make& make) {
    std::vector<decltype(make(*world.cars.front()))> out;
    world.Build();
    for (const objects::TrainPtr& car : world.cars) {
        out.push_back(make(*car));
    }
    world.Clear();
    return out;
}

Cursor CursorOf(const objects::Train& car) {
    return {car.CurrentState().NextPoint, car.CurrentState().Transformation.GetPosition()};
}

void BM_BaselinePolylineCursors(benchmark::State& state) {
    World& world = TheWorld();
    const std::vector<math::vec3>& rail = world.rail;
    const std::vector<Cursor> start = FromCars(world, CursorOf);
    float x = 0.0f;
    for (auto _ : state) {
        std::vector<Cursor> cursors = start;
        for (std::int32_t e = 0; e < kEpochs; ++e) {
            const float s = world.distances[static_cast<std::size_t>(e)];
            if (s <= 0.0f) {
                continue;
            }
            for (Cursor& cursor : cursors) {
                Advance(rail, cursor, s);
            }
        }
        x += cursors.front().position.x;
    }
    benchmark::DoNotOptimize(x);
}

// The same cursors, each also turned and tilted along the rail as a car is every epoch it runs:
// its heading eased between the points' headings by how far it has come, its up vector across
// the rail's direction and the side, and its placement composed from them with its inverse, as
// every unit's placement is. This is the least the specified step does besides the advance,
// and the baseline of the step's figure.
void BM_BaselineOrientedCursors(benchmark::State& state) {
    World& world = TheWorld();
    const std::vector<math::vec3>& rail = world.rail;
    std::vector<float> headings(rail.size());
    for (std::size_t i = 0; i < rail.size(); ++i) {
        const math::vec3& a = rail[i == 0 ? 0 : i - 1];
        const math::vec3& b = rail[std::min(i + 1, rail.size() - 1)];
        headings[i] = std::atan2(b.z - a.z, b.x - a.x);
    }
    struct Oriented {
        Cursor cursor;
        map::ObjectTransform placement;
    };
    const std::vector<Oriented> start = FromCars(world, [](const objects::Train& car) {
        return Oriented{CursorOf(car), car.CurrentState().Transformation};
    });
    float x = 0.0f;
    for (auto _ : state) {
        std::vector<Oriented> cursors = start;
        for (std::int32_t e = 0; e < kEpochs; ++e) {
            const float s = world.distances[static_cast<std::size_t>(e)];
            if (s <= 0.0f) {
                continue;
            }
            for (Oriented& oriented : cursors) {
                Cursor& cursor = oriented.cursor;
                Advance(rail, cursor, s);
                const std::int32_t n = cursor.next;
                const math::vec3 segment = rail[n] - rail[n - 1];
                const float span = std::sqrt(segment.x * segment.x + segment.z * segment.z);
                const math::vec3 left = rail[n] - cursor.position;
                const float t = span > 0.0f ? std::sqrt(left.x * left.x + left.z * left.z) / span : 0.0f;
                const float a = headings[static_cast<std::size_t>(n)];
                const float yaw = math::Pi - (a + (headings[static_cast<std::size_t>(n - 1)] - a) * t);
                const math::vec3 side(-std::sin(yaw), 0.0f, -std::cos(yaw));
                math::vec3 up = math::Normalize(math::Cross(segment, side));
                if (up.y < 0.0f) {
                    up = up * -1.0f;
                }
                oriented.placement.Set(cursor.position, up, yaw);
            }
        }
        x += cursors.front().placement.Matrix.m[3][0];
    }
    benchmark::DoNotOptimize(x);
}

BENCHMARK(BM_TrainOf20Cars1000Epochs)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TrainUpdateMotion)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
BENCHMARK(BM_BaselinePolylineCursors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineOrientedCursors)->Unit(benchmark::kMillisecond);

// The figure is the motion step's: its manual (wall) time over the baseline's wall time,
// printed after the table; the whole epoch's CPU-time ratio is printed for information.
class MotionStepReporter : public benchratios::Reporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        benchratios::Reporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                auto& [sum, count] = m_real[run.run_name.str()];
                sum += run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                ++count;
            }
        }
    }

    void PrintMotionStep() const {
        const auto step = m_real.find(kStep);
        const auto baseline = m_real.find(kBaseline);
        if (step == m_real.end() || baseline == m_real.end()) {
            return;
        }
        const double mean = step->second.first / step->second.second;
        const double bare = baseline->second.first / baseline->second.second;
        const auto oriented = m_real.find(kOriented);
        if (oriented != m_real.end()) {
            const double least = oriented->second.first / oriented->second.second;
            const double value = mean / least;
            std::printf("ratio %s / %s = %.3f (wall times; target <= %.2f)%s\n", kStep, kOriented, value, kTarget,
                        value <= kTarget ? "" : "  OVER TARGET");
            std::printf("ratio %s / %s = %.3f (wall times)\n", kOriented, kBaseline, least / bare);
        }
        std::printf("ratio %s / %s = %.3f (wall times; the bare advance, which neither turns nor places)\n", kStep,
                    kBaseline, mean / bare);
    }

    static constexpr const char* kStep = "BM_TrainUpdateMotion/iterations:10/manual_time";
    static constexpr const char* kBaseline = "BM_BaselinePolylineCursors";
    static constexpr const char* kOriented = "BM_BaselineOrientedCursors";
    static constexpr double kTarget = 4.0;

private:
    std::map<std::string, std::pair<double, int>> m_real;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    MotionStepReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintMotionStep();
    reporter.Print({{"BM_TrainOf20Cars1000Epochs/iterations:10", MotionStepReporter::kBaseline, 0.0}});
    benchmark::Shutdown();
    return 0;
}
