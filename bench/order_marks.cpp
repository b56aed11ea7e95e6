// The order marks' frame: VisualConfirmContainer::Update of 300 live marks (100 move, 100
// target, 100 path) into their three dynamic meshes, against a plain loop that works out the
// same pictures and writes the same vertices and indices into memory.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "BaseComponents/poly/PolyContext.h"
#include "Engine/ConsoleRenderer.h"
#include "Game/Interface/VisualConfirm.h"
#include "GameComponents/managers/TimeManager.h"
#include "Ratios.h"

namespace {

// Times VisualConfirmContainer::Update over three equal lists of marks against a bare loop. Scene
// sets the renderer and the clock, then fills the container through its three Add calls; the
// baseline puts the same positions and time into one array and writes it out three times. Both
// sides take their time and size from the constants below, so changing one changes both.
constexpr int kPerList = 100;
constexpr float kAdded = 20.0f;
constexpr float kNow = 20.4f;  // every move and target mark is still alive
constexpr float kA = 0.7f;

struct Scene {
    Scene() {
        poly::CreateVFS();
        render::g_renderer = &renderer;
        // Set before the marks are added, to the same time the baseline writes into its own marks.
        managers::TimeManager::Instance().GetTimer().ScaledSeconds = kAdded;
        marks = std::make_unique<VisualConfirmContainer>();
        for (int i = 0; i < kPerList; ++i) {
            const math::vec3 at(float(i), 0.5f, float(i % 7));
            marks->AddMoveMark(at);
            marks->AddTargetMark(at);
            marks->AddPathMark(at);
        }
    }
    ~Scene() {
        // The container goes while g_renderer still points at the renderer; the pointer is then
        // cleared because the renderer dies with this Scene.
        marks.reset();
        render::g_renderer = nullptr;
    }

    render::ConsoleRenderer renderer;
    std::unique_ptr<VisualConfirmContainer> marks;
};

void BM_UpdateOf300Marks(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.marks->Update(kA, kNow);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 3 * kPerList);
}
BENCHMARK(BM_UpdateOf300Marks)->Unit(benchmark::kMicrosecond);

// Baseline: each list's marks from a plain array, their pictures worked out the same way, four
// vertices and six indices each into plain memory.
[[gnu::noinline]] void WriteMarksIntoMemory(const std::vector<VisualConfirmContainer::Mark>& marks, bool looping,
                                            std::vector<VisualConfirmVertex>& vertices,
                                            std::vector<std::uint16_t>& indices) {
    // Raw pointers without a bounds test: the caller must already have sized the vectors to four
    // vertices and six indices per mark.
    VisualConfirmVertex* v = vertices.data();
    std::uint16_t* index = indices.data();
    const int phase = VisualConfirmContainer::PictureAt(std::fmod(kNow, VisualConfirmContainer::kLifetime));
    std::uint16_t b = 0;
    for (const VisualConfirmContainer::Mark& m : marks) {
        // A move or target mark is 20.4 - 20.0 = 0.4 seconds old here and gets the picture of that
        // age; looping marks ignore their own time and share one phase.
        const int p = looping ? phase : VisualConfirmContainer::PictureAt(kNow - m.Time);
        // Pictures lie two by two, each half the texture wide and high: p = 2 gives (0, 0.5), p =
        // 3 gives (0.5, 0.5).
        const float pu = 0.5f * float(p % 2), pv = 0.5f * float(p / 2);
        const math::vec3& at = m.Position;
        *v++ = {at.x, at.y, at.z, -1.0f, kA, pu, pv};
        *v++ = {at.x, at.y, at.z, 1.0f, kA, pu + 0.5f, pv};
        *v++ = {at.x, at.y, at.z, 1.0f, -kA, pu + 0.5f, pv + 0.5f};
        *v++ = {at.x, at.y, at.z, -1.0f, -kA, pu, pv + 0.5f};
        // Two triangles sharing corners b and b + 2; the second mark has b = 4 and writes 4, 5, 6,
        // 6, 7, 4. The 16-bit b would wrap after 16384 marks.
        const std::uint16_t quad[6] = {b, std::uint16_t(b + 1), std::uint16_t(b + 2),
                                       std::uint16_t(b + 2), std::uint16_t(b + 3), b};
        for (std::uint16_t i : quad) *index++ = i;
        b = std::uint16_t(b + 4);
    }
}

void BM_Baseline_WriteMarksIntoMemory300(benchmark::State& state) {
    std::vector<VisualConfirmContainer::Mark> marks;
    for (int i = 0; i < kPerList; ++i) marks.push_back({math::vec3(float(i), 0.5f, float(i % 7)), kAdded});
    std::vector<VisualConfirmVertex> vertices[3];
    std::vector<std::uint16_t> indices[3];
    for (int l = 0; l < 3; ++l) {
        vertices[l].resize(kPerList * 4);
        indices[l].resize(kPerList * 6);
    }
    for (auto _ : state) {
        for (int l = 0; l < 3; ++l) {
            // One array serves all three lists, as Scene adds equal positions to each; the last
            // list is the looping one.
            WriteMarksIntoMemory(marks, l == 2, vertices[l], indices[l]);
            benchmark::DoNotOptimize(vertices[l].data());
            benchmark::DoNotOptimize(indices[l].data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 3 * kPerList);
}
BENCHMARK(BM_Baseline_WriteMarksIntoMemory300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // These strings must follow the benchmark functions' names if those are renamed.
    return benchratios::Main(argc, argv, {{"BM_UpdateOf300Marks", "BM_Baseline_WriteMarksIntoMemory300", 1.5}});
}
