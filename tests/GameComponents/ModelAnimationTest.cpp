// Animation: evaluating a track at a time (the cursor search, the tolerance, interpolation), and
// playing sets on a model state with the game clock (looping, one-shot sets, time running back,
// restoring, posing at the last keys, the per-step update).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/models/ModelInstance.h"
#include "ModelFileSupport.h"
#include "support/TempDir.h"

namespace {

using modelfiles::RotationZ;
using modelfiles::Set;
using modelfiles::Track;

// Moves along x alone, so a test can follow a pose through a single number.
models::AnimationKey Key(float time, float x, math::quaternion rotation = {}) {
    return {time, math::vec3(x, 0, 0), rotation};
}

// ---- Tracks ------------------------------------------------------------------------------------

struct EvaluateCase {
    const char* what;
    std::vector<models::AnimationKey> keys;
    float time;
    // Index of the key at which the search starts; it may lie past the end of the keys.
    std::int32_t cursor;
    float x;               // the translation's x found
    std::int32_t result;   // the cursor returned
};

TEST(AnimationTrackTest, EvaluateSearchesForwardFromTheCursor) {
    // The slopes differ between keys, so a wrong segment shows in x. At 1.2 the segment from 1 to
    // 1.5 gives 2 + 0.4 * 8 = 5.2, while the one from 1.5 to 2 gives 10 + 0.6 * 10 = 16.
    const std::vector<models::AnimationKey> keys = {Key(0, 0), Key(0.5f, 1), Key(1, 2), Key(1.5f, 10), Key(2, 0)};
    // The returned cursor is the key the segment starts from. At time 1.5 that is key 2, blended
    // fully into key 3, which still yields 10. In the tolerance case x climbs 200 a second, so
    // interpolating would add 100 * Epsilon to the 1 expected. With two keys at one time the
    // segment has no length to divide by, and the first key's value is taken.
    const EvaluateCase cases[] = {
        {"between two keys", keys, 0.75f, 0, 1.5f, 1},
        {"on a key: the key before, interpolated to it", keys, 1.5f, 0, 10, 2},
        {"within the tolerance of a key: that key, not interpolated",
         {Key(0, 0), Key(0.5f, 1), Key(1, 101)}, 0.5f + 0.5f * math::Epsilon, 0, 1, 1},
        {"past the last key", keys, 7.0f, 2, 0, 4},
        {"from a cursor before the time", keys, 1.2f, 2, 5.2f, 2},
        {"before the cursor's key: extrapolated backwards", keys, 1.2f, 3, 16, 3},
        {"a cursor past the keys starts over", keys, 0.75f, 9, 1.5f, 1},
        {"one key at any time", {Key(0.5f, 3)}, 9.0f, 0, 3, 0},
        {"two keys at one time", {Key(0, 0), Key(1, 4), Key(1, 8)}, 0.5f, 1, 4, 1},
    };
    for (const EvaluateCase& c : cases) {
        SCOPED_TRACE(c.what);
        const models::AnimationTrack track = Track(0, c.keys);
        models::AnimationKey out;
        EXPECT_EQ(track.Evaluate(out, c.time, c.cursor), c.result);
        EXPECT_NEAR(out.Translation.x, c.x, 1e-5f);
    }
}

TEST(AnimationTrackTest, InterpolationLerpsTheTranslationAndSlerpsTheRotation) {
    const models::AnimationKey from{0, math::vec3(1, 2, 3), RotationZ(0.2f)};
    const models::AnimationKey to{1, math::vec3(5, -2, 3), RotationZ(1.4f)};
    models::AnimationKey out;
    Track(0, {from, to}).Evaluate(out, 0.25f, 0);
    // A quarter of the way: x is 1 + 0.25 * 4 = 2, y is 2 - 0.25 * 4 = 1, and z is equal in both
    // keys.
    EXPECT_EQ(out.Translation, math::vec3(2, 1, 3));
    math::quaternion expected;
    math::quaternion::Slerp(expected, from.Rotation, to.Rotation, 0.25f);
    EXPECT_EQ(out.Rotation, expected);
    EXPECT_EQ(out.Time, 0.0f) << "the time is left as it was";
}

TEST(AnimationTrackTest, ATrackWithoutKeysReadsNothing) {
    const models::AnimationTrack empty = Track(0, {});
    models::AnimationKey out = Key(4, 7);
    // The cursor passed in is 3, yet 0 comes back, so a stale cursor is not carried on. The output
    // key keeps the 7 it was given.
    EXPECT_EQ(empty.Evaluate(out, 1.0f, 3), 0);
    EXPECT_EQ(out.Translation.x, 7.0f);
    std::int32_t last = 5;
    // Without keys there is no last one: a default key is returned and the index becomes -1.
    EXPECT_EQ(empty.GetLastKey(last).Rotation, math::quaternion());
    EXPECT_EQ(last, -1);
    // The empty track adds nothing to the maximum, and a set with no tracks has length 0.
    EXPECT_EQ(models::GetLongestTrackTime(Set(L"s", false, {Track(0, {}), Track(1, {Key(0.7f, 0)})})), 0.7f);
    EXPECT_EQ(models::GetLongestTrackTime(Set(L"none", false, {})), 0.0f);
}

// ---- Playback ----------------------------------------------------------------------------------

// The test model (bone 1 animated, bones 0 and 2 static) with sets driving bone 1 along x over
// keys 0, 1, 2, 10, 0 at half seconds, and bone 2 over the first second only.
class ModelAnimationTest : public modeltest::ModelFixture {
protected:
    ModelAnimationTest() {
        const std::vector<models::AnimationKey> keys = {Key(0, 0), Key(0.5f, 1), Key(1, 2), Key(1.5f, 10), Key(2, 0)};
        // The tests address these sets by position: loop 0, once 1, empty 2, mixed 3. Index 4 is
        // thus the first invalid one, and reordering the list would break them.
        model->Animation.Tracks = {
            Set(L"loop", true, {Track(1, keys), Track(2, {Key(0, 0), Key(1, 4, RotationZ(0.5f))})}),
            Set(L"once", false, {Track(1, keys)}),
            Set(L"empty", true, {}),
            Set(L"mixed", false, {Track(0, {}), Track(1, {Key(0, 3), Key(1, 6)})}),
        };
        // Set before the model is given to the instance, since a set takes its start time from the
        // clock at the moment it is chosen.
        clock.Set(10.0f);
        object.SetModel(model, -1);
    }

    // Reads the x translation of Local, the pose the track or a caller wrote, not the composed
    // Transform.
    float X(std::int32_t bone = 1) const { return object.State.Bones[std::size_t(bone)].Local.m[3][0]; }

    // Declared ahead of the instance, so the clock is there before it and is destroyed after it.
    modeltest::GameClock clock;
    models::ModelPtr model = modeltest::MakeTestModel();
    models::ModelInstance object;
};

struct Step {
    // Absolute clock time; the set starts at 10, so 11.5 is 1.5 seconds into it.
    float time;
    float at;          // the set's time returned
    float x;           // bone 1's translation afterwards
    // Position of the set in the model, or -1 once playback has stopped.
    std::int32_t set;  // the current set afterwards
    float start;       // StartTime afterwards
};

struct PlaybackCase {
    const char* what;
    const wchar_t* set;
    std::vector<Step> steps;
};

TEST_F(ModelAnimationTest, SetsPlayOnTheGameClock) {
    // Every set with keys up to 2 seconds starts at 10. At 13.5 the loop is 3.5 seconds in: one
    // length is taken off, leaving 1.5, and StartTime moves from 10 to 12. The one-shot set at
    // 12.0 has reached its end but not passed it, so it stays current; at 12.1 it is posed at 2.0,
    // becomes -1, and StartTime takes the clock's time.
    const PlaybackCase cases[] = {
        {"a loop wraps with the remainder", L"loop", {{11.9f, 1.9f, 2, 0, 10}, {13.5f, 1.5f, 10, 0, 12}}},
        // Without the restart the search would extrapolate back from the key at 1.5 (x 16).
        {"a wrapped loop searches from the first key", L"loop", {{11.9f, 1.9f, 2, 0, 10}, {13.2f, 1.2f, 5.2f, 0, 12}}},
        {"a one-shot set at its end stays current", L"once", {{12.0f, 2.0f, 0, 1, 10}}},
        {"a one-shot set past its end is posed at its end and stops", L"once",
         {{11.5f, 1.5f, 10, 1, 10}, {12.1f, 2.0f, 0, -1, 12.1f}}},
        {"time running back changes nothing", L"loop", {{11.5f, 1.5f, 10, 0, 10}, {11.0f, 1.5f, 10, 0, 10}}},
        // Bone 1 stays at its rest, 1 along x.
        {"a set without tracks stays current until a later step stops it", L"empty",
         {{10.0f, 0, 1, 2, 10}, {10.1f, 0, 1, -1, 10.1f}}},
        {"a track without keys is skipped", L"mixed", {{10.5f, 0.5f, 4.5f, 3, 10}}},
    };
    for (const PlaybackCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Put back for each case, as the previous one left the clock at its last step; the new
        // instance must start its set at 10.
        clock.Set(10.0f);
        models::ModelInstance played;
        played.SetModel(model, model->FindAnimationSet(c.set));
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.time);
            clock.Set(step.time);
            // Update has to run first, because the checks below read the state it leaves.
            EXPECT_NEAR(played.Update(), step.at, 1e-5f);
            EXPECT_NEAR(played.State.Bones[1].Local.m[3][0], step.x, 1e-4f);
            EXPECT_EQ(played.State.AnimationSet, step.set);
            EXPECT_NEAR(played.State.StartTime, step.start, 1e-5f);
        }
    }
}

TEST_F(ModelAnimationTest, TracksMoveTheirBonesAndTheTransformsFollow) {
    object.SetAnimationSet(0);
    // At 0.75 seconds bone 1 is halfway between x 1 and 2. Bone 2 is three quarters of the way
    // from 0 to 4, hence 3; its track moves only x, so its z of 2 comes from the transforms behind
    // its Local.
    clock.Set(10.75f);
    object.Update();
    // Bone 1 is animated: its Local replaces its rest; bone 2 is static: its Local comes in
    // front of its rest.
    EXPECT_NEAR(object.State.Bones[1].Transform.m[3][0], 1.5f, 1e-5f);
    EXPECT_NEAR(object.State.Bones[1].Transform.m[3][1], 1.0f, 1e-5f);
    EXPECT_NEAR(object.State.Bones[2].Transform.m[3][0], 3.0f, 1e-5f);
    EXPECT_NEAR(object.State.Bones[2].Transform.m[3][2], 2.0f, 1e-5f);
    EXPECT_EQ(object.State.Bones[2].KeyCursor, 0);
    // The bone flag stays set: every step rebuilds the transforms.
    EXPECT_NE(object.State.ChangedFlags & models::ModelState::BonesChanged, 0u);
}

TEST_F(ModelAnimationTest, AStoppedSetChangesNoBoneOnLaterSteps) {
    object.SetAnimationSet(1);
    // The set is 2 seconds long and 2.5 have passed, so this update both poses the end and stops
    // the set.
    clock.Set(12.5f);
    object.Update();
    ASSERT_EQ(object.State.AnimationSet, -1);
    // Would be overwritten by the next update if the stopped set still drove bone 1.
    object.SetBoneTranslation(1, math::vec3(7, 0, 0));
    clock.Set(13.0f);
    EXPECT_EQ(object.Update(), 0.0f);
    EXPECT_EQ(X(), 7.0f);
}

TEST_F(ModelAnimationTest, ChoosingTheCurrentSetKeepsItsStartAndCursors) {
    object.SetAnimationSet(0);
    clock.Set(11.2f);
    object.Update();
    const std::int32_t cursor = object.State.Bones[1].KeyCursor;
    // At 1.2 seconds the segment begins at the key for 1 second, index 2. A cursor other than 0 is
    // needed for the checks below to tell keeping from resetting.
    EXPECT_EQ(cursor, 2);
    clock.Set(11.4f);
    object.SetAnimationSet(0);
    EXPECT_EQ(object.State.StartTime, 10.0f);
    EXPECT_EQ(object.State.Bones[1].KeyCursor, cursor);
    // A different set does restart: its start is the clock's time, and the last time and cursors
    // return to zero.
    object.SetAnimationSet(1);
    EXPECT_EQ(object.State.StartTime, 11.4f);
    EXPECT_EQ(object.State.LastTime, 0.0f);
    EXPECT_EQ(object.State.Bones[1].KeyCursor, 0);
}

TEST_F(ModelAnimationTest, RestoringASetStartsItAtTheSavedTime) {
    clock.Set(11.0f);
    object.RestoreAnimation(0, 10.2f);
    std::int32_t set = -1;
    float start = 0;
    object.GetAnimationState(set, start);
    EXPECT_EQ(set, 0);
    EXPECT_EQ(start, 10.2f);
    EXPECT_EQ(X(), 1.0f) << "the bones as the set made current leaves them, at their rest";
    // The clock is at 11.0 and the saved start at 10.2, so 0.8 seconds have passed: between x 1 at
    // 0.5 and x 2 at 1.0 that gives 1.6.
    EXPECT_NEAR(object.Update(), 0.8f, 1e-5f);
    EXPECT_NEAR(X(), 1.6f, 1e-5f) << "posed by the next update at the set's time since the saved start";
    EXPECT_NEAR(object.State.Bones[1].Transform.m[3][0], 1.6f, 1e-5f) << "transforms rebuilt";
    // The model has four sets, so index 7 leaves none current.
    object.RestoreAnimation(7, 10.0f);
    EXPECT_EQ(object.State.AnimationSet, -1);
}

TEST_F(ModelAnimationTest, AStartInTheFutureIsLoggedAndPosesNothing) {
    testsupport::TempDir dir;
    // In place before the update that logs. The folder is declared first, so it outlives the
    // capture writing into it.
    const enginetest::LogCapture log(dir / "log.txt");
    object.RestoreAnimation(0, 20.0f);
    EXPECT_EQ(object.State.AnimationSet, 0);
    EXPECT_EQ(X(), 1.0f) << "bone 1 at its rest";
    // The clock still reads 10, so the set's time would be -10; the update reports 0 instead.
    EXPECT_EQ(object.Update(), 0.0f);
    EXPECT_NE(log.Contents().find("negative animation time"), std::string::npos);
}

TEST_F(ModelAnimationTest, PosingFromASetTakesEveryTracksLastKey) {
    // Another set is playing, so the -1 below shows that posing stops it; otherwise the next
    // update would replace the pose.
    object.SetAnimationSet(1);
    object.SetPoseFromSet(0);
    EXPECT_EQ(object.State.AnimationSet, -1);
    EXPECT_EQ(X(1), 0.0f);
    EXPECT_EQ(X(2), 4.0f);
    EXPECT_EQ(object.State.Bones[1].KeyCursor, 4);
    EXPECT_EQ(object.State.Bones[2].KeyCursor, 1);
    // No update has run since, so the rotation of 0.5 found in Transform shows that posing
    // rebuilds the transforms itself.
    EXPECT_NEAR(object.State.Bones[2].Transform.m[0][0], std::cos(0.5f), 1e-5f);
    EXPECT_NEAR(object.State.Bones[2].Transform.m[3][0], 4.0f, 1e-5f);
    // Both indices lie just outside the four sets, and the pose stays as it was.
    object.SetPoseFromSet(-1);
    object.SetPoseFromSet(4);
    EXPECT_EQ(X(2), 4.0f);
}

TEST_F(ModelAnimationTest, SetLengthsAreZeroOutsideTheSets) {
    // Bone 2's track ends at 1 second, but the set lasts as long as bone 1's, 2 seconds.
    EXPECT_EQ(object.GetAnimationSetLength(0), 2.0f);
    EXPECT_EQ(object.GetAnimationSetLength(2), 0.0f);
    EXPECT_EQ(object.GetAnimationSetLength(-1), 0.0f);
    EXPECT_EQ(object.GetAnimationSetLength(4), 0.0f);
    // Set names are matched without regard to case.
    EXPECT_EQ(model->FindAnimationSet(L"LOOP"), 0);
    EXPECT_EQ(model->FindAnimationSet(L"run"), -1);
}

// Setting the model runs the first step: the chosen set poses its bones at once, and changed
// frame states reach the effect instances, after which the frame flag is clear.
TEST_F(ModelAnimationTest, SettingTheModelRunsTheFirstStep) {
    clock.Set(10.0f);
    object.SetModel(model, 0);
    EXPECT_EQ(object.State.AnimationSet, 0);
    EXPECT_NE(object.State.ChangedFlags & models::ModelState::BonesChanged, 0u);
    // The hidden state only marks the frame flag at first; the update below passes it to the
    // effects and clears the flag.
    object.SetFrameGroupVisible(object.FindFrameGroup(L"turret"), false);
    ASSERT_NE(object.State.ChangedFlags & models::ModelState::FramesChanged, 0u);
    object.Update();
    EXPECT_EQ(object.State.ChangedFlags & models::ModelState::FramesChanged, 0u);
    // The second effect instance's list begins with frame 2, and a z of 0 marks a frame as hidden.
    EXPECT_EQ(object.State.Effects[1]->GetFrameParams()[0].z, 0.0f) << "frame 2 hidden";
}

}  // namespace
