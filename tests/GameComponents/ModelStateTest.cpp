// Model instances and their state on the recording device-less renderer: preparing a state,
// bone overrides, frame groups, damage zones, copying, drawing queued or instanced, and the
// archive form of the frame states.

#include <gtest/gtest.h>

#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/vector.hpp>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/MathArchiveSupport.h"
#include "GameComponents/managers/InstancingManager.h"
#include "GameComponents/models/MeshEffectInstance.h"
#include "GameComponents/models/ModelInstance.h"
#include "GameComponents/models/ModelStateSerialization.h"
#include "ModelTestSupport.h"
#include "support/TempDir.h"

namespace {

using modeltest::Translation;

// Elements are compared with an absolute tolerance of 1e-5, because transforms built from
// rotations and products pick up rounding that an exact comparison would reject.
bool Near(const math::mat4x4& a, const math::mat4x4& b) {
    for (int k = 0; k < 16; ++k)
        if (std::fabs(a[k] - b[k]) > 1e-5f) return false;
    return true;
}

// The base constructor installs the recording renderer before the members below are built, which
// matters because building the test model also creates its render mesh. Destruction runs the other
// way: the instance and the model go first, and the renderer is deleted last.
class ModelStateTest : public modeltest::ModelFixture {
protected:
    ModelStateTest() { instance.SetModel(model, -1); }

    // Takes the renderer's whole queue and leaves it empty, so each call reports only what was
    // queued since the one before. A draw is matched to a subset by the address of its effect
    // instance, and a draw that belongs to no effect of this instance is left out. The result
    // keeps the queue's order.
    std::vector<std::size_t> QueuedSubsets() {
        std::vector<std::size_t> subsets;
        for (const modeltest::QueuedDraw& draw : std::exchange(renderer->queued, {}))
            for (std::size_t i = 0; i < instance.State.Effects.size(); ++i)
                if (draw.instance == instance.State.Effects[i].get()) {
                    // A queued draw has to carry the effect's own drawn subset, compared by
                    // address, so an equal copy would not pass.
                    EXPECT_EQ(draw.subset, &instance.State.Effects[i]->GetDrawnSubset());
                    EXPECT_EQ(draw.mesh, model->Meshes[0].GetRenderMesh().get());
                    subsets.push_back(i);
                }
        return subsets;
    }

    models::ModelPtr model = modeltest::MakeTestModel();
    models::ModelInstance instance;
};

TEST_F(ModelStateTest, ANewStateRestsWithDefaultFramesActiveZonesAndBoundEffects) {
    const models::ModelState& state = instance.State;
    ASSERT_EQ(state.Bones.size(), 3u);
    // World placements follow the parent chain: bone 1 rests at (1, 0, 0) under a root at (0, 1,
    // 0), giving (1, 1, 0), and bone 2 at (0, 0, 2) gives (0, 1, 2).
    EXPECT_TRUE(Near(state.Bones[0].Transform, Translation(0, 1, 0)));
    EXPECT_TRUE(Near(state.Bones[1].Transform, Translation(1, 1, 0)));
    EXPECT_TRUE(Near(state.Bones[2].Transform, Translation(0, 1, 2)));
    EXPECT_TRUE(Near(state.Bones[1].Local, Translation(1, 0, 0)));  // animated: its rest transform
    // A static bone's Local starts as identity because its rest transform is applied separately
    // when Transform is built; an animated bone carries the rest transform in Local itself.
    EXPECT_TRUE(Near(state.Bones[2].Local, math::mat4x4::Identity));
    ASSERT_EQ(state.Frames.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(state.Frames[i].Damage, model->Frames[i].DefFrameState.Damage);
        EXPECT_EQ(state.Frames[i].Visible, i != 3);
    }
    EXPECT_EQ(state.DamageZoneStates, (std::vector<std::uint8_t>{1, 1}));
    EXPECT_EQ(state.AnimationSet, -1);
    EXPECT_EQ(state.ChangedFlags, 0u);
    EXPECT_TRUE(Near(state.World, math::mat4x4::Identity));

    ASSERT_EQ(state.Effects.size(), 2u);
    const models::ModelEffectInstance& second = *state.Effects[1];
    EXPECT_NE(dynamic_cast<const models::MeshEffectInstance*>(&second), nullptr);
    // The effect keeps pointers into the state instead of copies, so World and the bone transforms
    // are compared by address. Its bone list follows the subset's palette {1, 2}, not the order of
    // all the bones.
    EXPECT_EQ(second.GetWorld(), &state.World);
    EXPECT_EQ(second.GetSubset(), &model->Subsets[1]);
    ASSERT_EQ(second.GetBoneCount(), 2);
    EXPECT_EQ(second.GetBones()[0], &state.Bones[1].Transform);
    EXPECT_EQ(second.GetBones()[1], &state.Bones[2].Transform);
    EXPECT_EQ(second.GetParams().x, 2.0f);
    EXPECT_EQ(second.GetParams().y, 3.0f);  // the renderer's tri-state value of 3
    ASSERT_EQ(second.GetFrameCount(), 2);
    // Each frame packs into one vector: x is the bone's place in the subset's palette, y the
    // damage, z 1 when visible and 0 when hidden, and w stays 0. Frame 3 sits at palette place 1
    // with damage 0.25 * 3 = 0.75 and starts hidden, hence (1, 0.75, 0, 0).
    const math::vec4 frame2 = second.GetFrameParams()[0], frame3 = second.GetFrameParams()[1];
    EXPECT_EQ(std::vector<float>({frame2.x, frame2.y, frame2.z, frame2.w}), std::vector<float>({0, 0.5f, 1, 0}));
    EXPECT_EQ(std::vector<float>({frame3.x, frame3.y, frame3.z, frame3.w}), std::vector<float>({1, 0.75f, 0, 0}));
    EXPECT_FALSE(second.Instanced || second.Cached);
}

// Switching models keeps bone and frame states when the counts agree, but the damage zones all
// return to active and the effects are bound to the new model's subsets.
TEST_F(ModelStateTest, AModelOfTheSameCountsKeepsTheBoneAndFrameStates) {
    instance.State.Frames[0].Visible = false;
    instance.State.Bones[2].Local = Translation(7, 0, 0);
    instance.State.DamageZoneStates[0] = 0;

    models::ModelPtr same = modeltest::MakeTestModel(L"same.mdl");
    instance.SetModel(same, -1);
    EXPECT_FALSE(instance.State.Frames[0].Visible);
    EXPECT_TRUE(Near(instance.State.Bones[2].Local, Translation(7, 0, 0)));
    EXPECT_EQ(instance.State.DamageZoneStates, (std::vector<std::uint8_t>{1, 1}));
    EXPECT_EQ(instance.State.Effects[0]->GetSubset(), &same->Subsets[0]);

    models::ModelPtr other = modeltest::MakeTestModel(L"other.mdl");
    // Frame 3 is removed from the frame list, the turret group and the second subset together, so
    // that no index is left pointing past the three remaining frames.
    other->Frames.pop_back();
    other->Groups[1].SubFrames.pop_back();
    other->Subsets[1].FrameCount = 1;
    instance.SetModel(other, -1);
    EXPECT_TRUE(instance.State.Frames[0].Visible);
    // The bone count is still three, yet the bone override is gone too: a different frame count
    // alone resets both bones and frames.
    EXPECT_TRUE(Near(instance.State.Bones[2].Local, math::mat4x4::Identity));

    instance.SetModel(models::ModelPtr(), -1);  // no model: the state stays
    EXPECT_EQ(instance.State.Frames.size(), 3u);
    EXPECT_EQ(instance.State.Effects.size(), 2u);
}

TEST_F(ModelStateTest, BoneOverridesChangeLocalAndMarkTheBones) {
    math::mat4x4 quarter;
    quarter.SetRotationAxis(math::vec3(0, 1, 0), 1.5707964f);
    instance.SetBoneTranslation(2, math::vec3(0, 0, 3));
    EXPECT_EQ(instance.State.ChangedFlags, std::uint32_t(models::ModelState::BonesChanged));
    // The rotation goes in front of the existing Local, so the bone turns about its own origin and
    // the translation (0, 0, 3) stays as it was.
    instance.RotateBone(2, math::vec3(0, 1, 0), 1.5707964f);
    EXPECT_TRUE(Near(instance.State.Bones[2].Local, quarter * Translation(0, 0, 3)));
    // Unlike RotateBone, this replaces the rotation part; bone 1 keeps the translation it has from
    // its rest transform.
    instance.SetBoneRotation(1, math::vec3(0, 1, 0), 1.5707964f);  // keeps (1, 0, 0)
    EXPECT_TRUE(Near(instance.State.Bones[1].Local, quarter * Translation(1, 0, 0)));

    instance.UpdateIfChanged();
    EXPECT_EQ(instance.State.ChangedFlags, 0u);
    // Transform is Local, then the rest transform, then the parent's transform. The translations
    // add up to (0, 1, 5): 3 from the override plus 2 from rest along z, and 1 from the root along
    // y.
    EXPECT_TRUE(Near(instance.State.Bones[2].Transform, quarter * Translation(0, 0, 3) * Translation(0, 0, 2) *
                                                            Translation(0, 1, 0)));
    const math::mat4x4 before = instance.State.Bones[2].Transform;
    // Writing Local directly sets no flag, which is how the test tells a skipped update from one
    // that rebuilds the same values.
    instance.State.Bones[2].Local = math::mat4x4();
    instance.UpdateIfChanged();  // nothing marked: nothing rebuilt
    EXPECT_TRUE(Near(instance.State.Bones[2].Transform, before));

    // With three bones, -1 and 3 are the nearest indices outside the range. The bone setters
    // ignore them without failing, unlike the frame group calls, which throw.
    for (std::int32_t outside : {-1, 3}) {
        instance.RotateBone(outside, math::vec3(0, 1, 0), 1.0f);
        instance.SetBoneRotation(outside, math::vec3(0, 1, 0), 1.0f);
        instance.SetBoneTranslation(outside, math::vec3(1, 2, 3));
    }
    EXPECT_EQ(instance.State.ChangedFlags, 0u);
}

TEST_F(ModelStateTest, FrameGroupsShowHideAndDamageTheirFrames) {
    // Group names are found regardless of case, and an unknown name gives -1.
    const std::int32_t body = instance.FindFrameGroup(L"BODY");
    const std::int32_t turret = instance.FindFrameGroup(L"turret");
    const std::int32_t empty = instance.FindFrameGroup(L"empty");
    EXPECT_EQ(std::vector<std::int32_t>({body, turret, empty, instance.FindFrameGroup(L"tail")}),
              std::vector<std::int32_t>({0, 1, 2, -1}));
    EXPECT_TRUE(instance.IsFrameGroupVisible(body));
    // A group's state is 0 when none of its frames is visible, 1 when all are and 2 when they are
    // mixed. The turret has frame 2 visible and frame 3 hidden.
    EXPECT_EQ(model->GetFrameGroupState(instance.State, turret), 2);  // frame 3 starts hidden

    managers::InstancingManager batcher;
    instance.RegisterInstances(batcher);
    models::ModelEffectInstance& cached = *instance.State.Effects[0];
    ASSERT_TRUE(cached.Instanced && cached.Cached);

    // Changing a group clears Cached, which returns the drawing to the object's own path, while
    // Instanced stays set because the subset still qualifies for batching.
    instance.SetFrameGroupVisible(body, false);
    EXPECT_FALSE(instance.IsFrameGroupVisible(body));
    EXPECT_FALSE(instance.State.Frames[0].Visible || instance.State.Frames[1].Visible);
    EXPECT_EQ(instance.State.ChangedFlags, std::uint32_t(models::ModelState::FramesChanged));
    EXPECT_TRUE(cached.Instanced);
    EXPECT_FALSE(cached.Cached);

    // Hiding frames that are hidden already still marks them and hands the object back.
    instance.State.ChangedFlags = 0;
    // Set again by hand so that the second, otherwise idle call has something to clear.
    cached.Cached = true;
    instance.SetFrameGroupVisible(body, false);
    EXPECT_EQ(instance.State.ChangedFlags, std::uint32_t(models::ModelState::FramesChanged));
    EXPECT_FALSE(cached.Cached);

    // Swapping a group with itself is not a no-op here: the mixed turret (2) comes out fully
    // visible (1). The swap works on the visibility of whole groups and does not restore each
    // frame's own flag.
    instance.SwapFrameGroups(turret, turret);
    EXPECT_EQ(model->GetFrameGroupState(instance.State, turret), 1);
    instance.SwapFrameGroups(turret, body);
    EXPECT_EQ(model->GetFrameGroupState(instance.State, turret), 0);
    EXPECT_EQ(model->GetFrameGroupState(instance.State, body), 1);

    instance.SetFrameGroupDamage(turret, 0.5f);
    EXPECT_EQ(instance.State.Frames[2].Damage, 0.5f);
    EXPECT_EQ(instance.State.Frames[3].Damage, 0.5f);
    EXPECT_EQ(instance.GetFrameGroupDamage(turret), 0.5f);

    // The effect instances take the change when they are refreshed.
    EXPECT_EQ(instance.State.Effects[1]->GetFrameParams()[0].z, 1.0f);
    // Frame parameters are copies, unlike the bone pointers. Frame 2 was hidden by the swap above,
    // but z stays 1 until this call reads the frame states again.
    instance.State.Effects[1]->UpdateFrameParams(instance.State);
    EXPECT_EQ(instance.State.Effects[1]->GetFrameParams()[0].y, 0.5f);
    EXPECT_EQ(instance.State.Effects[1]->GetFrameParams()[0].z, 0.0f);

    // A group without frames reads as hidden and undamaged and changes nothing.
    instance.State.ChangedFlags = 0;
    instance.SetFrameGroupVisible(empty, true);
    EXPECT_EQ(instance.State.ChangedFlags, 0u);
    EXPECT_FALSE(instance.IsFrameGroupVisible(empty));
    EXPECT_EQ(model->GetFrameGroupState(instance.State, empty), 0);
    EXPECT_EQ(instance.GetFrameGroupDamage(empty), 0.0f);
    batcher.Clear();
}

// The indices -1 and 3 lie just outside the three groups. Every call that takes a group index
// throws on them, and the checks after the loop confirm that visibility and change flags were left
// alone.
TEST_F(ModelStateTest, AGroupIndexOutsideTheGroupsFailsBeforeAnythingChanges) {
    for (std::int32_t bad : {-1, 3}) {
        try {
            // Caught by hand because the message text, with the group index and the model's name
            // in it, is compared as well as the exception type.
            model->GetFrameGroup(bad);
            ADD_FAILURE() << "no failure";
        } catch (const common::failure& e) {
            EXPECT_EQ(e.GetMessage(), L"Common/GameComponents/Model(74): Incorrect GroupId(" + std::to_wstring(bad) +
                                          L") for Model(test.mdl)");
        }
        EXPECT_THROW(instance.SetFrameGroupVisible(bad, false), common::failure);
        EXPECT_THROW(instance.SetFrameGroupDamage(bad, 1.0f), common::failure);
        // The first index is valid, so both groups have to be looked up before either is changed;
        // otherwise the body group would be altered by the time the second lookup throws.
        EXPECT_THROW(instance.SwapFrameGroups(0, bad), common::failure);
        EXPECT_THROW(instance.IsFrameGroupVisible(bad), common::failure);
    }
    EXPECT_TRUE(instance.IsFrameGroupVisible(0));
    EXPECT_EQ(instance.State.ChangedFlags, 0u);
}

TEST_F(ModelStateTest, DamageZonesAndSavedStatesGoBackOnlyWhereTheyFit) {
    // Only zone 1 exists among these three calls; 2 and -1 are ignored. Zone changes raise no
    // change flag, unlike frame changes.
    instance.SetDamageZoneState(1, 0);
    instance.SetDamageZoneState(2, 0);
    instance.SetDamageZoneState(-1, 0);
    EXPECT_EQ(instance.State.DamageZoneStates, (std::vector<std::uint8_t>{1, 0}));
    EXPECT_EQ(instance.State.ChangedFlags, 0u);

    std::vector<models::ModelFrameState> saved(4, models::ModelFrameState{0.9f, false});
    // The vectors are exchanged, not copied: the caller receives the previous states, here damage
    // 0.25 * 1 for frame 1.
    instance.SwapFrameStates(saved);
    EXPECT_EQ(instance.State.Frames[2].Damage, 0.9f);
    EXPECT_FALSE(instance.State.Frames[0].Visible);
    EXPECT_EQ(saved[1].Damage, 0.25f);  // the state's own came back out
    EXPECT_EQ(instance.State.ChangedFlags, std::uint32_t(models::ModelState::FramesChanged));
    std::vector<models::ModelFrameState> shorter(3);
    // Three states do not fit four frames, so neither side changes and the caller keeps its
    // vector.
    instance.SwapFrameStates(shorter);
    EXPECT_EQ(shorter.size(), 3u);
    EXPECT_EQ(instance.State.Frames.size(), 4u);

    std::vector<std::uint8_t> zones{0, 1};
    instance.SwapDamageZoneStates(zones);
    EXPECT_EQ(instance.State.DamageZoneStates, (std::vector<std::uint8_t>{0, 1}));
    std::vector<std::uint8_t> longer{1, 1, 1};
    instance.SwapDamageZoneStates(longer);
    EXPECT_EQ(instance.State.DamageZoneStates, (std::vector<std::uint8_t>{0, 1}));
    // The frame comes back as a reference to the model's own entry, so it shows the model's data
    // and not this instance's frame state.
    EXPECT_EQ(&instance.GetFrame(2), &model->Frames[2]);
}

TEST_F(ModelStateTest, ActiveDamageZonesDrawAsDebugBoxesAtTheWorld) {
    instance.State.World = Translation(5, 0, 0);
    // Turning zone 0 off leaves a single box, and its origin at y = 2 identifies it as zone 1.
    instance.SetDamageZoneState(0, 0);
    instance.RenderDamageZones();
    ASSERT_EQ(renderer->boxes.size(), 1u);
    const modeltest::DebugBox& box = renderer->boxes[0];
    EXPECT_EQ(box.box.Origin.y, 2.0f);  // zone 1
    EXPECT_EQ(std::vector<float>({box.fill.r, box.fill.a, box.edge.g, box.edge.a}),
              std::vector<float>({0.7f, 0.2f, 0.7f, 1.0f}));
    EXPECT_EQ(box.transform.m[3][0], 5.0f);
    // The recorder copies the current draw state at the moment of the call, so this is what was in
    // force during the draw; the check below reads the state left behind afterwards, where all
    // three switches differ.
    EXPECT_EQ(std::vector<bool>({box.state.A, box.state.B, box.state.C}), std::vector<bool>({true, false, false}));
    EXPECT_EQ(box.state.Mode, 3);
    const render::AuxDrawState& after = render::AuxDrawState::Current();
    EXPECT_EQ(std::vector<bool>({after.A, after.B, after.C}), std::vector<bool>({false, true, true}));
}

TEST_F(ModelStateTest, AssignCopiesTheModelAndGivesTheCopyItsOwnEffects) {
    models::ModelInstance empty;
    models::ModelInstance target;
    target.SetModel(model, -1);
    // Assigning from an instance without a model clears only the model pointer, so the target can
    // hold a state with no model behind it.
    target.Assign(empty);
    EXPECT_FALSE(target.Model);
    EXPECT_EQ(target.State.Effects.size(), 2u);  // the state is left as it was
    EXPECT_EQ(target.State.Bones.size(), 3u);

    instance.State.World = Translation(1, 2, 3);
    instance.State.LastTime = 7.0f;
    instance.State.StartTime = 4.0f;
    instance.State.Frames[1].Damage = 0.9f;
    instance.RotateBone(2, math::vec3(0, 1, 0), 0.5f);
    instance.UpdateIfChanged();
    models::ModelInstance copy;
    copy.Assign(instance);
    EXPECT_EQ(copy.Model, model);
    // The copy starts out marked as changed even though the source's own flags were cleared by
    // UpdateIfChanged just before.
    EXPECT_EQ(copy.State.ChangedFlags, 3u);
    EXPECT_TRUE(Near(copy.State.Bones[2].Transform, instance.State.Bones[2].Transform));
    EXPECT_EQ(copy.State.Frames[1].Damage, 0.9f);
    // StartTime travels with the copy, but LastTime stays at 0 and World at identity, so a copy
    // does not appear at the source's place.
    EXPECT_EQ(copy.State.StartTime, 4.0f);
    EXPECT_EQ(copy.State.LastTime, 0.0f);
    EXPECT_TRUE(Near(copy.State.World, math::mat4x4::Identity));
    ASSERT_EQ(copy.State.Effects.size(), 2u);
    // Effects hold addresses inside a state, so the copy needs its own, bound to its own World and
    // bones; sharing the source's effects would draw the copy with the source's transforms.
    for (const auto& effect : copy.State.Effects) EXPECT_EQ(effect->GetWorld(), &copy.State.World);
    EXPECT_EQ(copy.State.Effects[1]->GetBones()[1], &copy.State.Bones[2].Transform);
    EXPECT_EQ(copy.State.Effects[0]->GetFrameParams()[1].y, 0.9f);
}

// One row of the batching rules: a change to a fresh test model or to the renderer, and whether
// subset 0 should then be batched. The lambdas capture nothing, which lets them convert to plain
// function pointers.
struct EligibilityCase {
    const char* what;
    void (*change)(models::Model&, modeltest::RecordingRenderer&);
    bool firstInstanced;
};

// Together the rows say that a subset is batched when its palette holds exactly one bone, that
// bone is not animated, it has at most four frames, and the renderer has instancing on and can
// make instance streams.
const EligibilityCase kEligibility[] = {
    {"one static bone, two frames", [](models::Model&, modeltest::RecordingRenderer&) {}, true},
    {"four frames",
     [](models::Model& m, modeltest::RecordingRenderer&) { m.Subsets[0].FrameCount = 4; }, true},
    {"five frames",
     [](models::Model& m, modeltest::RecordingRenderer&) {
         // The model has only four frames, so the list grows first to give the subset's fifth
         // frame an entry.
         m.Frames.resize(5);
         m.Subsets[0].FrameCount = 5;
     },
     false},
    {"an animated bone", [](models::Model& m, modeltest::RecordingRenderer&) { m.Subsets[0].BonePalette = {1}; },
     false},
    {"another static bone", [](models::Model& m, modeltest::RecordingRenderer&) { m.Subsets[0].BonePalette = {2}; },
     true},
    {"two bones", [](models::Model& m, modeltest::RecordingRenderer&) { m.Subsets[0].BonePalette = {0, 2}; },
     false},
    {"no instance streams", [](models::Model&, modeltest::RecordingRenderer& r) { r.makesStreams = false; }, false},
    {"instancing off", [](models::Model&, modeltest::RecordingRenderer& r) { r.SetInstancingEnabled(false); },
     false},
};

TEST_F(ModelStateTest, SubsetsOfOneRigidBoneAndFewFramesGoToTheBatcher) {
    for (const EligibilityCase& row : kEligibility) {
        SCOPED_TRACE(row.what);
        // All rows share the fixture's renderer, so both switches are restored first; otherwise a
        // row that turns one off would decide the result of the rows after it.
        renderer->SetInstancingEnabled(true);
        renderer->makesStreams = true;
        models::ModelPtr changed = modeltest::MakeTestModel();
        // The change has to come before SetModel, which builds the effects from the model's
        // subsets.
        row.change(*changed, *renderer);
        models::ModelInstance object;
        object.SetModel(changed, -1);
        managers::InstancingManager batcher;
        object.RegisterInstances(batcher);
        EXPECT_EQ(object.State.Effects[0]->Instanced, row.firstInstanced);
        EXPECT_EQ(object.State.Effects[0]->Cached, row.firstInstanced);
        // No row touches subset 1. Its palette {1, 2} has two bones, one of them animated, so it
        // stays on the object's own path throughout.
        EXPECT_FALSE(object.State.Effects[1]->Instanced || object.State.Effects[1]->Cached);
        EXPECT_EQ(batcher.GetEntries().size(), row.firstInstanced ? 1u : 0u);
        batcher.Clear();
    }
}

TEST_F(ModelStateTest, TheOwnDrawPathLeavesOutWhatTheBatcherDrawsUntilAGroupChanges) {
    instance.Render();
    EXPECT_EQ(QueuedSubsets(), (std::vector<std::size_t>{0, 1}));
    managers::InstancingManager batcher;
    instance.RegisterInstances(batcher);
    instance.RenderNotCached();
    EXPECT_EQ(QueuedSubsets(), (std::vector<std::size_t>{1}));
    // Render ignores the Cached mark and queues everything, even while the batcher holds subset 0;
    // only RenderNotCached leaves it out.
    instance.Render();
    EXPECT_EQ(QueuedSubsets(), (std::vector<std::size_t>{0, 1}));

    // The turret's frames 2 and 3 belong to subset 1, yet it is subset 0 that returns to the own
    // path: a group change clears Cached for the whole object, not just for the subsets that draw
    // the group.
    instance.SetFrameGroupVisible(instance.FindFrameGroup(L"turret"), true);
    instance.RenderNotCached();
    EXPECT_EQ(QueuedSubsets(), (std::vector<std::size_t>{0, 1}));
    batcher.Clear();
}

// ---- Archive forms --------------------------------------------------------------------------

TEST(ModelStateArchiveTest, FrameStatesWriteVisibleThenDamage) {
    // The initialisers give damage first and visibility second, the reverse of the order in which
    // the archive writes them.
    const std::vector<models::ModelFrameState> frames{{0.5f, true}, {0.0f, false}};
    std::ostringstream out;
    {
        // The inner scope matters: the XML archive writes its closing tag in its destructor, so
        // reading the stream while the archive is alive would give an incomplete document.
        boost::archive::xml_oarchive archive(out);
        archive << boost::serialization::make_nvp("ModelFrames", frames);
    }
    // Binary mode keeps line endings untranslated for an exact text comparison. If the file can't
    // be opened, the expected text stays empty and the comparison fails.
    std::ifstream golden(std::string(VHT_TEST_DATA_DIR) + "/models/ModelFrames.xml", std::ios::binary);
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(out.str(), expected.str());

    std::vector<models::ModelFrameState> read;
    mathtest::ReadXml(out.str(), "ModelFrames", read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].Damage, 0.5f);
    EXPECT_FALSE(read[1].Visible);
    const auto binary = mathtest::BinaryRoundTrip(frames);
    ASSERT_EQ(binary.size(), 2u);
    EXPECT_TRUE(binary[0].Visible);
    EXPECT_EQ(binary[0].Damage, 0.5f);
}

// The inverse is never set on the source bone, so the expected (-1, -2, -3) can only come from
// inverting the Transform that was read. The key cursor goes in as 5 and comes back as 0 in both
// archive forms.
TEST(ModelStateArchiveTest, BoneStatesRebuildTheirInverseAndDropTheCursor) {
    models::ModelState::BoneTransformState bone;
    bone.Local = Translation(1, 0, 0);
    bone.Transform = Translation(1, 2, 3);
    bone.KeyCursor = 5;
    for (const auto& read : {mathtest::XmlRoundTrip(bone), mathtest::BinaryRoundTrip(bone)}) {
        EXPECT_TRUE(Near(read.Local, bone.Local));
        EXPECT_TRUE(Near(read.Transform, bone.Transform));
        EXPECT_TRUE(Near(read.InverseTransform, Translation(-1, -2, -3)));
        EXPECT_EQ(read.KeyCursor, 0);
    }
}

}  // namespace
