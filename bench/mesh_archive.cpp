// Saving and loading a mesh of 100,000 vertices through binary archive files, against writing
// and reading the same bytes with plain stdio, and loading against reading the archive file's
// own bytes through its context: the archive's throughput in MB/s and its ratios.

#include <benchmark/benchmark.h>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/VIBuffers/FVF.h"
#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"

namespace {

namespace fs = std::filesystem;

constexpr int VertexCount = 100000;

struct Data {
    Data() {
        std::string pattern = (fs::temp_directory_path() / "vht-bench-mesh-XXXXXX").string();
        root = mkdtemp(pattern.data());
        context = poly::PolyContext(new poly::PolyContext_Impl_CRT(root.wstring() + L"/"));
        // Position, normal, one texture coordinate: 32 bytes a vertex.
        mesh.Reset(geometry::FVF_XYZ | geometry::FVF_NORMAL | geometry::FVF_TEX1, 4, VertexCount,
                   VertexCount);
        mesh.Vertices.SetCount(VertexCount);
        std::uint8_t* bytes = mesh.Vertices.GetData();
        for (int i = 0; i < mesh.Vertices.GetByteSize(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(i * 31);
        }
        for (int i = 0; i < VertexCount; ++i) {
            mesh.Indices.PushBack(static_cast<std::uint16_t>(i));
        }
        mesh.ResetSubset();
        byteSize = static_cast<std::size_t>(mesh.Vertices.GetByteSize()) +
                   mesh.Indices.GetCount() * sizeof(std::uint16_t);
        plain.assign(byteSize, 7);
    }
    ~Data() { fs::remove_all(root); }

    fs::path root;
    poly::PolyContext context;
    geometry::Mesh mesh;
    std::size_t byteSize = 0;
    std::vector<char> plain;
};

Data& TheData() {
    static Data data;
    return data;
}

void BM_MeshSaveBinaryArchive(benchmark::State& state) {
    Data& d = TheData();
    for (auto _ : state) {
        poly::BinaryOArchiveFile file(L"mesh.bin", d.context);
        file.archive << boost::serialization::make_nvp("Mesh", d.mesh);
        file.Close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.byteSize));
}
BENCHMARK(BM_MeshSaveBinaryArchive)->Unit(benchmark::kMillisecond);

void BM_MeshLoadBinaryArchive(benchmark::State& state) {
    Data& d = TheData();
    {
        poly::BinaryOArchiveFile file(L"mesh.bin", d.context);
        file.archive << boost::serialization::make_nvp("Mesh", d.mesh);
    }
    for (auto _ : state) {
        geometry::Mesh loaded;
        poly::BinaryIArchiveFile file(L"mesh.bin", d.context);
        file.archive >> boost::serialization::make_nvp("Mesh", loaded);
        benchmark::DoNotOptimize(loaded.Vertices.GetData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.byteSize));
}
BENCHMARK(BM_MeshLoadBinaryArchive)->Unit(benchmark::kMillisecond);

// Baseline of loading: the archive file's bytes read whole through the same context, as the
// archive file reads them before parsing.
void BM_Baseline_ReadArchiveFileThroughContext(benchmark::State& state) {
    Data& d = TheData();
    {
        poly::BinaryOArchiveFile file(L"mesh.bin", d.context);
        file.archive << boost::serialization::make_nvp("Mesh", d.mesh);
    }
    for (auto _ : state) {
        std::string bytes = d.context.ReadString(poly::PolyPath(L"mesh.bin"));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.byteSize));
}
BENCHMARK(BM_Baseline_ReadArchiveFileThroughContext)->Unit(benchmark::kMillisecond);

// Baselines: the same number of bytes through stdio, written beside a temporary and renamed
// (as the archive files do), and read back whole.
void BM_PlainSave(benchmark::State& state) {
    Data& d = TheData();
    const std::string temporary = (d.root / ".plain.tmp").string();
    const std::string target = (d.root / "plain.bin").string();
    for (auto _ : state) {
        FILE* f = std::fopen(temporary.c_str(), "wb");
        std::fwrite(d.plain.data(), 1, d.plain.size(), f);
        std::fclose(f);
        std::rename(temporary.c_str(), target.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.byteSize));
}
BENCHMARK(BM_PlainSave)->Unit(benchmark::kMillisecond);

void BM_PlainLoad(benchmark::State& state) {
    Data& d = TheData();
    const std::string target = (d.root / "plain.bin").string();
    {
        FILE* f = std::fopen(target.c_str(), "wb");
        std::fwrite(d.plain.data(), 1, d.plain.size(), f);
        std::fclose(f);
    }
    std::vector<char> buffer(d.plain.size());
    for (auto _ : state) {
        FILE* f = std::fopen(target.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.byteSize));
}
BENCHMARK(BM_PlainLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
