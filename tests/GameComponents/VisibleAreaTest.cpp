#include <gtest/gtest.h>

#include <cmath>

#include "Engine/DirLight.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapCamera.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/VisibleArea.h"
#include "GroundTestSupport.h"
#include "support/TestGameMap.h"

namespace {

using map::GameMap;
using map::VisibleArea;
using math::vec3;

// A 1024-unit map of 256-unit patches, every patch in memory flat at DefGroundLevel (3, as the
// height codes store it).
class VisibleAreaTest : public maptest::GroundFixture {
protected:
    VisibleAreaTest() {
        testsupport::BuildTestMap(gameMap, {1024.0f, 256.0f, 4, 32});
        map::MapInfo::Instance().ReliefDetail = 16.0f;
        map::MapInfo::Instance().Recompute();
        for (std::int32_t i = 0; i < gameMap.PatchTree.LeafCount(); ++i) {
            map::MapLeaf& leaf = gameMap.PatchTree.GetLeaf(i);
            leaf.Patch = gameMap.CreatePatch(leaf);
            leaf.Patch->Tessellate(0.0f, 64.0f);
            leaf.Patch->RebuildMesh();
            leaf.State = map::MapLeaf::InUse;
        }
    }
    ~VisibleAreaTest() override {
        gameMap.Clear();
        map::MapInfo::Instance().SeaLevel = 0.0f;
    }
    void LookDownAt(float x, float z) {
        camera.JumpTo(vec3(x, 100.0f, z), vec3(0.0f, -1.0f, 0.0f), vec3(0.0f, 0.0f, 1.0f));
    }

    GameMap& gameMap = GameMap::Instance();
    map::MapCamera camera;
    VisibleArea area;
    const float ground = map::MapInfo::Instance().CodeToHeight(map::MapInfo::Instance().HeightToCode(3.0f));
};

TEST_F(VisibleAreaTest, AStraightDownCameraOverFlatGroundSeesItAtItsHeight) {
    LookDownAt(10.0f, -20.0f);
    area.Update(gameMap, camera);
    for (std::size_t i = 0; i < VisibleArea::RayCount; ++i) {
        EXPECT_NEAR(area.Points[i].y, ground, 1e-4f) << i;
    }
    for (std::size_t i = 0; i < VisibleArea::CornerCount; ++i) {
        EXPECT_NEAR(area.Corners[i].y, ground, 1e-4f) << i;
        // On its frustum-edge ray, where that ray meets the ground.
        EXPECT_NEAR(area.Corners[i].x, area.Points[i].x, 1e-3f) << i;
        EXPECT_NEAR(area.Corners[i].z, area.Points[i].z, 1e-3f) << i;
    }
    // The top edge's two extra rays, then one on each other edge, between their corners.
    EXPECT_NEAR(area.Points[4].x, (2.0f * area.Points[0].x + area.Points[1].x) / 3.0f, 0.5f);
    EXPECT_NEAR(area.Points[6].z, (area.Points[2].z + area.Points[3].z) / 2.0f, 0.5f);
}

TEST_F(VisibleAreaTest, RaysOffTheTerrainFallToTheSeaAndDoNotCount) {
    map::MapInfo::Instance().SeaLevel = -2.0f;
    LookDownAt(500.0f, 0.0f);  // the +x half of the view leaves the map
    area.Update(gameMap, camera);
    int sea = 0;
    for (const vec3& p : area.Points) {
        if (p.x > 512.0f) {
            EXPECT_EQ(p.y, -2.0f);
            ++sea;
        } else {
            EXPECT_NEAR(p.y, ground, 1e-4f);
        }
    }
    EXPECT_GT(sea, 0);
    EXPECT_NEAR(area.Corners[0].y, ground, 1e-4f);  // the mean of the ground hits alone

    // Nothing in memory: every point on the sea plane, the mean the centre's.
    for (std::int32_t i = 0; i < gameMap.PatchTree.LeafCount(); ++i) {
        gameMap.ReleaseLeafPatch(gameMap.PatchTree.GetLeaf(i));
    }
    LookDownAt(0.0f, 0.0f);
    area.Update(gameMap, camera);
    for (const vec3& p : area.Points) {
        EXPECT_EQ(p.y, -2.0f);
    }
    EXPECT_NEAR(area.Corners[3].y, -2.0f, 1e-4f);
}

TEST_F(VisibleAreaTest, EdgesAreSubdividedEvenlyBeforeNormalising) {
    area.Rays[0] = math::ray(vec3(1.0f, 2.0f, 3.0f), vec3(1.0f, 0.0f, 0.0f));
    area.Rays[1] = math::ray(vec3(7.0f, 7.0f, 7.0f), vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(area.SubdivideEdge(4, 0, 1, 2), 6);
    EXPECT_EQ(area.Rays[4].Origin, vec3(1.0f, 2.0f, 3.0f));
    const float n = std::sqrt(5.0f) / 3.0f;
    EXPECT_NEAR(area.Rays[4].Direction.x, (2.0f / 3.0f) / n, 1e-5f);
    EXPECT_NEAR(area.Rays[4].Direction.z, (1.0f / 3.0f) / n, 1e-5f);
    EXPECT_NEAR(area.Rays[5].Direction.x, (1.0f / 3.0f) / n, 1e-5f);
    EXPECT_EQ(area.Rays[6].Direction, vec3(1.0f, 0.0f, 0.0f));  // untouched
}

TEST_F(VisibleAreaTest, TheLightFitPadsWidthAndHeightButNotDepth) {
    for (vec3& p : area.Points) {
        p = vec3(40.0f, 0.0f, -60.0f);
    }
    render::DirLight light;  // straight down: its width and height lie across the ground
    area.FitLight(light, 2.0f, 32.0f);
    EXPECT_NEAR(light.ShadowWidth, 10.0f, 1e-4f);
    EXPECT_NEAR(light.Aspect, 1.0f, 1e-5f);
    EXPECT_NEAR(light.ShadowDepth, 30.0f + 50.0f, 1e-4f);
    EXPECT_NEAR(light.ShadowCentre.x, 40.0f, 1e-4f);
    EXPECT_NEAR(light.ShadowCentre.y, 17.0f, 1e-4f);
    EXPECT_NEAR(light.ShadowCentre.z, -60.0f, 1e-4f);
}

// The view recomputes its footprint with its patches, and the shadow follows both.
TEST_F(VisibleAreaTest, AViewPreparationUpdatesTheFootprintForTheShadow) {
    LookDownAt(0.0f, 0.0f);
    map::ViewCache& view = gameMap.GetView(gameMap.RegisterView(&camera));
    ASSERT_TRUE(gameMap.PrepareView(view));
    EXPECT_NEAR(view.Area.Points[0].y, ground, 1e-4f);
    EXPECT_LE(view.LowestPatchY, view.HighestPatchY);
    render::DirLight light;
    map::FitShadowToVisibleArea(light, view);
    EXPECT_NEAR(light.ShadowDepth, view.HighestPatchY - view.LowestPatchY + 50.0f, 1e-3f);
}

}  // namespace
