// Model state per frame: rebuilding the bone transforms and queueing the subsets of 1,000
// objects of a 30-bone, 10-subset model (UpdateIfChanged + RenderNotCached), against the
// same matrix products over flat arrays with the draws pushed into a vector.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BaseComponents/VIBuffers/FVF.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/ConsoleRenderer.h"
#include "GameComponents/models/ModelInstance.h"

namespace {

constexpr int kObjects = 1000;
constexpr int kBones = 30;
// Each subset takes three bones of its own, so kSubsets * 3 must not exceed kBones: ten subsets
// use ids 0 to 29 exactly.
constexpr int kSubsets = 10;

// The pointers own nothing. They hold only while the scene's model and objects live.
struct Draw {
    const render::MeshInterface* mesh;
    const geometry::MeshSubset* subset;
    const render::EffectInstance* instance;
};

// Queued draws go into a vector instead of a device queue.
class CollectingRenderer : public render::ConsoleRenderer {
public:
    void QueueMesh(render::MeshPtr mesh, const geometry::MeshSubset* subset, render::EffectInstance* instance) override {
        // The shared mesh pointer is reduced to a raw one, so the model has to keep the mesh alive
        // until the draws are cleared.
        draws.push_back({mesh.get(), subset, instance});
    }
    std::vector<Draw> draws;
};

// A rotation about Y with a translation in row 3, so the matrix stays rigid, as SetInverseRigid
// needs in the baseline. For i = 5 the angle is 0.05, m[3][0] is 0.5 and m[3][1] is 0.25 * 2 =
// 0.5.
math::mat4x4 Offset(int i) {
    math::mat4x4 m;
    m.SetRotationAxis(math::vec3(0.0f, 1.0f, 0.0f), 0.01f * float(i));
    m.m[3][0] = 0.5f;
    m.m[3][1] = 0.25f * float(i % 3);
    return m;
}

// Root 0 and three arms of ids 1-10, 11-20 and 21-29 (pre-order); every third bone animated.
models::Bone* MakeSkeleton(std::vector<int>& parents) {
    auto make = [](int id) {
        auto* bone = new models::Bone();
        bone->Id = id;
        bone->DefTransform = Offset(id);
        // True for ids 1, 4, 7 and so on up to 28: ten of the thirty bones, the root not among
        // them.
        bone->Animated = id % 3 == 1;
        return bone;
    };
    models::Bone* root = make(0);
    // The root keeps -1, which the flat loop reads as having no parent.
    parents.assign(kBones, -1);
    for (int first : {1, 11, 21}) {
        models::Bone* parent = root;
        // Each arm is a chain: 11 hangs on the root, 12 on 11, 13 on 12. The bound cuts the last
        // arm at id 29, since 21 + 10 would run to 30. A parent's id is always lower than its
        // child's, and the flat loop depends on that.
        for (int id = first; id < std::min(first + 10, kBones); ++id) {
            models::Bone* bone = make(id);
            parent->Childs.push_back(bone);
            parents[std::size_t(id)] = parent->Id;
            parent = bone;
        }
    }
    return root;
}

struct Scene {
    Scene() {
        poly::CreateVFS();
        renderer = new CollectingRenderer();
        render::g_renderer = renderer;
        model.reset(new models::Model(L"bench.mdl"));
        model->RootBone = MakeSkeleton(parents);
        model->BoneCount = kBones;
        // Three frames for each subset, matching StartFrame and FrameCount below: the last subset
        // uses frames 27 to 29.
        model->Frames.resize(kSubsets * 3);
        render::Mesh mesh;
        mesh.Reset(geometry::FVF_XYZW | geometry::FVF_NORMAL | geometry::FVF_TEX1, geometry::PrimitiveTriangleList, 3,
                   3);
        // Nine floats make one vertex of the format above: four for the position, three for the
        // normal and two for the texture coordinates. Zeros will do, because the draws are only
        // collected.
        const float vertex[9] = {};
        for (int i = 0; i < 3; ++i) {
            mesh.Vertices.Append(vertex);
            mesh.Indices.PushBack(static_cast<std::uint16_t>(i));
        }
        mesh.ResetSubset();
        model->Meshes.push_back(mesh);
        // Made on the model's element, not on the local mesh, which is gone when the constructor
        // ends.
        model->Meshes[0].CreateRenderMesh(0);
        for (int s = 0; s < kSubsets; ++s) {
            models::Subset subset;
            subset.GeometryMeshSubset = model->Meshes[0].Subset;
            subset.StartFrame = 3 * s;
            subset.FrameCount = 3;
            // Subset 4, for example, gets bones 12, 13 and 14.
            subset.BonePalette = {3 * s, 3 * s + 1, 3 * s + 2};
            model->Subsets.push_back(subset);
        }
        for (auto& object : objects) {
            object = std::make_unique<models::ModelInstance>();
            // All the instances share the one model, but each has its own State.
            object->SetModel(model, -1);
        }
        // Room for one draw per object and subset, 10,000 in all, so that the vector need not grow
        // while the loop is timed.
        renderer->draws.reserve(kObjects * kSubsets);
    }
    ~Scene() {
        // The instances go before the model they were given, and the renderer goes last, after
        // everything that was set up under it.
        objects.clear();
        model.reset();
        delete renderer;
        render::g_renderer = nullptr;
    }

    CollectingRenderer* renderer;
    models::ModelPtr model;
    // The parent's id for each bone id, filled by MakeSkeleton and read only by the baseline.
    std::vector<int> parents;
    std::vector<std::unique_ptr<models::ModelInstance>> objects = std::vector<std::unique_ptr<models::ModelInstance>>(kObjects);
};

void BM_UpdateBonesAndQueue1000Objects(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        for (const auto& object : scene.objects) {
            // Raised again for each object in each pass, so that every pass has the bones to
            // rebuild and not just the first.
            object->State.ChangedFlags |= models::ModelState::BonesChanged;
            object->UpdateIfChanged();
            object->RenderNotCached();
        }
        benchmark::DoNotOptimize(scene.renderer->draws.data());
        // Clearing keeps the vector's capacity, so the next pass fills the same storage.
        scene.renderer->draws.clear();
    }
    // An item is one object with all its bones and subsets.
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_UpdateBonesAndQueue1000Objects)->Unit(benchmark::kMicrosecond);

// Baseline: the same products and inverses over flat arrays in pre-order, parents by index.
void BM_Baseline_FlatBoneLoop1000Objects(benchmark::State& state) {
    Scene scene;
    struct Bones {
        math::mat4x4 local[kBones], rest[kBones], transform[kBones], inverse[kBones];
        bool animated[kBones];
    };
    std::vector<Bones> flat(kObjects);
    for (Bones& bones : flat)
        for (int b = 0; b < kBones; ++b) {
            const models::Bone* bone = scene.model->RootBone->FindBone(b);
            bones.rest[b] = bone->DefTransform;
            bones.animated[b] = bone->Animated;
            // An animated bone has its DefTransform as the local matrix and needs one product with
            // its parent. The others keep a default matrix here and go through rest, which takes
            // two. That makes 10 + 2 * 20 = 50 products and 30 inverses per object.
            bones.local[b] = bone->Animated ? bone->DefTransform : math::mat4x4();
        }
    const render::MeshInterface* mesh = scene.model->Meshes[0].GetRenderMesh().get();
    std::vector<Draw> draws;
    draws.reserve(kObjects * kSubsets);
    for (auto _ : state) {
        for (std::size_t o = 0; o < flat.size(); ++o) {
            Bones& bones = flat[o];
            for (int b = 0; b < kBones; ++b) {
                const int p = scene.parents[std::size_t(b)];
                // The parent's matrix is already this pass's own, because parents come first: bone
                // 12 reads transform[11], computed one step before. Another bone order would mix
                // in matrices of the previous pass.
                const math::mat4x4& parent = p < 0 ? math::mat4x4::Identity : bones.transform[p];
                if (bones.animated[b]) {
                    math::MultiplyMatrix(bones.transform[b], bones.local[b], parent);
                } else {
                    math::mat4x4 rest;
                    math::MultiplyMatrix(rest, bones.rest[b], parent);
                    math::MultiplyMatrix(bones.transform[b], bones.local[b], rest);
                }
                // Computed for each bone, though nothing in the loop reads it, because the
                // inverses are part of the work compared.
                bones.inverse[b].SetInverseRigid(bones.transform[b]);
            }
            for (int s = 0; s < kSubsets; ++s)
                draws.push_back({mesh, &scene.model->Subsets[std::size_t(s)].GeometryMeshSubset,
                                 scene.objects[o]->State.Effects[std::size_t(s)].get()});
        }
        benchmark::DoNotOptimize(draws.data());
        draws.clear();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_Baseline_FlatBoneLoop1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
