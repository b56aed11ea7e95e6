// Damaged copies of the demo map's files: a damaged map file loads or fails the load with
// common::failure; a damaged patch record or height file gives its leaf a default patch, told
// once; a damaged spline file reads or fails with common::failure. Never a crash, undefined
// behaviour, or memory and time beyond the bytes given.

#include <gtest/gtest.h>

#include <boost/serialization/nvp.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "GameComponents/MapSerial/MapRecords.h"
#include "PatchFileSupport.h"
#include "Platform/win32/MessageBox.h"
#include "support/DamageSweep.h"
#include "support/ShippedMedia.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using patchfiles::Folder;

// The map files are large: the sanitizer builds try this many places of each kind.
constexpr std::size_t kDensePlaces = 384;

class DamagedMapFiles : public patchfiles::PatchFileFixture {
protected:
    DamagedMapFiles() {
        testsupport::MountShippedFolders({L"Decals/"});
        win32::SetMessageBoxHeadless(true);
        win32::SetMessageBoxObserver([this](const win32::MessageBoxRecord&) { ++shown; });
        fs::copy(fs::path(VHT_SOURCE_DIR) / "Media" / "Missions" / "Campaign" / "Demo", map.Path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    ~DamagedMapFiles() override { win32::SetMessageBoxObserver(nullptr); }

    std::string Bytes(const std::string& file) const { return testsupport::ReadFileBytes(map / file); }

    // True when the map loads, false when the load fails as a map file fails.
    bool LoadMap() {
        return testsupport::ReadsOrFails([&] { gameMap.Load(Folder(map.Path()), Folder(work.Path())); });
    }

    testsupport::TempDir map;   // a copy of the demo map's folder
    testsupport::TempDir work;  // the player's work folder
    map::GameMap& gameMap = map::GameMap::Instance();
    int shown = 0;
};

TEST_F(DamagedMapFiles, ACountPastTheDataFailsBeforeItIsMade) {
    const std::string good = Bytes("map.dat");
    ASSERT_TRUE(LoadMap());
    map.Write("map.dat", testsupport::WordSet(good, 88, 0x10000000u).bytes);  // the terrain layers
    const std::size_t peak = testsupport::PeakResidentBytes();
    EXPECT_FALSE(LoadMap());
    EXPECT_LT(testsupport::PeakResidentBytes() - peak, std::size_t(64) << 20);
}

// One kind of damage a test, so that each stays within the time limit of the sanitizer builds.
class DamagedMapFile : public DamagedMapFiles,
                       public ::testing::WithParamInterface<std::vector<testsupport::DamagedCopy> (*)(
                           const std::string&)> {};

TEST_P(DamagedMapFile, LoadsOrFails) {
    const std::string good = Bytes("map.dat");
    testsupport::RunSweep(testsupport::Sample(GetParam()(good)), [&](const std::string& bytes) {
        map.Write("map.dat", bytes);
        LoadMap();
    });
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedMapFile,
    ::testing::Values([](const std::string& b) { return testsupport::Truncations(b, kDensePlaces); },
                      [](const std::string& b) { return testsupport::ChangedBytes(b, kDensePlaces); },
                      // Three values a word: a third of the places keeps the time of the others.
                      [](const std::string& b) { return testsupport::HugeWords(b, kDensePlaces / 3); }));

TEST_F(DamagedMapFiles, DamagedPatchRecordsAndHeightFilesGiveADefaultPatch) {
    ASSERT_TRUE(LoadMap());
    map::MapLeaf& leaf = gameMap.PatchTree.GetLeaf(0);
    for (const char* file : {"patches/patch0000.dat", "edit/heights/hm0000.dat"}) {
        if (!fs::exists(map / file)) {
            continue;  // a map without edit heights has nothing to damage there
        }
        SCOPED_TRACE(file);
        const std::string good = Bytes(file);
        testsupport::RunSweep(testsupport::BinarySweep(good, kDensePlaces), [&](const std::string& bytes) {
            map.Write(file, bytes);
            shown = 0;
            leaf.DeletePatch();
            gameMap.LoadPatch(leaf);
            EXPECT_LE(shown, 1);
            EXPECT_TRUE(leaf.Patch);
        });
        map.Write(file, good);
    }
}

TEST_F(DamagedMapFiles, DamagedCopiesOfTheSplineFileReadOrFail) {
    const std::string good = Bytes("splines.dat");
    testsupport::RunSweep(testsupport::BinarySweep(good), [&](const std::string& bytes) {
        map.Write("splines.dat", bytes);
        testsupport::ReadsOrFails([&] {
            poly::BinaryIArchiveFile file(L"splines.dat", Folder(map.Path()));
            file.archive >> boost::serialization::make_nvp("Splines", gameMap.Splines);
        });
    });
}

}  // namespace
