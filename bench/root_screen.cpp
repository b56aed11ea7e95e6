// One frame of the root screen's main page on the renderer without a device (the shipped
// "mainMenu" resource with its skins and fonts, through the window manager's Render and the
// batcher's Flush) against a plain loop writing as many textured and coloured quads into arrays
// made once, with the allocations of a steady frame counted.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "AllocationCount.h"
#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/Renderer.h"
#include "Engine/WindowModeSwitcher.h"
#include "GUI/InterfaceScale.h"
#include "GUI/QuadBatcher.h"
#include "GUI/ResourceManager.h"
#include "GUI/WindowManager.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/Interface/StartDialog.h"
#include "Ratios.h"

namespace {

namespace fs = std::filesystem;

poly::PolyContext Folder(const fs::path& path) {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(path.wstring() + L"/"));
}

// The quads of one frame of the screen, by the batcher's runs before they are flushed.
struct Quads {
    int textured = 0;
    int coloured = 0;
};

struct Screen {
    Screen() {
        poly::CreateVFS();
        const fs::path media = fs::path(VHT_SOURCE_DIR) / "Media";
        poly::GetVFS().Mount(L"Fonts/", Folder(media / "Fonts"));
        poly::GetVFS().Mount(L"GUI/", Folder(media / "GUI"));
        renderer = static_cast<render::ConsoleRenderer*>(render::CreateRenderer(0));
        render::WindowModeSwitcher window;
        renderer->SetActiveView(
            renderer->CreateView(window, render::VideoMode(1024, 768, 1, 3, render::VideoMode::SwapDiscard, true, 51, 60)),
            true);
        gui::WindowManager::Instance().GetQuadBatcher().Init();
        gui::InterfaceScale = 1.0f;
        gui::ResourceManager::Instance().Load(L"IDmap.xml",
                                              poly::GetVFS().GetContext(poly::PolyPath(L"GUI/mainMenu/"), false));
        GameApplication::Instance().GetProfile().SetDefaults(L"");
        root.Open();
    }
    ~Screen() {
        root.Destroy();
        gui::WindowManager::Instance().DestroyAll();
        gui::WindowManager::Instance().GetQuadBatcher().Release();
        delete renderer;
        render::g_renderer = nullptr;
    }

    Quads Count() {
        gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
        root.DrawTree(0.001f);
        Quads quads;
        for (const gui::Buffer& run : batcher.GetRuns(gui::QuadBatcher::Group::B)) {
            quads.textured += run.GetVertexCount() / 4;
        }
        for (const gui::Buffer& run : batcher.GetRuns(gui::QuadBatcher::Group::A)) {
            quads.coloured += run.GetVertexCount() / 4;
        }
        batcher.Flush();
        return quads;
    }

    render::ConsoleRenderer* renderer = nullptr;
    StartDialog root;
};

Quads g_quads;

void BM_RootScreenFrame(benchmark::State& state) {
    Screen screen;
    g_quads = screen.Count();
    gui::WindowManager& manager = gui::WindowManager::Instance();
    manager.Render();
    screen.renderer->RenderFrame();
    const long before = benchalloc::g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        // The interface's quads, then the frame's end, which hands over and empties the texts.
        manager.Render();
        screen.renderer->RenderFrame();
        ++frames;
    }
    state.counters["allocs/frame"] = double(benchalloc::g_allocations.load() - before) / double(frames);
    state.counters["quads"] = g_quads.textured + g_quads.coloured;
}

// As many quads' vertices and indices, written by a loop into arrays made once.
void BM_PlainLoopWritingAsManyQuads(benchmark::State& state) {
    const int textured = g_quads.textured;
    const int coloured = g_quads.coloured;
    std::vector<gui::TexturedVertex> texturedVertices(std::size_t(textured) * 4);
    std::vector<gui::ColorVertex> colouredVertices(std::size_t(coloured) * 4);
    std::vector<std::uint16_t> indices(std::size_t(textured + coloured) * 6);
    for (auto _ : state) {
        std::size_t i = 0;
        for (int q = 0; q < textured; ++q) {
            const float x = float(q % 64) * 16;
            const float y = float(q / 64) * 16;
            gui::TexturedVertex* v = &texturedVertices[std::size_t(q) * 4];
            v[0] = {x, y, 0.5f, 0, 0};
            v[1] = {x + 16, y, 0.5f, 1, 0};
            v[2] = {x + 16, y + 16, 0.5f, 1, 1};
            v[3] = {x, y + 16, 0.5f, 0, 1};
            const auto base = std::uint16_t((q * 4) % 1020);
            for (const int d : {0, 1, 2, 2, 3, 0}) indices[i++] = std::uint16_t(base + d);
        }
        for (int q = 0; q < coloured; ++q) {
            const float y = float(q) * 2;
            gui::ColorVertex* v = &colouredVertices[std::size_t(q) * 4];
            v[0] = {0, y, 0.5f, 0xFF808080};
            v[1] = {1024, y, 0.5f, 0xFF808080};
            v[2] = {1024, y + 2, 0.5f, 0xFF808080};
            v[3] = {0, y + 2, 0.5f, 0xFF808080};
            const auto base = std::uint16_t((q * 4) % 1020);
            for (const int d : {0, 1, 2, 2, 3, 0}) indices[i++] = std::uint16_t(base + d);
        }
        benchmark::DoNotOptimize(texturedVertices.data());
        benchmark::DoNotOptimize(colouredVertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
    state.counters["quads"] = textured + coloured;
}

// The frame runs first: it counts the quads the plain loop writes.
BENCHMARK(BM_RootScreenFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopWritingAsManyQuads)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Target: the root screen's frame within 2x of the plain loop, with no allocation.
    return benchratios::Main(argc, argv, {{"BM_RootScreenFrame", "BM_PlainLoopWritingAsManyQuads", 2.0}});
}
