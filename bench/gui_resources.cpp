// The interface resources: loading the shipped set of "mainMenu" (its id map and every dialog
// file it names) through the resource manager, against reading the same files' bytes through the
// virtual file system; and building the root screen (resource 1) with its controls from its
// resource on the renderer without a device.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/Renderer.h"
#include "Engine/WindowModeSwitcher.h"
#include "GUI/Dialog.h"
#include "GUI/InterfaceScale.h"
#include "GUI/ResourceManager.h"
#include "GUI/WindowManager.h"

namespace {

poly::PolyContext Media(const char* name) {
    return poly::PolyContext(
        new poly::PolyContext_Impl_CRT((std::filesystem::path(VHT_SOURCE_DIR) / "Media" / name).wstring() + L"/"));
}

// The files the set's load reads: its id map and the dialog files it names, which are every
// interface file of the set's folder.
std::vector<std::wstring> SetFiles() {
    std::vector<std::wstring> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VHT_SOURCE_DIR) / "Media" /
                                                                 "GUI" / "mainMenu")) {
        if (entry.path().extension() == ".xml") {
            files.push_back(entry.path().filename().wstring());
        }
    }
    return files;
}

void BM_LoadShippedResourceSet(benchmark::State& state) {
    poly::CreateVFS();
    poly::GetVFS().Mount(L"GUI/", Media("GUI"));
    const poly::PolyContext folder = poly::GetVFS().GetContext(poly::PolyPath(L"GUI/mainMenu/"), false);
    for (auto _ : state) {
        gui::ResourceManager manager;
        benchmark::DoNotOptimize(manager.Load(L"IDmap.xml", folder));
    }
}

void BM_ReadTheSameBytesThroughTheFileSystem(benchmark::State& state) {
    poly::CreateVFS();
    poly::GetVFS().Mount(L"GUI/", Media("GUI"));
    const poly::PolyContext folder = poly::GetVFS().GetContext(poly::PolyPath(L"GUI/mainMenu/"), false);
    const std::vector<std::wstring> files = SetFiles();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const std::wstring& file : files) {
            bytes += folder.ReadFile(poly::PolyPath(file)).GetSize();
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_BuildTheRootScreenFromItsResource(benchmark::State& state) {
    poly::CreateVFS();
    poly::GetVFS().Mount(L"GUI/", Media("GUI"));
    poly::GetVFS().Mount(L"Fonts/", Media("Fonts"));
    auto* renderer = static_cast<render::ConsoleRenderer*>(render::CreateRenderer(0));
    render::WindowModeSwitcher window;
    renderer->SetActiveView(
        renderer->CreateView(window, render::VideoMode(1024, 768, 1, 3, render::VideoMode::SwapDiscard, true, 51, 60)),
        true);
    gui::InterfaceScale = 1.0f;
    gui::ResourceManager::Instance().Load(
        L"IDmap.xml", poly::GetVFS().GetContext(poly::PolyPath(L"GUI/mainMenu/"), false));
    {
        gui::Dialog dialog(1, nullptr);
        for (auto _ : state) {
            benchmark::DoNotOptimize(dialog.CreateFromResource());
        }
        dialog.Destroy();
    }
    gui::WindowManager::Instance().DestroyAll();
    delete renderer;
    render::g_renderer = nullptr;
}

}  // namespace

BENCHMARK(BM_LoadShippedResourceSet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadTheSameBytesThroughTheFileSystem)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildTheRootScreenFromItsResource)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
