/*
 * Checks the life of a game map as a container: its state when new, what Clear empties, deletes
 * and keeps, and where its textures come from. The container tests build maps of their own, mostly
 * through BuildTestMap, and work on temporary folders. The last test uses the single instance, and
 * does so in a child process, because what it checks happens while a process exits.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "BaseComponents/poly/ContextHelpers.h"
#include "Engine/Renderer.h"
#include "Engine/TextureData.h"
#include "Engine/WarFogHelper.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "TempDir.h"
#include "TestGameMap.h"
#include "TestMapObject.h"

namespace {

namespace fs = std::filesystem;
using map::GameMap;
using testsupport::TempDir;
using testsupport::TestMapObject;

TEST(GameMapContainer, AFreshMapHasNoPathGridAndNothingElse) {
    GameMap gameMap;
    EXPECT_EQ(gameMap.Flags, GameMap::NoPathGrid);
    EXPECT_FALSE(gameMap.Prepared);
    EXPECT_FLOAT_EQ(gameMap.ReleaseDelay, 60.0f);
    EXPECT_EQ(gameMap.Clock.GetState(), common::Timer::Running);
    EXPECT_EQ(gameMap.NextViewId, 0);
    EXPECT_EQ(gameMap.LeafCursor, nullptr);
    EXPECT_GE(gameMap.Paths.SearchState.OpenCapacity(), 8192u);
    EXPECT_FALSE(gameMap.GetWarFogTexture());
}

TEST(GameMapContainer, ClearEmptiesTheMapButKeepsItsClockAndViewIds) {
    GameMap gameMap;
    testsupport::BuildTestMap(gameMap);
    const map::MapObjectPtr object(new TestMapObject(4, 4));
    gameMap.AddObject(object);
    gameMap.FlushAddedObjects();
    // Selecting needs the object in the map, hence the flush before it. The add and the removal
    // that follow are left unflushed, so that Clear meets queued work as well.
    gameMap.Select(object, 0);
    gameMap.AddObject(object);
    gameMap.RemoveObject(object);
    gameMap.PatchTypes.assign(64, 3);
    gameMap.Prepared = true;
    gameMap.NextViewId = 7;
    gameMap.ReleaseDelay = 5.0f;
    gameMap.TerrainLOD = 3;
    gameMap.Visibility.Viewers.push_back({4, 1, 5, 5, 2.0f, 2});
    // Asserted before the call so that the missing texture afterwards is the work of Clear.
    ASSERT_TRUE(gameMap.GetWarFogTexture());

    gameMap.Clear();

    EXPECT_EQ(gameMap.Flags & GameMap::Loaded, 0u);
    EXPECT_FALSE(gameMap.Prepared);
    EXPECT_EQ(gameMap.LeafCursor, nullptr);
    EXPECT_EQ(gameMap.ObjectTree.LeafCount(), 0);
    EXPECT_EQ(gameMap.PatchTree.LeafCount(), 0);
    EXPECT_EQ(gameMap.ObjectIndex.Size(), 0u);
    EXPECT_TRUE(gameMap.Selection.Empty());
    EXPECT_TRUE(gameMap.PendingAdds.empty());
    EXPECT_TRUE(gameMap.PendingRemovals.empty());
    EXPECT_TRUE(gameMap.PatchTypes.empty());
    EXPECT_TRUE(gameMap.Visibility.Viewers.empty());
    EXPECT_EQ(gameMap.Paths.MapSize, 0);
    EXPECT_FALSE(gameMap.GetWarFogTexture());
    // Clear touches no object flag: the object stays marked selected and removed.
    EXPECT_EQ(object->GetFlags() & (map::ObjectSelected | map::ObjectRemoved),
              map::ObjectSelected | map::ObjectRemoved);

    // These values were set to something other than their defaults above, so finding them
    // unchanged shows that Clear does not reset them.
    EXPECT_EQ(gameMap.NextViewId, 7);
    EXPECT_FLOAT_EQ(gameMap.ReleaseDelay, 5.0f);
    EXPECT_EQ(gameMap.TerrainLOD, 3);
    EXPECT_EQ(gameMap.Clock.GetState(), common::Timer::Running);
}

TEST(GameMapContainer, ClearDeletesOnlyTheWorkingCopiesOfTheWriteFolder) {
    TempDir dir;
    const fs::path work = dir / "work";
    const fs::path mission = dir / "mission";
    // Both folders get the same files, so a wrong choice of folder shows up as a missing file in
    // mission or a surviving one in work.
    for (const std::string folder : {"work/", "mission/"}) {
        dir.Write(folder + "edit/temp/patch0001.dat", "copy");
        dir.Write(folder + "edit/heights/hm0001.dat", "heights");
        dir.Write(folder + "patches/patch0001.dat", "patch");
    }
    dir.Write("work/edit/temp/sub/kept.dat", "in a sub-folder");
    const fs::path outside = dir.Write("outside.dat", "target");
    // Deleting has to remove the link itself and leave the file it points to, which lies outside
    // the write folder.
    fs::create_symlink(outside, work / "edit/temp/link.dat");

    GameMap gameMap;
    gameMap.MapContext = polytest::Folder(mission);
    // The patch context is the write folder; the map context is only read from, so its edit/temp
    // must survive.
    gameMap.PatchContext = polytest::Folder(work);
    gameMap.Clear();

    EXPECT_FALSE(fs::exists(work / "edit/temp/patch0001.dat"));
    EXPECT_FALSE(fs::is_symlink(work / "edit/temp/link.dat"));
    EXPECT_EQ(testsupport::ReadFileBytes(outside), "target");
    EXPECT_TRUE(fs::exists(work / "edit/temp/sub/kept.dat"));
    EXPECT_TRUE(fs::exists(work / "edit/heights/hm0001.dat"));
    EXPECT_TRUE(fs::exists(work / "patches/patch0001.dat"));
    EXPECT_TRUE(fs::exists(mission / "edit/temp/patch0001.dat"));
    // Clear also lets go of both contexts, which is why the second of the two calls at the end
    // runs without a write folder.
    EXPECT_FALSE(gameMap.MapContext);
    EXPECT_FALSE(gameMap.PatchContext);

    // A write folder without working copies, and none at all, clear as well.
    gameMap.PatchContext = polytest::Folder(dir / "empty");
    EXPECT_NO_THROW(gameMap.Clear());
    EXPECT_NO_THROW(gameMap.Clear());
}

TEST(GameMapContainer, TheMinimapComesFromTheMapFolderOrHasNoImage) {
    TempDir dir;
    GameMap gameMap;
    // Without a map context the call still returns a texture, never null, that carries the default
    // data.
    const render::TexturePtr none = gameMap.LoadMinimapTexture();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetData(), render::DefaultTextureData());

    gameMap.MapContext = polytest::Folder(dir.Path());
    EXPECT_EQ(gameMap.LoadMinimapTexture()->GetData(), render::DefaultTextureData());

    // The stub is enough because the checks look at which data object the texture holds and at its
    // name, not at any pixels.
    dir.Write("minimap.dds", "DDS ");
    const render::TexturePtr minimap = gameMap.LoadMinimapTexture();
    ASSERT_TRUE(minimap->GetData());
    EXPECT_NE(minimap->GetData(), render::DefaultTextureData());
    EXPECT_EQ(minimap->GetData()->GetName(), L"minimap.dds");
}

TEST(GameMapContainer, RenderResourcesAreTheFogTexture) {
    GameMap gameMap;
    gameMap.CreateRenderResources();
    EXPECT_FALSE(gameMap.GetWarFogTexture()) << "no texture before a map is loaded";

    testsupport::BuildTestMap(gameMap);
    const render::TexturePtr fog = gameMap.GetWarFogTexture();
    ASSERT_TRUE(fog);
    // The map hands out the texture of its visibility part, so both calls must give the same
    // object.
    EXPECT_EQ(fog, gameMap.Visibility.GetWarFogTexture());
    gameMap.ReleaseRenderResources();
    EXPECT_FALSE(gameMap.GetWarFogTexture());
}

// The single instance and the renderer's hook, seen from a child process's exit.
TEST(GameMapInstance, FillsTheWarFogHookAndStaysDeadAfterExit) {
    const testsupport::ChildResult child = testsupport::RunInChild([] {
        // Exit handlers run in reverse order of registration. Registered before the instance
        // exists, this one runs after the instance is gone and sees what its destruction left
        // behind.
        std::atexit([] {
            // Runs after the map's destruction, which was scheduled later.
            std::printf("hook %s\n", render::g_renderer->GetWarFogSource() ? "set" : "cleared");
            // Asked twice to show that the refusal is lasting and the first failed call does not
            // bring the map back.
            for (int i = 0; i < 2; ++i) {
                try {
                    GameMap::Instance();
                    std::printf("revived\n");
                } catch (const std::logic_error& e) {
                    std::printf("%s\n", e.what());
                }
            }
            std::fflush(stdout);
        });
        render::CreateRenderer(0);
        map::RegisterWarFogSource();
        render::WarFogSource* source = render::g_renderer->GetWarFogSource();
        // The hook has to be filled already while the texture is still missing, as no map is
        // loaded yet. The exit codes 2 and 3 tell which half failed.
        if (source == nullptr || source->GetWarFogTexture()) {
            return 2;
        }
        // The source's map size is compared with this value below, so it is set along with the
        // size of the test map.
        map::MapInfo::Instance().MapSize = 2048.0f;
        testsupport::BuildTestMap(GameMap::Instance(), {2048.0f});
        const render::TexturePtr fog = source->GetWarFogTexture();
        if (!fog || fog != GameMap::Instance().GetWarFogTexture() ||
            source->GetMapSize() != 2048.0f) {
            return 3;
        }
        return 0;
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_EQ(child.output,
              "hook cleared\nDead Reference Detected\nDead Reference Detected\n");
}

}  // namespace
