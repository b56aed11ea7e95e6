// A frame's object pass over 200 trucks on the demo map, each with its crew of two at their seats,
// its exhaust and its dust trail, seen by one view on the device-less renderer: the view's
// animation pass and its drawing pass (the units' UpdateAnimationNow and Render, members, effects
// and all) against the same model instances handed to the renderer in a plain loop: each
// placement composed, the seats' matrices multiplied in, the bones brought up to date and the
// model queued, the exhaust and the trail put at their locators and switched as the pass switches
// them. The plain loop without the trail and the switches, which leaves out work the pass must
// do, is printed beside it. The plain loop that copies each placement's matrix instead of
// composing it does what the pass does for a vehicle that stands where its last frame drew it
// (every truck here), where the composing loop does trigonometry the pass does not: the target
// holds against both. Between two epochs the frames change nothing a standing truck's step
// reads, so after the first frame the pass skips the trucks' steps (Unit::UpdateAnimationNow)
// and queues their models and crews as every frame does; the loops place everything anew. The
// pass of the first frame after an epoch, whose writes every step must see, is printed beside.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/SeatRecords.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapCamera.h"
#include "GameComponents/map/ViewCache.h"
#include "Ratios.h"
#include "support/DemoMission.h"
#include "support/TestUnitArchive.h"

namespace {

constexpr std::int32_t kUnits = 200;

struct World {
    World() : mission(L"") {
        testunits::RegisterTestUnitArchives();
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        map::GameMap& gameMap = map::GameMap::Instance();
        for (std::int32_t i = 0; i < kUnits; ++i) {
            const math::vec3 at(-130.0f + 6.0f * static_cast<float>(i % 20), 6.0f, 10.0f + 8.0f * static_cast<float>(i / 20));
            const objects::GameObjectPtr object = manager.CreateObject(
                L"Units/Vehicles/truck.dsc", mission.Players[0], objects::Transformation(at, math::AxisY, 0.1f * i));
            auto* truck = static_cast<objects::Unit*>(object.get());
            truck->Flags |= objects::GameObject::Visible;
            trucks.push_back(objects::UnitPtr(truck));
            gameMap.AddObject(map::MapObjectPtr(truck));
        }
        gameMap.FlushAddedObjects();
        mission.Activate();
        mission.Step(2);
        camera.SetPerspective(1.2f, 1.0f, 1000.0f);
        camera.JumpTo(math::vec3(-73.0f, 160.0f, 46.0f), math::vec3(0.0f, -1.0f, 0.001f), math::vec3(0.0f, 0.0f, 1.0f));
        view = &gameMap.GetView(gameMap.RegisterView(&camera));
        gameMap.PrepareView(*view);
        // The plain loop's own copy of what it draws.
        for (const objects::UnitPtr& truck : trucks) {
            Plain plain;
            plain.Model = &truck->Model;
            plain.Placement = truck->CurrentState().Transformation;
            const objects::UnitDesc& desc = truck->GetUnitDesc();
            for (std::size_t i = 0; i < truck->Crew.Members.size(); ++i) {
                math::mat4x4 seat;
                truck->Model.GetLocatorTransform(desc.CrewDescriptors[i].Locator, seat);
                plain.Seats.push_back({&truck->Crew.Members[i]->Model, seat});
            }
            if (!truck->Exhausts.empty()) {
                plain.Exhaust = truck->Exhausts[0].get();
                truck->Model.GetLocatorTransform(desc.Exhausts[0].Locator, plain.ExhaustLocator);
            }
            if (!truck->Traces.empty() && truck->Traces[0]) {
                plain.Trace = truck->Traces[0].get();
                truck->Model.GetLocatorTransform(desc.Traces[0].Locator, plain.TraceLocator);
            }
            plain.EffectsOn = truck->EffectsVisible();
            plains.push_back(plain);
        }
    }

    struct Seat {
        models::ModelInstance* Model;
        math::mat4x4 Locator;
    };
    struct Plain {
        models::ModelInstance* Model = nullptr;
        objects::Transformation Placement;
        std::vector<Seat> Seats;
        partsys::ParticleSystem* Exhaust = nullptr;
        math::mat4x4 ExhaustLocator;
        partsys::ParticleSystem* Trace = nullptr;
        math::mat4x4 TraceLocator;
        bool EffectsOn = false;
    };

    testsupport::DemoMission mission;
    std::vector<objects::UnitPtr> trucks;
    map::MapCamera camera;
    map::ViewCache* view = nullptr;
    std::vector<Plain> plains;
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_ObjectPassOf200Trucks(benchmark::State& state) {
    World& world = TheWorld();
    for (auto _ : state) {
        // Every frame redraws placements, as a frame between two epochs does.
        for (const objects::UnitPtr& truck : world.trucks) {
            truck->Flags |= objects::GameObject::RenderPlacementStale;
        }
        world.view->UpdateAnimations();
        world.view->Render();
    }
    state.counters["units"] = static_cast<double>(world.view->Units.Size());
}

// As the frame after an epoch: the count of writes moved, every truck runs its whole step.
void BM_ObjectPassAfterAnEpoch(benchmark::State& state) {
    World& world = TheWorld();
    for (auto _ : state) {
        objects::SeatRecords::Changed();
        for (const objects::UnitPtr& truck : world.trucks) {
            truck->Flags |= objects::GameObject::RenderPlacementStale;
        }
        world.view->UpdateAnimations();
        world.view->Render();
    }
}

// The placement (composed, or with `!compose` its matrix copied), the seats, the bones and the
// queue; with `effects`, the exhaust and the trail placed and switched too.
void SubmitPlainly(World& world, bool effects, bool compose = true) {
    for (World::Plain& plain : world.plains) {
        const objects::Transformation& p = plain.Placement;
        math::mat4x4& matrix = plain.Model->State.World;
        if (compose) {
            objects::Transformation::Compose(matrix, p.GetPosition(), p.Normal, p.Angle);
        } else {
            matrix = p.Matrix;
        }
        plain.Model->UpdateIfChanged();
        plain.Model->RenderNotCached();
        for (World::Seat& seat : plain.Seats) {
            seat.Model->State.World = seat.Locator * matrix;
            seat.Model->UpdateIfChanged();
            seat.Model->RenderNotCached();
        }
        if (plain.Exhaust != nullptr) {
            plain.Exhaust->Transform = plain.ExhaustLocator * matrix;
            if (effects) {
                plain.Exhaust->SetEnabled(plain.EffectsOn);
            }
        }
        if (effects && plain.Trace != nullptr) {
            plain.Trace->Transform = plain.TraceLocator * matrix;
            plain.Trace->SetEnabled(plain.EffectsOn);
        }
    }
}

void BM_BaselineSubmitTheSameInstances(benchmark::State& state) {
    World& world = TheWorld();
    for (auto _ : state) {
        SubmitPlainly(world, true);
        benchmark::ClobberMemory();
    }
}

void BM_BaselineSubmitWithoutTheEffects(benchmark::State& state) {
    World& world = TheWorld();
    for (auto _ : state) {
        SubmitPlainly(world, false);
        benchmark::ClobberMemory();
    }
}

void BM_BaselineSubmitStandingStill(benchmark::State& state) {
    World& world = TheWorld();
    for (auto _ : state) {
        SubmitPlainly(world, true, false);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_ObjectPassOf200Trucks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectPassAfterAnEpoch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineSubmitTheSameInstances)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineSubmitWithoutTheEffects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineSubmitStandingStill)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_ObjectPassOf200Trucks", "BM_BaselineSubmitTheSameInstances", 1.5},  // target: at most 1.5
        {"BM_ObjectPassOf200Trucks", "BM_BaselineSubmitWithoutTheEffects", 0},
        {"BM_ObjectPassOf200Trucks", "BM_BaselineSubmitStandingStill", 1.5},  // target: at most 1.5
        {"BM_ObjectPassAfterAnEpoch", "BM_BaselineSubmitTheSameInstances", 0},
    });
}
