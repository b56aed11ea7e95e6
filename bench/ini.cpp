// Reading every key of an ini file, as the settings and sound readers do: a 2,000-section file
// on disk through common::IniFile (the profile-string service; target: under 20 ms), and a
// schemes.ini of 40,000 sections through common::ROIniFile, parsed and then asked for every key
// (target: under 1 s), each beside reading the same bytes with read().
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BaseComponents/IniFile.h"
#include "BaseComponents/ROIniFile.h"
#include "Ratios.h"

namespace {

namespace fs = std::filesystem;

// Builds ini text in memory, puts the smaller one in a temporary folder, and times three readers.
// IniText numbers its values through the whole text: with 3 keys a section, Key1 of section 2
// holds "value 7". TheFiles makes both texts once, on first use and outside the timed loops, and
// its destructor removes the folder at program exit. Two benchmarks read settings.ini from disk,
// while the third takes its 40,000 sections straight from the string.
std::string IniText(int sections, int keys) {
    std::string text;
    for (int s = 0; s < sections; ++s) {
        text += "[Scheme" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < keys; ++k) {
            text += "Key" + std::to_string(k) + "=value " + std::to_string(s * keys + k) + "\r\n";
        }
    }
    return text;
}

struct Files {
    Files() {
        std::string pattern = (fs::temp_directory_path() / "vht-bench-ini-XXXXXX").string();
        // mkdtemp writes the unique name over the X's, so it needs the string's own writable
        // buffer.
        root = mkdtemp(pattern.data());
        settings = root / "settings.ini";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before any reader opens it.
        std::ofstream(settings, std::ios::binary) << IniText(2000, 3);
        schemes = IniText(40000, 2);
    }
    ~Files() { fs::remove_all(root); }

    fs::path root;
    fs::path settings;
    std::string schemes;
};

Files& TheFiles() {
    static Files files;
    return files;
}

void BM_IniFile_2000Sections(benchmark::State& state) {
    const common::IniFile file(TheFiles().settings.wstring());
    std::vector<std::wstring> sections;
    file.GetSectionNames(sections);
    std::size_t total = 0;
    for (auto _ : state) {
        common::IniFile reader(TheFiles().settings.wstring());
        std::vector<std::wstring> keys;
        std::wstring value;
        total = 0;
        for (const std::wstring& section : sections) {
            // The key calls below work on the section set here, so it has to come first.
            reader.section = section;
            reader.GetKeyNames(keys);
            for (const std::wstring& key : keys) {
                reader.GetString(value, key, L"");
                total += value.size();
            }
        }
    }
    state.counters["keys"] = static_cast<double>(sections.size() * 3);
    benchmark::DoNotOptimize(total);
}

void BM_IniFile_PosixRead(benchmark::State& state) {
    const std::string path = TheFiles().settings.string();
    // The file is at most 2,000 * 65 = 130,000 bytes, so it fits this 1 MiB buffer and a single
    // read.
    std::vector<char> bytes(1 << 20);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t got = ::read(fd, bytes.data(), bytes.size());
        ::close(fd);
        benchmark::DoNotOptimize(got);
    }
}

void BM_ROIniFile_40000Schemes(benchmark::State& state) {
    const std::string& text = TheFiles().schemes;
    std::size_t total = 0;
    for (auto _ : state) {
        common::ROIniFile schemes(L"Media/Sounds/schemes.ini", text);
        std::vector<std::wstring> names;
        schemes.GetSectionNames(names);
        std::wstring value;
        total = 0;
        for (const std::wstring& name : names) {
            schemes.section = name;
            // IniText wrote two keys a section here, so the third lookup misses: 120,000 lookups a
            // pass, 40,000 of them for a key that is not there.
            for (const wchar_t* key : {L"Key0", L"Key1", L"Missing"}) {
                schemes.GetString(value, key, L"");
                total += value.size();
            }
        }
    }
    benchmark::DoNotOptimize(total);
}

BENCHMARK(BM_IniFile_2000Sections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniFile_PosixRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ROIniFile_40000Schemes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_IniFile_2000Sections", "BM_IniFile_PosixRead", 0},  // target: the whole read under 20 ms
    });
}
