/*
 * Tests recording and playing back actions and camera movement, first in memory and then through a
 * binary archive. Both tracks are read with cursors that only advance: NextAction hands out one
 * due action per call, and PlayCamera blends the two samples around the given time. SmallRecording
 * supplies the data for the camera, round trip, format and damage tests. A successful read
 * replaces both tracks and rewinds, a failed one must leave the earlier recording in place.
 */
#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>

#include <sstream>
#include <string>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "Game/GameApplication/GameReplayer.h"
#include "support/TempDir.h"

using input::GameAction;

namespace {

// Only the ID and key vary; the fixed values put something other than zero into further fields,
// one of them negative, so that archives have to carry them.
GameAction Action(std::uint16_t id, std::uint16_t key) {
    GameAction a;
    a.ID = id;
    a.Key = key;
    a.MPosX = 320;
    a.AxisRY = -16;
    a.Flags = 0x12;
    return a;
}

math::BaseCamera CameraAt(const math::vec3& eye, const math::vec3& dir, const math::vec3& up) {
    math::BaseCamera camera;
    camera.SetViewVectors(eye, dir, up);
    return camera;
}

// As the archive may still write when it is destroyed, the block ends before the bytes are taken.
std::string Written(const GameReplayer& replayer) {
    std::ostringstream out;
    {
        boost::archive::binary_oarchive archive(out);
        replayer.WriteTo(archive);
    }
    return out.str();
}

void Read(GameReplayer& replayer, const std::string& bytes) {
    std::istringstream in(bytes);
    poly::CheckedBinaryIArchive archive(in);
    replayer.ReadFrom(archive);
}

// Two actions and two camera samples.
GameReplayer SmallRecording() {
    // Its bytes are compared with the stored replay file, so changing any value here means that
    // file no longer matches.
    GameReplayer r;
    r.StartRecording();
    r.RecordAction(1.0f, Action(3, 30), 0.03f);
    r.RecordAction(2.0f, Action(2, 0), 0.04f);
    // The camera looks straight down, so its up vector is along z; up along y would be parallel to
    // the view direction.
    r.RecordCamera(CameraAt({0, 10, 0}, {0, -1, 0}, {0, 0, 1}), {0, 0, 0}, 1.0f);
    r.RecordCamera(CameraAt({10, 10, 0}, {0, -1, 0}, {0, 0, 1}), {10, 0, 0}, 2.0f);
    return r;
}

}  // namespace

TEST(GameReplayer, NextActionDeliversWhatIsDueThenEnds) {
    GameReplayer r;
    r.RecordAction(1.0f, Action(3, 30), 0.03f);
    // Same time as the action before: both are due at 1.5 and come out in the order they were
    // recorded, one per call.
    r.RecordAction(1.0f, Action(4, 30), 0.02f);
    r.RecordAction(2.0f, Action(5, 31), 0.05f);
    GameAction a;
    float elapsed = 0.0f;
    ASSERT_TRUE(r.NextAction(1.5f, a, elapsed));
    EXPECT_EQ(a, Action(3, 30));
    EXPECT_EQ(elapsed, 0.03f);
    ASSERT_TRUE(r.NextAction(1.5f, a, elapsed));
    EXPECT_EQ(a, Action(4, 30));
    EXPECT_FALSE(r.NextAction(1.5f, a, elapsed));
    // False from NextAction means only that nothing is due yet; the action at 2.0 is still
    // waiting.
    EXPECT_FALSE(r.IsEnded());
    // An action whose time equals the current time is already due.
    ASSERT_TRUE(r.NextAction(2.0f, a, elapsed));
    EXPECT_EQ(a, Action(5, 31));
    // Handing out the last action does not end the replay. The next call, which finds nothing
    // left, does.
    EXPECT_FALSE(r.IsEnded());
    EXPECT_FALSE(r.NextAction(2.0f, a, elapsed));
    EXPECT_TRUE(r.IsEnded());

    GameReplayer empty;
    EXPECT_FALSE(empty.NextAction(0.0f, a, elapsed));
    EXPECT_TRUE(empty.IsEnded());
}

TEST(GameReplayer, PlayCameraInterpolatesBetweenSamples) {
    GameReplayer r = SmallRecording();
    math::BaseCamera camera;
    math::vec3 lookAt{-1, -1, -1};
    EXPECT_FALSE(r.PlayCamera(camera, lookAt, 1.0f));  // not after the first sample
    // Time 1.5 lies halfway between the samples at 1 and 2, so eye x is 0 + 0.5 * 10 = 5, and the
    // look-at point moves the same way.
    ASSERT_TRUE(r.PlayCamera(camera, lookAt, 1.5f));
    EXPECT_TRUE(math::IsEqual(camera.Eye, {5, 10, 0}, math::Epsilon));
    EXPECT_TRUE(math::IsEqual(camera.Dir, {0, -1, 0}, math::Epsilon));
    EXPECT_TRUE(math::IsEqual(lookAt, {5, 0, 0}, math::Epsilon));
    // Same direction and up along the track: the camera is already in place.
    EXPECT_FALSE(r.PlayCamera(camera, lookAt, 1.5f));
    EXPECT_FALSE(r.PlayCamera(camera, lookAt, 2.5f));  // past the end
    EXPECT_FALSE(r.PlayCamera(camera, lookAt, 1.5f));  // the cursor only moves forward

    GameReplayer none;
    EXPECT_FALSE(none.PlayCamera(camera, lookAt, 1.5f));
}

TEST(GameReplayer, PlayCameraWithoutATimeSpanOrWithTurningDirections) {
    // The first two samples share time 1, so the span between them is zero and cannot serve as a
    // divisor for a blend factor.
    GameReplayer same;
    same.RecordCamera(CameraAt({0, 0, 0}, {0, 0, 1}, {0, 1, 0}), {}, 1.0f);
    same.RecordCamera(CameraAt({4, 0, 0}, {0, 0, 1}, {0, 1, 0}), {}, 1.0f);
    same.RecordCamera(CameraAt({8, 0, 0}, {0, 0, 1}, {0, 1, 0}), {}, 3.0f);
    math::BaseCamera camera;
    math::vec3 lookAt;
    EXPECT_FALSE(same.PlayCamera(camera, lookAt, 1.0f));

    // Halfway between two directions the blend is not unit length: the normalised camera never
    // equals it, so the view is set on every call.
    GameReplayer turning;
    turning.RecordCamera(CameraAt({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), {}, 0.0f);
    turning.RecordCamera(CameraAt({0, 0, 0}, {0, 0, 1}, {0, 1, 0}), {}, 1.0f);
    ASSERT_TRUE(turning.PlayCamera(camera, lookAt, 0.5f));
    EXPECT_NEAR(camera.Dir.Length(), 1.0f, 1e-6f);
    // The blend of (1,0,0) and (0,0,1) at one half is (0.5, 0, 0.5) with length 0.7071; divided by
    // that length, x is 0.7071.
    EXPECT_NEAR(camera.Dir.x, 0.70710677f, 1e-6f);
    EXPECT_TRUE(turning.PlayCamera(camera, lookAt, 0.5f));
}

TEST(GameReplayer, RecordingRoundTripsAndLoadingRewinds) {
    const GameReplayer recorded = SmallRecording();
    const std::string bytes = Written(recorded);

    GameReplayer r;
    // The replayer is first played to its end, so that the load has an old action to replace and a
    // finished cursor to rewind.
    r.RecordAction(0.0f, Action(9, 9), 0.0f);
    GameAction a;
    float elapsed = 0.0f;
    while (r.NextAction(10.0f, a, elapsed)) {
    }
    ASSERT_TRUE(r.IsEnded());
    Read(r, bytes);
    EXPECT_EQ(r.GetMode(), GameReplayer::ModeLoaded);
    EXPECT_FALSE(r.IsEnded());
    ASSERT_EQ(r.GetActions().size(), 2u);
    EXPECT_EQ(r.GetActions()[1].Time, 2.0f);
    EXPECT_EQ(r.GetActions()[1].Elapsed, 0.04f);
    EXPECT_EQ(r.GetActions()[1].Action, Action(2, 0));
    ASSERT_EQ(r.GetCamera().size(), 2u);
    // A tolerance of zero, since the binary archive stores floats without any rounding.
    EXPECT_TRUE(math::IsEqual(r.GetCamera()[1].LookAt, {10, 0, 0}, 0.0f));
    EXPECT_TRUE(math::IsEqual(r.GetCamera()[0].Up, {0, 0, 1}, 0.0f));
    // The cursor is back at the start: the first loaded action is delivered again from time 1.
    ASSERT_TRUE(r.NextAction(1.0f, a, elapsed));
    EXPECT_EQ(a, Action(3, 30));

    // Recording again starts from nothing.
    r.StartRecording();
    EXPECT_EQ(r.GetMode(), GameReplayer::ModeRecording);
    EXPECT_TRUE(r.GetActions().empty());
    EXPECT_TRUE(r.GetCamera().empty());
}

TEST(GameReplayer, WritesTheCommittedFormat) {
    EXPECT_EQ(Written(SmallRecording()),
              testsupport::ReadFileBytes(std::string(VHT_TEST_DATA_DIR) + "/replays/actions.replay"));
}

TEST(GameReplayer, CorruptRecordingsFailAndLeaveTheOldOne) {
    const std::string bytes = Written(SmallRecording());
    // The string is built with its length of 8 because the count, a little-endian 2, is mostly nul
    // bytes.
    std::string huge = bytes;
    // The action count follows the 40-byte archive header and the vector's class information.
    const std::size_t countAt = huge.find(std::string("\x02\0\0\0\0\0\0\0", 8));
    ASSERT_NE(countAt, std::string::npos);
    // Byte 5 carries a weight of 2^40, so 0x7F there turns the count of 2 into about 1.4 * 10^14
    // actions.
    huge[countAt + 5] = '\x7F';
    // The second case loses its last 7 bytes, so reading fails only near the end, after the
    // actions. The old recording survives only if nothing is replaced before everything has been
    // read.
    for (const std::string& corrupt : {huge, bytes.substr(0, bytes.size() - 7)}) {
        GameReplayer r;
        r.RecordAction(0.5f, Action(1, 65), 0.0f);
        EXPECT_ANY_THROW(Read(r, corrupt));
        EXPECT_EQ(r.GetActions().size(), 1u);
    }
}
