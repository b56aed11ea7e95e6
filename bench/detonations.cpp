// A blast's damage pass among 2,000 objects on the map (the detonation's Live in the epoch its
// time to damage runs out: the sphere query, each reached object's zones and its share of the
// blast) against a loop testing every object's world box against the same sphere. And one epoch
// of 500 shells in flight (ApplyChanges and Live: the closed-form step and its ray test) against
// 500 bare map ray tests of the same segments.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/projectiles/Detonation.h"
#include "GameComponents/GameObjects/projectiles/Shell.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/VehicleDesc.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/TerrainType.h"
#include "GameComponents/models/Model.h"
#include "Ratios.h"
#include "support/TempDir.h"
#include "support/TestGameMap.h"
#include "support/TestObjectArchive.h"

namespace {

constexpr std::int32_t kObjects = 2000;
constexpr std::int32_t kShells = 500;
constexpr float kRadius = 20.0f;

// Descs written for the run, the real classes registered, a map of dry ground.
void Setup() {
    // Made before the lambda below, which writes into it, and kept until exit because the mounted
    // contexts point at it.
    static const testsupport::TempDir dir;
    // The initializer of a static runs once, so each benchmark may call Setup through Units,
    // whatever order they run in.
    static const bool done = [] {
        poly::CreateVFS();
        const poly::PolyContext descs(new poly::PolyContext_Impl_CRT(dir.Path().wstring()));
        poly::GetVFS().Mount(L"Descs/", descs);
        std::filesystem::create_directories(dir / "Scripts");
        poly::GetVFS().Mount(L"Scripts", poly::PolyContext(new poly::PolyContext_Impl_CRT((dir / "Scripts").wstring())));
        descs::DescRegistry::Instance().Initialize(true);
        const common::counted_ptr<objects::DetonationDesc> blast(new objects::DetonationDesc);
        blast->Damage = 35.0f;
        blast->Radius = kRadius;
        // 1 << 30 is 1,073,741,824: a life so long that BM_Explode can step one and the same blast
        // through all its iterations.
        blast->TimeToLive = 1 << 30;
        descs::WriteDescXml(blast, L"blast.dsc", descs);
        const common::counted_ptr<objects::ShellDesc> shell(new objects::ShellDesc);
        shell->Speed = 10.0f;
        descs::WriteDescXml(shell, L"shell.dsc", descs);
        descs::WriteDescXml(common::counted_ptr<objects::VehicleDesc>(new objects::VehicleDesc), L"unit.dsc", descs);
        managers::RegisterObjectClasses();
        testsupport::RegisterTestFamilies();
        testsupport::BuildTestMap(map::GameMap::Instance());
        return true;
    }();
    static_cast<void>(done);
}

// Units with a 2 m box model spread over the middle of the map, entered into it.
const std::vector<objects::GameObjectPtr>& Units() {
    // Filled at the first call and shared by the benchmarks after that. The list keeps its own
    // counted pointers, so the baseline can walk the units without asking the map.
    static std::vector<objects::GameObjectPtr> units;
    if (units.empty()) {
        Setup();
        map::GameMap& gameMap = map::GameMap::Instance();
        const models::ModelPtr model(new models::Model(L"box"));
        // A centre and half sizes: the box reaches from 0 to 2 in height and from -1 to 1 along
        // the other two axes, in the model's own space.
        model->Box = math::box(math::vec3(0.0f, 1.0f, 0.0f), math::vec3(1.0f, 1.0f, 1.0f));
        math::RandomNG spread;
        // A fixed seed puts the units on the same spots in each run, so the blast meets the same
        // ones and figures can be compared between runs.
        spread.SetSeed(7);
        for (std::int32_t id = 1; id <= kObjects; ++id) {
            const math::vec3 at(spread.RandomSymmetric(300.0f), 1.0f, spread.RandomSymmetric(300.0f));
            const auto unit = testsupport::Vehicle::Create(L"unit.dsc", id, managers::GetNullPlayer(),
                                                           objects::Transformation(at, math::AxisY, 0.0f));
            unit->Model.SetModel(model, 0);
            gameMap.AddObject(map::MapObjectPtr(unit.get()));
            units.push_back(objects::GameObjectPtr(unit.get()));
        }
        // One flush after the loop enters the whole batch; the sphere query and the ray tests need
        // the units in the map before they start.
        gameMap.FlushAddedObjects();
    }
    return units;
}

// Shared by the blast and its baseline, so that both ask about the same sphere.
const math::vec3 kBlastAt(10.0f, 1.0f, -20.0f);

// Each iteration arms the same blast again and puts its state one epoch behind the one Live is
// given: state 0 and Live(1), then state 1 and Live(2). One epoch passes each time, which uses up
// the time to damage of 1, so every Live makes the damage pass instead of only the first.
void BM_Explode(benchmark::State& state) {
    Units();
    const objects::GameObjectPtr made = managers::ObjectManager::Instance().CreateObject(
        L"blast.dsc", managers::GetNullPlayer(), objects::Transformation(kBlastAt, math::AxisY, 0.0f));
    // The cast is unchecked; it holds because blast.dsc was written from a DetonationDesc. The
    // reference owns nothing, so the pointer above must stay in scope for as long as the blast is
    // used.
    auto& blast = static_cast<objects::Detonation&>(*made);
    blast.Start(map::TerrainDynamic, objects::Detonation::NoCaliber);
    blast.Activate();
    std::int32_t epoch = 0;
    for (auto _ : state) {
        blast.SetTimeToDamage(1);
        // Must come before the call to Live, whose argument raises the counter: this line needs
        // the value from before the step.
        blast.CurrentState().Epoch = epoch;
        blast.Live(++epoch);
    }
    math::RandomNG::ClearHistory();
}

void BM_BaselineBoxesAgainstSphere(benchmark::State& state) {
    const std::vector<objects::GameObjectPtr>& units = Units();
    // The centre goes in the first three components and the radius in the fourth.
    const math::vec4 sphere(kBlastAt, kRadius);
    for (auto _ : state) {
        std::int32_t met = 0;
        for (const objects::GameObjectPtr& unit : units) {
            // One test per unit, 2,000 an iteration, wherever the unit stands: the cost a spatial
            // query is meant to avoid.
            met += unit->GetWorldBounds().IntersectsSphere(sphere) ? 1 : 0;
        }
        benchmark::DoNotOptimize(met);
    }
}

// Shells launched from a row high above the ground, two epochs into their flight.
struct Volley {
    std::vector<common::counted_ptr<objects::Shell>> shells;
    std::vector<objects::ShellState> current;
    std::vector<objects::ShellState> next;
    std::vector<std::pair<math::vec3, math::vec3>> segments;

    // The units are made first, so the shells fly over the same filled map that the blast uses. As
    // their list is complete before this constructor ends, the volley is destroyed before it at
    // exit.
    Volley() {
        Units();
        const auto shooter = objects::Shell::Create(L"shell.dsc", 9000, managers::GetNullPlayer(), {});
        map::GameMap& gameMap = map::GameMap::Instance();
        for (std::int32_t i = 0; i < kShells; ++i) {
            // Shells stand 1 apart along x, from -250 to 249, at a height of 60. The same launch,
            // shifted, gives 500 parallel flights. Their ids run from 9001 to 9500, clear of the
            // units' 1 to 2000 and the shooter's 9000.
            const math::vec3 from(-250.0f + static_cast<float>(i), 60.0f, -100.0f);
            const auto shell = objects::Shell::Create(L"shell.dsc", 9001 + i, managers::GetNullPlayer(),
                                                      objects::Transformation(from, math::AxisY, 0.0f));
            shell->Launch(*shooter, 0.0f, 0, L"blast.dsc", math::vec3(0.0f, 0.3f, 1.0f),
                          from + math::vec3(0.0f, 0.0f, 400.0f));
            shell->Activate();
            gameMap.AddObject(map::MapObjectPtr(shell.get()));
            shells.push_back(shell);
        }
        gameMap.FlushAddedObjects();
        // ApplyChanges comes before Live in each epoch, the order the timed loop keeps. Two epochs
        // are flown here, so the timed one is epoch 3.
        for (std::int32_t epoch = 1; epoch <= 2; ++epoch) {
            for (const auto& shell : shells) {
                shell->ApplyChanges();
                shell->Live(epoch);
            }
        }
        for (const auto& shell : shells) {
            // Copies, not references: the timed loop changes the shells' states and is rewound
            // from these.
            current.push_back(shell->CurrentState());
            next.push_back(shell->NextState());
            // The step the next epoch makes: from the published state to the curve at its epoch.
            const float t = static_cast<float>(shell->NextState().Epoch - shell->LaunchEpoch);
            segments.emplace_back(shell->NextState().Transformation.GetPosition(),
                                  shell->StartPoint + (shell->NextState().Velocity + shell->Acceleration * t) * t);
        }
        math::RandomNG::ClearHistory();
    }
};

Volley& Shells() {
    static Volley volley;
    return volley;
}

// Every iteration flies the same epoch, 3, from the same start. The states are put back with the
// clock stopped; without that the shells would move on, and their steps would no longer match the
// segments the baseline tests.
void BM_ShellEpoch(benchmark::State& state) {
    Volley& volley = Shells();
    for (auto _ : state) {
        for (const auto& shell : volley.shells) {
            shell->ApplyChanges();
            shell->Live(3);
        }
        // Paused once for the whole volley and not once per shell, which keeps the cost of
        // stopping the clock small beside 500 steps.
        state.PauseTiming();
        for (std::size_t i = 0; i < volley.shells.size(); ++i) {
            volley.shells[i]->SetCurrentState(volley.current[i]);
            volley.shells[i]->NextState() = volley.next[i];
            // Raised again along with the state, so that the next ApplyChanges finds a changed
            // state to publish, as it did in the first iteration.
            volley.shells[i]->Flags |= objects::GameObject::NextStateChanged;
        }
        state.ResumeTiming();
    }
}

void BM_BaselineTraceRays(benchmark::State& state) {
    Volley& volley = Shells();
    map::GameMap& gameMap = map::GameMap::Instance();
    for (auto _ : state) {
        std::int32_t hits = 0;
        for (std::size_t i = 0; i < volley.shells.size(); ++i) {
            // These three are made anew for each ray, so nothing a call may leave in them reaches
            // the next ray or the stored segments.
            map::MapObjectPtr met(volley.shells[i].get());
            std::int32_t part = -1;
            math::vec3 end = volley.segments[i].second;
            hits += gameMap.TraceRay(volley.segments[i].first, end, met, part) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
}

BENCHMARK(BM_Explode);
BENCHMARK(BM_BaselineBoxesAgainstSphere);
BENCHMARK(BM_ShellEpoch);
BENCHMARK(BM_BaselineTraceRays);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_Explode", "BM_BaselineBoxesAgainstSphere", 0.3},  // target: under 0.3
        {"BM_ShellEpoch", "BM_BaselineTraceRays", 1.3},        // target: under 1.3
    });
}
