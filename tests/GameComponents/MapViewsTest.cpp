#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapCamera.h"
#include "GameComponents/map/ViewCache.h"
#include "PatchFileSupport.h"
#include "support/TempDir.h"
#include "support/TestMapObject.h"

namespace {

using namespace patchfiles;
using map::GameMap;
using map::MapCamera;
using map::MapLeaf;
using map::ViewCache;
using math::vec3;
using testsupport::TestMapObject;
using testsupport::TestMapObjectPtr;

namespace fs = std::filesystem;

// The written map of 2 x 2 patches on a fixed clock, with cameras that look straight down
// through a narrow cone at one patch's centre, or at nothing.
class MapViews : public WrittenMapFixture {
protected:
    MapViews() {
        map::SetNullObject(nullObject);
        gameMap.Clock.SetFixedMode(true);
    }
    ~MapViews() override {
        gameMap.Clear();
        map::SetNullObject(nullptr);
    }

    static void Aim(MapCamera& camera, const vec3& at) {
        // Above every leaf box's top, so that the cone alone decides what is seen.
        camera.SetPerspective(0.02f, 1.0f, 1000.0f);
        camera.JumpTo(at + vec3(0.0f, 300.0f, 0.0f), vec3(0.0f, -1.0f, 0.0f), vec3(0.0f, 0.0f, 1.0f));
    }
    void AimAtLeaf(MapCamera& camera, std::int32_t i) { Aim(camera, Leaf(i).Box.Origin); }
    static void AimAway(MapCamera& camera) { Aim(camera, vec3(1000.0f, 0.0f, 1000.0f)); }
    ViewCache& Register(MapCamera& camera) { return gameMap.GetView(gameMap.RegisterView(&camera)); }
    void Wait(float seconds) { gameMap.Clock.StepFixed(seconds); }
    TestMapObjectPtr Enter(std::int32_t id, std::int32_t kind, const vec3& at, std::uint32_t flags = 0) {
        TestMapObjectPtr object(new TestMapObject(id, kind));
        object->Flags |= flags;
        object->MoveTo(at);
        gameMap.AddObject(object);
        gameMap.FlushAddedObjects();
        return object;
    }

    TestMapObjectPtr nullObject{new TestMapObject(0, 7)};
};

// ---- Views --------------------------------------------------------------------------------

TEST_F(MapViews, TheFirstPreparationRecomputesAndAStillCameraChangesNothing) {
    const TestMapObjectPtr house = Enter(1, 3, Leaf(0).Box.Origin);
    const TestMapObjectPtr soldier = Enter(2, 0, Leaf(1).Box.Origin, map::ObjectUnit);
    const TestMapObjectPtr plane = Enter(3, 0, vec3(900.0f, 50.0f, 900.0f), map::ObjectUnit | map::ObjectAerial);
    MapCamera camera;
    AimAtLeaf(camera, 0);
    ViewCache& view = Register(camera);
    EXPECT_EQ(&gameMap.GetView(camera.Id), &view);

    gameMap.Flags &= ~(GameMap::StaticObjectsChanged | GameMap::UnitsChanged);
    EXPECT_TRUE(gameMap.PrepareView(view));  // registration marked the camera changed
    ASSERT_EQ(view.VisiblePatches.Size(), 1u);
    EXPECT_EQ(view.VisiblePatches[0], &Leaf(0));
    EXPECT_EQ(Leaf(0).ViewCount, 1);
    EXPECT_EQ(Leaf(0).State, MapLeaf::InUse);
    EXPECT_TRUE(Leaf(0).Patch);
    EXPECT_FALSE(Leaf(1).Patch);
    EXPECT_EQ(gameMap.ReleasingPatches.Size(), 1u);
    // The one sector came into view: both sets were rebuilt and the flags cleared.
    EXPECT_EQ(view.ChangedSectors.Size(), 1u);
    EXPECT_EQ(gameMap.Flags & (GameMap::StaticObjectsChanged | GameMap::UnitsChanged | GameMap::RenderCacheDirty), 0u);
    EXPECT_EQ(view.StaticObjects.Size(), 1u);
    EXPECT_EQ(house->Viewers, 1);
    EXPECT_EQ(house->Calls.back(), "RenderInto");
    // Units of the sector, and the aerial ones wherever they are.
    EXPECT_EQ(view.Units.Size(), 2u);
    EXPECT_EQ(soldier->Viewers, 1);
    EXPECT_EQ(plane->Viewers, 1);
    EXPECT_LE(view.LowestY, view.HighestY);
    // The render cache was refilled from the patch that came into view.
    EXPECT_TRUE(dynamic_cast<map::ReliefPatch&>(*Leaf(0).Patch).CacheChunk);

    EXPECT_FALSE(gameMap.PrepareView(view));
    EXPECT_EQ(Leaf(0).ViewCount, 1);
    EXPECT_EQ(house->Viewers, 1);
    EXPECT_EQ(gameMap.ReleasingPatches.Size(), 1u);

    // A unit entering the map is in the unit set at the next preparation, camera still.
    const TestMapObjectPtr tank = Enter(4, 1, Leaf(2).Box.Origin, map::ObjectUnit);
    EXPECT_FALSE(gameMap.PrepareView(view));
    EXPECT_TRUE(view.Units.Contains(tank.get()));
    EXPECT_EQ(tank->Viewers, 1);
    EXPECT_EQ(house->Viewers, 1);

    view.Render();
    EXPECT_EQ(house->Calls.back(), "Render");
    view.RenderDebug();
    view.RenderModelDebug();
    EXPECT_EQ(soldier->Calls.back(), "RenderDebugModel");
    view.UpdateAnimations();
    EXPECT_EQ(tank->Calls.back(), "UpdateAnimationNow");

    gameMap.ClearViews();
    EXPECT_TRUE(gameMap.Views.empty());
    EXPECT_EQ(Leaf(0).ViewCount, 0);
    EXPECT_EQ(house->Viewers, 1);  // released without telling the objects
}

TEST_F(MapViews, APatchSeenByTwoViewsCountsBoth) {
    MapCamera first;
    MapCamera second;
    AimAtLeaf(first, 3);
    AimAtLeaf(second, 3);
    ViewCache& a = Register(first);
    ViewCache& b = Register(second);
    EXPECT_EQ(second.Id, first.Id + 1);
    gameMap.PrepareView(a);
    gameMap.PrepareView(b);
    EXPECT_EQ(Leaf(3).ViewCount, 2);
    EXPECT_EQ(gameMap.ReleasingPatches.Size(), 1u);  // loaded once
    EXPECT_EQ(Leaf(3).Patch->GetPatchType(), 1);
    AimAway(second);
    EXPECT_TRUE(gameMap.PrepareView(b));
    EXPECT_EQ(Leaf(3).ViewCount, 1);
    EXPECT_TRUE(b.VisiblePatches.Empty());
}

TEST_F(MapViews, ViewIdsComeFromTheCameraAndTheCounter) {
    MapCamera camera;
    const std::int32_t id = gameMap.RegisterView(&camera);
    camera.Changed = false;
    EXPECT_EQ(gameMap.RegisterView(&camera), id);
    EXPECT_TRUE(camera.Changed);
    EXPECT_EQ(gameMap.NextViewId, id + 2);
    EXPECT_EQ(gameMap.Views.size(), 1u);
    try {
        gameMap.GetView(id + 5);
        FAIL();
    } catch (const common::failure& e) {
        EXPECT_NE(e.GetMessage().find(L"Cache[" + std::to_wstring(id + 5) + L"] not found"), std::wstring::npos);
    }
    // Clearing the map keeps the counter: a camera registered after it gets a higher id.
    gameMap.Clear();
    MapCamera later;
    EXPECT_EQ(gameMap.RegisterView(&later), id + 2);
}

// A patch that cannot be loaded fails the preparation with the leaf counted in the view, so
// that the next preparation takes the count back off.
TEST_F(MapViews, AFailedLoadLeavesTheCountsBalanced) {
    gameMap.PatchTypes[0] = 3;
    MapCamera camera;
    AimAtLeaf(camera, 0);
    ViewCache& view = Register(camera);
    EXPECT_THROW(gameMap.PrepareView(view), common::failure);
    EXPECT_EQ(Leaf(0).ViewCount, 1);
    EXPECT_EQ(view.VisiblePatches.Size(), 1u);
    EXPECT_EQ(Leaf(0).State, MapLeaf::LoadPatches);
    AimAway(camera);
    EXPECT_TRUE(gameMap.PrepareView(view));
    EXPECT_EQ(Leaf(0).ViewCount, 0);
}

TEST_F(MapViews, TheCameraTargetLiesOnTheTerrainInMemory) {
    MapCamera camera;
    AimAtLeaf(camera, 1);
    ViewCache& view = Register(camera);
    gameMap.UpdateCameraTarget(view);  // nothing in memory: the default ground plane
    EXPECT_FLOAT_EQ(view.Target.y, map::MapInfo::Instance().DefGroundLevel);
    gameMap.PrepareView(view);
    gameMap.UpdateCameraTarget(view);
    EXPECT_NEAR(view.Target.x, Leaf(1).Box.Origin.x, 1e-3f);
    EXPECT_NEAR(view.Target.y, 40.0f, 1e-3f);  // the road over the patch's centre
}

// ---- Streaming ----------------------------------------------------------------------------

TEST_F(MapViews, APatchOutOfViewIsReleasedAfterTheDelayAndReusedBefore) {
    MapCamera camera;
    AimAtLeaf(camera, 0);
    ViewCache& view = Register(camera);
    gameMap.PrepareView(view);
    const map::BasePatch* patch = Leaf(0).Patch.get();
    gameMap.ReleasingPatches.PushBack(&Leaf(0));  // listed twice
    AimAway(camera);
    gameMap.PrepareView(view);
    gameMap.Update();
    EXPECT_EQ(Leaf(0).State, MapLeaf::Released);

    Wait(59.0f);
    gameMap.Update();
    EXPECT_EQ(Leaf(0).State, MapLeaf::Released);
    AimAtLeaf(camera, 0);
    EXPECT_TRUE(gameMap.PrepareView(view));
    EXPECT_EQ(Leaf(0).State, MapLeaf::InUse);
    EXPECT_EQ(Leaf(0).Patch.get(), patch);  // not loaded again
    EXPECT_EQ(gameMap.ReleasingPatches.Size(), 2u);

    AimAway(camera);
    gameMap.PrepareView(view);
    gameMap.Update();
    Wait(59.5f);
    gameMap.Update();
    EXPECT_TRUE(Leaf(0).Patch);
    Wait(0.5f);
    gameMap.Update();
    EXPECT_EQ(Leaf(0).State, MapLeaf::LoadPatches);
    EXPECT_FALSE(Leaf(0).Patch);
    EXPECT_TRUE(gameMap.ReleasingPatches.Empty());
}

TEST_F(MapViews, TheEditorSavesAChangedPatchBeforeReleasingIt) {
    MapCamera camera;
    AimAtLeaf(camera, 0);
    ViewCache& view = Register(camera);
    gameMap.PrepareViewEditor(view);
    ASSERT_TRUE(Leaf(0).Patch);
    const vec3 point = Leaf(0).Box.Origin + vec3(3.0f, 0.0f, 3.0f);
    float height = 0.0f;
    gameMap.GetGroundHeight(point, height);  // the store takes the patch's grid
    auto& relief = dynamic_cast<map::ReliefPatch&>(*Leaf(0).Patch);
    std::fill(relief.PrecomputedHeights.begin(), relief.PrecomputedHeights.end(), 99.0f);
    relief.Modified = true;
    AimAway(camera);
    gameMap.PrepareViewEditor(view);
    gameMap.UpdateEditor();
    ASSERT_EQ(Leaf(0).State, MapLeaf::Released);

    // The work folder cannot be written: the patch stays, and the save is tried each update.
    fs::remove_all(work / "edit" / "temp");
    work.Write("edit/temp", "a file where the folder was");
    Wait(60.0f);
    gameMap.UpdateEditor();
    gameMap.UpdateEditor();
    EXPECT_EQ(Leaf(0).State, MapLeaf::Released);
    EXPECT_TRUE(Leaf(0).Patch);
    EXPECT_EQ(gameMap.ReleasingPatches.Size(), 1u);

    fs::remove(work / "edit" / "temp");
    fs::create_directories(work / "edit" / "temp");
    gameMap.UpdateEditor();
    EXPECT_FALSE(Leaf(0).Patch);
    EXPECT_EQ(Leaf(0).LoadFrom, MapLeaf::LoadWorking);
    EXPECT_EQ(Leaf(0).State, MapLeaf::LoadWorking);
    EXPECT_TRUE(fs::exists(work / "edit" / "temp" / "patch0000.dat"));
    EXPECT_TRUE(gameMap.ReleasingPatches.Empty());
    // The ground now comes from the saved record.
    EXPECT_TRUE(gameMap.GetGroundHeight(point, height));
    EXPECT_EQ(height, 99.0f);

    // An unchanged patch is released without a save.
    AimAtLeaf(camera, 1);
    gameMap.PrepareViewEditor(view);
    AimAway(camera);
    gameMap.PrepareViewEditor(view);
    gameMap.UpdateEditor();
    Wait(60.0f);
    EXPECT_TRUE(gameMap.ReleaseCheckEditor(Leaf(1)));
    EXPECT_EQ(Leaf(1).LoadFrom, MapLeaf::LoadPatches);
    EXPECT_FALSE(fs::exists(work / "edit" / "temp" / "patch0001.dat"));
}

TEST_F(MapViews, TemporaryPatchesGoAfterTenSecondsUnlessAViewTookThem) {
    ASSERT_TRUE(gameMap.LoadPatchData(Leaf(1)));
    ASSERT_TRUE(gameMap.LoadPatchData(Leaf(2)));
    gameMap.TemporaryPatches.PushBack(&Leaf(1));
    gameMap.TemporaryPatches.PushBack(&Leaf(2));
    gameMap.TemporaryPatches.PushBack(&Leaf(2));  // listed twice
    Wait(5.0f);
    MapCamera camera;
    AimAtLeaf(camera, 1);
    gameMap.PrepareView(Register(camera));
    EXPECT_FALSE(Leaf(1).Temporary);
    EXPECT_EQ(Leaf(1).State, MapLeaf::InUse);

    Wait(4.5f);
    gameMap.Update();
    EXPECT_TRUE(Leaf(2).Patch);
    Wait(0.5f);
    gameMap.Update();
    EXPECT_FALSE(Leaf(2).Patch);
    EXPECT_FALSE(Leaf(2).Temporary);
    EXPECT_TRUE(Leaf(1).Patch);
    EXPECT_TRUE(gameMap.TemporaryPatches.Empty());
}

}  // namespace
