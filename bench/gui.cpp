// The interface's drawing and hover on the renderer without a device: a frame of 300 windows
// (2,000 textured quads over 16 textures and 500 coloured rectangles) through the window
// manager's Render and the batcher's Flush, against a plain loop writing the same vertices and
// indices into preallocated arrays, with the allocations of a steady frame counted; and the cost
// of one mouse move over that tree (translation, hover and dispatch).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <memory>
#include <new>
#include <vector>

#include "AllocationCount.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/Renderer.h"
#include "Engine/WindowModeSwitcher.h"
#include "GUI/QuadBatcher.h"
#include "GUI/Window.h"
#include "GUI/WindowManager.h"

using benchalloc::g_allocations;

namespace {

constexpr int kTopLevel = 20;
// Changing either count also breaks the split at 200 in QuadsOf and RectsOf, the array sizes of
// the plain loop and the fixed "quads" counters, which all assume 300 windows.
constexpr int kChildren = 14;  // 20 + 20 x 14 = 300 windows
constexpr int kTextures = 16;

// Window k draws 7 or 6 textured quads with texture k % 16 (its skin) and 2 or 1 coloured
// rectangles: 2,000 and 500 in all.
int QuadsOf(int k) { return k < 200 ? 7 : 6; }
// Over k = 0 to 299 the split at 200 gives 200 x 7 + 100 x 6 = 2,000 quads and 200 x 2 + 100 x 1 =
// 500 rectangles.
int RectsOf(int k) { return k < 200 ? 2 : 1; }

// Holds the texture list by reference, so the list must outlive the window. The index fixes both
// the texture and the amount drawn, which keeps the load the same from frame to frame.
class BenchWindow : public gui::Window {
public:
    BenchWindow(int index, const std::vector<render::TexturePtr>& textures) : m_index(index), m_textures(textures) {}

    void Draw(float step) override {
        gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
        const float z = GetDepth(step);
        const gui::Rect& r = GetScreenRect();
        for (int q = 0; q < QuadsOf(m_index); ++q) {
            // The index does not depend on q, so a window's quads share one texture while the next
            // window in creation order uses another: window 17 takes texture 1, window 18 texture
            // 2.
            const render::TexturePtr& texture = m_textures[m_index % kTextures];
            const float x = r.Left + float(q) * 4;
            batcher.AddTexturedRect({x, r.Top, x + 4, r.Top + 4}, z, texture, {0, 0}, {1, 1});
        }
        for (int c = 0; c < RectsOf(m_index); ++c) {
            batcher.AddRect({r.Left, r.Top + float(c) * 2, r.Right, r.Top + float(c) * 2 + 2}, z, 0xFF808080);
        }
    }

private:
    int m_index;
    const std::vector<render::TexturePtr>& m_textures;
};

// Google Benchmark may call a benchmark function several times while it settles the iteration
// count, and a Scene is built on each call. The destructor therefore has to undo what the
// constructor did to the global window manager and renderer.
struct Scene {
    Scene() {
        poly::CreateVFS();
        renderer = static_cast<render::ConsoleRenderer*>(render::CreateRenderer(0));
        render::WindowModeSwitcher window;
        renderer->SetActiveView(
            renderer->CreateView(window, render::VideoMode(1024, 768, 1, 3, render::VideoMode::SwapDiscard, true, 51, 60)),
            true);
        for (int t = 0; t < kTextures; ++t) {
            textures.emplace_back(new render::Texture(render::TextureDesc{render::TexturePlain, render::UsageDynamic, 8,
                                                                          8, 1, 1, render::FormatA8R8G8B8}));
        }
        gui::WindowManager::Instance().GetQuadBatcher().Init();
        int k = 0;
        for (int top = 0; top < kTopLevel; ++top) {
            // The reference is to the window itself, not to the vector's slot, so it stays valid
            // when adding the children makes the vector reallocate.
            auto& parent = *windows.emplace_back(std::make_unique<BenchWindow>(k++, textures));
            // Five columns and four rows: the last parent, top = 19, starts at (800, 570) and ends
            // at (990, 750), inside the 1024 x 768 view.
            const float x = float(top % 5) * 200;
            const float y = float(top / 5) * 190;
            parent.Create({gui::WindowPopup | gui::WindowVisible, {x, y, x + 190, y + 180}, nullptr, 0});
            for (int c = 0; c < kChildren; ++c) {
                auto& child = *windows.emplace_back(std::make_unique<BenchWindow>(k++, textures));
                // Four columns, 14 children: the largest offsets are 135 and 126, so the children
                // end at 175 and 164 at most, within the parent's 190 x 180.
                const float cx = float(c % 4) * 45;
                const float cy = float(c / 4) * 42;
                child.Create({gui::WindowChild | gui::WindowVisible, {cx, cy, cx + 40, cy + 38}, &parent, c + 1});
            }
        }
    }
    ~Scene() {
        // The manager lets go of the windows while their objects still exist; the objects go next,
        // and the textures they refer to after them.
        gui::WindowManager::Instance().DestroyAll();
        windows.clear();
        gui::WindowManager::Instance().GetQuadBatcher().Release();
        textures.clear();
        delete renderer;
        render::g_renderer = nullptr;
    }

    render::ConsoleRenderer* renderer = nullptr;
    std::vector<render::TexturePtr> textures;
    std::vector<std::unique_ptr<BenchWindow>> windows;
};

void BM_RenderFrameOf300Windows(benchmark::State& state) {
    Scene scene;
    gui::WindowManager& manager = gui::WindowManager::Instance();
    manager.Render();  // the first frame makes the runs and the pooled instances
    // Read after the warm-up frame, so that its one-time allocations stay out of the per-frame
    // figure.
    const long before = g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        manager.Render();
        ++frames;
    }
    state.counters["allocs/frame"] = double(g_allocations.load() - before) / double(frames);
    // A fixed label for the report, not a measurement; it is 2,000 + 500.
    state.counters["quads"] = 2500;
}

// The same vertices and indices written by a loop into arrays made once.
void BM_PlainLoopWritingTheSameGeometry(benchmark::State& state) {
    std::vector<gui::TexturedVertex> textured(2000 * 4);
    std::vector<gui::ColorVertex> coloured(500 * 4);
    std::vector<std::uint16_t> indices(2500 * 6);
    for (auto _ : state) {
        // The counters restart with each frame, so the same storage is overwritten and the timed
        // loop allocates nothing.
        std::size_t t = 0, c = 0, i = 0;
        for (int k = 0; k < kTopLevel * (kChildren + 1); ++k) {
            const float left = float(k % 17) * 40;
            const float top = float(k / 17) * 40;
            const float z = float(k) * 0.0003f;
            for (int q = 0; q < QuadsOf(k); ++q) {
                const float x = left + float(q) * 4;
                // Taken before t advances, so it names the quad's first vertex. 1020 is a multiple
                // of 4, so a quad never straddles the wrap: at t = 1016 the indices reach 1019,
                // and at t = 1020 the base is 0 again.
                const auto base = std::uint16_t(t % 1020);
                textured[t++] = {x, top, z, 0, 0};
                textured[t++] = {x + 4, top, z, 1, 0};
                textured[t++] = {x + 4, top + 4, z, 1, 1};
                textured[t++] = {x, top + 4, z, 0, 1};
                // Two triangles sharing the diagonal from corner 0 to corner 2. Six indices for
                // each of the 2,500 quads and rectangles fill the array exactly.
                for (const int d : {0, 1, 2, 2, 3, 0}) indices[i++] = std::uint16_t(base + d);
            }
            for (int r = 0; r < RectsOf(k); ++r) {
                const auto base = std::uint16_t(c % 1020);
                const float y = top + float(r) * 2;
                coloured[c++] = {left, y, z, 0xFF808080};
                coloured[c++] = {left + 40, y, z, 0xFF808080};
                coloured[c++] = {left + 40, y + 2, z, 0xFF808080};
                coloured[c++] = {left, y + 2, z, 0xFF808080};
                for (const int d : {0, 1, 2, 2, 3, 0}) indices[i++] = std::uint16_t(base + d);
            }
        }
        benchmark::DoNotOptimize(textured.data());
        benchmark::DoNotOptimize(coloured.data());
        benchmark::DoNotOptimize(indices.data());
        // Together with the three calls above, makes the compiler treat the written arrays as
        // observed; otherwise it could drop the stores and the loop would time nothing.
        benchmark::ClobberMemory();
    }
    state.counters["quads"] = 2500;
}

void BM_MouseMoveOverThe300Windows(benchmark::State& state) {
    Scene scene;
    gui::WindowManager& manager = gui::WindowManager::Instance();
    std::list<input::GameAction> events;
    int step = 0;
    for (auto _ : state) {
        input::GameAction move;
        move.ID = input::GameAction::MouseMoved;
        move.AxisX = 1;
        // Each step goes 37 right and 23 down, wrapping inside 1000 x 760, so the pointer keeps
        // crossing windows instead of resting on one: step 1 is (37, 23), step 28 is (36, 644).
        // The position repeats after 19,000 steps.
        move.MPosX = (step * 37) % 1000;
        move.MPosY = (step * 23) % 760;
        ++step;
        events.push_back(move);
        manager.ProcessInput(events);
        // Leaves the list empty, so that the next iteration again dispatches a single move.
        events.clear();
    }
}

BENCHMARK(BM_RenderFrameOf300Windows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopWritingTheSameGeometry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MouseMoveOverThe300Windows)->Unit(benchmark::kNanosecond);

}  // namespace

// The standard main sets no limit on a ratio; the frame and the plain loop share a time unit so
// that their rows can be compared directly.
BENCHMARK_MAIN();
