// Reading 64 MiB entries from a pack against the bare work: raw zlib inflate of the same bytes
// in memory for a deflated entry, one positioned read of its bytes for a stored one.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BaseComponents/poly/PolyContext_Impl_Pack.h"
#include "BaseComponents/zip/ZipFile.h"
#include "tests/support/ZipBuilder.h"

namespace {

namespace fs = std::filesystem;

// Puts the same content into one temporary pack twice, deflated and stored, and reads each entry
// both through PolyContext and by a more direct route. TheData builds the content, the pack and
// its readers on first use, ahead of the timed loops, and all four benchmarks share them.
// Throughput counts uncompressed bytes on every side, so the figures of a pair compare directly.
constexpr std::size_t EntrySize = 64u << 20;

// Texture-like data: smooth runs with noise, compressing to about a third.
std::string Content() {
    std::string data(EntrySize, '\0');
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < data.size(); ++i) {
        // The fixed seed and 32-bit wraparound give the same bytes on every run. The base rises by
        // one every 64 bytes and restarts after 4096, and the noise adds 0 to 15: at i = 130 the
        // base is 2 and the byte lies between 2 and 17.
        seed = seed * 214013u + 2531011u;
        data[i] = static_cast<char>(((i >> 6) & 0x3F) + ((seed >> 16) & 0x0F));
    }
    return data;
}

struct Data {
    Data() {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable string.
        std::string pattern = (fs::temp_directory_path() / "vht-bench-pack-XXXXXX").string();
        root = mkdtemp(pattern.data());
        const std::string content = Content();
        deflated = testzip::Deflate(content);
        const std::string pack =
            testzip::Build({{"deflated.bin", content, true}, {"stored.bin", content, false}});
        // The temporary stream closes at the end of this statement, so the pack is written out
        // before the two readers below open it.
        std::ofstream(root / "bench.pack", std::ios::binary).write(pack.data(), pack.size());
        context = poly::PolyContext(new poly::PolyContext_Impl_Pack((root / "bench.pack").wstring()));
        zip.reset(new zip::ZipFile((root / "bench.pack").wstring()));
        zip->Find(L"stored.bin", stored);
    }
    ~Data() { fs::remove_all(root); }

    fs::path root;
    std::string deflated;
    poly::PolyContext context;
    common::counted_ptr<zip::ZipFile> zip;
    zip::ZipEntry stored;
};

Data& TheData() {
    static Data data;
    return data;
}

void BM_Deflated_RawInflate(benchmark::State& state) {
    const std::string& input = TheData().deflated;
    for (auto _ : state) {
        // Allocated in the timed loop, as a read through the pack yields a new buffer each pass;
        // new char[] leaves it unfilled, so no time goes into zeroing 64 MiB.
        std::unique_ptr<char[]> out(new char[EntrySize + 1]);
        z_stream s{};
        // Negative window bits select raw deflate data, with no zlib header or checksum. The
        // zeroed stream makes zlib use its default allocator.
        inflateInit2(&s, -MAX_WBITS);
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        s.avail_in = static_cast<uInt>(input.size());
        s.next_out = reinterpret_cast<Bytef*>(out.get());
        s.avail_out = EntrySize;
        benchmark::DoNotOptimize(inflate(&s, Z_FINISH));
        inflateEnd(&s);
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(state.iterations() * EntrySize);
}

void BM_Deflated_Pack(benchmark::State& state) {
    const poly::PolyContext& pack = TheData().context;
    const poly::PolyPath path(L"deflated.bin");
    for (auto _ : state) {
        const poly::PolyBuf buffer = pack.ReadFile(path);
        benchmark::DoNotOptimize(buffer.GetData());
    }
    state.SetBytesProcessed(state.iterations() * EntrySize);
}

void BM_Stored_PositionedRead(benchmark::State& state) {
    const zip::ZipFile& file = *TheData().zip;
    // Looked up once outside the loop, so the baseline times the read alone, without finding the
    // entry by name.
    const std::uint32_t offset = TheData().stored.dataOffset;
    for (auto _ : state) {
        std::unique_ptr<char[]> out(new char[EntrySize + 1]);
        benchmark::DoNotOptimize(file.ReadAt(offset, out.get(), EntrySize));
        out[EntrySize] = 0;
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(state.iterations() * EntrySize);
}

void BM_Stored_Pack(benchmark::State& state) {
    const poly::PolyContext& pack = TheData().context;
    const poly::PolyPath path(L"stored.bin");
    for (auto _ : state) {
        const poly::PolyBuf buffer = pack.ReadFile(path);
        benchmark::DoNotOptimize(buffer.GetData());
    }
    state.SetBytesProcessed(state.iterations() * EntrySize);
}

BENCHMARK(BM_Deflated_RawInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Deflated_Pack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stored_PositionedRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stored_Pack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
