// The drawn hulls of 1,000 light tanks on the demo map, each frame: the placement fix of every
// tank (the cell's height and normal, the four pivots on the ground, the drawn placement) and
// its drawing matrix between the two states, against a plain loop over flat arrays that makes
// the same map queries and composes the same matrices, its crew's seats among them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BaseComponents/math/Angles.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/vehicles/Tank.h"
#include "GameComponents/map/GameMap.h"
#include "Ratios.h"
#include "support/DemoMission.h"

namespace {

// Times the placement work of a shared field of tanks and, beside it, similar sums done by hand
// over flat arrays. TheWorld builds the field once, on the first call and ahead of the timed loop,
// and both benchmarks then use it. Its constructor keeps positions, angles, pivots and seats as
// plain copies, so the baseline touches no tank object. main pairs the two benchmarks by name, so
// its strings must match the registered functions.
constexpr std::int32_t kTanks = 1000;

struct World {
    World() : mission(L"", testsupport::DemoMission::ListFolder::Shipped) {
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        for (std::int32_t i = 0; i < kTanks; ++i) {
            // Rows of 40, 7 apart: tank 45 has column 5 and row 1, so it stands at x = -100 + 35 =
            // -65 and z = -80 + 7 = -73, turned by 0.45.
            const math::vec3 at(-100.0f + 7.0f * static_cast<float>(i % 40), 6.0f, -80.0f + 7.0f * static_cast<float>(i / 40));
            const float angle = 0.01f * static_cast<float>(i);
            const objects::GameObjectPtr object = manager.CreateObject(
                L"Units/Tanks/tank_light.dsc", mission.Players[i % 2], objects::Transformation(at, math::AxisY, angle));
            tanks.push_back(common::counted_ptr<objects::Tank>(static_cast<objects::Tank*>(object.get())));
            positions.push_back(at);
            angles.push_back(angle);
        }
        // One tank's pivots and seats serve for all, since every tank is created from the same
        // description.
        const objects::UnitDesc& desc = tanks[0]->GetUnitDesc();
        for (std::int32_t p = 0; p < 4; ++p) {
            pivots[p] = tanks[0]->Model.GetLocatorPosition(desc.PivotLocators[p]);
        }
        heights.assign(kTanks, 6.0f);
        for (const objects::CargoDescription& seat : desc.CrewDescriptors) {
            math::mat4x4 local;
            tanks[0]->Model.GetLocatorTransform(seat.Locator, local);
            seats.push_back(local);
        }
        crew.resize(seats.size() * kTanks);
    }

    // Declared first, so it is built before the tanks are created and destroyed after the vectors
    // have dropped their references.
    testsupport::DemoMission mission;
    std::vector<common::counted_ptr<objects::Tank>> tanks;
    // The baseline's own copies.
    std::vector<math::vec3> positions;
    std::vector<float> angles;
    std::vector<float> heights;
    math::vec3 pivots[4];
    std::vector<math::mat4x4> seats;
    std::vector<objects::Transformation> crew;
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_FixAndInterpolate1000Tanks(benchmark::State& state) {
    World& world = TheWorld();
    for (auto _ : state) {
        for (const common::counted_ptr<objects::Tank>& tank : world.tanks) {
            // Raised before each call, so that every pass asks for a fresh placement.
            tank->Flags |= objects::GameObject::PlacementPending;
            tank->FixPlacement();
            tank->InterpolateRenderTransformation(0.5f);
        }
        benchmark::DoNotOptimize(world.tanks.back()->RenderMatrix);
    }
}

void BM_BaselinePlainLoop1000Hulls(benchmark::State& state) {
    World& world = TheWorld();
    map::GameMap& gameMap = map::GameMap::Instance();
    math::mat4x4 logic;
    math::mat4x4 drawn;
    for (auto _ : state) {
        for (std::size_t i = 0; i < world.positions.size(); ++i) {
            math::vec3 p = world.positions[i];
            float h = 0.0f;
            math::vec3 n(0.0f, 1.0f, 0.0f);
            // If the height query fails, the normal is not asked for and n stays straight up. p.y
            // takes the cell's height only when both succeed and otherwise keeps its 6.
            if (gameMap.GetCellHeight(p, h) && gameMap.GetCellNormal(p, n)) {
                p.y = h;
            }
            objects::Transformation::Compose(logic, p, n, world.angles[i]);
            for (std::size_t k = 0; k < world.seats.size(); ++k) {
                // Slots run tank by tank: with 3 seats, seat 1 of tank 2 lands in slot 2 * 3 + 1 =
                // 7.
                world.crew[i * world.seats.size() + k].SetMatrix(world.seats[k] * logic);
            }
            math::vec3 w[4];
            float sum = 0.0f;
            for (std::int32_t k = 0; k < 4; ++k) {
                w[k] = math::TransformCoord(world.pivots[k], logic);
                gameMap.GetGroundHeight(w[k], w[k].y);
                sum += w[k].y;
            }
            // The cross product of the two diagonals gives the normal of the ground under the
            // pivots. Its sign depends on their order, so a downward one is flipped next.
            math::vec3 up = math::Normalize(math::Cross(w[2] - w[0], w[3] - w[1]));
            if (up.y < 0.0f) {
                up = -up;
            }
            world.heights[i] = sum * 0.25f;
            const math::vec3 at(p.x, world.heights[i], p.z);
            // Both ends are the same angle, so the call adds the cost of an interpolation without
            // turning the hull.
            objects::Transformation::Compose(drawn, at, up, math::LerpAngle(world.angles[i], world.angles[i], 0.5f));
        }
        benchmark::DoNotOptimize(drawn);
    }
}

BENCHMARK(BM_FixAndInterpolate1000Tanks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselinePlainLoop1000Hulls)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_FixAndInterpolate1000Tanks", "BM_BaselinePlainLoop1000Hulls", 3.0},  // target: at most 3
    });
}
