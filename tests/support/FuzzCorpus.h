#pragma once
// The fuzz corpora kept with the tests: the seeds in tests/data/fuzz/<name>/ and the inputs a
// fuzz run found to crash a reader, in tests/data/fuzz/crashes/<name>/, read the way the fuzz
// program reads them.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

using FuzzReader = void (*)(const std::uint8_t*, std::size_t);

// Reads every file of the folder (none when it is missing); returns how many. With `seeds`,
// each must read through: a failure counted by `failures` (the readers' count of what they
// caught) is reported with `lastFailure`.
inline std::size_t ReadEveryInput(const std::filesystem::path& folder, FuzzReader read, const std::size_t* failures = nullptr,
                                  const std::string* lastFailure = nullptr) {
    std::size_t count = 0;
    if (!std::filesystem::is_directory(folder)) {
        return 0;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t before = failures != nullptr ? *failures : 0;
        read(bytes.data(), bytes.size());
        if (failures != nullptr) {
            EXPECT_EQ(*failures, before) << "the seed does not read through: " << *lastFailure;
        }
        ++count;
    }
    return count;
}

struct FuzzProgram {
    const char* name;
    FuzzReader read;
};

// The seeds and the found crashes of each program; every seed must read through. Returns how
// many seeds there were.
inline std::size_t ReadFuzzCorpora(const std::vector<FuzzProgram>& programs, const std::size_t& failures,
                                   const std::string& lastFailure) {
    const std::filesystem::path data = std::filesystem::path(VHT_TEST_DATA_DIR) / "fuzz";
    std::size_t seeds = 0;
    for (const FuzzProgram& program : programs) {
        SCOPED_TRACE(program.name);
        const std::size_t found = ReadEveryInput(data / program.name, program.read, &failures, &lastFailure);
        EXPECT_GT(found, 0u) << "no seeds";
        seeds += found;
        ReadEveryInput(data / "crashes" / program.name, program.read);
    }
    return seeds;
}

}  // namespace testsupport
