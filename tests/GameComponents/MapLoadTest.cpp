/*
 * Exercises a map's life on disk: loading it, reading its patches through three loaders, saving
 * changed patches and surviving missing, cut or damaged files. The fixture writes a four-leaf map
 * (leaves 0 to 2 relief, leaf 3 ocean) and loads it into the GameMap singleton, so a test begins
 * with leaves that hold no patch yet. LoadPatch turns a failure into one message box and a default
 * patch, while LoadPatchSimple and LoadPatchData throw and leave the leaf empty. GameMap and
 * MapInfo are shared by the whole process, so a test that alters MapInfo must put it back.
 */
#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/MapSerial/MapRecords.h"
#include "GameComponents/MapSerial/PatchArchive.h"
#include "GameComponents/map/Decal.h"
#include "GameComponents/map/OceanPatch.h"
#include "PatchFileSupport.h"
#include "Platform/win32/MessageBox.h"
#include "support/ShippedMedia.h"
#include "support/TempDir.h"

namespace {

using namespace patchfiles;
using namespace mapfiles;
using map::BasePatch;
using map::GameMap;
using map::MapLeaf;
using map::ReliefPatch;

namespace fs = std::filesystem;

// Loads a fresh map for each test. The map's folder and the work folder are separate temporary
// folders, so a test can tell what was read from one and written to the other.
class MapLoad : public PatchFileFixture {
protected:
    MapLoad() {
        testsupport::MountShippedFolders({L"Decals/"});
        // Headless mode and the observer are set before the map loads, so a box raised by the load
        // itself is recorded in shown and does not wait for a click.
        win32::SetMessageBoxHeadless(true);
        win32::SetMessageBoxObserver([this](const win32::MessageBoxRecord& r) { shown.push_back(r); });
        WriteMap(dir.Path());
        gameMap.Load(Folder(dir.Path()), Folder(work.Path()));
    }
    // The observer holds this fixture's address, so it is removed here, before the members that it
    // writes to are destroyed.
    ~MapLoad() override { win32::SetMessageBoxObserver(nullptr); }

    MapLeaf& Leaf(std::int32_t i) { return gameMap.PatchTree.GetLeaf(i); }
    // The leaf must already hold a patch. The cast to a reference throws std::bad_cast when that
    // patch is not a relief, so a wrong type fails the test at once.
    ReliefPatch& Relief(std::int32_t i) { return dynamic_cast<ReliefPatch&>(*Leaf(i).Patch); }
    // symlink_status does not follow links, so a link counts as present even when its target is
    // gone.
    bool Exists(const std::string& relative) const { return fs::exists(fs::symlink_status(work / relative)); }

    testsupport::TempDir dir;   // the map's folder
    testsupport::TempDir work;  // the player's work folder
    GameMap& gameMap = GameMap::Instance();
    // Boxes in the order they were raised. Tests that count boxes per round clear this first.
    std::vector<win32::MessageBoxRecord> shown;
};

TEST_F(MapLoad, TheMapLoadsAndItsPatchesAnswerHeights) {
    EXPECT_NE(gameMap.Flags & GameMap::Loaded, 0u);
    EXPECT_EQ(gameMap.PatchTree.LeafCount(), 4);
    // Nothing is made in the map's folder, nor in the work folder before a patch is saved there.
    EXPECT_FALSE(fs::exists(dir / "edit" / "temp"));
    EXPECT_FALSE(fs::exists(work / "edit"));
    EXPECT_FALSE(fs::exists(work / "patches"));
    for (std::int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Leaf(i).State, MapLeaf::LoadPatches);
        gameMap.LoadPatch(Leaf(i));
        ASSERT_TRUE(Leaf(i).Patch) << i;
        // Type 1 is the ocean patch of leaf 3, type 0 a relief patch.
        EXPECT_EQ(Leaf(i).Patch->GetPatchType(), i == 3 ? 1 : 0);
        // Off the road that crosses each patch's centre.
        const math::vec3 centre = Leaf(i).Box.Origin + math::vec3(4.0f, 0.0f, 4.0f);
        float height = 0.0f;
        ASSERT_TRUE(Leaf(i).Patch->GetGroundHeight(centre, height)) << i;
        // A relief patch answers with the slope that the map was written from. The ocean answers
        // with its floor, Depth below sea level, whatever the position.
        EXPECT_NEAR(height, i == 3 ? map::MapInfo::Instance().SeaLevel - map::OceanPatch::Depth : Slope(centre.x, centre.z), 0.01f);
        EXPECT_FALSE(Leaf(i).Patch->Modified);
    }
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(Relief(0).HasTrees());
    // Leaves 0 and 1 lie side by side along x; their patches are linked both ways.
    EXPECT_EQ(Relief(0).Neighbours[BasePatch::SideMaxX], Leaf(1).Patch.get());
    EXPECT_EQ(Relief(1).Neighbours[BasePatch::SideMinX], Leaf(0).Patch.get());
}

TEST_F(MapLoad, AMissingRecordIsReportedOnceAndReplacedByAnUnmodifiedDefaultPatch) {
    fs::remove(dir / "patches" / "patch0001.dat");
    gameMap.LoadPatch(Leaf(1));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, L"Error loading patch");
    // The low byte of a Win32 message box type holds the buttons and the icon; 16 is a lone OK
    // button with the error icon.
    EXPECT_EQ(shown[0].type & 0xFFu, 16u);
    ASSERT_TRUE(Leaf(1).Patch);
    EXPECT_FALSE(Leaf(1).Patch->Modified);
    float height = 0.0f;
    ASSERT_TRUE(Leaf(1).Patch->GetBaseHeight(Leaf(1).Box.Origin, height));
    // The default patch is flat at the default ground level, so the leaf's centre is enough to
    // tell it from the map's slope.
    EXPECT_NEAR(height, map::MapInfo::Instance().DefGroundLevel, 0.01f);
    EXPECT_EQ(gameMap.PatchTypes[1], 0);

    // A missing height file goes the same way.
    fs::remove(dir / "edit" / "heights" / "hm0002.dat");
    gameMap.LoadPatch(Leaf(2));
    // The box from leaf 1 is still in the list, so a single new report makes two.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].text.find(L"Missing heights (" + dir.Path().wstring()), std::wstring::npos) << shown[1].text;
    EXPECT_NE(shown[1].text.find(L"hm0002.dat ("), std::wstring::npos) << shown[1].text;
}

// Takes 0 and 2, which no loader accepts as a LoadFrom value, through all three loaders. LoadPatch
// must report and substitute, the other two must throw and leave the leaf without a patch.
TEST_F(MapLoad, InvalidLoadFromValuesFailInEachLoader) {
    for (const std::uint8_t loadFrom : {std::uint8_t(0), std::uint8_t(2)}) {
        shown.clear();
        MapLeaf& leaf = Leaf(1);
        leaf.LoadFrom = loadFrom;
        leaf.State = loadFrom;
        gameMap.LoadPatch(leaf);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].text.find(L"Invalid patch LoadFrom value for patch 1"), std::wstring::npos) << shown[0].text;
        EXPECT_TRUE(leaf.Patch);
        // The default patch has to go before the next loader runs, or the later checks for an
        // empty leaf would see this one.
        leaf.DeletePatch();

        leaf.State = MapLeaf::LoadPatches;  // at rest, whatever LoadFrom says
        try {
            gameMap.LoadPatchData(leaf);
            // Reached only if the call returns without throwing.
            ADD_FAILURE();
        } catch (const common::failure& e) {
            EXPECT_NE(e.GetMessage().find(L"Invalid patch LoadFrom value for patch 1"), std::wstring::npos);
        }
        EXPECT_FALSE(leaf.Patch);
        // This flag belongs to the namespace and not to a leaf, so it has to be true again even
        // when the load ends in an exception; otherwise the value would leak into later loads.
        EXPECT_TRUE(map::FullPatchLoad);
        try {
            gameMap.LoadPatchSimple(leaf);
            ADD_FAILURE();
        } catch (const common::failure& e) {
            const std::wstring message = e.GetMessage();
            // LoadPatchSimple wraps the cause in a message of its own that names the patch, so
            // both parts are looked for separately.
            EXPECT_NE(message.find(L"Error Loading Patch 1 ("), std::wstring::npos) << message;
            EXPECT_NE(message.find(L"Invalid patch LoadFrom value)"), std::wstring::npos) << message;
            // What the player reads says what failed, not where in the code.
            EXPECT_EQ(message.find(L".cpp("), std::wstring::npos) << message;
        }
        EXPECT_FALSE(leaf.Patch);
    }
}

TEST_F(MapLoad, PatchTypesNoWriterMakesFailLikeAMissingRecord) {
    // 2 and 7 are neither the relief type 0 nor the ocean type 1. Leaf 0 goes through the
    // reporting loader and ends with a relief patch, leaf 1 through the two throwing ones and ends
    // with none.
    gameMap.PatchTypes[0] = 2;
    gameMap.PatchTypes[1] = 7;
    gameMap.LoadPatch(Leaf(0));
    EXPECT_EQ(shown.size(), 1u);
    ASSERT_TRUE(Leaf(0).Patch);
    EXPECT_EQ(Leaf(0).Patch->GetPatchType(), 0);
    EXPECT_THROW(gameMap.LoadPatchSimple(Leaf(1)), common::failure);
    EXPECT_THROW(gameMap.LoadPatchData(Leaf(1)), common::failure);
    EXPECT_FALSE(Leaf(1).Patch);
}

TEST_F(MapLoad, DataOnlyLoadsReadTheMeshesOfPatchesAtRest) {
    // A leaf that is in use or released is not at rest, so LoadPatchData returns false and leaves
    // it without a patch.
    for (const std::uint8_t state : {MapLeaf::InUse, MapLeaf::Released}) {
        Leaf(0).State = state;
        EXPECT_FALSE(gameMap.LoadPatchData(Leaf(0)));
        EXPECT_FALSE(Leaf(0).Patch);
    }
    Leaf(0).State = MapLeaf::LoadPatches;
    // A time other than zero lets the check on TemporaryTime tell a real stamp from a field left
    // at zero.
    gameMap.Clock.SetTime(12.5f);
    ASSERT_TRUE(gameMap.LoadPatchData(Leaf(0)));
    EXPECT_TRUE(map::FullPatchLoad);
    EXPECT_TRUE(Leaf(0).Temporary);
    EXPECT_EQ(Leaf(0).TemporaryTime, gameMap.Now());
    EXPECT_EQ(Leaf(0).State, MapLeaf::LoadPatches);
    ReliefPatch& data = Relief(0);
    // Only the mesh is filled. Heights, precomputed heights, layer map and trees stay empty, so
    // such a patch cannot stand in for a full one.
    EXPECT_GT(data.Relief.Vertices.GetCount(), 0);
    EXPECT_EQ(data.Heights.Data.GetSize(), 0);
    EXPECT_EQ(data.PrecomputedHeights.GetSize(), 0);
    EXPECT_FALSE(data.TerrainMap.GetLayerMap());
    EXPECT_FALSE(data.HasTrees());
    EXPECT_FALSE(gameMap.LoadPatchData(Leaf(0)));  // already loaded for data

    // The ocean needs no file; a full load takes over a data-only leaf.
    ASSERT_TRUE(gameMap.LoadPatchData(Leaf(3)));
    EXPECT_EQ(Leaf(3).Patch->GetPatchType(), 1);
    // Leaf 0 is queued twice on purpose: the full load must take out both entries and leave only
    // leaf 3. An entry left behind would still list a fully loaded leaf as temporary.
    gameMap.TemporaryPatches.PushBack(&Leaf(0));
    gameMap.TemporaryPatches.PushBack(&Leaf(3));
    gameMap.TemporaryPatches.PushBack(&Leaf(0));
    gameMap.LoadPatch(Leaf(0));
    EXPECT_FALSE(Leaf(0).Temporary);
    ASSERT_EQ(gameMap.TemporaryPatches.Size(), 1u);
    EXPECT_EQ(gameMap.TemporaryPatches[0], &Leaf(3));
    EXPECT_GT(Relief(0).Heights.Data.GetSize(), 0);
    EXPECT_GT(Relief(0).PrecomputedHeights.GetSize(), 0);
    // A data-only neighbour is not linked.
    EXPECT_EQ(Relief(0).Neighbours[BasePatch::SideMinZ], nullptr);

    // Dropping removes the patch and its queue entry together, so the queue never points at a leaf
    // whose data is gone.
    gameMap.DropDataOnlyPatch(Leaf(3));
    EXPECT_FALSE(Leaf(3).Patch);
    EXPECT_TRUE(gameMap.TemporaryPatches.Empty());
}

TEST_F(MapLoad, CuttingADecalLoadsTheLeavesAtRestForTheCutAlone) {
    // Over the corner of leaves 0 and 1 (along x); leaf 1 is in view with its patch.
    gameMap.LoadPatch(Leaf(1));
    Leaf(1).State = MapLeaf::InUse;
    const math::vec3 corner(0.0f, 0.0f, Leaf(0).Box.Origin.z);
    map::Decal* decal = gameMap.Decals.CreateDecal(L"crater.dcd", corner, 4.0f, 0.0f);
    // This local hides the fixture's list of boxes; here it is the patch of leaf 1, kept to prove
    // that the cut used it and did not load another.
    BasePatch* shown = Leaf(1).Patch.get();
    gameMap.CutDecal(*decal);
    EXPECT_GT(decal->GetVertexCount(), 0);
    ASSERT_TRUE(Leaf(0).Patch);
    EXPECT_TRUE(Leaf(0).Temporary);
    EXPECT_EQ(Relief(0).Heights.Data.GetSize(), 0);  // read without its heights
    EXPECT_EQ(Leaf(1).Patch.get(), shown);
    ASSERT_EQ(gameMap.TemporaryPatches.Size(), 1u);
    // The cut queues leaf 0 by itself, and leaf 1 stays out of the queue because it was already
    // fully loaded.
    EXPECT_EQ(gameMap.TemporaryPatches[0], &Leaf(0));
    EXPECT_FALSE(Leaf(2).Patch);
}

TEST_F(MapLoad, TheGameLoaderReadsStoredMeshesWithoutHeightsOrTessellation) {
    // With the height file gone, the load can only succeed if this loader does not need it.
    fs::remove(dir / "edit" / "heights" / "hm0000.dat");
    gameMap.LoadPatchSimple(Leaf(0));
    ReliefPatch& patch = Relief(0);
    EXPECT_EQ(patch.Heights.Data.GetSize(), 0);
    EXPECT_FALSE(patch.HasTrees());
    const math::vec3 centre = Leaf(0).Box.Origin + math::vec3(4.0f, 0.0f, 4.0f);
    float height = 0.0f;
    // The answer comes from the heights stored in the patch record, since Heights.Data is empty
    // here.
    ASSERT_TRUE(patch.GetPrecomputedHeight(centre, height));
    EXPECT_NEAR(height, Slope(centre.x, centre.z), 0.01f);
    gameMap.LoadPatchSimple(Leaf(3));
    EXPECT_EQ(Leaf(3).Patch->GetPatchType(), 1);
}

TEST_F(MapLoad, ChangedPatchesAreSavedToTheWorkFolderAndReadBackFromIt) {
    gameMap.LoadPatch(Leaf(0));
    ReliefPatch& patch = Relief(0);
    // A marker value that the written map does not hold at this index by design of the check:
    // finding it after the reload shows that the saved file was read.
    patch.Heights.Data[20] = 777;
    patch.Modified = true;
    ASSERT_TRUE(gameMap.SavePatch(Leaf(0), 3));
    // After a save, LoadFrom and State both take the value passed in, and that is what sends the
    // next LoadPatch to the work folder.
    EXPECT_EQ(Leaf(0).LoadFrom, 3);
    EXPECT_EQ(Leaf(0).State, 3);
    EXPECT_TRUE(Exists("edit/temp/patch0000.dat"));
    EXPECT_TRUE(Exists("edit/temp/hm0000.dat"));
    // Without this the 777 could still be the one in memory.
    Leaf(0).DeletePatch();
    gameMap.LoadPatch(Leaf(0));
    // A patch read back from the work folder still counts as modified, unlike one read from the
    // map's own folder.
    EXPECT_TRUE(Leaf(0).Patch->Modified);
    EXPECT_EQ(Relief(0).Heights.Data[20], 777);

    // The ocean writes nothing and takes a stale record away.
    gameMap.LoadPatch(Leaf(3));
    work.Write("edit/temp/patch0003.dat", "stale");
    ASSERT_TRUE(gameMap.SavePatch(Leaf(3), 3));
    EXPECT_FALSE(Exists("edit/temp/patch0003.dat"));
    EXPECT_FALSE(Exists("edit/temp/hm0003.dat"));
    // The leaf moves to 3 although no file was written, because an ocean patch can be made without
    // one.
    EXPECT_EQ(Leaf(3).LoadFrom, 3);

    // A second map load clears the work folder.
    WriteMap(dir / "second");
    fs::create_directories(work / "second");
    // The new load gets a work folder of its own, yet it is the previous one, work/edit/temp, that
    // must end up empty.
    gameMap.Load(Folder(dir / "second"), Folder(work / "second"));
    EXPECT_TRUE(fs::is_empty(work / "edit" / "temp"));
}

TEST_F(MapLoad, AFailedSaveChangesNothingOnTheLeaf) {
    gameMap.LoadPatch(Leaf(0));
    fs::remove_all(work / "edit" / "temp");
    // A plain file now has the folder's name, so nothing can be created beneath it and both saves
    // must fail.
    work.Write("edit/temp", "a file where the folder was");
    EXPECT_FALSE(gameMap.SavePatch(Leaf(0), 3));
    EXPECT_FALSE(gameMap.SavePatch(Leaf(0), 3));
    // LoadFrom still names the map's folder, so a later load would find the original record and
    // not look for a file that was never saved.
    EXPECT_EQ(Leaf(0).LoadFrom, MapLeaf::LoadPatches);
    EXPECT_TRUE(Leaf(0).Patch);
    EXPECT_TRUE(Leaf(0).SaveFailureLogged);
}

// A link in the work folder that leads out of it is refused, never written through; clearing
// the map removes the link alone.
TEST_F(MapLoad, LinksInTheWorkFolderAreNeverFollowed) {
    dir.Write("outside.dat", "keep");
    fs::create_directories(work / "edit" / "temp");
    fs::create_symlink(dir / "outside.dat", work / "edit" / "temp" / "patch0000.dat");
    // No leaf has the number 7, so this link shows that clearing goes by the folder's contents and
    // not by the leaves of the map.
    fs::create_symlink(dir / "outside.dat", work / "edit" / "temp" / "hm0007.dat");
    gameMap.LoadPatch(Leaf(0));
    Relief(0).Modified = true;
    EXPECT_FALSE(gameMap.SavePatch(Leaf(0), 3));
    EXPECT_EQ(Leaf(0).LoadFrom, MapLeaf::LoadPatches);
    EXPECT_TRUE(fs::is_symlink(work / "edit" / "temp" / "patch0000.dat"));
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "outside.dat"), "keep");
    gameMap.Clear();
    EXPECT_TRUE(fs::is_empty(work / "edit" / "temp"));
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "outside.dat"), "keep");
}

TEST_F(MapLoad, MapsWithoutPatchTypesLearnThemFromTheRecords) {
    WriteMap(dir / "old", true);
    gameMap.Load(Folder(dir / "old"), Folder(work.Path()));
    // Here 3 marks a type that is not known yet. LoadPatchSimple refuses it, while LoadPatch takes
    // the type from the record and stores it, so loading leaves 3 and 0 turns the list into 0, 3,
    // 3, 1.
    EXPECT_EQ(gameMap.PatchTypes, (std::vector<std::uint8_t>{3, 3, 3, 3}));
    EXPECT_THROW(gameMap.LoadPatchSimple(Leaf(0)), common::failure);
    gameMap.LoadPatch(Leaf(3));
    gameMap.LoadPatch(Leaf(0));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(gameMap.PatchTypes, (std::vector<std::uint8_t>{0, 3, 3, 1}));
}

TEST_F(MapLoad, ABrokenMapFileFailsTheLoad) {
    testsupport::TempDir broken;
    broken.Write("map.dat", "not an archive");
    EXPECT_THROW(gameMap.Load(Folder(broken.Path()), Folder(work.Path())), common::exception);
    // The fixture had loaded a good map, so the failed load must also take the Loaded flag away.
    EXPECT_EQ(gameMap.Flags & GameMap::Loaded, 0u);
    EXPECT_THROW(gameMap.Load(Folder(dir / "missing"), Folder(work.Path())), common::exception);
    // The map folder is good here; the empty context given as work folder is enough to fail the
    // load.
    EXPECT_THROW(gameMap.Load(Folder(dir.Path()), poly::PolyContext()), common::failure);
}

// Every cut of the map file fails the load, and every cut of a patch record or height file
// gives the leaf a default patch, each through the game's own failures.
TEST_F(MapLoad, CutAndDamagedFilesFailAsTheGamesOwnFailures) {
    const std::string map = testsupport::ReadFileBytes(dir / "map.dat");
    testsupport::TempDir cut;
    // The step keeps the number of cuts at 97 or fewer for any file size. A file of 970 bytes
    // gives a step of 11 and 89 cuts, from the empty file up to 968 bytes. The full length is
    // never tried.
    for (std::size_t n = 0; n < map.size(); n += 1 + map.size() / 97) {
        cut.Write("map.dat", map.substr(0, n));
        EXPECT_THROW(gameMap.Load(Folder(cut.Path()), Folder(work.Path())), common::exception) << n;
        EXPECT_EQ(gameMap.Flags & GameMap::Loaded, 0u);
    }
    // The last cut left no map loaded, so the good one is loaded again before its leaves are used.
    gameMap.Load(Folder(dir.Path()), Folder(work.Path()));
    for (const char* file : {"patches/patch0000.dat", "edit/heights/hm0000.dat"}) {
        const std::string bytes = testsupport::ReadFileBytes(dir / file);
        for (std::size_t n = 0; n < bytes.size(); n += 1 + bytes.size() / 41) {
            dir.Write(file, bytes.substr(0, n));
            shown.clear();
            Leaf(0).DeletePatch();
            gameMap.LoadPatch(Leaf(0));
            EXPECT_EQ(shown.size(), 1u) << file << " " << n;
            ASSERT_TRUE(Leaf(0).Patch);
        }
        // Damaged bytes load or fail, once, but never take more than the file gives.
        for (std::size_t n = 0; n < bytes.size(); n += 1 + bytes.size() / 211) {
            // Each round starts from the intact bytes, so exactly one byte is damaged at a time.
            std::string damaged = bytes;
            damaged[n] = static_cast<char>(0xFF);
            dir.Write(file, damaged);
            shown.clear();
            Leaf(0).DeletePatch();
            gameMap.LoadPatch(Leaf(0));
            // One box or none: the byte may already be 0xFF, or the changed value may still be
            // readable.
            EXPECT_LE(shown.size(), 1u) << file << " " << n;
            ASSERT_TRUE(Leaf(0).Patch);
        }
        // The intact file goes back before the next one is tried. Otherwise the height file rounds
        // would fail because of the patch record.
        dir.Write(file, bytes);
    }
}

TEST_F(MapLoad, NewPatchesFollowTheInitialPatchType) {
    std::unique_ptr<BasePatch> relief = gameMap.CreatePatch(Leaf(2));
    ASSERT_EQ(relief->GetPatchType(), 0);
    EXPECT_EQ(static_cast<ReliefPatch&>(*relief).Heights.Data[0],
              map::MapInfo::Instance().HeightToCode(map::MapInfo::Instance().DefGroundLevel));
    // The box is kept as a centre and half extents, so subtracting Size gives the patch's low
    // corner.
    EXPECT_EQ(static_cast<ReliefPatch&>(*relief).Origin.x, Leaf(2).Box.Origin.x - Leaf(2).Box.Size.x);
    map::MapInfo::Instance().InitialPatchType = 1;
    EXPECT_EQ(gameMap.CreatePatch(Leaf(2))->GetPatchType(), 1);
    // MapInfo outlives the test, so the relief type is restored for those that follow. The check
    // above is an EXPECT, which lets the test reach this line even when it fails.
    map::MapInfo::Instance().InitialPatchType = 0;
}

// The demo map the map builder writes into the demo mission's folder.
TEST_F(MapLoad, TheDemoMapLoadsAndEveryPatchAnswersHeights) {
    gameMap.Load(Folder(fs::path(VHT_SOURCE_DIR) / "Media" / "Missions" / "Campaign" / "Demo"), Folder(work.Path()));
    const map::MapInfo& info = map::MapInfo::Instance();
    EXPECT_EQ(info.MapSize, 1024.0f);
    EXPECT_EQ(info.PatchSize, 256.0f);
    // 1024 / 256 gives 4 patches along each side, so 16 leaves.
    ASSERT_EQ(gameMap.PatchTree.LeafCount(), 16);
    EXPECT_EQ(gameMap.Flags & GameMap::NoPathGrid, 0u);
    EXPECT_EQ(gameMap.Layers.Layers.size(), 2u);
    int ocean = 0;
    for (std::int32_t i = 0; i < 16; ++i) {
        gameMap.LoadPatchSimple(Leaf(i));
        ocean += Leaf(i).Patch->GetPatchType() == 1;
        // Two probes per patch: its centre, and a point nine tenths of the way to its low corner,
        // still inside the box.
        for (const math::vec3& at : {Leaf(i).Box.Origin, Leaf(i).Box.Origin - Leaf(i).Box.Size * 0.9f}) {
            float height = 0.0f;
            EXPECT_TRUE(Leaf(i).Patch->GetPrecomputedHeight(at, height)) << i;
            // The lower bound is widened by Depth because ocean patches answer with their floor
            // and not with sea level.
            EXPECT_GE(height, info.MinHeight - map::OceanPatch::Depth);
            EXPECT_LE(height, info.MaxHeight);
        }
        EXPECT_TRUE(gameMap.Paths.GetCell(Leaf(i).Box.Origin)) << i;
    }
    EXPECT_EQ(ocean, 4);
    EXPECT_TRUE(shown.empty());
    poly::BinaryIArchiveFile splines(L"splines.dat", Folder(fs::path(VHT_SOURCE_DIR) / "Media" / "Missions" / "Campaign" / "Demo"));
    splines.archive >> boost::serialization::make_nvp("Splines", gameMap.Splines);
    ASSERT_EQ(gameMap.Splines.GameSplines.size(), 1u);
    EXPECT_EQ(gameMap.Splines.GameSplines.begin()->Points.size(), 5u);
}

}  // namespace
