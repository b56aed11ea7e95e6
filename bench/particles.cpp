// Particles per frame: 50,000 live particles of 25 emitters written into the shared buffers and
// flushed (FillBuffers + DrawBuffers) against a plain loop that writes the same vertices and
// indices into memory; and the emitters' per-frame update (expiry and spawning at a steady
// state of births and deaths), in time per live particle.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BaseComponents/poly/PolyContext.h"
#include "Engine/ConsoleRenderer.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/partsys/PartSysManager.h"

namespace {

constexpr int kEmitters = 25;
constexpr int kPerEmitter = 2000;
constexpr int kParticles = kEmitters * kPerEmitter;
constexpr float kFrame = 1.0f / 60.0f;

void SetTime(float t) {
    managers::TimeManager::Instance().GetTimer().ScaledSeconds = t;
}

// Smoke-like emitters that hold kPerEmitter particles in their steady state: each lives two
// seconds and a thousand are born every second; the clock has run long enough to fill them.
struct Scene {
    Scene() {
        poly::CreateVFS();
        render::g_renderer = &renderer;
        SetTime(0.0f);
        for (int i = 0; i < kEmitters; ++i) {
            partsys::EmitterPtr e(new partsys::Emitter(L"Bench"));
            e->MaxParticles = kPerEmitter + 100;
            e->EmitSpeed = 1000.0f;
            e->ParticleLife = 2.0f;
            e->Form = partsys::Disc;
            e->EmitSpread = 0.4f;
            e->GravityInfluence = -0.02f;
            e->SizeFunc = math::LinearFunc<float>(0.5f, 2.5f);
            e->ColorFunc.Nodes = {{0.0f, math::color4(0.5f, 0.5f, 0.5f, 0.0f)},
                                  {0.1f, math::color4(0.5f, 0.5f, 0.5f, 0.8f)},
                                  {1.0f, math::color4(0.7f, 0.7f, 0.7f, 0.0f)}};
            e->TextureType = 1;
            e->ImageId = -1;
            e->Technique = i % 2;
            partsys::ParticleSystem prototype;
            prototype.Emitters.push_back(e);
            systems.emplace_back(new partsys::ParticleSystem(prototype));
            systems.back()->Transform.m[3][0] = static_cast<float>(i);
        }
        for (int frame = 0; frame <= 150; ++frame) Step();
        // The buffers are made by the first fill: the measured ones find them.
        partsys::PartSysManager::Instance().FillBuffers();
        partsys::PartSysManager::Instance().DrawBuffers();
    }
    ~Scene() {
        systems.clear();
        partsys::PartSysManager::Instance().Clear();
        render::g_renderer = nullptr;
    }

    void Step() {
        time += kFrame;
        SetTime(time);
        partsys::PartSysManager::Instance().Update();
    }

    int Live() const {
        int live = 0;
        for (const auto& s : systems) live += s->Emitters[0]->GetLiveCount();
        return live;
    }

    render::ConsoleRenderer renderer;
    std::vector<partsys::ParticleSystemPtr> systems;
    float time = 0.0f;
};

void BM_FillAndDrawBuffers50000Particles(benchmark::State& state) {
    Scene scene;
    partsys::PartSysManager& manager = partsys::PartSysManager::Instance();
    for (auto _ : state) {
        manager.FillBuffers();
        manager.DrawBuffers();
    }
    state.counters["live"] = scene.Live();
    state.SetItemsProcessed(state.iterations() * scene.Live());
}
BENCHMARK(BM_FillAndDrawBuffers50000Particles)->Unit(benchmark::kMicrosecond);

// Baseline: the same four vertices and six indices per particle, from values already at hand,
// into plain memory. Not inlined, so that instruction counts can single out one pass.
struct Source {
    math::vec3 position;
    std::uint32_t color;
    float image, size, angle;
};

[[gnu::noinline]] void WriteQuadsIntoMemory(const std::vector<Source>& particles,
                                            std::vector<partsys::PartVertex>& vertices,
                                            std::vector<std::uint16_t>& indices) {
    partsys::PartVertex* v = vertices.data();
    std::uint16_t* index = indices.data();
    std::uint16_t first = 0;
    for (const Source& p : particles) {
        for (int corner = 0; corner < 4; ++corner)
            *v++ = partsys::PartVertex{p.position, p.color, float(corner), p.image, p.size, p.angle};
        const std::uint16_t quad[6] = {first, std::uint16_t(first + 1), std::uint16_t(first + 2),
                                       std::uint16_t(first + 2), std::uint16_t(first + 3), first};
        for (std::uint16_t i : quad) *index++ = i;
        first = std::uint16_t(first + 4 == partsys::PartBuffer::kCapacity * 4 ? 0 : first + 4);
    }
}

void BM_Baseline_WriteQuadsIntoMemory50000Particles(benchmark::State& state) {
    std::vector<Source> particles(kParticles);
    for (int i = 0; i < kParticles; ++i)
        particles[std::size_t(i)] = {math::vec3(float(i), 1.0f, 2.0f), 0x80808080u, 1.0f + float(i % 4), 1.5f, 0.1f};
    std::vector<partsys::PartVertex> vertices(std::size_t(kParticles) * 4);
    std::vector<std::uint16_t> indices(std::size_t(kParticles) * 6);
    for (auto _ : state) {
        WriteQuadsIntoMemory(particles, vertices, indices);
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_Baseline_WriteQuadsIntoMemory50000Particles)->Unit(benchmark::kMicrosecond);

// One frame of the emitters' update: expiry, compaction and spawning of about 17 particles each.
void BM_UpdateEmittersOf50000Particles(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.Step();
    state.counters["live"] = scene.Live();
    state.counters["per_particle"] =
        benchmark::Counter(double(state.iterations()) * scene.Live(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateEmittersOf50000Particles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
