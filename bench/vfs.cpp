// Reading through a file context against plain read(), and listing a tree through the
// enumeration coroutines against the standard recursive directory iterator.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/poly/PolyContext_Impl_CRT.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t BigSize = 64u << 20;
// 100 folders of 100 files make 10,000 files; at 700 bytes each they hold 7,000,000 bytes.
constexpr int SmallFolders = 100;
constexpr int SmallPerFolder = 100;

// The data of every benchmark, made once per run and removed at exit.
struct Data {
    Data() {
        // mkdtemp writes the chosen letters over the six X in place, so the template has to be a
        // writable string.
        std::string pattern = (fs::temp_directory_path() / "vht-bench-vfs-XXXXXX").string();
        root = mkdtemp(pattern.data());
        {
            std::vector<char> bytes(BigSize);
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                // The product is shifted before the cast keeps its low 8 bits: bytes 0 to 4 are 0,
                // and byte 5 is 155 >> 7 = 1.
                bytes[i] = static_cast<char>(i * 31 >> 7);
            }
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement.
            std::ofstream(root / "big.bin", std::ios::binary).write(bytes.data(), bytes.size());
        }
        const std::string small(700, 's');
        for (int f = 0; f < SmallFolders; ++f) {
            const fs::path folder = root / "tree" / ("folder" + std::to_string(f));
            fs::create_directories(folder);
            for (int i = 0; i < SmallPerFolder; ++i) {
                const std::string name = "file" + std::to_string(i) + ".txt";
                std::ofstream(folder / name, std::ios::binary) << small;
                // Both lists grow together, so an index means the same file in each: the full path
                // here, and below it the name relative to the root. Widening letter by letter
                // works because the names are plain ASCII.
                smallFiles.push_back(folder / name);
                smallNames.push_back(L"tree/folder" + std::to_wstring(f) + L"/" +
                                     std::wstring(name.begin(), name.end()));
            }
        }
        // The context starts at the root folder, so big.bin and tree/folder0/file0.txt are named
        // relative to it.
        context = poly::PolyContext(new poly::PolyContext_Impl_CRT(root.wstring() + L"/"));
    }
    ~Data() { fs::remove_all(root); }

    fs::path root;
    std::vector<fs::path> smallFiles;
    std::vector<std::wstring> smallNames;
    poly::PolyContext context;
};

// The first call builds the files. Every benchmark calls this before its timed loop, so the set-up
// is not measured.
Data& TheData() {
    static Data data;
    return data;
}

// What a careful caller writes by hand: size the buffer from the descriptor and read it whole.
std::size_t PlainRead(const char* name) {
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    struct stat st;
    ::fstat(fd, &st);
    // One byte more than the file, for the closing zero. Without an initialiser the bytes stay
    // unset, so no time goes into clearing them.
    std::unique_ptr<char[]> buffer(new char[st.st_size + 1]);
    const ssize_t n = ::read(fd, buffer.get(), st.st_size);
    buffer[st.st_size] = 0;
    ::close(fd);
    benchmark::DoNotOptimize(buffer.get());
    return static_cast<std::size_t>(n);
}

void BM_BigFile_PlainRead(benchmark::State& state) {
    const std::string name = (TheData().root / "big.bin").string();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlainRead(name.c_str()));
    }
    state.SetBytesProcessed(state.iterations() * BigSize);
}

void BM_BigFile_Context(benchmark::State& state) {
    const poly::PolyContext& ctx = TheData().context;
    const poly::PolyPath path(L"big.bin");
    for (auto _ : state) {
        // The buffer dies at the end of each iteration, so its release is timed, as that of
        // PlainRead's buffer is.
        const poly::PolyBuf buffer = ctx.ReadFile(path);
        benchmark::DoNotOptimize(buffer.GetData());
    }
    state.SetBytesProcessed(state.iterations() * BigSize);
}

void BM_SmallFiles_PlainRead(benchmark::State& state) {
    std::vector<std::string> names;
    // The paths become narrow strings before the timing, so the loop pays only for the reads.
    for (const fs::path& p : TheData().smallFiles) {
        names.push_back(p.string());
    }
    for (auto _ : state) {
        for (const std::string& name : names) {
            benchmark::DoNotOptimize(PlainRead(name.c_str()));
        }
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}

void BM_SmallFiles_Context(benchmark::State& state) {
    const poly::PolyContext& ctx = TheData().context;
    for (auto _ : state) {
        for (const std::wstring& name : TheData().smallNames) {
            const poly::PolyBuf buffer = ctx.ReadFile(name);
            benchmark::DoNotOptimize(buffer.GetData());
        }
    }
    state.SetItemsProcessed(state.iterations() * TheData().smallNames.size());
}

void BM_ListTree_RecursiveDirectoryIterator(benchmark::State& state) {
    const fs::path tree = TheData().root / "tree";
    for (auto _ : state) {
        std::size_t files = 0;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree)) {
            // The walk meets 100 folders and 10,000 files; folders add 0, so the count ends at
            // 10,000.
            files += entry.is_directory() ? 0 : 1;
        }
        benchmark::DoNotOptimize(files);
    }
}

void BM_ListTree_Context(benchmark::State& state) {
    // The subfolder's context is made once outside the timing, while each iteration below starts a
    // new enumeration.
    const poly::PolyContext tree = TheData().context.GetContext(L"tree");
    for (auto _ : state) {
        std::size_t files = 0;
        for (auto it = tree.EnumEntries2(), end = poly::PolyContext::EnumEnd(); it != end; ++it) {
            files += it->isFolder ? 0 : 1;
        }
        benchmark::DoNotOptimize(files);
    }
}

BENCHMARK(BM_BigFile_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BigFile_Context)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallFiles_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallFiles_Context)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListTree_RecursiveDirectoryIterator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListTree_Context)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
