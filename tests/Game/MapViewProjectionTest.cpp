// The map views' projection between the ground and view coordinates, in the whole map and in
// the local view around the camera's target, on the mission's camera without a loaded map.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Game/Interface/MapViewProjection.h"
#include "Game/Interface/TacticalMapWindow.h"
#include "GameCommon/Mission.h"
#include "GameComponents/map/MapInfo.h"

namespace {

using math::vec3;

class MapViewProjectionTest : public testing::Test {
protected:
    MapViewProjectionTest() { map::MapInfo::Instance().MapSize = 1024.0f; }
    ~MapViewProjectionTest() override { map::MapInfo::Instance().MapSize = 1024.0f; }

    // The camera 100 above and south of the target, looking along `ahead` laid flat.
    void Camera(const vec3& target, const vec3& dir, const vec3& up) {
        mission.MainCamera.JumpTo(target - dir * 100.0f, dir, up);
        mission.SetCameraTargetPoint(target);
    }
    void NorthCamera(const vec3& target) { Camera(target, vec3(0, -0.6f, 0.8f), vec3(0, 0.8f, 0.6f)); }

    Mission& mission = Mission::Instance();
};

void ExpectView(const gui::Point& actual, float u, float v) {
    EXPECT_NEAR(actual.X, u, 1e-5f);
    EXPECT_NEAR(actual.Y, v, 1e-5f);
}

TEST_F(MapViewProjectionTest, TheWholeMapPutsNorthAtTheTopAndTheOriginInTheMiddle) {
    MapViewProjection projection(MapViewProjection::ModeWholeMap);
    ExpectView(projection.WorldToView(vec3(0, 50, 0)), 0.5f, 0.5f);
    ExpectView(projection.WorldToView(vec3(-512, 0, 512)), 0.0f, 0.0f);
    ExpectView(projection.WorldToView(vec3(512, 0, -512)), 1.0f, 1.0f);
    ExpectView(projection.WorldToView(vec3(256, 0, -128)), 0.75f, 0.625f);
    // Nothing is clamped.
    ExpectView(projection.WorldToView(vec3(1024, 0, 0)), 1.5f, 0.5f);
    for (const vec3 p : {vec3(0, 0, 0), vec3(-300, 0, 411), vec3(500, 0, -500)}) {
        const vec3 back = projection.ViewToWorld(projection.WorldToView(p).X, projection.WorldToView(p).Y);
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.z, p.z, 1e-3f);
    }
}

TEST_F(MapViewProjectionTest, TheLocalViewIsASquareAroundTheTargetTurnedWithTheCamera) {
    MapViewProjection projection(MapViewProjection::ModeLocal);
    const vec3 target(100, 0, -50);
    NorthCamera(target);
    // Right (1, 0), ahead (0, 1): 256 east is the right edge, 256 north the top.
    ExpectView(projection.WorldToView(target), 0.5f, 0.5f);
    ExpectView(projection.WorldToView(target + vec3(256, 7, 0)), 1.0f, 0.5f);
    ExpectView(projection.WorldToView(target + vec3(0, 0, 256)), 0.5f, 0.0f);
    // Looking east: north is on the left.
    Camera(target, vec3(0.8f, -0.6f, 0), vec3(0.6f, 0.8f, 0));
    ExpectView(projection.WorldToView(target + vec3(0, 0, 128)), 0.25f, 0.5f);
    ExpectView(projection.WorldToView(target + vec3(128, 0, 0)), 0.5f, 0.25f);
    for (const vec3 offset : {vec3(0, 0, 0), vec3(-200, 0, 31), vec3(90, 0, -250)}) {
        const gui::Point view = projection.WorldToView(target + offset);
        const vec3 back = projection.ViewToWorld(view.X, view.Y);
        EXPECT_NEAR(back.x, target.x + offset.x, 1e-3f);
        EXPECT_NEAR(back.z, target.z + offset.z, 1e-3f);
    }
    // A smaller square shows less.
    projection.LocalSize = 256.0f;
    ExpectView(projection.WorldToView(target + vec3(64, 0, 0)), 0.5f, 0.25f);
}

TEST_F(MapViewProjectionTest, BeyondTheCameraBorderTheLocalViewGivesTheTarget) {
    MapViewProjection projection(MapViewProjection::ModeLocal);
    const vec3 target(400, 3, 0);
    NorthCamera(target);
    const float border = mission.MainCamera.Settings.BorderSize;
    // The right edge lies 256 east of the target: beyond 512 less the border.
    EXPECT_EQ(projection.ViewToWorld(1.0f, 0.5f), target);
    // Just inside the border: a point of its own.
    const float u = 0.5f + (512.0f - border - 1.0f - target.x) / 512.0f;
    EXPECT_NEAR(projection.ViewToWorld(u, 0.5f).x, 512.0f - border - 1.0f, 1e-3f);
    // The whole map has no such bound.
    projection.Mode = MapViewProjection::ModeWholeMap;
    EXPECT_NEAR(projection.ViewToWorld(1.0f, 0.5f).x, 512.0f, 1e-3f);
}

TEST_F(MapViewProjectionTest, ACameraLookingStraightDownTurnsTheViewByItsUpVector) {
    MapViewProjection projection(MapViewProjection::ModeLocal);
    const vec3 target(-20, 0, 30);
    // The top of the screen is west.
    Camera(target, vec3(0, -1, 0), vec3(-1, 0, 0));
    ExpectView(projection.WorldToView(target + vec3(-128, 0, 0)), 0.5f, 0.25f);
    const vec3 back = projection.ViewToWorld(0.5f, 0.25f);
    EXPECT_NEAR(back.x, target.x - 128.0f, 1e-3f);
    EXPECT_NEAR(back.z, target.z, 1e-3f);
    // Up vertical too: no ground axes, every point outside the view and every view point the
    // target.
    Camera(target, vec3(0, -1, 0), vec3(0, 1, 0));
    const gui::Point view = projection.WorldToView(target);
    EXPECT_FALSE(view.X >= 0 && view.X <= 1 && view.Y >= 0 && view.Y <= 1);
    EXPECT_EQ(projection.ViewToWorld(0.3f, 0.9f), target);
}

TEST(MinimapGrid, OneCellForEach512UnitsHeldToOneTo64ASide) {
    struct Case {
        float size;
        int side;
    };
    const Case cases[] = {{1024, 2},   {1536, 3},   {512, 1},          {255, 1},       {0, 1},
                          {-4096, 1}, {32768, 64}, {1e9f, 64},        {std::nanf(""), 1},
                          {std::numeric_limits<float>::infinity(), 64}};
    for (const Case& c : cases) {
        EXPECT_EQ(TacticalMapWindow::GridSide(c.size), c.side) << c.size;
    }
}

}  // namespace
