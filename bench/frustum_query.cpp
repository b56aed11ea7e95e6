// The box selection's map query: QueryObjectsInFrustum with the volume of a quarter-screen box
// (the middle half of the screen's width and height) from a camera over the battlefield, over
// 2,000 objects of every kind on a 1024-unit map, against the honest baseline of testing every
// object's world box against the same volume. Each reports the time per query ("per_op") and
// the objects found, which must agree (the objects are unrotated, so both tests see one box).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "BaseComponents/math/BaseCamera.h"
#include "BaseComponents/math/Box.h"
#include "GameComponents/map/GameMap.h"
#include "Ratios.h"
#include "support/TestGameMap.h"
#include "support/TestMapObject.h"

namespace {

using math::vec3;

constexpr std::int32_t kObjects = 2000;
constexpr std::int32_t kQueries = 64;
constexpr float kWidth = 1024.0f;
constexpr float kHeight = 768.0f;

struct Scene {
    std::unique_ptr<map::GameMap> gameMap = std::make_unique<map::GameMap>();
    std::vector<map::MapObjectPtr> objects;
    std::vector<math::box> boxes;
    std::vector<math::frustrum> volumes;
};

// The ray's direction through a screen point, as the game window's pick builds it.
vec3 Through(const math::BaseCamera& camera, float x, float y) {
    const vec3 local((2.0f * x / kWidth - 1.0f) / camera.Projection.m[0][0],
                     -(2.0f * y / kHeight - 1.0f) / camera.Projection.m[1][1], 1.0f);
    math::mat4x4 toWorld;
    math::mat4x4::SetInverseRigidOf(toWorld, camera.View);
    return math::Normalize(math::TransformNormal(local, toWorld));
}

Scene& World() {
    static std::unique_ptr<Scene> scene;
    if (scene) {
        return *scene;
    }
    scene = std::make_unique<Scene>();
    Scene& s = *scene;
    map::SetNullObject(map::MapObjectPtr(new testsupport::TestMapObject(0, 7)));
    map::GameMap& m = *s.gameMap;
    testsupport::BuildTestMap(m);  // 1024 units wide
    std::mt19937 random(80);
    std::uniform_real_distribution<float> across(-480.0f, 480.0f);
    std::uniform_real_distribution<float> size(0.5f, 3.0f);
    std::uniform_real_distribution<float> heading(0.0f, 6.2831853f);
    for (std::int32_t id = 1; id <= kObjects; ++id) {
        common::counted_ptr<testsupport::TestMapObject> object(new testsupport::TestMapObject(id, id % 7));
        object->LocalBounds = math::box(vec3(0, 0, 0), vec3(size(random), size(random), size(random)));
        object->MoveTo(vec3(across(random), object->LocalBounds.Size.y, across(random)));
        s.boxes.push_back(math::box::Transform(object->LocalBounds, object->State.Transformation.Matrix));
        s.objects.push_back(object);
    }
    m.PlaceAllObjects(s.objects);
    // Cameras as the player holds them: 60 units up, tilted 50 degrees from straight down.
    for (std::int32_t i = 0; i < kQueries; ++i) {
        math::BaseCamera camera;
        camera.SetAspect(kWidth / kHeight);
        camera.SetPerspective(0.785398f, 1.0f, 400.0f);
        camera.SetOrbit(vec3(across(random) * 0.8f, 0.0f, across(random) * 0.8f), 0.87f, heading(random), 80.0f);
        camera.UpdateFrustum();
        math::frustrum volume;
        volume.UpdateFromCornerRays(camera.Eye, Through(camera, 256, 192), Through(camera, 768, 192),
                                    Through(camera, 256, 576), Through(camera, 768, 576), camera.ZNear,
                                    camera.ZFar);
        s.volumes.push_back(volume);
    }
    return s;
}

std::int64_t& Expected() {
    static std::int64_t expected = -1;
    return expected;
}

void Agree(benchmark::State& state, std::int64_t found) {
    if (Expected() < 0) {
        Expected() = found;
    } else if (Expected() != found) {
        state.SkipWithError("the objects found differ from the map's");
    }
    state.counters["found"] = static_cast<double>(found) / kQueries;
    state.counters["per_op"] = benchmark::Counter(static_cast<double>(state.iterations() * kQueries),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_QueryObjectsInFrustum(benchmark::State& state) {
    Scene& scene = World();
    map::ObjectSet found;
    std::int64_t count = 0;
    for (auto _ : state) {
        count = 0;
        for (const math::frustrum& volume : scene.volumes) {
            scene.gameMap->QueryObjectsInFrustum(volume, found, 9, 9);
            count += static_cast<std::int64_t>(found.Size());
        }
    }
    Agree(state, count);
}

void BM_BaselineEveryBoxInTheFrustum(benchmark::State& state) {
    Scene& scene = World();
    std::vector<map::MapObject*> found;
    std::int64_t count = 0;
    for (auto _ : state) {
        count = 0;
        for (const math::frustrum& volume : scene.volumes) {
            found.clear();
            for (std::size_t i = 0; i < scene.boxes.size(); ++i) {
                if (volume.IntersectsBox(scene.boxes[i])) {
                    found.push_back(scene.objects[i].get());
                }
            }
            count += static_cast<std::int64_t>(found.size());
            benchmark::DoNotOptimize(found.data());
        }
    }
    Agree(state, count);
}

BENCHMARK(BM_QueryObjectsInFrustum);
BENCHMARK(BM_BaselineEveryBoxInTheFrustum);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_QueryObjectsInFrustum", "BM_BaselineEveryBoxInTheFrustum", 0.3},  // target: at most 0.3
    });
}
