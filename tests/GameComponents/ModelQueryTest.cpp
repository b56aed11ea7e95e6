// Model queries: look-ups by name, locators moving with their bones, damage zones and hit tests
// in model space, and the preparation steps of freshly read models.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/models/ModelInstance.h"
#include "ModelTestSupport.h"

namespace {

using modeltest::MakeBone;
using modeltest::Translation;

// The transform is a pure translation, so at rest the locator's axes are those of its bone.
// SourceName keeps its default.
models::Locator MakeLocator(const std::wstring& name, std::int32_t bone, std::int32_t type, const math::vec3& at) {
    models::Locator locator;
    locator.Name = name;
    locator.ParentBone = bone;
    locator.Type = type;
    locator.Transform = Translation(at.x, at.y, at.z);
    return locator;
}

// A static root and a static bone 1 placed 5 along x; frames 0 (on the root) and 1 (on bone 1)
// are unit boxes at their bones; zones "near" and "far" cover them. No subsets.
class ModelQueryTest : public modeltest::ModelFixture {
protected:
    // Sets up the model completely before the object takes it. In model order the locators are 0
    // "barrel", 1 "free", 2 "fixed" and 3 "BARREL_2", the indices the tests use.
    ModelQueryTest() {
        model->RootBone = MakeBone(0, math::mat4x4(), false, {MakeBone(1, Translation(5, 0, 0))});
        model->BoneCount = 2;
        for (std::int32_t bone : {0, 1}) {
            models::Frame frame;
            frame.BoneId = bone;
            // A box is its centre and half its size: this one spans -1 to 1 on each axis, and on
            // bone 1 it spans 4 to 6 along x.
            frame.Box = math::box(math::vec3(0, 0, 0), math::vec3(1, 1, 1));
            model->Frames.push_back(frame);
        }
        model->DamageZones = {{L"near", math::box(math::vec3(0, 0, 0), math::vec3(1, 1, 1)), -1},
                              {L"Far", math::box(math::vec3(5, 0, 0), math::vec3(1, 1, 1)), -1}};
        // "free" names bone 1 as its parent but has type 2, to show that the type alone can detach
        // a locator.
        model->Locators = {MakeLocator(L"barrel", 1, 0, math::vec3(1, 0, 0)), MakeLocator(L"free", 1, 2, math::vec3(0, 2, 0)),
                           MakeLocator(L"fixed", -1, 2, math::vec3(0, 3, 0)), MakeLocator(L"BARREL_2", 1, 0, math::vec3(2, 0, 0))};
        // Frame 1 is in no group, so tests hide it through its own state.
        model->Groups = {{L"Hull", {0}}};
        // The frames reach from -1 to 6 along x, so the box has its centre at 2.5 and a half size
        // of 3.5.
        model->ComputeBox();
        object.SetModel(model, -1);
    }

    // The zone list changes after the object took the model, so the model is set again.
    void WithoutZones() {
        model->DamageZones.clear();
        object.SetModel(model, -1);
    }

    models::ModelPtr model{new models::Model(L"query.mdl")};
    models::ModelInstance object;
};

TEST_F(ModelQueryTest, LookUpsByNameIgnoreCase) {
    EXPECT_EQ(object.FindLocator(L"Barrel"), 0);
    EXPECT_EQ(object.FindLocator(L"barrel_2"), 3);
    // FindLocator wants the whole name, while CollectLocators below also takes "BARREL_2" for
    // "Barrel".
    EXPECT_EQ(object.FindLocator(L"barre"), -1);
    EXPECT_EQ(object.FindDamageZone(L"far"), 1);
    EXPECT_EQ(model->FindDamageZone(L"NEAR"), 0);
    EXPECT_EQ(object.FindDamageZone(L"middle"), -1);
    EXPECT_EQ(object.FindFrameGroup(L"hull"), 0);
    // The 9 is there to show that results are added behind what the list already holds.
    std::vector<std::int32_t> found = {9};
    model->CollectLocators(L"Barrel", found);
    EXPECT_EQ(found, (std::vector<std::int32_t>{9, 0, 3})) << "appended in model order, case aside";
    model->CollectLocators(L"", found);
    // An empty name matches all four locators: three entries and four more make seven.
    EXPECT_EQ(found.size(), 7u);
}

TEST_F(ModelQueryTest, IndicesAreValidWithinTheLists) {
    EXPECT_TRUE(object.IsValidLocator(3));
    EXPECT_FALSE(object.IsValidLocator(4));
    EXPECT_FALSE(object.IsValidLocator(-1));
    EXPECT_EQ(object.GetDamageZoneCount(), 2);
    EXPECT_TRUE(object.IsValidDamageZone(1));
    EXPECT_FALSE(object.IsValidDamageZone(2));
    EXPECT_FALSE(object.IsValidDamageZone(-1));
    EXPECT_EQ(object.GetDamageZoneBox(1).Origin, math::vec3(5, 0, 0));
    EXPECT_EQ(object.GetBoundingBox().Origin, math::vec3(2.5f, 0, 0));
    EXPECT_EQ(object.GetBoundingBox().Size, math::vec3(3.5f, 1, 1));
}

TEST_F(ModelQueryTest, LocatorsOfABoneTurnWithItOthersStayPut) {
    EXPECT_EQ(object.GetLocatorBone(0), 1);
    EXPECT_EQ(object.GetLocatorBone(1), -1) << "type 2 belongs to no bone, parent or not";
    EXPECT_EQ(object.GetLocatorBone(2), -1);
    // The bone stands at 5 and the locator 1 further along x.
    EXPECT_EQ(object.GetLocatorPosition(0), math::vec3(6, 0, 0));
    EXPECT_EQ(object.GetLocatorAxis(0), math::vec3(1, 0, 0));

    object.SetBoneRotation(1, math::vec3(0, 1, 0), math::HalfPi);
    // Locators follow the bones as last updated, so the new rotation has to be applied before they
    // are queried.
    object.UpdateIfChanged();
    math::mat4x4 turn;
    turn.SetRotationAxis(math::vec3(0, 1, 0), math::HalfPi);
    // The expected direction comes from the same math functions, so the test does not depend on
    // which way a positive angle turns. The locator's offset of 1 along x becomes 1 along z, to
    // either side, and its position (5, 0, along.z).
    const math::vec3 along = math::TransformNormal(math::vec3(1, 0, 0), turn);
    ASSERT_NEAR(std::fabs(along.z), 1.0f, 1e-6f) << "a quarter turn about y takes x to z";
    const math::vec3 position = object.GetLocatorPosition(0);
    EXPECT_NEAR(position.x, 5.0f, 1e-5f);
    EXPECT_NEAR(position.z, along.z, 1e-5f);
    const math::vec3 axis = object.GetLocatorAxis(0);
    EXPECT_NEAR(axis.x, 0.0f, 1e-5f);
    EXPECT_NEAR(axis.z, along.z, 1e-5f);
    math::mat4x4 placed;
    object.GetLocatorTransform(0, placed);
    // Row 3 of the transform is the position and row 0 the x axis, so the matrix must agree with
    // the two separate queries.
    EXPECT_NEAR(placed.m[3][0], position.x, 1e-5f);
    EXPECT_NEAR(placed.m[3][2], position.z, 1e-5f);
    EXPECT_NEAR(placed.m[0][2], axis.z, 1e-5f);
    // Without a parent bone the placement is the locator's own, whatever the bones do.
    EXPECT_EQ(object.GetLocatorPosition(2), math::vec3(0, 3, 0));
    object.GetLocatorTransform(2, placed);
    EXPECT_TRUE(placed.Equals(Translation(0, 3, 0)));
}

// The segment runs along x through both zones (and both frames).
TEST_F(ModelQueryTest, ASegmentHitsTheNearestActiveZone) {
    const math::segment through(math::vec3(-5, 0, 0), math::vec3(10, 0, 0));
    // A value no query returns, so an untouched result can be told from a written one.
    std::int32_t zone = -7;
    math::vec3 point;
    ASSERT_TRUE(object.IntersectSegment(through, zone, point));
    EXPECT_EQ(zone, 0);
    // The segment enters "near" at its face, 0 - 1 = -1.
    EXPECT_EQ(point, math::vec3(-1, 0, 0));
    // State 0 makes a zone inactive, so the segment passes through it to the face of "Far" at 5 -
    // 1 = 4.
    object.SetDamageZoneState(0, 0);
    ASSERT_TRUE(object.IntersectSegment(through, zone, point));
    EXPECT_EQ(zone, 1);
    EXPECT_EQ(point, math::vec3(4, 0, 0));
    // With zones, frames are not tested: crossing a visible frame is no hit.
    object.SetDamageZoneState(1, 0);
    // The last hit left 1 here, so the marker is set again; the point keeps that hit's value and
    // is compared with it.
    zone = -7;
    EXPECT_FALSE(object.IntersectSegment(through, zone, point));
    EXPECT_EQ(zone, -7);
    EXPECT_EQ(point, math::vec3(4, 0, 0)) << "the point is left alone";
}

TEST_F(ModelQueryTest, TheSegmentsRayReachesBeyondItsEndButNotBehindItsStart) {
    std::int32_t zone = -1;
    math::vec3 point;
    // Between the zones, towards +x: "near" lies behind the start, "Far" beyond the end.
    ASSERT_TRUE(object.IntersectSegment(math::segment(math::vec3(2, 0, 0), math::vec3(3, 0, 0)), zone, point));
    // The segment ends at 3, but it lies inside the model's box, and its ray goes on to the face
    // of "Far" at 4.
    EXPECT_EQ(zone, 1);
    EXPECT_EQ(point, math::vec3(4, 0, 0));
    // The same stretch reversed: from 3 towards -x the ray meets the near side of the other zone
    // at 1.
    ASSERT_TRUE(object.IntersectSegment(math::segment(math::vec3(3, 0, 0), math::vec3(2, 0, 0)), zone, point));
    EXPECT_EQ(zone, 0);
    EXPECT_EQ(point, math::vec3(1, 0, 0));
    // A segment that misses the model's box is no hit, wherever its ray would go.
    EXPECT_FALSE(object.IntersectSegment(math::segment(math::vec3(-9, 0, 0), math::vec3(-8, 0, 0)), zone, point));
}

TEST_F(ModelQueryTest, WithoutZonesASegmentHitsTheNearestVisibleFrame) {
    WithoutZones();
    // Comes from the far end, so frame 1 is met first, at its face 5 + 1 = 6.
    const math::segment back(math::vec3(10, 0, 0), math::vec3(-5, 0, 0));
    std::int32_t zone = 7;
    math::vec3 point;
    ASSERT_TRUE(object.IntersectSegment(back, zone, point));
    // A frame hit belongs to no zone, so the earlier 7 is overwritten with -1.
    EXPECT_EQ(zone, -1);
    EXPECT_NEAR(point.x, 6.0f, 1e-5f) << "frame 1, in model space";
    // The group lists only frame 0; frame 1 has to be hidden directly.
    object.SetFrameGroupVisible(0, false);
    object.State.Frames[1].Visible = false;
    EXPECT_FALSE(object.IntersectSegment(back, zone, point)) << "hidden frames stop nothing";
}

TEST_F(ModelQueryTest, ARayHitsTheFirstVisibleFrameInModelOrder) {
    // This ray reaches frame 1 first, at x = 6, yet the answer is 0 because the frames are tried
    // in list order.
    const math::ray back(math::vec3(10, 0, 0), math::vec3(-1, 0, 0));
    EXPECT_EQ(model->FindFrameHitByRay(object.State, back), 0) << "any hit, not the nearest";
    EXPECT_TRUE(object.IntersectsRay(back));
    object.State.Frames[0].Visible = false;
    EXPECT_EQ(model->FindFrameHitByRay(object.State, back), 1);
    object.State.Frames[1].Visible = false;
    EXPECT_FALSE(object.IntersectsRay(back));
    // Frames are tested where their bones put them.
    object.State.Frames[1].Visible = true;
    // The translation is added to the bone's place at rest, which puts frame 1 at (5, 5, 0). The
    // ray along y = 0 now passes below it, and the one coming down at x = 5 meets it.
    object.SetBoneTranslation(1, math::vec3(0, 5, 0));
    object.UpdateIfChanged();
    EXPECT_EQ(model->FindFrameHitByRay(object.State, back), -1);
    EXPECT_EQ(model->FindFrameHitByRay(object.State, math::ray(math::vec3(5, 10, 0), math::vec3(0, -1, 0))), 1);
}

TEST_F(ModelQueryTest, ASphereReportsTheActiveZonesItMeets) {
    // An old record, to see which calls empty the list and which leave it alone. A sphere is given
    // as its centre and, in w, its radius.
    std::vector<models::ZoneHit> hits = {{5, math::vec3(9, 9, 9)}};
    EXPECT_FALSE(object.IntersectSphere(math::vec4(20, 0, 0, 1), hits));
    EXPECT_EQ(hits.size(), 1u) << "a sphere off the box leaves the records";
    // Covers 2.1 to 2.9 along x, inside the model's box but in the gap between the zones, which
    // end at 1 and begin at 4.
    EXPECT_FALSE(object.IntersectSphere(math::vec4(2.5f, 0, 0, 0.4f), hits));
    EXPECT_TRUE(hits.empty()) << "on the box but off the zones: emptied";
    // Covers 0.5 to 4.5 and so meets both zones. Each record holds the point of the zone's box
    // nearest to the centre, and the records come in zone order.
    ASSERT_TRUE(object.IntersectSphere(math::vec4(2.5f, 0, 0, 2), hits));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].Zone, 0);
    EXPECT_EQ(hits[0].Point, math::vec3(1, 0, 0));
    EXPECT_EQ(hits[1].Zone, 1);
    EXPECT_EQ(hits[1].Point, math::vec3(4, 0, 0));
    object.SetDamageZoneState(0, 0);
    ASSERT_TRUE(object.IntersectSphere(math::vec4(2.5f, 0, 0, 2), hits));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Zone, 1);
    WithoutZones();
    // Filled again to show that a hit on the box alone also empties the list: true does not
    // promise a record.
    hits = {{5, math::vec3()}};
    EXPECT_TRUE(object.IntersectSphere(math::vec4(2.5f, 0, 0, 0.4f), hits)) << "the box alone";
    EXPECT_TRUE(hits.empty());
}

// ---- Preparing read models ---------------------------------------------------------------------

TEST_F(ModelQueryTest, TheBoxIsTheUnionOfTheVisibleFramesAtRest) {
    models::Model two(L"two");
    two.RootBone = MakeBone(0, math::mat4x4());
    two.BoneCount = 1;
    two.Frames.resize(3);
    two.Frames[0].Box = math::box(math::vec3(0, 0, 0), math::vec3(1, 1, 1));
    two.Frames[1].Box = math::box(math::vec3(4, 0, 0), math::vec3(1, 1, 1));
    two.Frames[2].Box = math::box(math::vec3(40, 0, 0), math::vec3(1, 1, 1));
    // Hidden at rest, so its box at 40 must not stretch the union. The other two span -1 to 1 and
    // 3 to 5, together -1 to 5: centre 2, half size 3.
    two.Frames[2].DefFrameState.Visible = false;
    two.ComputeBox();
    EXPECT_EQ(two.Box.Origin, math::vec3(2, 0, 0));
    EXPECT_EQ(two.Box.Size, math::vec3(3, 1, 1));
    // With no visible frame the box becomes empty; the one computed before is not kept.
    for (models::Frame& frame : two.Frames) frame.DefFrameState.Visible = false;
    two.ComputeBox();
    EXPECT_TRUE(two.Box.IsEmpty());
}

TEST_F(ModelQueryTest, FramesTakeTheirFirstGroupsNameAndBonesGiveLocatorsInPreOrder) {
    models::Model old(L"old");
    old.Frames.resize(3);
    old.Frames[0].FrameName = L"kept";
    // Frame 2 is in both groups and takes the first one's name, frame 0 already has a name and
    // keeps it, and index 17, beyond the three frames, is skipped.
    old.Groups = {{L"turret", {2, 0, 17}}, {L"body", {2, 1}}};
    old.FillFrameNamesFromGroups();
    EXPECT_EQ(old.Frames[0].FrameName, L"kept");
    EXPECT_EQ(old.Frames[1].FrameName, L"body");
    EXPECT_EQ(old.Frames[2].FrameName, L"turret");

    // This tree is never attached to `old`, so the pointer owns it. The ids are numbered so that
    // pre-order gives 0, 1, 2, 3: bone 2, a child of bone 1, comes before bone 1's sibling 3, and
    // each locator's index equals its bone's id.
    const std::unique_ptr<models::Bone> root(
        MakeBone(0, math::mat4x4(), false, {MakeBone(1, math::mat4x4(), false, {MakeBone(2, math::mat4x4())}), MakeBone(3, math::mat4x4())}));
    old.AddBoneLocators(*root);
    ASSERT_EQ(old.Locators.size(), 4u);
    for (std::int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(old.Locators[std::size_t(i)].Name, L"bone" + std::to_wstring(i));
        EXPECT_EQ(old.Locators[std::size_t(i)].SourceName, L"bone" + std::to_wstring(i));
        EXPECT_EQ(old.Locators[std::size_t(i)].ParentBone, i);
        EXPECT_EQ(old.Locators[std::size_t(i)].Type, 0);
    }
}

}  // namespace
