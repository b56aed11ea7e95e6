// The log's write of 100k lines against a raw fwrite loop of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "BaseComponents/Log.h"

namespace {

constexpr int Lines = 100000;
const wchar_t* const Line = L"Unit(12,345) Suspended in state GS_Reverse";
// What the log writes for that line with file output and no stamps.
const char* const Bytes = " Unit(12,345) Suspended in state GS_Reverse\n";

// Unique per run, so that runs side by side do not share a file.
std::filesystem::path TempFile(const char* name) {
    static const std::string tag = std::to_string(std::random_device()());
    return std::filesystem::temp_directory_path() / (tag + name);
}

void BM_LogLines(benchmark::State& state) {
    const std::filesystem::path path = TempFile("vht-bench-log.txt");
    debug::LogFile& log = debug::LogFile::Instance();
    log.stampFlags = debug::LogFile::FileOutput;
    const std::wstring line = Line;
    for (auto _ : state) {
        log.Reopen(path.wstring());
        for (int i = 0; i < Lines; ++i) {
            log.Stream() << line << std::endl;
        }
    }
    log.Close();
    std::filesystem::remove(path);
}
BENCHMARK(BM_LogLines)->Unit(benchmark::kMillisecond);

// fwrite of the same bytes: flushed per line (the same write calls as the log makes), or left
// to its buffer.
void BM_BaselineFwrite(benchmark::State& state, bool flushEachLine) {
    const std::filesystem::path path = TempFile("vht-bench-raw.txt");
    const size_t n = std::char_traits<char>::length(Bytes);
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "wb");
        for (int i = 0; i < Lines; ++i) {
            std::fwrite(Bytes, 1, n, file);
            if (flushEachLine) {
                std::fflush(file);
            }
        }
        std::fclose(file);
    }
    std::filesystem::remove(path);
}
BENCHMARK_CAPTURE(BM_BaselineFwrite, flushed, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BaselineFwrite, buffered, false)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
