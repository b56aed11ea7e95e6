/*
 * Drives a map camera without a window and checks its pose, movement, flights, limits and frustums
 * after each step. Movement reaches it in two ways: commands queued with Add are run by Update,
 * one at a time, while the fixture's Start and Stop act on the camera at once. Time passes only
 * through the seconds handed to a call, so expected positions can be worked out by hand. Update
 * also reports whether the camera is still moving, which the tests use to find the end of
 * coasting, easing and flights.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "BaseComponents/math/Constants.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/DirLight.h"
#include "GameComponents/map/CameraMoveCommand.h"
#include "GameComponents/map/MapCamera.h"
#include "TestMapObject.h"

namespace {

using map::CameraCommand;
using map::CameraMoveCommand;
using map::CameraStopCommand;
using map::MapCamera;
using math::vec3;

// Compares each component on its own, so a failure names the axis.
void ExpectNear(const vec3& actual, const vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct MapCameraTest : ::testing::Test {
    // 100 units up, looking ahead (+z) and 45 degrees down.
    void LookAhead() { camera.JumpTo(vec3(0, 100, 0), vec3(0, -1, 1), vec3(0, 1, 1)); }
    // Calls the camera directly with a local command that never enters the queue, so the movement
    // begins without waiting for an Update.
    void Start(std::uint32_t bits) {
        CameraMoveCommand command(static_cast<std::int32_t>(bits));
        camera.StartMove(bits, command);
    }
    void Stop(std::uint32_t bits) {
        CameraStopCommand command(static_cast<std::int32_t>(bits));
        camera.StopMove(bits, command);
    }

    MapCamera camera;
};

// Fixes the defaults that later tests build on, among them the eye 10 units up and a vertical view
// with +z at the top of the screen.
TEST_F(MapCameraTest, StartsStraightDownAboveTheOrigin) {
    map::CameraPose pose;
    camera.GetPose(pose);
    EXPECT_EQ(pose.Eye, vec3(0, 10, 0));
    EXPECT_EQ(pose.Dir, vec3(0, -1, 0));
    EXPECT_EQ(pose.Up, vec3(0, 0, 1));
    EXPECT_EQ(pose.Right, vec3(1, 0, 0));
    EXPECT_EQ(camera.Id, -1);
    EXPECT_EQ(camera.Mode, MapCamera::ModeFree);
    EXPECT_FLOAT_EQ(camera.FovY, math::Pi / 4.0f);
    EXPECT_EQ(camera.ZFar, 512.0f);
    EXPECT_EQ(camera.Aspect, 1.0f);
    EXPECT_EQ(camera.MoveFactor, 0.0f);
    EXPECT_EQ(camera.NearDistance, 0.0f);
    EXPECT_FALSE(camera.Smoothing);
    EXPECT_EQ(camera.CullFrustum.FovY, -1.0f);
    EXPECT_EQ(camera.Settings.Bounds, 26);
    EXPECT_EQ(camera.Settings.RealMaxAngle, camera.Settings.MaxAngle);
    EXPECT_FALSE(camera.Update(0.1f));  // nothing moves an idle camera
}

// RestorePose puts back the pose vectors alone. Until UpdateFrustum runs, the corners still belong
// to the place the camera was moved to.
TEST_F(MapCameraTest, ARestoredPoseWaitsForItsFrustum) {
    camera.SavePose();
    const vec3 corner = camera.Corners[4];
    camera.JumpTo(vec3(30, 40, 50), vec3(1, -1, 0), vec3(1, 1, 0));
    const vec3 moved = camera.Corners[4];
    camera.RestorePose();
    map::CameraPose pose;
    camera.GetPose(pose);
    EXPECT_EQ(pose.Eye, vec3(0, 10, 0));
    EXPECT_EQ(pose.Right, vec3(1, 0, 0));
    EXPECT_EQ(camera.Corners[4], moved);  // the caller rebuilds the frustum
    camera.UpdateFrustum();
    EXPECT_TRUE(math::IsEqual(camera.Corners[4], corner, 1e-4f));
}

// Follows the queue frame by frame. The move runs in frames 0 and 1 and leaves in frame 2, and the
// stop runs in 3 and 4 and leaves in 5: the frame that removes a command does not run the next
// one.
TEST_F(MapCameraTest, QueuedCommandsRunTwiceAndLeaveOnTheThirdFrame) {
    auto* move = new CameraMoveCommand(1);
    auto* stop = new CameraStopCommand(1);
    // Holds a reference so that the move can still be examined after it has left the queue. The
    // stop has no such holder and must not be touched once it leaves.
    const map::CameraCommandPtr keepMove(move);
    move->Add(camera, CameraCommand::AddLast);
    stop->Add(camera, CameraCommand::AddLast);
    const std::vector<std::size_t> queued = {2, 2, 1, 1, 1, 0};
    for (std::size_t frame = 0; frame < queued.size(); ++frame) {
        // A step of zero seconds advances the queue without moving the camera.
        camera.Update(0.0f);
        EXPECT_EQ(camera.Commands.size(), queued[frame]) << frame;
        if (frame == 1) {
            EXPECT_TRUE(camera.Moving);
            EXPECT_EQ(move->Status, CameraCommand::StatusDone);
        }
    }
    EXPECT_EQ(keepMove->RefCount(), 1);  // the queue let go of it
    EXPECT_FALSE(camera.Moving);
    // The released direction passes from the held moves to the coasting ones.
    EXPECT_EQ(camera.CoastMoves, 1u);

    // A cancelling Add asks every waiting command to stop; each runs once more, then leaves.
    const std::vector<map::CameraCommandPtr> waiting = {new CameraMoveCommand(MapCamera::MoveLeft),
                                                        new CameraMoveCommand(MapCamera::MoveRight),
                                                        new CameraMoveCommand(MapCamera::MoveAhead)};
    for (const map::CameraCommandPtr& command : waiting) command->Add(camera, CameraCommand::AddLast);
    const map::CameraCommandPtr last(new CameraStopCommand(MapCamera::MoveLeft | MapCamera::MoveRight));
    // Unlike a normal run of three frames, a cancelled command runs and leaves in the same frame.
    // The queue therefore goes from 4 to 3, 2 and 1 while the held directions pile up one by one.
    last->Add(camera, CameraCommand::AddCancelOthers);
    for (const map::CameraCommandPtr& command : waiting) {
        EXPECT_EQ(command->Status, CameraCommand::StatusCancelRequested);
    }
    // The cancel request spares the command that made it, so it later runs its full course.
    EXPECT_EQ(last->Status, CameraCommand::StatusNew);
    const std::vector<std::uint32_t> held = {MapCamera::MoveLeft, MapCamera::MoveLeft | MapCamera::MoveRight,
                                             MapCamera::MoveLeft | MapCamera::MoveRight | MapCamera::MoveAhead};
    for (std::size_t frame = 0; frame < held.size(); ++frame) {
        camera.Update(0.0f);
        EXPECT_EQ(camera.Commands.size(), 3u - frame) << frame;
        EXPECT_EQ(camera.HeldMoves, held[frame]) << frame;
    }
    // The stop runs as a new command: twice, then it leaves; ahead is still held.
    camera.Update(0.0f);
    camera.Update(0.0f);
    // The stop names left and right only, so ahead stays held and the camera keeps moving.
    EXPECT_EQ(camera.HeldMoves, static_cast<std::uint32_t>(MapCamera::MoveAhead));
    EXPECT_TRUE(camera.Moving);
    camera.Update(0.0f);
    EXPECT_TRUE(camera.Commands.empty());
    EXPECT_EQ(last->RefCount(), 1);
}

// Puts a stop in front of a move that has run once. The move must wait in its started state and
// then finish with its second run, not begin again.
TEST_F(MapCameraTest, AFrontCommandOvertakesTheRunningOneAndAnUnknownModeQueuesNothing) {
    const map::CameraCommandPtr running(new CameraMoveCommand(MapCamera::MoveLeft));
    running->Add(camera, CameraCommand::AddLast);
    camera.Update(0.0f);
    EXPECT_EQ(running->Status, CameraCommand::StatusStarted);

    const map::CameraCommandPtr urgent(new CameraStopCommand(MapCamera::MoveLeft));
    urgent->Add(camera, CameraCommand::AddFirst);
    EXPECT_EQ(camera.Commands.front(), urgent);
    camera.Update(0.0f);
    camera.Update(0.0f);
    EXPECT_FALSE(camera.Moving);
    camera.Update(0.0f);  // the stop leaves
    ASSERT_EQ(camera.Commands.size(), 1u);
    EXPECT_EQ(running->Status, CameraCommand::StatusStarted);
    // This second run makes the move done, but it stays queued until a further Update, which is
    // why the size below is still 1.
    camera.Update(0.0f);  // the move goes on where it stopped
    EXPECT_TRUE(camera.Moving);
    EXPECT_EQ(running->Status, CameraCommand::StatusDone);

    for (const std::int32_t mode : {-1, 3}) {
        const map::CameraCommandPtr ignored(new CameraMoveCommand(MapCamera::MoveRight));
        ignored->Add(camera, mode);
        EXPECT_EQ(camera.Commands.size(), 1u) << mode;
        // A count of 1 shows that the queue took no reference to the rejected command.
        EXPECT_EQ(ignored->RefCount(), 1) << mode;
    }
}

TEST_F(MapCameraTest, ReleasingOneOfTwoDirectionsKeepsTheOther) {
    LookAhead();
    Start(MapCamera::MoveLeft | MapCamera::MoveAhead);
    // Half a second is longer than the third of a second needed to reach full speed, so the factor
    // stops at 1.
    camera.Update(0.5f);
    EXPECT_EQ(camera.MoveFactor, 1.0f);

    Stop(MapCamera::MoveLeft);
    EXPECT_TRUE(camera.Moving);
    EXPECT_EQ(camera.HeldMoves, static_cast<std::uint32_t>(MapCamera::MoveAhead));
    vec3 before = camera.Eye;
    EXPECT_TRUE(camera.Update(0.1f));
    EXPECT_FLOAT_EQ(camera.Eye.x, before.x);
    EXPECT_FLOAT_EQ(camera.Eye.z - before.z, 20.0f);  // MoveSpeed 200 at altitude 100

    // The last one released, the camera coasts in that direction only.
    Stop(MapCamera::MoveAhead);
    EXPECT_FALSE(camera.Moving);
    EXPECT_FALSE(camera.Accelerating);
    EXPECT_EQ(camera.CoastMoves, static_cast<std::uint32_t>(MapCamera::MoveAhead));
    before = camera.Eye;
    EXPECT_TRUE(camera.Update(0.1f));
    EXPECT_FLOAT_EQ(camera.Eye.x, before.x);
    // Coasting loses 4.5 of the factor per second: after 0.1 s it is 1 - 0.45 = 0.55, and the step
    // is 200 * 0.55 * 0.1 = 11 units.
    EXPECT_NEAR(camera.Eye.z - before.z, 200.0f * 0.55f * 0.1f, 1e-3f);
    // Another 0.2 s would take off 0.9 from the remaining 0.55, so the factor ends at 0, the
    // coasting directions are cleared and Update reports no movement.
    EXPECT_FALSE(camera.Update(0.2f));
    EXPECT_EQ(camera.MoveFactor, 0.0f);
    EXPECT_EQ(camera.CoastMoves, 0u);
}

// The factor rises by 3 per second and falls by 4.5. A sixth of a second therefore gives 0.5, and
// the third such step must not push it beyond 1.
TEST_F(MapCameraTest, InertiaTakesAThirdOfASecondUpAndTwoNinthsDown) {
    LookAhead();
    Start(MapCamera::MoveAhead);
    camera.Update(1.0f / 6.0f);
    EXPECT_FLOAT_EQ(camera.MoveFactor, 0.5f);
    camera.Update(1.0f / 6.0f);
    camera.Update(1.0f / 6.0f);
    EXPECT_EQ(camera.MoveFactor, 1.0f);

    // Letting go of the input leaves the camera coasting: 0.2 s brings the factor from 1 to 0.1,
    // and a further 0.03 s would take 0.135, so it stops at 0.
    camera.ClearMovementInput();
    EXPECT_TRUE(camera.Update(0.2f));
    EXPECT_NEAR(camera.MoveFactor, 0.1f, 1e-5f);
    EXPECT_FALSE(camera.Update(0.03f));
    EXPECT_EQ(camera.MoveFactor, 0.0f);
    EXPECT_EQ(camera.HeldMoves, 0u);

    Start(MapCamera::MoveAhead);
    camera.Update(0.2f);
    // In contrast to clearing the input, this drops the speed at once with no coasting.
    camera.StopMovement();
    EXPECT_EQ(camera.MoveFactor, 0.0f);
    EXPECT_FALSE(camera.Accelerating);
}

TEST_F(MapCameraTest, OppositeDirectionsCancelAndNoAltitudeMeansNoScroll) {
    LookAhead();
    Start(MapCamera::MoveLeft | MapCamera::MoveRight);
    const vec3 before = camera.Eye;
    // Opposite directions add up to no displacement, yet the camera still counts as moving because
    // the keys are held.
    EXPECT_TRUE(camera.Update(0.5f));
    EXPECT_FLOAT_EQ(camera.Eye.x, before.x);

    // Scrolling and zooming depend on the altitude, so at height 0 neither may shift the eye by
    // any amount.
    camera.JumpTo(vec3(5, 0, 5), vec3(0, -1, 1), vec3(0, 1, 1));
    Start(MapCamera::MoveAhead);
    camera.Update(0.5f);
    camera.Zoom(MapCamera::MoveAhead, 1.0f);
    EXPECT_EQ(camera.Eye, vec3(5, 0, 5));
    const vec3 dir = camera.Dir;
    camera.Yaw(MapCamera::MoveRight, 0.5f);  // turning still works
    EXPECT_GT(math::Distance(camera.Dir, dir), 0.1f);

    // Straight down, ahead is the top of the screen.
    camera.JumpTo(vec3(0, 100, 0), vec3(0, -1, 0), vec3(0, 0, 1));
    // Sets full speed by hand, since MoveForward is called without the Update that would build it
    // up: 200 * 0.1 s = 20 units along z.
    camera.MoveFactor = 1.0f;
    camera.MoveForward(MapCamera::MoveAhead, 0.1f);
    ExpectNear(camera.Eye, vec3(0, 100, 20), 1e-4f);
}

TEST_F(MapCameraTest, FlightsEaseToTheirGoalAndEndOnItExactly) {
    const vec3 goal(50, 30, -20);
    camera.FlyTo(goal, vec3(1, -1, 0), vec3(1, 1, 0), 1.0f);
    EXPECT_EQ(camera.Mode, MapCamera::ModeFlight);
    camera.Update(0.5f);
    // The easing is symmetric, so half the time gives the midpoint, here (25, 20, -10).
    ExpectNear(camera.Eye, (vec3(0, 10, 0) + goal) * 0.5f, 1e-4f);  // halfway at half time
    EXPECT_EQ(camera.Mode, MapCamera::ModeFlight);

    // The total of 1.3 s exceeds the flight's 1 s. The pose must be set to the goal itself, free
    // of rounding from interpolation, and the flight time held at 1.
    EXPECT_FALSE(camera.Update(0.8f));  // past the end: exactly there, and free again
    EXPECT_EQ(camera.Eye, goal);
    ExpectNear(camera.Dir, math::Normalize(vec3(1, -1, 0)));
    ExpectNear(camera.Up, math::Normalize(vec3(1, 1, 0)));
    EXPECT_EQ(camera.Mode, MapCamera::ModeFree);
    EXPECT_FLOAT_EQ(camera.FlightTime, 1.0f);

    // A duration of zero arrives within the call, without an Update and without dividing by the
    // duration.
    camera.FlyTo(vec3(1, 2, 3), vec3(0, 0, 1), vec3(0, 1, 0), 0.0f);
    EXPECT_EQ(camera.Eye, vec3(1, 2, 3));
    EXPECT_EQ(camera.Mode, MapCamera::ModeFree);
}

TEST_F(MapCameraTest, PitchIsClampedBetweenItsAngles) {
    camera.Pitch(2, 0.01f);  // from straight down (90 degrees) to the 80-degree limit
    // The angle 1.3962634 is 80 degrees in radians. The small step asked for would leave the
    // camera steeper than that, so the limit decides the result.
    ExpectNear(camera.Dir, vec3(0, -std::sin(1.3962634f), std::cos(1.3962634f)));
    ExpectNear(camera.Up, vec3(0, std::cos(1.3962634f), std::sin(1.3962634f)));
    EXPECT_TRUE(camera.Changed);

    camera.JumpTo(vec3(0, 50, 0), vec3(0, -0.5f, 1), vec3(0, 1, 0.5f));  // 26.6 degrees down
    camera.Pitch(1, 0.001f);
    // A tiny step from 26.6 degrees ends at 45, so a pose outside the range is pulled to the
    // nearer limit and not just turned by the amount asked for.
    ExpectNear(camera.Dir, vec3(0, -std::sqrt(0.5f), std::sqrt(0.5f)));

    // The default of 26 is 2 + 8 + 16; the value 3 leaves out the 8 and the 16, and the pitch is
    // then free to pass the vertical.
    camera.Settings.Bounds = 1 | 2;  // no constraint at all
    camera.JumpTo(vec3(0, 10, 0), vec3(0, -1, 0), vec3(0, 0, 1));
    camera.Pitch(2, 0.1f);
    EXPECT_LT(camera.Dir.z, 0.0f);  // tipped past straight down
    camera.RotateAround(64, vec3(0, 0, 1), 0.3f);
    // Before this turn the view direction lies in the y-z plane, so an x component can come only
    // from the rotation about z.
    EXPECT_NE(camera.Dir.x, 0.0f);
}

TEST_F(MapCameraTest, OrbitsKeepTheirDistance) {
    const vec3 centre(10, 0, 20);
    camera.JumpTo(vec3(10, 60, -40), centre - vec3(10, 60, -40), vec3(0, 1, 1));
    // The eye is 60 units above and 60 behind the centre, so r is about 84.85. Besides keeping r,
    // an orbit must keep the view aimed at the centre, hence the checks against centre - Dir * r.
    const float r = math::Distance(camera.Eye, centre);
    camera.OrbitYaw(MapCamera::MoveLeft, centre, 0.25f);
    EXPECT_NEAR(math::Distance(camera.Eye, centre), r, 1e-3f);
    ExpectNear(camera.Eye, centre - camera.Dir * r, 1e-3f);
    // Guards against an orbit that passes the distance checks by not moving at all.
    EXPECT_GT(std::fabs(camera.Eye.x - 10.0f), 1.0f);
    camera.OrbitPitch(1, centre, 0.1f);
    EXPECT_NEAR(math::Distance(camera.Eye, centre), r, 1e-3f);
    ExpectNear(camera.Eye, centre - camera.Dir * r, 1e-3f);
}

TEST_F(MapCameraTest, TheDistanceModelEasesTowardTheZoomLevel) {
    map::MapCameraSettings settings;
    settings.MinDistance2 = 80.0f;
    settings.MaxDistance2 = 150.0f;
    camera.SetSettings(settings, 1.25f);
    EXPECT_EQ(camera.Aspect, 1.25f);
    // Blends halfway between the first distance pair, 60 and 110 by default, and the second, 80
    // and 150, which gives 70 and 130.
    camera.SetDistanceBlend(0.5f);
    EXPECT_FLOAT_EQ(camera.NearDistance, 70.0f);
    EXPECT_FLOAT_EQ(camera.FarDistance, 130.0f);

    camera.JumpTo(vec3(0, 100, 0), vec3(0, -1, 0), vec3(0, 0, 1));
    camera.SetZoomFromPoint(vec3(0, 0, 0));
    // The eye is 100 from the point, so the fraction is (100 - 70) / (130 - 70) = 0.5.
    EXPECT_FLOAT_EQ(camera.ZoomFraction, 0.5f);
    // Five per cent of the 60-unit range is 3. A target 2.9 away from 100 is taken directly, while
    // 120 is 20 away and is approached by 12 in this call.
    EXPECT_FLOAT_EQ(camera.SmoothDistance(102.9f), 102.9f);  // within 5 % of the range
    EXPECT_FALSE(camera.Smoothing);
    EXPECT_FLOAT_EQ(camera.SmoothDistance(120.0f), 112.0f);
    EXPECT_TRUE(camera.Smoothing);
    EXPECT_TRUE(camera.Update(0.0f));  // still easing counts as a move
    // Measuring the zoom again from the actual position ends the easing, so the next Update has
    // nothing left to do.
    camera.SetZoomFromPoint(vec3(0, 0, 0));
    EXPECT_FALSE(camera.Update(0.0f));

    settings.MinDistance = settings.MaxDistance = 80.0f;
    settings.MinDistance2 = settings.MaxDistance2 = 80.0f;
    camera.SetSettings(settings, 1.0f);
    camera.SetDistanceBlend(0.0f);
    camera.SetZoomFromPoint(vec3(0, 0, 0));
    EXPECT_EQ(camera.ZoomFraction, 0.0f);  // an empty range is no division by zero
}

TEST_F(MapCameraTest, TheCullFrustumWidensMostTowardTheLight) {
    // Measures along the plane's normal how far the culling plane lies behind the view plane. A
    // positive result means that the culling volume is wider on that side.
    const auto margin = [this](int plane) {
        return math::Dot(camera.Planes[plane].Point - camera.CullFrustum.Planes[plane].Point,
                         camera.Planes[plane].Normal);
    };
    camera.JumpTo(vec3(0, 10, 0), vec3(0, 0, 1), vec3(0, 1, 0));
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(margin(i), 10.0f, 1e-4f) << i;  // no renderer, no light
        EXPECT_EQ(camera.CullFrustum.Planes[i].Normal, camera.Planes[i].Normal) << i;
    }
    EXPECT_EQ(camera.CullFrustum.Corners[6], camera.Corners[6]);

    render::ConsoleRenderer renderer;
    // The global points to a local object, so it is set only around UpdateFrustum and cleared
    // before the checks, well before the renderer is destroyed.
    render::g_renderer = &renderer;
    render::DirLight sun;
    sun.Dir = math::Normalize(vec3(0, -1, -1));  // shining toward -z: it comes from ahead
    renderer.SetLight(&sun);
    camera.UpdateFrustum();
    render::g_renderer = nullptr;
    // Near and top gain 30 * 0.707 = 21.2 on the base of 10, about 31.2 in all. The far plane
    // gains nothing, and the sides gain 30 * 0.707 * 0.383 = 8.1.
    EXPECT_NEAR(margin(math::frustrum::NearPlane), 10.0f + 30.0f * std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(margin(math::frustrum::TopPlane), 10.0f + 30.0f * std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(margin(math::frustrum::FarPlane), 10.0f, 1e-4f);
    const float side = std::sqrt(0.5f) * std::sin(math::Pi / 8.0f);  // 22.5 degrees off ahead
    EXPECT_NEAR(margin(math::frustrum::LeftPlane), 10.0f + 30.0f * side, 1e-3f);
    EXPECT_NEAR(margin(math::frustrum::RightPlane), 10.0f + 30.0f * side, 1e-3f);
}

TEST_F(MapCameraTest, FollowingKeepsTheDistanceUntilTheObjectIsGone) {
    const testsupport::TestMapObjectPtr tank(new testsupport::TestMapObject(12, 0));
    tank->MoveTo(vec3(5, 0, 5));
    camera.JumpTo(vec3(5, 50, -45), vec3(0, -1, 1), vec3(0, 1, 1));
    // The distance is fixed at this moment: 50 units of height and 50 along z give the square root
    // of 5000, about 70.7. The camera also takes a reference, so the object cannot vanish while it
    // is followed.
    camera.Follow(tank);
    EXPECT_EQ(camera.Mode, MapCamera::ModeFollow);
    EXPECT_NEAR(camera.FollowDistance, std::sqrt(5000.0f), 1e-3f);
    EXPECT_EQ(tank->RefCount(), 2);

    tank->MoveTo(vec3(25, 0, 5));
    camera.Update(0.1f);
    // The object moved 20 along x, so the eye moves by the same amount and the view direction
    // stays as it was.
    ExpectNear(camera.Eye, vec3(25, 50, -45), 1e-3f);

    // Gives up the reference at once but leaves the mode alone. The next Update finds no object to
    // follow and returns the camera to free movement.
    camera.StopFollow();
    EXPECT_EQ(tank->RefCount(), 1);
    EXPECT_EQ(camera.Mode, MapCamera::ModeFollow);
    camera.Update(0.1f);
    EXPECT_EQ(camera.Mode, MapCamera::ModeFree);
}

}  // namespace
