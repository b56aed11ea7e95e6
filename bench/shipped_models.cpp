// The shipped models at run time: one animation step (Model::Update) of 1,000 soldiers walking
// out of phase, against the same key search, lerp, slerp and matrix products over flat arrays;
// and loading the tank (an XML model file) through a cleared model cache, against reading the
// file's bytes with plain read().

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/Timer.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/ConsoleRenderer.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/models/ModelCache.h"
#include "GameComponents/models/ModelInstance.h"
#include "ReadWholeFile.h"

namespace {

constexpr int kObjects = 1000;
constexpr float kFrame = 1.0f / 60.0f;
// The plain read opens this path directly, and both tank benchmarks take their byte count from it;
// the cache reaches the same file through the "Models/" mount.
const std::filesystem::path kTank = std::filesystem::path(VHT_SOURCE_DIR) / "Media/Models/units/tank_small.xmdl";

// The shipped models and their textures in the global file system, the device-less renderer and
// a game clock of the benchmark's own.
struct Scene {
    // The file system and the renderer are in place before a derived constructor or a benchmark
    // body asks the cache for a model.
    Scene() {
        poly::CreateVFS();
        for (const poly::FolderMount& row : poly::StandardFolderTable())
            if (row.name == L"Models/" || row.name == L"ModelTextures/")
                poly::MountFolderTable(std::filesystem::path(VHT_SOURCE_DIR).wstring(), {row});
        renderer = new render::ConsoleRenderer();
        render::g_renderer = renderer;
        managers::TimeManager::Instance().SetActiveTimer(&clock);
    }
    ~Scene() {
        // The cached models go first, while the renderer is still there.
        models::ModelCache::Instance().Clear();
        // The clock is a member of this scene, so the manager must let go of its address before
        // the scene is gone.
        managers::TimeManager::Instance().SetActiveTimer(nullptr);
        delete renderer;
        render::g_renderer = nullptr;
    }

    common::Timer clock;
    render::ConsoleRenderer* renderer;
};

// 1,000 soldiers set walking at game times 13 ms apart.
struct Soldiers : Scene {
    Soldiers() {
        soldier = models::ModelCache::Instance().GetModel(L"units/soldier.mdl");
        walk = soldier->FindAnimationSet(L"move_walking");
        for (int i = 0; i < kObjects; ++i) {
            // Set before SetModel, so that each walk starts at its own time, from 0 to 12.987 s
            // for the last soldier.
            clock.ScaledSeconds = 0.013f * float(i);
            objects.push_back(std::make_unique<models::ModelInstance>());
            objects.back()->SetModel(soldier, walk);
        }
    }

    models::ModelPtr soldier;
    // Index of the walking set; the baseline also indexes Animation.Tracks with it, so the model
    // must have that set.
    std::int32_t walk = -1;
    // Declared last, so the instances are destroyed before the model pointer, and both before
    // Scene clears the cache.
    std::vector<std::unique_ptr<models::ModelInstance>> objects;
};

void BM_UpdateWalkingSoldiers(benchmark::State& state) {
    Soldiers scene;
    // Later than the last start of 12.987 s, so every soldier has a positive time in its walk from
    // the first frame.
    float t = 20.0f;
    for (auto _ : state) {
        t += kFrame;
        scene.clock.ScaledSeconds = t;
        for (const auto& object : scene.objects) {
            benchmark::DoNotOptimize(object->Update());
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_UpdateWalkingSoldiers)->Unit(benchmark::kMicrosecond);

// Baseline: each object's start time, cursors and matrices in flat arrays, the keys of each
// track in one array, the bones in pre-order with their parents by index.
void BM_Baseline_FlatAnimationLoop(benchmark::State& state) {
    Soldiers scene;
    const models::AnimationSet& set = scene.soldier->Animation.Tracks[std::size_t(scene.walk)];
    const int bones = scene.soldier->BoneCount;
    // A bone that is nobody's child keeps -1, which marks the root.
    std::vector<int> parents(std::size_t(bones), -1);
    for (int b = 0; b < bones; ++b)
        for (const models::Bone* child : scene.soldier->RootBone->FindBone(b)->Childs) parents[std::size_t(child->Id)] = b;
    struct Track {
        int target;
        std::vector<models::AnimationKey> keys;
    };
    std::vector<Track> tracks;
    for (const models::AnimationTrack& track : set.Sets)
        tracks.push_back({track.Target, std::vector<models::AnimationKey>(track.Keys.begin(), track.Keys.end())});
    // The arrays hold eight bones, so the model's bone count and the track targets must stay
    // within 8.
    struct Object {
        float start;
        int cursor[8];
        math::mat4x4 local[8], transform[8], inverse[8];
    };
    // Value-initialised, so every cursor begins at key 0.
    std::vector<Object> flat(kObjects);
    for (int i = 0; i < kObjects; ++i) flat[std::size_t(i)].start = scene.objects[std::size_t(i)]->State.StartTime;
    const float length = set.TrackTime;
    float t = 20.0f;
    for (auto _ : state) {
        t += kFrame;
        for (Object& object : flat) {
            float at = t - object.start;
            bool wrapped = false;
            // With a length of 2, a start of 17 and t = 20, at is 3: it wraps to 1 and start moves
            // to 19, so the next frame continues from there.
            if (at > length) {
                at = std::fmod(at, length);
                object.start = t - at;
                wrapped = true;
            }
            for (const Track& track : tracks) {
                const std::size_t n = track.keys.size();
                // Within one cycle time only grows, so the search resumes at the last key found;
                // after a wrap it has to begin again at 0.
                std::size_t prev = wrapped ? 0 : std::size_t(object.cursor[track.target]);
                while (prev + 1 < n && at > track.keys[prev + 1].Time) ++prev;
                const models::AnimationKey& a = track.keys[prev];
                models::AnimationKey key = a;
                // With keys at 0, 0.5 and 1, a time of 0.6 stops at the second key and blends by
                // 0.2. The last key, or a time within Epsilon of the key found, is used as it is,
                // with no next key read.
                if (prev + 1 < n && std::fabs(at - a.Time) > math::Epsilon) {
                    const models::AnimationKey& b = track.keys[prev + 1];
                    models::AnimationKey::Interpolate(key, a, b, (at - a.Time) / (b.Time - a.Time));
                }
                object.cursor[track.target] = int(prev);
                math::mat4x4& local = object.local[track.target];
                local.SetRotationQuaternion(key.Rotation);
                local.m[3][0] = key.Translation.x;
                local.m[3][1] = key.Translation.y;
                local.m[3][2] = key.Translation.z;
            }
            for (int b = 0; b < bones; ++b) {
                const int p = parents[std::size_t(b)];
                // Local times parent: the parent's transform must already be this frame's, which
                // the pre-order of the bones ensures.
                math::MultiplyMatrix(object.transform[b], object.local[b],
                                     p < 0 ? math::mat4x4::Identity : object.transform[p]);
                object.inverse[b].SetInverseRigid(object.transform[b]);
            }
        }
        benchmark::DoNotOptimize(flat.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_Baseline_FlatAnimationLoop)->Unit(benchmark::kMicrosecond);

void BM_LoadTankThroughClearedCache(benchmark::State& state) {
    const Scene scene;
    models::ModelCache& cache = models::ModelCache::Instance();
    for (auto _ : state) {
        // Inside the timing, so each round pays for dropping the previous model as well as for
        // loading it anew.
        cache.Clear();
        benchmark::DoNotOptimize(cache.GetModel(L"units/tank_small.xmdl").get());
    }
    // Counts the model file's bytes alone, the same figure as the plain read, so the two byte
    // rates compare directly.
    state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(kTank)));
}
BENCHMARK(BM_LoadTankThroughClearedCache)->Unit(benchmark::kMicrosecond);

// Baseline: size the buffer from the descriptor and read the file whole.
void BM_Baseline_ReadTankFile(benchmark::State& state) {
    // Converted once, outside the timing; no Scene is needed, since the read bypasses the mounted
    // folders.
    const std::string name = kTank.string();
    for (auto _ : state) {
        ReadWholeFile(name);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(kTank)));
}
BENCHMARK(BM_Baseline_ReadTankFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
