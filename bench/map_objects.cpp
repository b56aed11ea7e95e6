// The game map's object queries over 5,000 objects on a 1024-unit map: a shot (TraceRay, 100
// units at man height over flat ground) and a radius search (CollectObjectsInRadius, r = 50,
// all kinds), each against a loop that tests every object's world box the same way. Each
// reports the time per query ("per_op"); the ratio query / baseline is the figure.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BaseComponents/math/Box.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"

namespace {

using math::vec3;

constexpr std::int32_t kObjects = 5000;
constexpr std::int32_t kQueries = 256;

void PerOperation(benchmark::State& state, std::int64_t opsPerIteration) {
    state.counters["per_op"] =
        benchmark::Counter(static_cast<double>(state.iterations() * opsPerIteration),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// An object without a model of its own: its box stands in for it, as for the map's tests.
class BenchObject : public map::MapObject {
public:
    BenchObject(std::int32_t id, std::int32_t kind, const vec3& position, const vec3& half)
        : m_id(id), m_kind(kind), m_bounds(vec3(0, 0, 0), half) {
        math::mat4x4& world = m_state.Transformation.World;
        world.m[3][0] = position.x;
        world.m[3][1] = position.y;
        world.m[3][2] = position.z;
        m_state.Transformation.Inverse.SetInverseRigid(world);
    }

    std::int32_t GetId() const override { return m_id; }
    std::int32_t GetKind() const override { return m_kind; }
    const std::wstring& GetName() const override { return m_name; }
    std::int32_t GetLeafId() const override { return 0; }
    std::uint32_t GetFlags() const override { return m_flags; }
    void SetFlags(std::uint32_t mask, bool on) override {
        m_flags = on ? m_flags | mask : m_flags & ~mask;
    }
    std::uint32_t GetFlags2() const override { return 0; }
    const map::ObjectState& CurrentState() const override { return m_state; }
    const map::ObjectState& NextState() const override { return m_state; }
    math::box GetLocalBounds() const override { return m_bounds; }
    std::int32_t GetAllianceId() const override { return 0; }
    float GetTransparency() const override { return 1.0f; }
    std::int32_t GetVehiclePassability() const override { return 0; }
    std::int32_t GetHumanPassability() const override { return 0; }
    void FixPlacement() override {}
    void ForceFixPlacement() override {}
    void UpdateAnimationNow() override {}
    void ApplyChanges() override {}
    bool IntersectRay(const math::ray&, vec3&) override { return false; }
    bool IntersectSegment(const math::ray&, vec3&) override { return false; }
    bool IntersectModel(const math::segment& segment, std::int32_t& part,
                        vec3& point) override {
        const math::segment local = math::TransformSegment(segment, m_state.Transformation.Inverse);
        vec3 entry;
        if (!m_bounds.IntersectsSegment(local) ||
            !m_bounds.IntersectRay(entry, math::ray(local.Start, local.End - local.Start))) {
            return false;
        }
        part = -1;
        point = math::TransformCoord(entry, m_state.Transformation.World);
        return true;
    }
    const models::ModelInstance* GetModelInstance() const override { return nullptr; }
    void Render() override {}
    void RenderShadow() override {}
    void RenderDebug(render::LineBatch&) override {}
    void RenderDebugModel() override {}
    void RenderInto(managers::InstancingManager&) override {}
    void AddViewer() override {}
    void RemoveViewer() override {}

private:
    std::int32_t m_id;
    std::int32_t m_kind;
    std::wstring m_name;
    std::uint32_t m_flags = map::ObjectVisible;
    map::ObjectState m_state;
    math::box m_bounds;
};

struct Scene {
    std::unique_ptr<map::GameMap> gameMap = std::make_unique<map::GameMap>();
    std::vector<map::MapObjectPtr> objects;
    std::vector<math::segment> shots;
    std::vector<math::vec4> spheres;
};

// Objects 1 to 3 units wide standing on ground at height 0, the grid's cells dry and flat.
const Scene& World() {
    static const std::unique_ptr<Scene> scene = [] {
        auto s = std::make_unique<Scene>();
        map::MapInfo& info = map::MapInfo::Instance();
        info.MapSize = 1024.0f;
        info.Recompute();
        map::SetNullObject(map::MapObjectPtr(new BenchObject(0, 7, vec3(), vec3())));
        map::GameMap& m = *s->gameMap;
        m.ObjectTree.Build(info.MapBox, map::ObjectQuadTree::SectorSize, map::ObjectLeaf());
        m.LeafCursor = &m.ObjectTree.GetLeaf(0);
        m.Paths.Create(1024, 4, 32);
        map::Cell ground;
        for (std::vector<map::Cell>& patch : m.Paths.Grid.Cells) {
            patch = {ground};
        }
        std::mt19937 random(26);
        std::uniform_real_distribution<float> across(-500.0f, 500.0f);
        std::uniform_real_distribution<float> size(0.5f, 1.5f);
        std::uniform_real_distribution<float> heading(0.0f, 6.2831853f);
        for (std::int32_t id = 1; id <= kObjects; ++id) {
            const vec3 half(size(random), size(random), size(random));
            s->objects.emplace_back(new BenchObject(id, id % 7,
                                                    vec3(across(random), half.y, across(random)),
                                                    half));
        }
        m.PlaceAllObjects(s->objects);
        for (std::int32_t i = 0; i < kQueries; ++i) {
            const vec3 start(across(random), 1.5f, across(random));
            const float a = heading(random);
            s->shots.emplace_back(start, start + vec3(std::cos(a), 0.0f, std::sin(a)) * 100.0f);
            s->spheres.emplace_back(across(random), 0.0f, across(random), 50.0f);
        }
        return s;
    }();
    return *scene;
}

void BM_TraceRay(benchmark::State& state) {
    const Scene& scene = World();
    std::int64_t hits = 0;
    for (auto _ : state) {
        for (const math::segment& shot : scene.shots) {
            map::MapObjectPtr object = map::GetNullObject();
            vec3 end = shot.End;
            std::int32_t part = 0;
            hits += scene.gameMap->TraceRay(shot.Start, end, object, part) ? 1 : 0;
        }
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    PerOperation(state, kQueries);
}
BENCHMARK(BM_TraceRay);

void BM_BaselineTestEveryWorldBoxOnTheShot(benchmark::State& state) {
    const Scene& scene = World();
    std::int64_t hits = 0;
    for (auto _ : state) {
        for (const math::segment& shot : scene.shots) {
            for (const map::MapObjectPtr& object : scene.objects) {
                const math::box b = math::box::Transform(
                    object->GetLocalBounds(), object->CurrentState().Transformation.World);
                hits += b.IntersectsSegment(shot) ? 1 : 0;
            }
        }
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    PerOperation(state, kQueries);
}
BENCHMARK(BM_BaselineTestEveryWorldBoxOnTheShot);

void BM_CollectObjectsInRadius(benchmark::State& state) {
    const Scene& scene = World();
    map::ObjectSet found;
    std::int64_t count = 0;
    for (auto _ : state) {
        for (const math::vec4& sphere : scene.spheres) {
            scene.gameMap->CollectObjectsInRadius(sphere, found, 9, 9);
            count += static_cast<std::int64_t>(found.Size());
        }
    }
    state.counters["found"] = static_cast<double>(count) / static_cast<double>(state.iterations());
    PerOperation(state, kQueries);
}
BENCHMARK(BM_CollectObjectsInRadius);

void BM_BaselineTestEveryWorldBoxInTheSphere(benchmark::State& state) {
    const Scene& scene = World();
    std::int64_t count = 0;
    for (auto _ : state) {
        for (const math::vec4& sphere : scene.spheres) {
            for (const map::MapObjectPtr& object : scene.objects) {
                const math::box b = math::box::Transform(
                    object->GetLocalBounds(), object->CurrentState().Transformation.World);
                count += b.IntersectsSphere(sphere) ? 1 : 0;
            }
        }
    }
    state.counters["found"] = static_cast<double>(count) / static_cast<double>(state.iterations());
    PerOperation(state, kQueries);
}
BENCHMARK(BM_BaselineTestEveryWorldBoxInTheSphere);

}  // namespace

BENCHMARK_MAIN();
