// The map render cache and the decal cutter on the device-less renderer:
//   BM_Refill      one refill of 16 relief patches of 4,000 vertices (7,742 triangles), each
//                  with two spline meshes of 300 vertices (500 triangles, four textures), and 200
//                  decals of 60 vertices (two descriptions, three layers);
//   BM_RefillCopy  the baseline: memcpy of the same bytes into arrays allocated beforehand.
//   BM_Cut         cutting a 4 x 4 decal, turned by 0.5, out of a patch of 64 x 64 cells
//                  (8,192 triangles);
//   BM_CutCopy     the baseline: the same triangles' positions and normals copied into a
//                  decal-vertex list, as a cut that kept everything would read them.
// The figures are Refill / RefillCopy and Cut / CutCopy ("per_op" is the time of one).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "BaseComponents/VIBuffers/Mesh.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/WaterDesc.h"
#include "GameComponents/map/Decal.h"
#include "GameComponents/map/DecalCutter.h"
#include "GameComponents/map/DecalDesc.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapRenderCache.h"
#include "GameComponents/map/Modifier.h"
#include "GameComponents/map/TModifierContainer.h"

namespace {

using math::vec2;
using math::vec3;

// Scene builds its data from these counts and BM_RefillCopy sizes its arrays from them, so a
// change here moves both sides of the ratio together.
constexpr int kPatches = 16;
constexpr int kModifierVertices = 300;  // per spline mesh
constexpr int kModifierTriangles = 500;
constexpr int kDecals = 200;
constexpr int kDecalVertices = 60;

// A grid of `across` x `along` cells of `cell` units, about 1 unit high.
geometry::Mesh Grid(int across, int along, float cell) {
    // Indices are 16-bit, so (across + 1) * (along + 1) must stay at or below 65,536; the larger
    // grid built here has 65 x 65 = 4,225 vertices.
    geometry::Mesh mesh(map::ModifierVertex::FVF, 4, (across + 1) * (along + 1));
    for (int z = 0; z <= along; ++z) {
        for (int x = 0; x <= across; ++x) {
            // The height steps between 1.00 and 1.04: x = 1, z = 0 gives 7 % 5 = 2 and so 1.02.
            // The texture coordinate counts cells and doesn't scale with `cell`.
            const map::ModifierVertex v{vec3(x * cell, 1.0f + 0.01f * float((x * 7 + z * 3) % 5), z * cell),
                                        vec3(0, 1, 0), vec2(float(x), float(z))};
            mesh.Vertices.Append(&v);
        }
    }
    for (int z = 0; z < along; ++z) {
        for (int x = 0; x < across; ++x) {
            // Vertices lie row by row, so `up` is the same column one row further. With 79 cells
            // across, the first cell has i = 0 and up = 80 and yields the triangles (0, 80, 81)
            // and (0, 81, 1).
            const auto i = static_cast<std::uint16_t>(z * (across + 1) + x);
            const auto up = static_cast<std::uint16_t>(i + across + 1);
            mesh.Indices.AddTriangle(i, up, static_cast<std::uint16_t>(up + 1));
            mesh.Indices.AddTriangle(i, static_cast<std::uint16_t>(up + 1), static_cast<std::uint16_t>(i + 1));
        }
    }
    mesh.ResetSubset();
    return mesh;
}

// The data both refill benchmarks work on. `renderer` and `gameMap` are members, so they exist
// before the constructor's body runs; the body then publishes the renderer through the global
// pointer before it creates the cache.
struct Scene {
    Scene() {
        render::g_renderer = &renderer;
        cache = std::make_unique<map::MapRenderCache>(gameMap, render::WaterDesc());
        for (int i = 0; i < 4; ++i) {
            textures.emplace_back(new render::Texture());
        }
        // 79 x 49 cells of two triangles make 7,742 triangles. This one mesh is added to the cache
        // kPatches times.
        patch = Grid(79, 49, 2.0f);  // 80 x 50 vertices
        for (int p = 0; p < kPatches; ++p) {
            auto container = std::make_unique<map::TModifierContainer<map::Modifier>>();
            for (int m = 0; m < 2; ++m) {
                // Neighbouring patches share a texture: patch 0 uses textures 0 and 1, patch 1
                // uses 1 and 2, and patch 3 wraps round to 3 and 0.
                auto* modifier = new map::Modifier(textures[static_cast<std::size_t>((p + m) % 4)]);
                for (int v = 0; v < kModifierVertices; ++v) {
                    const map::ModifierVertex vertex{vec3(float(v), 1.1f, float(m)), vec3(0, 1, 0), vec2(0, 0)};
                    modifier->Mesh.Vertices.Append(&vertex);
                }
                // Each triangle takes three consecutive vertices. 298 is kModifierVertices - 2,
                // which keeps the highest index at 299; triangle 298 starts again at vertex 0. The
                // literal has to follow if the vertex count changes. The vertices lie on one line,
                // so the triangles have no area and count only as data to move.
                for (int t = 0; t < kModifierTriangles; ++t) {
                    modifier->Mesh.Indices.AddTriangle(static_cast<std::uint16_t>(t % 298),
                                                       static_cast<std::uint16_t>(t % 298 + 1),
                                                       static_cast<std::uint16_t>(t % 298 + 2));
                }
                container->Modifiers.push_back(modifier);
            }
            modifiers.push_back(std::move(container));
        }
        descs[0].BaseTexture = textures[0];
        descs[1].BaseTexture = textures[1];
        descs[1].BumpTexture = textures[2];
        for (int d = 0; d < kDecals; ++d) {
            map::DecalDesc& desc = descs[d % 2];
            desc.Priority = d % 3;
            decals.push_back(std::make_unique<map::Decal>(&desc));
            map::Decal& decal = *decals.back();
            for (int v = 0; v < kDecalVertices; ++v) {
                const map::DecalVertex vertex{vec3(float(v), 1.05f, float(d)), vec3(0, 1, 0), vec2(0, 0), vec3(1, 0, 0)};
                decal.Mesh.Vertices.Append(&vertex);
            }
            decal.Mesh.ResetSubset();
            // `decals` owns the decal; `filed` is handed its address, which stays put while
            // `decals` grows because each decal is allocated on its own.
            filed.PushBack(&decal);
        }
    }
    ~Scene() {
        // Members are destroyed only after this body, so the cache is released explicitly here,
        // while the global renderer pointer is still set.
        cache.reset();
        render::g_renderer = nullptr;
    }

    render::ConsoleRenderer renderer;
    map::GameMap gameMap;
    std::unique_ptr<map::MapRenderCache> cache;
    std::vector<render::TexturePtr> textures;
    geometry::Mesh patch;
    std::vector<std::unique_ptr<map::TModifierContainer<map::Modifier>>> modifiers;
    map::DecalDesc descs[2];
    std::vector<std::unique_ptr<map::Decal>> decals;
    common::GrowArray<map::Decal> filed;
};

Scene& TheScene() {
    // Built on the first call and kept until exit. Both callers ask for it ahead of their timing
    // loop, so the building isn't timed, and repeated runs of a benchmark reuse the same scene.
    static Scene scene;
    return scene;
}

void BM_Refill(benchmark::State& state) {
    Scene& scene = TheScene();
    geometry::MeshSubset subset;
    for (auto _ : state) {
        // An iteration starts from a reset cache and puts in 16 x (4,000 + 2 x 300) + 200 x 60 =
        // 85,600 vertices' worth of meshes. `subset` is reused for every patch and not read here.
        scene.cache->Reset();
        for (int p = 0; p < kPatches; ++p) {
            benchmark::DoNotOptimize(scene.cache->AddPatch(scene.patch, subset));
            scene.cache->AddModifiers(*scene.modifiers[static_cast<std::size_t>(p)]);
        }
        scene.cache->SortDecals(scene.filed);
        scene.cache->Finish();
    }
}
BENCHMARK(BM_Refill)->Unit(benchmark::kMillisecond);

void BM_RefillCopy(benchmark::State& state) {
    Scene& scene = TheScene();
    const std::size_t patchBytes = static_cast<std::size_t>(scene.patch.Vertices.GetByteSize());
    const std::size_t indexBytes = static_cast<std::size_t>(scene.patch.Indices.GetCount()) * 2;
    const std::size_t modifierBytes = kModifierVertices * sizeof(map::ModifierVertex);
    // Three 16-bit indices per triangle are 6 bytes.
    const std::size_t modifierIndexBytes = kModifierTriangles * 6;
    const std::size_t decalBytes = kDecalVertices * sizeof(map::DecalVertex);
    // The sizes are the exact sums of the copies below, so `v` and `i` end at the ends of their
    // arrays; anything added to the loop must be added here too. Decals contribute vertices but no
    // indices.
    std::vector<std::uint8_t> vertices(kPatches * (patchBytes + 2 * modifierBytes) + kDecals * decalBytes);
    std::vector<std::uint8_t> indices(kPatches * (indexBytes + 2 * modifierIndexBytes));
    for (auto _ : state) {
        std::uint8_t* v = vertices.data();
        std::uint8_t* i = indices.data();
        for (int p = 0; p < kPatches; ++p) {
            std::memcpy(v, scene.patch.Vertices.GetData(), patchBytes);
            v += patchBytes;
            std::memcpy(i, scene.patch.Indices.GetData(), indexBytes);
            i += indexBytes;
            for (const map::Modifier* modifier : scene.modifiers[static_cast<std::size_t>(p)]->Modifiers) {
                std::memcpy(v, modifier->Mesh.Vertices.GetData(), modifierBytes);
                v += modifierBytes;
                std::memcpy(i, modifier->Mesh.Indices.GetData(), modifierIndexBytes);
                i += modifierIndexBytes;
            }
        }
        for (const auto& decal : scene.decals) {
            std::memcpy(v, decal->Mesh.Vertices.GetData(), decalBytes);
            v += decalBytes;
        }
        // Nothing reads the arrays afterwards; these calls keep the compiler from dropping the
        // copies.
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RefillCopy)->Unit(benchmark::kMillisecond);

const geometry::Mesh& CutPatch() {
    // 64 cells of 2 units span 0 to 128 along x and z.
    static const geometry::Mesh mesh = Grid(64, 64, 2.0f);
    return mesh;
}

void BM_Cut(benchmark::State& state) {
    map::DecalDesc desc;
    // The position falls in the middle of a cell, between the vertices at x = 62 and 64 and at z =
    // 64 and 66, near the centre of the patch.
    map::Decal decal(&desc, vec3(63, 1, 65), 4, 0.5f);
    for (auto _ : state) {
        map::DecalCutter cutter(decal);
        cutter.CutMesh(CutPatch());
        cutter.Finish();
        benchmark::DoNotOptimize(decal.Mesh.Vertices.GetData());
    }
    // The count left by the last cut; the decal's vertices are taken as a plain list, three to a
    // triangle.
    state.counters["triangles"] = decal.GetVertexCount() / 3;
}
BENCHMARK(BM_Cut)->Unit(benchmark::kMicrosecond);

void BM_CutCopy(benchmark::State& state) {
    const geometry::Mesh& mesh = CutPatch();
    // One output vertex per index, not per mesh vertex: 8,192 x 3 = 24,576, with shared corners
    // repeated.
    std::vector<map::DecalVertex> out(static_cast<std::size_t>(mesh.Indices.GetCount()));
    const std::uint8_t* data = mesh.Vertices.GetData();
    const std::int32_t stride = mesh.Vertices.GetStride();
    for (auto _ : state) {
        for (std::int32_t i = 0; i < mesh.Indices.GetCount(); ++i) {
            // The copy relies on ModifierVertex and DecalVertex both beginning with position and
            // normal; the remaining fields of `out` aren't written in the loop. The second index
            // of the first cell is 65, so out[1] receives vertex 65, read at 65 * stride bytes.
            std::memcpy(static_cast<void*>(&out[static_cast<std::size_t>(i)]),
                        data + static_cast<std::ptrdiff_t>(mesh.Indices[i]) * stride, 2 * sizeof(vec3));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CutCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
