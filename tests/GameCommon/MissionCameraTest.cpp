// The mission's map and camera on the demo mission's map: loading it with its main view, a
// map that fails, and the camera operations with the constraints that keep the camera over the
// map at its distance limits.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/Plane.h"
#include "BaseComponents/math/Ray.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "BaseComponents/poly/PolyContext_Impl_VFS.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/sound/Listener.h"
#include "GameCommon/Mission.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/ViewCache.h"
#include "Platform/win32/MessageBox.h"
#include "support/LogCapture.h"
#include "support/ShippedMedia.h"
#include "support/TempDir.h"
#include "support/TestMapObject.h"

namespace {

namespace fs = std::filesystem;
using Settings = map::MapCameraSettings;

const fs::path kDemoMission = fs::path(VHT_SOURCE_DIR) / "Media" / "Missions" / "Campaign" / "Demo";
// The demo map is 1024 units wide, centred on the origin; the camera keeps 10 units from its edges.
constexpr float kInnerEdge = 512.0f - 10.0f;

poly::PolyContext Folder(const fs::path& path) {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(path.wstring() + L"/"));
}

// A copy of the camera's vectors, so it keeps the old values while the camera moves on.
struct Pose {
    math::vec3 eye, dir, up;
};

Pose PoseOf(const map::MapCamera& camera) { return {camera.Eye, camera.Dir, camera.Up}; }

void ExpectNear(const math::vec3& a, const math::vec3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// The eye is a position in map units and gets the wider tolerance; the two directions have
// components of at most 1 and are held ten times closer.
void ExpectSamePose(const map::MapCamera& camera, const Pose& pose, const std::string& what) {
    ExpectNear(camera.Eye, pose.eye, 1e-4f, what + ": eye");
    ExpectNear(camera.Dir, pose.dir, 1e-5f, what + ": direction");
    ExpectNear(camera.Up, pose.up, 1e-5f, what + ": up");
}

// How far the point lies from the camera's line of sight.
float OffSight(const map::MapCamera& camera, const math::vec3& point) {
    // Takes away the part of `to` that runs along the view and measures the rest, which needs a
    // Dir of length 1. With Dir (0, 0, 1) and `to` (3, 4, 10) the rest is (3, 4, 0), so the result
    // is 5. It measures against the whole line, so a point behind the eye can give 0 too.
    const math::vec3 to = point - camera.Eye;
    return (to - camera.Dir * math::Dot(to, camera.Dir)).Length();
}

// The mission, its camera and the map are shared by the whole process; the fixture gives them a
// renderer, the mounted media and a work folder for the length of one test.
class MissionCamera : public ::testing::Test {
protected:
    MissionCamera() {
        poly::CreateVFS();
        testsupport::MountShippedFolders({L"Effects/", L"MapTextures/", L"Decals/"});
        poly::GetVFS().Mount(L"./", Folder(work.Path()));
        render::g_renderer = &renderer;
        // Boxes are still passed to an observer in this mode, which the test of the broken map
        // uses to count them.
        win32::SetMessageBoxHeadless(true);
        mission.ShowMessageBoxes = false;
    }
    // The order matters. The observer may hold references to locals of the test body, which are
    // gone by now, so it goes first. The map outlives the fixture, so its contents are cleared
    // while the renderer is still set and alive; the renderer member itself is destroyed only
    // after this body.
    ~MissionCamera() override {
        win32::SetMessageBoxObserver(nullptr);
        gameMap.Clear();
        render::g_renderer = nullptr;
    }

    // The demo map with the camera at its initial view.
    void LoadDemo() {
        // Loading comes first because the initial view is found by looking at the map's ground.
        mission.LoadMap(Folder(kDemoMission));
        mission.ResetCameraView(true);
    }
    // The terrain under the camera's line of sight, and how far it lies.
    float GroundDistance(math::vec3* hit = nullptr) {
        math::vec3 point;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns a float. After a miss the test goes on with a
        // meaningless distance, already marked as failed.
        EXPECT_TRUE(gameMap.IntersectTerrain(math::ray(camera.Eye, camera.Dir), point, 0));
        if (hit != nullptr) {
            *hit = point;
        }
        return (point - camera.Eye).Length();
    }
    // Where the line of sight meets the horizontal plane at `y`.
    math::vec3 ViewPoint(float y) {
        // A plane and not the terrain, so that hills and hollows under the moved view do not shift
        // the point that is compared with the map's edge.
        math::vec3 point;
        EXPECT_TRUE(math::plane(math::vec3(0.0f, y, 0.0f), math::AxisY).IntersectRay(point, math::ray(camera.Eye, camera.Dir)));
        return point;
    }

    render::ConsoleRenderer renderer;
    testsupport::TempDir work;
    // Must stay before `camera`, which is bound to a member of this mission during initialisation.
    Mission& mission = Mission::Instance();
    map::MapCamera& camera = mission.MainCamera;
    map::GameMap& gameMap = map::GameMap::Instance();
};

TEST_F(MissionCamera, TheDemoMissionsMapHasTheMainViewAndTheInitialViewLooksAtTheGroundUnderTheCentre) {
    LoadDemo();
    ASSERT_NE(mission.MainView, nullptr);
    // The main view is the map's own view for this camera's id and not a second one, so the
    // addresses must match.
    EXPECT_EQ(mission.MainView, &gameMap.GetView(camera.Id));
    EXPECT_EQ(mission.MainView->Camera, &camera);
    EXPECT_FALSE(mission.ViewNeedsUpdate);
    const math::vec3 target = mission.GetCameraTargetPoint();
    float ground = 0.0f;
    ASSERT_TRUE(gameMap.GetGroundHeight(target, ground));
    EXPECT_NEAR(target.y, ground, 0.5f);

    // The orbit about the ground under (0, 1000, 0): pi/6 from straight down, heading +z, then
    // pulled out to the nearest allowed distance.
    math::vec3 centre;
    ASSERT_TRUE(gameMap.IntersectTerrain(math::ray(math::vec3(0.0f, 1000.0f, 0.0f), math::AxisNegY), centre, 0));
    // The cosine of pi/6 is about 0.866 and the sine 0.5, so the expected view is (0, -0.866,
    // 0.5): steeply down, leaning towards +z, with length 1.
    ExpectNear(camera.Dir, math::vec3(0.0f, -std::cos(math::Pi / 6.0f), std::sin(math::Pi / 6.0f)), 1e-4f, "heading");
    // Passing through the centre and lying at the right distance from it together fix the eye, so
    // the two checks belong together.
    EXPECT_LT(OffSight(camera, centre), 1e-2f);
    EXPECT_NEAR((centre - camera.Eye).Length(), camera.NearDistance, 1e-2f);
    ExpectNear(target, centre, 1e-2f, "target");
}

TEST_F(MissionCamera, AMapThatFailsIsReportedAndLeavesNoMainView) {
    testsupport::LogCapture log(work / "game.log");
    std::vector<std::wstring> boxes;
    // The observer captures `boxes` by reference; the fixture's destructor takes it off again.
    win32::SetMessageBoxObserver([&](const win32::MessageBoxRecord& box) { boxes.push_back(box.text); });
    const testsupport::TempDir broken;
    broken.Write("map.dat", "not a map");
    // The first pass wants no box and the second exactly one. `boxes` is not cleared between them,
    // so this order is needed for the counts below.
    for (const bool withBoxes : {false, true}) {
        // The demo map is loaded again in each pass, so that there is a main view for the failed
        // load to take away.
        LoadDemo();
        ASSERT_NE(mission.MainView, nullptr);
        mission.ShowMessageBoxes = withBoxes;
        std::wstring thrown;
        try {
            mission.LoadMap(Folder(broken.Path()));
            // Unlike FAIL this does not leave the function, so the checks below still run and show
            // the empty text.
            ADD_FAILURE() << "a broken map loaded";
        } catch (const common::exception& e) {
            // The handler also takes derived classes, so the type is compared to make sure that it
            // is exactly this one.
            EXPECT_EQ(typeid(e), typeid(common::exception));
            thrown = e.GetMessage();
        }
        // rfind with position 0 can match only at the very start, which makes it a test for the
        // prefix.
        EXPECT_EQ(thrown.rfind(L"Unable to load map (", 0), 0u) << thrown;
        EXPECT_EQ(mission.MainView, nullptr);
        EXPECT_EQ(boxes.size(), withBoxes ? 1u : 0u);
        if (withBoxes) {
            EXPECT_EQ(boxes.back(), thrown);
        }
    }
    // The log has each report, shown in a box or not.
    EXPECT_EQ(testsupport::CountOf(log.Contents(), "Unable to load map ("), 2u) << log.Contents();
}

TEST_F(MissionCamera, ALockedCameraIgnoresThePlayerButNotScriptsAndReplaysAndClearingUnlocksIt) {
    LoadDemo();
    mission.CameraLocked = true;
    const Pose before = PoseOf(camera);
    // These four are the player's operations; false tells the caller that nothing was done.
    EXPECT_FALSE(mission.MoveCamera(1, 1, 0.2f));
    EXPECT_FALSE(mission.ZoomCamera(1, 0.2f));
    EXPECT_FALSE(mission.RotateCamera(1, 1, 0.2f));
    EXPECT_FALSE(mission.PanCamera(math::vec3(20.0f, 0.0f, 20.0f)));
    ExpectSamePose(camera, before, "locked");

    const math::vec3 point = mission.GetCameraTargetPoint() + math::vec3(40.0f, 0.0f, 40.0f);
    // From here on come the calls that scripts and replays make, which act although the lock is
    // still set.
    mission.LookAtPoint(point);
    EXPECT_LT(OffSight(camera, point), 1e-2f);
    // Moving the eye sideways with the same direction leaves a pose that the constraints accept,
    // so it must arrive as given.
    const math::vec3 eye = camera.Eye + math::vec3(-30.0f, 0.0f, 0.0f);
    mission.SetCameraView(eye, camera.Dir, camera.Up);
    ExpectNear(camera.Eye, eye, 1e-3f, "set by a script");

    // Gives Clear something to let go of; otherwise the check of Followed at the end would hold
    // anyway.
    camera.Follow(map::MapObjectPtr(new testsupport::TestMapObject(1, 0)));
    // A name is what makes the mission count as loaded, so IsLoaded can turn false through Clear.
    mission.Name = L"Demo";
    mission.Clear();
    EXPECT_FALSE(mission.IsLoaded());
    EXPECT_FALSE(mission.CameraLocked);
    EXPECT_EQ(mission.MainView, nullptr);
    EXPECT_FALSE(camera.Followed);
}

TEST_F(MissionCamera, PlayerMovesGoTheWayTheirSignsSay) {
    LoadDemo();
    // Without bounds or distance limits the eye's movement is the pure result of the input; a
    // constraint could bend it away from the expected direction.
    camera.Settings.Bounds = Settings::Unconstrained;
    // The view points down steeply, but moving ahead stays level, so the height is removed and the
    // rest brought back to length 1.
    const math::vec3 ahead = math::Normalize(math::vec3(camera.Dir.x, 0.0f, camera.Dir.z));
    struct Case {
        const char* what;
        // A plain function pointer, which works because the lambdas below capture nothing; the
        // mission is passed in instead.
        bool (*move)(Mission&);
        math::vec3 along;  // the direction the eye must take; zero: towards the target
    };
    // The directions are taken once from the initial view. They hold for all the cases because
    // each pass below returns to that same view before it moves.
    const Case cases[] = {
        {"s > 0 strafes left", [](Mission& m) { return m.MoveCamera(1, 0, 0.1f); }, -camera.Right},
        {"s < 0 strafes right", [](Mission& m) { return m.MoveCamera(-1, 0, 0.1f); }, camera.Right},
        {"f > 0 moves ahead", [](Mission& m) { return m.MoveCamera(0, 1, 0.1f); }, ahead},
        {"f < 0 moves back", [](Mission& m) { return m.MoveCamera(0, -1, 0.1f); }, -ahead},
        {"z > 0 zooms in", [](Mission& m) { return m.ZoomCamera(1, 0.1f); }, camera.Dir},
        {"z < 0 zooms out", [](Mission& m) { return m.ZoomCamera(-1, 0.1f); }, -camera.Dir},
    };
    for (const Case& c : cases) {
        mission.ResetCameraView(true);
        const math::vec3 eye = camera.Eye;
        // Any mode but the free one would do here: a move by the player must take the camera out
        // of it.
        camera.Mode = map::MapCamera::ModeFlight;
        ASSERT_TRUE(c.move(mission)) << c.what;
        const math::vec3 moved = camera.Eye - eye;
        // A cosine above 0.99 means less than about 8 degrees off. The length is not checked, so
        // the camera's speeds can change without breaking this.
        EXPECT_GT(math::Dot(math::Normalize(moved), c.along), 0.99f) << c.what;
        EXPECT_EQ(camera.Mode, map::MapCamera::ModeFree) << c.what;
        EXPECT_EQ(camera.MoveFactor, 0.0f) << c.what;
        EXPECT_FALSE(camera.Accelerating) << c.what;
    }
    // Input without a direction is no move and reports false, even with nothing locked.
    EXPECT_FALSE(mission.MoveCamera(0, 0, 0.1f));
    EXPECT_FALSE(mission.ZoomCamera(0, 0.1f));
    EXPECT_FALSE(mission.RotateCamera(0, 0, 0.1f));
    // Only the zero vector is no pan: one straight along z moves.
    EXPECT_FALSE(mission.PanCamera(math::vec3(0.0f, 0.0f, 0.0f)));
    const math::vec3 eye = camera.Eye;
    EXPECT_TRUE(mission.PanCamera(math::vec3(0.0f, 0.0f, 5.0f)));
    ExpectNear(camera.Eye, eye + math::vec3(0.0f, 0.0f, 5.0f), 1e-4f, "pan along z");
    EXPECT_TRUE(mission.ViewNeedsUpdate);
}

TEST_F(MissionCamera, APitchThatLiftsTheViewAboveTheHorizonIsUndone) {
    LoadDemo();
    camera.Settings.Bounds = Settings::CheckBounds;
    // Both signs are tried, because a step this large must be refused whichever way it turns.
    for (const std::int32_t pitch : {-1, 1}) {
        mission.ResetCameraView(true);
        const Pose before = PoseOf(camera);
        // The call still returns true: the input was accepted, even though the pose ends where it
        // began.
        EXPECT_TRUE(mission.RotateCamera(0, pitch, 1.5f));
        ExpectSamePose(camera, before, "pitch " + std::to_string(pitch));
    }
    // A small one stays.
    const Pose before = PoseOf(camera);
    EXPECT_TRUE(mission.RotateCamera(1, 1, 0.05f));
    EXPECT_GT((camera.Dir - before.dir).Length(), 1e-3f);
}

TEST_F(MissionCamera, AViewPointOutsideTheMapLessItsBorderIsShiftedBackAtEveryEdgeKeepingTheDirection) {
    LoadDemo();
    camera.Settings.Bounds = Settings::CheckBounds;
    struct Case {
        // The pans are longer than the map is from its centre to an edge, so each one leaves the
        // map on one side.
        math::vec3 pan;
        float x, z;  // NaN: as it was
    };
    // A marker for "unchanged". It must be tested with isnan, since NaN is not equal even to
    // itself.
    const float kept = std::nanf("");
    // The target starts near x = 0 and z = 0, so a pan of 700 along x would put it near 700; the
    // limit is 512 - 10 = 502, and the view is pushed back to there. The other coordinate must
    // keep its value.
    const Case cases[] = {
        {{700.0f, 0.0f, 0.0f}, kInnerEdge, kept},
        {{-700.0f, 0.0f, 0.0f}, -kInnerEdge, kept},
        {{0.0f, 0.0f, 700.0f}, kept, kInnerEdge},
        {{0.0f, 0.0f, -700.0f}, kept, -kInnerEdge},
    };
    for (const Case& c : cases) {
        mission.ResetCameraView(true);
        const math::vec3 target = mission.GetCameraTargetPoint();
        const Pose before = PoseOf(camera);
        ASSERT_TRUE(mission.PanCamera(c.pan));
        // Measured at the old target's height, the level at which the view point and the edge are
        // compared.
        const math::vec3 seen = ViewPoint(target.y);
        EXPECT_NEAR(seen.x, std::isnan(c.x) ? target.x : c.x, 1e-2f) << c.pan.x << " " << c.pan.z;
        EXPECT_NEAR(seen.z, std::isnan(c.z) ? target.z : c.z, 1e-2f) << c.pan.x << " " << c.pan.z;
        // An unchanged height together with an unchanged direction shows that the correction slid
        // the camera level, instead of tilting or zooming it.
        EXPECT_NEAR(camera.Eye.y, before.eye.y, 1e-4f);
        ExpectNear(camera.Dir, before.dir, 1e-6f, "direction");
        EXPECT_TRUE(mission.ViewNeedsUpdate);
    }
}

TEST_F(MissionCamera, TheDistanceToTheGroundIsHeldWithinTheLimitsAndEasedWhenSmooth) {
    LoadDemo();
    const math::vec3 ground = mission.GetCameraTargetPoint();
    const math::vec3 dir = camera.Dir;
    const math::vec3 up = camera.Up;
    // The numbers in the cases rest on these two limits, so the test stops here if the settings
    // change.
    ASSERT_EQ(camera.NearDistance, 60.0f);
    ASSERT_EQ(camera.FarDistance, 110.0f);
    struct Case {
        std::int32_t bounds;
        float zoom;      // the zoom level the smooth approach eases toward
        float distance;  // where the eye is put
        float held;      // where it must be afterwards
    };
    // A hard limit moves the eye at once: 200 becomes 110 and 30 becomes 60. The smooth approach
    // at zoom 1 aims for 110 and covers 0.4 of the gap per call: 80 + 0.4 * 30 = 92. At 108 the
    // gap of 2 is small enough to be left alone. Being smooth does not soften the limit itself:
    // 250 goes to 110 in one step.
    const Case cases[] = {
        {Settings::CheckDistance, 0.0f, 80.0f, 80.0f},
        {Settings::CheckDistance, 0.0f, 200.0f, 110.0f},
        {Settings::CheckDistance, 0.0f, 30.0f, 60.0f},
        {Settings::CheckDistance | Settings::SmoothDistanceBit, 1.0f, 80.0f, 80.0f + 0.4f * 30.0f},
        {Settings::CheckDistance | Settings::SmoothDistanceBit, 1.0f, 108.0f, 108.0f},
        {Settings::CheckDistance | Settings::SmoothDistanceBit, 0.0f, 250.0f, 110.0f},
    };
    for (const Case& c : cases) {
        camera.Settings.Bounds = c.bounds;
        camera.ZoomFraction = c.zoom;
        // Moves the eye back from the ground point along the line of sight, so that its distance
        // to the ground is exactly the one in the case.
        camera.SetView(ground - dir * c.distance, dir, up);
        camera.UpdateFrustum();
        const math::vec3 eye = camera.Eye;
        // True is expected even where the eye stays put: it says that the pose is acceptable and
        // not that it changed.
        EXPECT_TRUE(mission.ConstrainCamera());
        EXPECT_NEAR(GroundDistance(), c.held, 2e-3f) << c.bounds << " at " << c.distance;
        // Comparing floats exactly works here, because both sides come from the same literal.
        // These cases then demand an eye that is equal to the bit, not just close.
        if (c.held == c.distance) {
            EXPECT_EQ(camera.Eye, eye) << "left alone at " << c.distance;
        }
        ExpectNear(camera.Dir, dir, 1e-6f, "direction");
    }
}

TEST_F(MissionCamera, TheCamerasOwnMotionIsConstrainedOnlyWhenItMoved) {
    LoadDemo();
    camera.Settings.Bounds = Settings::CheckDistance;
    const math::vec3 ground = mission.GetCameraTargetPoint();
    // The eye is put at 200, well past the far limit of 110, so that a constraint that ran would
    // be seen at once.
    camera.SetView(ground - camera.Dir * 200.0f, camera.Dir, camera.Up);
    camera.UpdateFrustum();
    // Lowered by hand, so that the flag tells afterwards whether the call raised it.
    mission.ViewNeedsUpdate = false;
    const Pose still = PoseOf(camera);
    EXPECT_FALSE(mission.UpdateCameraMotion(0.1f));
    ExpectSamePose(camera, still, "no motion");
    EXPECT_FALSE(mission.ViewNeedsUpdate);

    // These three fields stand for a held movement key; with them the same call moves the camera,
    // and only then is the distance brought back to 110.
    camera.Moving = true;
    camera.Accelerating = true;
    camera.HeldMoves = map::MapCamera::MoveAhead;
    // A held move must also end following, just as the player's direct moves end a flight.
    camera.Mode = map::MapCamera::ModeFollow;
    EXPECT_TRUE(mission.UpdateCameraMotion(0.1f));
    EXPECT_EQ(camera.Mode, map::MapCamera::ModeFree);
    EXPECT_TRUE(mission.ViewNeedsUpdate);
    EXPECT_NEAR(GroundDistance(), 110.0f, 2e-3f);
}

TEST_F(MissionCamera, AScriptPoseLookingAtTheSkyIsRefittedOrGivesTheInitialView) {
    LoadDemo();
    // Taken before the Bounds change below, since the last check expects this very view.
    const Pose home = PoseOf(camera);
    const math::vec3 eye(100.0f, 50.0f, 100.0f);
    // With the pitch clamp the refit tilts the view down to the least depression allowed; the
    // eye then keeps its distance limits along that view.
    mission.SetCameraView(eye, math::vec3(1.0f, 0.2f, 0.0f), math::AxisY);
    // Dir has length 1, so its height is minus the sine of the angle below the horizon. This value
    // says the view was lowered exactly to the smallest angle and no further.
    EXPECT_NEAR(camera.Dir.y, -std::sin(camera.Settings.MinAngle), 1e-4f);
    // The distance limits may slide the eye along the view but not off it, so the requested eye
    // must still lie on the line of sight.
    EXPECT_LT(OffSight(camera, eye), 1e-3f);
    const float distance = GroundDistance();
    EXPECT_TRUE(distance >= 60.0f - 1e-3f && distance <= 110.0f + 1e-3f) << distance;
    // No update is left pending: the call has already dealt with the new pose itself.
    EXPECT_FALSE(mission.ViewNeedsUpdate);
    // Without it nothing makes the pose acceptable.
    camera.Settings.Bounds = Settings::CheckBounds | Settings::CheckDistance;
    // The same pose as before, so the difference in the result comes from Bounds alone.
    mission.SetCameraView(eye, math::vec3(1.0f, 0.2f, 0.0f), math::AxisY);
    ExpectSamePose(camera, home, "looking at the sky");
    EXPECT_FALSE(mission.ViewNeedsUpdate);
}

TEST_F(MissionCamera, TheDistanceLimitsFollowTheMapsModifierAtTheTargetPoint) {
    LoadDemo();
    camera.Settings.MinDistance2 = 100.0f;
    camera.Settings.MaxDistance2 = 200.0f;
    // All 16 values are the same, so the result does not depend on where on the map the target
    // lies.
    gameMap.Distance.Data.Resize(4 * 4);
    for (std::uint32_t i = 0; i < 16; ++i) {
        gameMap.Distance.Data[i] = 0.5f;
    }
    // With a modifier of 0.5 each limit lies halfway between its two settings: near (60 + 100) / 2
    // = 80, far (110 + 200) / 2 = 155. False updates the limits and leaves the eye where it is.
    mission.UpdateCameraLimits(false);
    EXPECT_NEAR(camera.NearDistance, 80.0f, 1e-4f);
    EXPECT_NEAR(camera.FarDistance, 155.0f, 1e-4f);
    const float before = GroundDistance();
    // Makes sure that the eye is now too close, or the next call would have nothing to correct.
    ASSERT_LT(before, 80.0f);
    mission.UpdateCameraLimits(true);
    EXPECT_NEAR(GroundDistance(), 80.0f, 2e-3f) << "constrained to the new limits";
}

TEST_F(MissionCamera, LookingAtTheTargetPointChangesNothing) {
    LoadDemo();
    const Pose before = PoseOf(camera);
    mission.LookAtPoint(mission.GetCameraTargetPoint());
    // Exact equality on purpose: with a tolerance, small rounding steps would go unnoticed and add
    // up when the call is repeated.
    EXPECT_EQ(camera.Eye, before.eye);
    EXPECT_EQ(camera.Dir, before.dir);
}

TEST_F(MissionCamera, TheZoomLevelIsTheDistanceToTheTargetWithinTheLimits) {
    LoadDemo();
    const math::vec3 target = mission.GetCameraTargetPoint();
    for (const float distance : {60.0f, 85.0f, 110.0f, 135.0f}) {
        camera.SetView(target - camera.Dir * distance, camera.Dir, camera.Up);
        // Set so that the check below can see the call end a running approach.
        camera.Smoothing = true;
        mission.SyncZoomFactor();
        // 60 gives 0, 85 gives 0.5 and 110 gives 1. At 135 the level is 1.5: it is not cut off
        // beyond the far limit.
        EXPECT_NEAR(camera.ZoomFraction, (distance - 60.0f) / (110.0f - 60.0f), 1e-4f) << distance;
        EXPECT_FALSE(camera.Smoothing);
    }
}

TEST_F(MissionCamera, TheListenerAndTheShadowFollowAPreparedViewOfALoadedMission) {
    LoadDemo();
    sound::Listener& listener = sound::Listener::Instance();
    const math::vec3 away(-1000.0f, -1000.0f, -1000.0f);
    // A place where the camera cannot be, so that any update of the listener shows.
    listener.Position = away;
    mission.UpdateListener();
    EXPECT_EQ(listener.Position, away) << "no mission is loaded";

    mission.Name = L"Demo";
    // The pan marks the view as out of date, which gives RefreshMainView something to prepare.
    mission.PanCamera(math::vec3(40.0f, 0.0f, 0.0f));
    const math::vec3 shadowBefore = mission.MainLight.ShadowCentre;
    ASSERT_TRUE(mission.RefreshMainView(false));
    // The three vectors are copied from the camera as they are, so they must be equal without a
    // tolerance.
    EXPECT_EQ(listener.Position, camera.Eye);
    EXPECT_EQ(listener.Forward, camera.Dir);
    EXPECT_EQ(listener.Up, camera.Up);
    EXPECT_NE(mission.MainLight.ShadowCentre, shadowBefore);
    EXPECT_GT(mission.MainLight.ShadowWidth, 0.0f);
    // The first refresh used up the pending change, so the second has nothing to do and says so.
    EXPECT_FALSE(mission.RefreshMainView(false)) << "the camera did not move since";
}

}  // namespace
