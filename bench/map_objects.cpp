// The game map's object queries over 1,250, 5,000 and 20,000 objects on a 1024-unit map: a shot
// (TraceRay, 100 units at man height) and a radius search (CollectObjectsInRadius, r = 50, all
// kinds), each against two baselines over the objects' world boxes computed once: a loop over
// every box, and a uniform grid of 32-unit cells (the size of the map's sectors) holding each
// box in every cell it overlaps (for the radius search also the grid's finds handed to a set of
// the map's objects, shown without a target). The map has no path grid, so TraceRay's time is
// its object part. Each reports the time per query ("per_op") and the hits, which must agree.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/math/Box.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "Ratios.h"

namespace {

using math::vec3;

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
        math::mat4x4& world = m_state.Transformation.Matrix;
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
    std::int32_t GetPlayerId() const override { return 0; }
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
        point = math::TransformCoord(entry, m_state.Transformation.Matrix);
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
    map::FiledSectors& SectorsFiledIn() const override { return m_filedSectors; }

private:
    std::int32_t m_id;
    std::int32_t m_kind;
    std::wstring m_name;
    std::uint32_t m_flags = map::ObjectVisible;
    map::ObjectState m_state;
    math::box m_bounds;
    mutable map::FiledSectors m_filedSectors;
};

// The objects' world boxes, computed once, with their ids.
struct Boxes {
    std::vector<math::box> boxes;
    std::vector<std::int32_t> ids;
};

// The boxes filed in a uniform grid of 32-unit cells over the map, each in every cell its box
// overlaps; a query stamps the boxes it has tested so that each is tested once.
class UniformGrid {
public:
    static constexpr float CellSize = 32.0f;
    static constexpr float Origin = -512.0f;
    static constexpr std::int32_t Side = 32;

    explicit UniformGrid(const Boxes& boxes) : m_boxes(boxes), m_cells(Side * Side),
                                               m_stamps(boxes.boxes.size(), 0) {
        for (std::size_t i = 0; i < boxes.boxes.size(); ++i) {
            const math::box& b = boxes.boxes[i];
            ForCells(b.Min().x, b.Min().z, b.Max().x, b.Max().z,
                     [&](std::vector<std::int32_t>& cell) { cell.push_back(static_cast<std::int32_t>(i)); });
        }
    }

    // The ids of the boxes the sphere meets, ascending.
    void InSphere(const math::vec4& sphere, std::vector<std::int32_t>& out) {
        out.clear();
        ++m_stamp;
        ForCells(sphere.x - sphere.w, sphere.z - sphere.w, sphere.x + sphere.w, sphere.z + sphere.w,
                 [&](const std::vector<std::int32_t>& cell) {
                     for (const std::int32_t i : cell) {
                         if (m_stamps[i] != m_stamp) {
                             m_stamps[i] = m_stamp;
                             if (m_boxes.boxes[i].IntersectsSphere(sphere)) {
                                 out.push_back(m_boxes.ids[i]);
                             }
                         }
                     }
                 });
        std::sort(out.begin(), out.end());
    }

    // The id of the box the shot enters first, 0 for none; the shot is walked through the cells
    // its bounding rectangle covers whose square it crosses.
    std::int32_t FirstOnShot(const math::segment& shot) {
        ++m_stamp;
        const math::vec3 direction = shot.End - shot.Start;
        float best = std::numeric_limits<float>::max();
        std::int32_t hit = 0;
        const float x0 = std::min(shot.Start.x, shot.End.x);
        const float z0 = std::min(shot.Start.z, shot.End.z);
        const float x1 = std::max(shot.Start.x, shot.End.x);
        const float z1 = std::max(shot.Start.z, shot.End.z);
        ForCellBoxes(x0, z0, x1, z1, [&](const math::box& square, const std::vector<std::int32_t>& cell) {
            if (!square.IntersectsSegment(shot)) {
                return;
            }
            for (const std::int32_t i : cell) {
                if (m_stamps[i] == m_stamp) {
                    continue;
                }
                m_stamps[i] = m_stamp;
                const math::box& b = m_boxes.boxes[i];
                math::vec3 entry;
                if (b.IntersectsSegment(shot) && b.IntersectRay(entry, math::ray(shot.Start, direction))) {
                    const float d = math::DistanceSq(entry, shot.Start);
                    if (d < best) {
                        best = d;
                        hit = m_boxes.ids[i];
                    }
                }
            }
        });
        return hit;
    }

private:
    static std::int32_t CellOf(float v) {
        return std::clamp(static_cast<std::int32_t>(std::floor((v - Origin) / CellSize)), 0, Side - 1);
    }
    template <class Visit>
    void ForCells(float x0, float z0, float x1, float z1, const Visit& visit) {
        for (std::int32_t cz = CellOf(z0); cz <= CellOf(z1); ++cz) {
            for (std::int32_t cx = CellOf(x0); cx <= CellOf(x1); ++cx) {
                visit(m_cells[static_cast<std::size_t>(cz * Side + cx)]);
            }
        }
    }
    template <class Visit>
    void ForCellBoxes(float x0, float z0, float x1, float z1, const Visit& visit) {
        for (std::int32_t cz = CellOf(z0); cz <= CellOf(z1); ++cz) {
            for (std::int32_t cx = CellOf(x0); cx <= CellOf(x1); ++cx) {
                const math::box square(
                    math::vec3(Origin + (static_cast<float>(cx) + 0.5f) * CellSize, 0.0f,
                               Origin + (static_cast<float>(cz) + 0.5f) * CellSize),
                    math::vec3(CellSize / 2, std::numeric_limits<float>::max() / 4, CellSize / 2));
                visit(square, m_cells[static_cast<std::size_t>(cz * Side + cx)]);
            }
        }
    }

    const Boxes& m_boxes;
    std::vector<std::vector<std::int32_t>> m_cells;
    std::vector<std::uint32_t> m_stamps;
    std::uint32_t m_stamp = 0;
};

struct Scene {
    std::unique_ptr<map::GameMap> gameMap = std::make_unique<map::GameMap>();
    std::vector<map::MapObjectPtr> objects;
    Boxes boxes;
    std::unique_ptr<UniformGrid> grid;
    std::vector<math::segment> shots;
    std::vector<math::vec4> spheres;
};

// `count` objects 1 to 3 units wide standing on ground at height 0, the same shots and spheres
// for every count.
Scene& World(std::int32_t count) {
    static std::map<std::int32_t, std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene>& scene = scenes[count];
    if (scene) {
        return *scene;
    }
    scene = std::make_unique<Scene>();
    Scene& s = *scene;
    map::MapInfo& info = map::MapInfo::Instance();
    info.MapSize = 1024.0f;
    info.Recompute();
    map::SetNullObject(map::MapObjectPtr(new BenchObject(0, 7, vec3(), vec3())));
    map::GameMap& m = *s.gameMap;
    m.ObjectTree.Build(info.MapBox, map::ObjectQuadTree::SectorSize, map::ObjectLeaf());
    m.LeafCursor = &m.ObjectTree.GetLeaf(0);
    std::mt19937 random(26);
    std::uniform_real_distribution<float> across(-500.0f, 500.0f);
    std::uniform_real_distribution<float> size(0.5f, 1.5f);
    std::uniform_real_distribution<float> heading(0.0f, 6.2831853f);
    for (std::int32_t i = 0; i < kQueries; ++i) {
        const vec3 start(across(random), 1.5f, across(random));
        const float a = heading(random);
        s.shots.emplace_back(start, start + vec3(std::cos(a), 0.0f, std::sin(a)) * 100.0f);
        s.spheres.emplace_back(across(random), 0.0f, across(random), 50.0f);
    }
    for (std::int32_t id = 1; id <= count; ++id) {
        const vec3 half(size(random), size(random), size(random));
        s.objects.emplace_back(new BenchObject(id, id % 7, vec3(across(random), half.y, across(random)), half));
        const map::MapObject& object = *s.objects.back();
        s.boxes.boxes.push_back(
            math::box::Transform(object.GetLocalBounds(), object.CurrentState().Transformation.Matrix));
        s.boxes.ids.push_back(id);
    }
    m.PlaceAllObjects(s.objects);
    s.grid = std::make_unique<UniformGrid>(s.boxes);
    return s;
}

// Hits of the first query pass of a count, which the baselines must match.
std::map<std::pair<int, std::int32_t>, std::int64_t>& Expected() {
    static std::map<std::pair<int, std::int32_t>, std::int64_t> expected;
    return expected;
}

void Agree(benchmark::State& state, int query, std::int64_t hits) {
    const auto key = std::make_pair(query, static_cast<std::int32_t>(state.range(0)));
    const auto [entry, first] = Expected().emplace(key, hits);
    if (!first && entry->second != hits) {
        state.SkipWithError("the hits differ from the map's");
    }
    state.counters["hits"] = static_cast<double>(hits) / kQueries;
    PerOperation(state, kQueries);
}

// The shot's hits summed as ids, so that the same count of different objects differs.
void BM_TraceRay(benchmark::State& state) {
    Scene& scene = World(static_cast<std::int32_t>(state.range(0)));
    std::int64_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const math::segment& shot : scene.shots) {
            map::MapObjectPtr object = map::GetNullObject();
            vec3 end = shot.End;
            std::int32_t part = 0;
            if (scene.gameMap->TraceRay(shot.Start, end, object, part)) {
                hits += object->GetId();
            }
        }
    }
    Agree(state, 0, hits);
}

void BM_BaselineEveryBoxOnTheShot(benchmark::State& state) {
    Scene& scene = World(static_cast<std::int32_t>(state.range(0)));
    std::int64_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const math::segment& shot : scene.shots) {
            float best = std::numeric_limits<float>::max();
            std::int32_t hit = 0;
            const math::ray ray(shot.Start, shot.End - shot.Start);
            for (std::size_t i = 0; i < scene.boxes.boxes.size(); ++i) {
                const math::box& b = scene.boxes.boxes[i];
                math::vec3 entry;
                if (b.IntersectsSegment(shot) && b.IntersectRay(entry, ray)) {
                    const float d = math::DistanceSq(entry, shot.Start);
                    if (d < best) {
                        best = d;
                        hit = scene.boxes.ids[i];
                    }
                }
            }
            hits += hit;
        }
    }
    Agree(state, 0, hits);
}

void BM_BaselineGridOnTheShot(benchmark::State& state) {
    Scene& scene = World(static_cast<std::int32_t>(state.range(0)));
    std::int64_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const math::segment& shot : scene.shots) {
            hits += scene.grid->FirstOnShot(shot);
        }
    }
    Agree(state, 0, hits);
}

void BM_CollectObjectsInRadius(benchmark::State& state) {
    Scene& scene = World(static_cast<std::int32_t>(state.range(0)));
    map::ObjectSet found;
    std::int64_t count = 0;
    for (auto _ : state) {
        count = 0;
        for (const math::vec4& sphere : scene.spheres) {
            scene.gameMap->CollectObjectsInRadius(sphere, found, 9, 9);
            count += static_cast<std::int64_t>(found.Size());
        }
    }
    Agree(state, 1, count);
}

void BM_BaselineEveryBoxInTheSphere(benchmark::State& state) {
    Scene& scene = World(static_cast<std::int32_t>(state.range(0)));
    std::vector<std::int32_t> found;
    std::int64_t count = 0;
    for (auto _ : state) {
        count = 0;
        for (const math::vec4& sphere : scene.spheres) {
            found.clear();
            for (std::size_t i = 0; i < scene.boxes.boxes.size(); ++i) {
                if (scene.boxes.boxes[i].IntersectsSphere(sphere)) {
                    found.push_back(scene.boxes.ids[i]);
                }
            }
            count += static_cast<std::int64_t>(found.size());
            benchmark::DoNotOptimize(found.data());
        }
    }
    Agree(state, 1, count);
}

void BM_BaselineGridInTheSphere(benchmark::State& state) {
    Scene& scene = World(static_cast<std::int32_t>(state.range(0)));
    std::vector<std::int32_t> found;
    std::int64_t count = 0;
    for (auto _ : state) {
        count = 0;
        for (const math::vec4& sphere : scene.spheres) {
            scene.grid->InSphere(sphere, found);
            count += static_cast<std::int64_t>(found.size());
        }
    }
    Agree(state, 1, count);
}

// The grid's finds handed to a set of the map's objects, as the map's query hands its own: what
// the set's assignment (its references, its storage) adds to the bare grid. Shown without a
// target beside the grid's ratio.
void BM_BaselineGridIntoASet(benchmark::State& state) {
    Scene& scene = World(static_cast<std::int32_t>(state.range(0)));
    std::vector<std::int32_t> ids;
    std::vector<std::pair<std::int32_t, map::MapObject*>> finds;
    map::ObjectSet found;
    std::int64_t count = 0;
    for (auto _ : state) {
        count = 0;
        for (const math::vec4& sphere : scene.spheres) {
            scene.grid->InSphere(sphere, ids);
            finds.clear();
            for (const std::int32_t id : ids) {
                finds.emplace_back(id, scene.objects[static_cast<std::size_t>(id - 1)].get());
            }
            found.AssignOrdered(finds);
            count += static_cast<std::int64_t>(found.Size());
        }
    }
    Agree(state, 1, count);
}

#define COUNTS ->Arg(1250)->Arg(5000)->Arg(20000)
BENCHMARK(BM_TraceRay) COUNTS;
BENCHMARK(BM_BaselineEveryBoxOnTheShot) COUNTS;
BENCHMARK(BM_BaselineGridOnTheShot) COUNTS;
BENCHMARK(BM_CollectObjectsInRadius) COUNTS;
BENCHMARK(BM_BaselineEveryBoxInTheSphere) COUNTS;
BENCHMARK(BM_BaselineGridInTheSphere) COUNTS;
BENCHMARK(BM_BaselineGridIntoASet) COUNTS;

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_TraceRay/5000", "BM_BaselineGridOnTheShot/5000", 2.0},  // target: at most 2
        {"BM_CollectObjectsInRadius/5000", "BM_BaselineEveryBoxInTheSphere/5000", 0.2},  // target: at most 0.2
        {"BM_CollectObjectsInRadius/1250", "BM_BaselineGridInTheSphere/1250", 2.0},    // target: at most 2
        {"BM_CollectObjectsInRadius/5000", "BM_BaselineGridInTheSphere/5000", 2.0},    // target: at most 2
        {"BM_CollectObjectsInRadius/20000", "BM_BaselineGridInTheSphere/20000", 2.0},  // target: at most 2
        {"BM_CollectObjectsInRadius/1250", "BM_BaselineGridIntoASet/1250", 0.0},
    });
}
