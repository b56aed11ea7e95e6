// The desc registry: a cached GetDesc against a bare std::unordered_map lookup of the same names,
// and
// preloading a folder of 500 small XML descs against reading their bytes through the file
// system.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <unordered_map>
#include <string>
#include <vector>

#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/descs/DescClasses.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/EffectDesc.h"
#include "Ratios.h"

namespace {

namespace fs = std::filesystem;

// Ten folders of fifty files make the 500 names that each timed pass goes through.
constexpr int Folders = 10;
constexpr int PerFolder = 50;

// 500 effect descs in "Descs/Effects/fNN/", made once per run and removed at exit.
struct Data {
    Data() {
        // mkdtemp writes the made name over the six X in place, so the pattern has to be a
        // writable string that outlives the call.
        std::string pattern = (fs::temp_directory_path() / "vht-bench-descs-XXXXXX").string();
        root = mkdtemp(pattern.data());
        fs::create_directories(root / "Scripts");
        const poly::PolyContext descs(new poly::PolyContext_Impl_CRT((root / "Descs").wstring()));
        // One default-made desc is written under every name, so the files differ in name alone and
        // each costs the same to read.
        const descs::DescPtr effect = descs::CreateDesc<objects::EffectDesc>();
        for (int f = 0; f < Folders; ++f) {
            fs::create_directories(root / "Descs" / "Effects" / ("f" + std::to_string(f)));
            for (int i = 0; i < PerFolder; ++i) {
                // Names run from Effects/f0/effect0.dsc to Effects/f9/effect49.dsc, relative to
                // Descs: the same string places the file here and is later the key given to
                // GetDesc.
                names.push_back(L"Effects/f" + std::to_wstring(f) + L"/effect" + std::to_wstring(i) + L".dsc");
                descs::WriteDescXml(effect, names.back(), descs);
            }
        }
        poly::CreateVFS();
        poly::GetVFS().Mount(L"Descs/", descs);
        poly::GetVFS().Mount(L"Scripts", poly::PolyContext(new poly::PolyContext_Impl_CRT((root / "Scripts").wstring())));
        descs::DescRegistry::Instance().Initialize(true);
    }
    ~Data() { fs::remove_all(root); }

    fs::path root;
    std::vector<std::wstring> names;
};

// Built at the first call and destroyed at exit, which is when the folder is removed.
Data& TheData() {
    static Data data;
    return data;
}

void BM_CachedLookup_UnorderedMap(benchmark::State& state) {
    std::unordered_map<std::wstring, descs::DescPtr> map;
    for (const std::wstring& name : TheData().names) {
        map.emplace(name, descs::CreateDesc<objects::EffectDesc>());
    }
    for (auto _ : state) {
        for (const std::wstring& name : TheData().names) {
            // The iterator is used without a check because the map was filled from these same
            // names. The pointer is copied out, as the GetDesc loop also ends with a DescPtr of
            // its own.
            descs::DescPtr desc = map.find(name)->second;
            benchmark::DoNotOptimize(desc.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * TheData().names.size());
}

void BM_CachedLookup_GetDesc(benchmark::State& state) {
    // Loaded before the timed loop, so that reading and parsing the files stay out of the lookup's
    // figure.
    descs::DescRegistry::Instance().LoadFolder(L"Effects");
    for (auto _ : state) {
        for (const std::wstring& name : TheData().names) {
            descs::DescPtr desc = descs::GetDesc(name);
            benchmark::DoNotOptimize(desc.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * TheData().names.size());
}

// Listing the folder as LoadFolder does and reading every file's bytes.
void BM_Folder_ReadBytes(benchmark::State& state) {
    const poly::PolyContext folder = poly::GetVFS().GetContext(poly::PolyPath(L"Descs/Effects"), false);
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (auto it = folder.EnumEntries2(), end = poly::PolyContext::EnumEnd(); it != end; ++it) {
            // Folder entries have no bytes to read; a file's listed name is passed back to the
            // context that listed it.
            if (!it->isFolder) {
                bytes += folder.ReadFile(poly::PolyPath(it->name)).GetSize();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * TheData().names.size());
}

void BM_Folder_LoadFolder(benchmark::State& state) {
    // Called for its effect: the files must be written and mounted before the registry loads them.
    TheData();
    descs::DescRegistry& registry = descs::DescRegistry::Instance();
    for (auto _ : state) {
        // Clearing is part of the timed work. Without it, passes after the first could find the
        // descs already cached and read nothing.
        registry.ClearCaches();
        registry.LoadFolder(L"Effects");
    }
    state.SetItemsProcessed(state.iterations() * TheData().names.size());
}

BENCHMARK(BM_CachedLookup_UnorderedMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CachedLookup_GetDesc)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Folder_ReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Folder_LoadFolder)->Unit(benchmark::kMillisecond);

}  // namespace

// The names must match the registered ones exactly; setting a unit adds no suffix to them.
int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_CachedLookup_GetDesc", "BM_CachedLookup_UnorderedMap", 0},
        {"BM_Folder_LoadFolder", "BM_Folder_ReadBytes", 0},
    });
}
