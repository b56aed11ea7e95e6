// Every input a fuzz run found to crash a reader, and every seed of the fuzz corpora, read the
// way its fuzz program reads it: each must come back (the sanitizer build checks the way there).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzReaders.h"

namespace {

namespace fs = std::filesystem;

using Reader = void (*)(const std::uint8_t*, std::size_t);

std::size_t ReadEvery(const fs::path& folder, Reader read) {
    std::size_t count = 0;
    if (!fs::is_directory(folder)) {
        return 0;
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        read(bytes.data(), bytes.size());
        ++count;
    }
    return count;
}

TEST(FuzzRegressions, EveryReaderComesBackFromWhatTheFuzzersFound) {
    const struct {
        const char* name;
        Reader read;
    } readers[] = {
        {"pack", fuzz::ReadPack},       {"archive_mesh", fuzz::ReadMeshArchive},
        {"archive_luavalue", fuzz::ReadLuaValueArchive},
        {"image", fuzz::ReadImage},     {"cursor", fuzz::ReadCursor},
        {"ini", fuzz::ReadIni},
    };
    const fs::path data = fs::path(VHT_TEST_DATA_DIR) / "fuzz";
    std::size_t seeds = 0;
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        seeds += ReadEvery(data / reader.name, reader.read);
        ReadEvery(data / "crashes" / reader.name, reader.read);
    }
    EXPECT_GE(seeds, 6u);
    fs::remove_all(fuzz::Folder());
}

}  // namespace
