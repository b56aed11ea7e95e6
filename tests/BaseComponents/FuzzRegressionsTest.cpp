// Every input a fuzz run found to crash a reader, and every seed of the fuzz corpora, read the
// way its fuzz program reads it: each must come back (the sanitizer build checks the way there).

#include <gtest/gtest.h>

#include <filesystem>

#include "support/FuzzReaders.h"
#include "support/FuzzCorpus.h"

namespace {

TEST(FuzzRegressions, EveryReaderComesBackFromWhatTheFuzzersFound) {
    testsupport::ReadFuzzCorpora({
        {"pack", fuzz::ReadPack},
        {"archive_mesh", fuzz::ReadMeshArchive},
        {"archive_luavalue", fuzz::ReadLuaValueArchive},
        {"image", fuzz::ReadImage},
        {"cursor", fuzz::ReadCursor},
        {"ini", fuzz::ReadIni},
        {"effect", fuzz::ReadEffect},
    }, fuzz::CaughtFailures().count, fuzz::CaughtFailures().last);
    std::filesystem::remove_all(fuzz::Folder());
}

}  // namespace
