// The model's data: bones and their tree operations, meshes and their render meshes, subsets'
// damage textures, and the check a model passes after it is read.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/models/ModelCheck.h"
#include "GameComponents/models/ModelState.h"
#include "ModelTestSupport.h"

namespace {

using modeltest::MakeBone;
using modeltest::Translation;

// Every bone the tree reaches, in pre-order (bounded, so a cycle cannot hang the test).
std::vector<const models::Bone*> Reached(const models::Bone* root) {
    // A bone linked twice appears twice in the result, so comparing its size with that of a set
    // built from it reveals repeats. A null root gives an empty list, but a null child would be
    // dereferenced, so the tree must hold none.
    std::vector<const models::Bone*> out;
    // Held in a std::function so that the lambda can call itself by name.
    std::function<void(const models::Bone*)> walk = [&](const models::Bone* bone) {
        if (out.size() > 100) return;
        out.push_back(bone);
        for (const models::Bone* child : bone->Childs) walk(child);
    };
    if (root) walk(root);
    return out;
}

// Allows each element to differ by 1e-5, for products whose rounding depends on the order of
// multiplication.
bool Near(const math::mat4x4& a, const math::mat4x4& b) {
    for (int k = 0; k < 16; ++k)
        if (std::fabs(a[k] - b[k]) > 1e-5f) return false;
    return true;
}

math::mat4x4 RotationY(float angle) {
    math::mat4x4 m;
    m.SetRotationAxis(math::vec3(0, 1, 0), angle);
    return m;
}

// ---- Bones ----------------------------------------------------------------------------------

TEST(ModelBoneTest, FindBoneSearchesOnlyTheSubtreesThatCanHoldTheId) {
    // Root 0 with children A (1, holding 2) and B (3).
    std::unique_ptr<models::Bone> root(
        MakeBone(0, {}, false, {MakeBone(1, {}, false, {MakeBone(2, {})}), MakeBone(3, {})}));
    EXPECT_EQ(root->FindBone(0), root.get());
    // Ids run in pre-order, so a child's subtree holds the ids from its own up to the next
    // sibling's. Id 2 is below sibling 3, which leaves only the subtree of bone 1.
    EXPECT_EQ(root->FindBone(2), root->Childs.front()->Childs.front());
    EXPECT_EQ(root->FindBone(3), root->Childs.back());
    EXPECT_EQ(root->FindBone(4), nullptr);
    EXPECT_EQ(root->FindBone(-1), nullptr);

    // A bone out of numbering is not found where a sibling's id rules its subtree out.
    root->Childs.front()->Childs.front()->Id = 5;
    // Since 5 is not below sibling 3, the search goes into bone 3's subtree and never meets the
    // bone, which hangs under bone 1. This is why the check insists on pre-order ids.
    EXPECT_EQ(root->FindBone(5), nullptr);
}

TEST(ModelBoneTest, UpdateTransformsComposesDownTheTreeAndInvertsRigidly) {
    // Static root (rest: up 1), animated child (Local replaces its rest), static grandchild
    // turned by its Local in front of its rest.
    std::unique_ptr<models::Bone> root(MakeBone(
        0, Translation(0, 1, 0), false,
        {MakeBone(1, Translation(9, 9, 9), true, {MakeBone(2, Translation(0, 0, 2))})}));
    models::ModelState state;
    // One entry per bone, indexed by bone id, so the size must cover the highest id before the
    // transforms are computed.
    state.Bones.resize(3);
    // Zeroed so that the check further down can show that updating the transforms sets no flag.
    state.ChangedFlags = 0;
    state.Bones[1].Local = Translation(1, 0, 0);
    state.Bones[2].Local = RotationY(0.5f);

    root->UpdateTransforms(state, math::mat4x4::Identity);
    EXPECT_TRUE(Near(state.Bones[0].Transform, Translation(0, 1, 0)));
    // The animated bone's rest of (9, 9, 9) is absent: its Local of 1 along x is followed only by
    // the root's 1 along y.
    EXPECT_TRUE(Near(state.Bones[1].Transform, Translation(1, 1, 0)));
    // Products read from the bone outwards: Local, then rest, then the parent's transform. With a
    // rotation among them, another order would give a different matrix.
    EXPECT_TRUE(Near(state.Bones[2].Transform, RotationY(0.5f) * Translation(0, 0, 2) * Translation(1, 1, 0)));
    EXPECT_TRUE(Near(state.Bones[0].InverseTransform, Translation(0, -1, 0)));
    for (const auto& bone : state.Bones)
        EXPECT_TRUE(Near(bone.Transform * bone.InverseTransform, math::mat4x4::Identity));
    EXPECT_EQ(state.ChangedFlags, 0u);

    // At rest an animated bone whose Local is its rest transform matches a static one exactly.
    state.Bones[1].Local = Translation(9, 9, 9);
    root->UpdateTransforms(state, math::mat4x4::Identity);
    // The grouping matters because the comparison is exact: rest times parent is formed first and
    // the identity Local is applied in front of it. Grouped otherwise, rounding could differ in
    // the last bits and a model at rest would not match.
    const math::mat4x4 staticRest = math::mat4x4() * (Translation(9, 9, 9) * Translation(0, 1, 0));
    for (int k = 0; k < 16; ++k) EXPECT_EQ(state.Bones[1].Transform[k], staticRest[k]);
}

// ---- Meshes ---------------------------------------------------------------------------------

class ModelMeshTest : public modeltest::ModelFixture {};

TEST_F(ModelMeshTest, TheDescriptionAndTheUploadFollowTheGeometry) {
    // A mesh without geometry must still give a usable description and simply have no render mesh.
    render::Mesh empty;
    const render::MeshDesc none = empty.GetMeshDesc();
    EXPECT_EQ(none.FVF, geometry::FVF_XYZ);
    EXPECT_EQ(none.VertexCount, 0);
    EXPECT_EQ(none.PrimitiveType, geometry::PrimitiveTriangleList);
    EXPECT_EQ(none.Kind, 4);
    EXPECT_FALSE(empty.GetRenderMesh());

    render::Mesh mesh = modeltest::MakeSkinMesh(8, 12, 4);
    // The argument becomes the mesh's Location, which the description reports as Kind.
    mesh.CreateRenderMesh(3);
    const render::MeshDesc desc = mesh.GetMeshDesc();
    EXPECT_EQ(desc.FVF, modeltest::kSkinFVF);
    EXPECT_EQ(desc.Stride, 36);
    EXPECT_EQ(desc.VertexCount, 8);
    EXPECT_EQ(desc.IndexCount, 12);
    EXPECT_EQ(desc.Kind, 3);
    mesh.CreateRenderMesh(0);  // keeps the location
    EXPECT_EQ(mesh.Location, 3);

    modeltest::ExpectRenderMeshHolds(mesh);

    // A copy answers for a render mesh of its own.
    render::Mesh copy = mesh;
    // A render mesh refers back to the mesh that owns it. If the copy shared the original's, its
    // owner would be the wrong object and could be destroyed while the copy lives on.
    ASSERT_TRUE(copy.GetRenderMesh());
    EXPECT_NE(copy.GetRenderMesh(), mesh.GetRenderMesh());
    EXPECT_EQ(copy.GetRenderMesh()->GetOwner(), &copy);
    EXPECT_EQ(copy.GetRenderMesh()->GetVertexCount(), 8);
}

// ---- Subsets --------------------------------------------------------------------------------

TEST_F(ModelMeshTest, SubsetsShowTheNullDamageTextureUnlessTheyNameOne) {
    // A new subset already shows the null texture, before any call to EnsureDamageTexture.
    models::Subset subset;
    ASSERT_TRUE(subset.GetDamageTexture());
    EXPECT_EQ(subset.GetDamageTexture()->Data->GetName(), L"ModelTextures/null_damage.dds");

    const render::TexturePtr named(new render::Texture(L"ModelTextures/scorch.dds"));
    subset.SetDamageTexture(named);
    // A texture that has a name is left alone; only a missing or nameless one is replaced.
    subset.EnsureDamageTexture();
    EXPECT_EQ(subset.DamageTexture, named);

    const render::TexturePtr unnamed(new render::Texture());
    for (const render::TexturePtr& replaced : {unnamed, render::TexturePtr()}) {
        subset.SetDamageTexture(replaced);
        // Counted while the subset holds its reference, so the replacement must lower the number
        // by exactly one. A null pointer has no count to read.
        const int references = replaced ? replaced->RefCount() : 0;
        subset.EnsureDamageTexture();
        ASSERT_TRUE(subset.DamageTexture);
        EXPECT_EQ(subset.DamageTexture->Data->GetName(), L"ModelTextures/null_damage.dds");
        if (replaced) {
            EXPECT_EQ(replaced->RefCount(), references - 1);
        }
    }
}

// ---- The model ------------------------------------------------------------------------------

TEST_F(ModelMeshTest, AModelStartsEmptyAndDeletesItsWholeTree) {
    {
        // The scope destroys this model before the next is built, which also covers deletion with
        // no root bone.
        models::Model model(L"plain.mdl");
        EXPECT_EQ(model.ModelName, L"plain.mdl");
        EXPECT_EQ(model.RootBone, nullptr);
        EXPECT_TRUE(model.Box.IsEmpty());
        EXPECT_EQ(model.PathSurface.Vertices.GetFVF(), geometry::FVF_XYZ);
        EXPECT_EQ(model.PathSurface.Type, geometry::PrimitiveTriangleList);
        EXPECT_EQ(model.PathSurface.Vertices.GetCount(), 0);
        models::CheckModel(model);  // no skeleton, nothing to draw: valid
    }
    // Several levels: every bone is reached, and so deleted, once.
    models::Model model(L"deep.mdl");
    model.RootBone = MakeBone(0, {}, false,
                              {MakeBone(1, {}, false, {MakeBone(2, {}, false, {MakeBone(3, {})}), MakeBone(4, {})}),
                               MakeBone(5, {})});
    // Must equal the number of bones in the tree, since the check compares the two.
    model.BoneCount = 6;
    models::CheckModel(model);
    const auto bones = Reached(model.RootBone);
    EXPECT_EQ(bones.size(), 6u);
    EXPECT_EQ(std::set<const models::Bone*>(bones.begin(), bones.end()).size(), 6u);

    // A locator built without arguments hangs on no bone, shown by -1, and has type 2; the one
    // built from a bone's name gets type 0.
    const models::Locator unnamed;
    EXPECT_EQ(unnamed.Name, L"Unnamed");
    EXPECT_EQ(unnamed.ParentBone, -1);
    EXPECT_EQ(unnamed.Type, 2);
    const models::Locator ofBone(L"gun", L"bone1", 1);
    EXPECT_EQ(ofBone.SourceName, L"bone1");
    EXPECT_EQ(ofBone.ParentBone, 1);
    EXPECT_EQ(ofBone.Type, 0);
}

// ---- The check ------------------------------------------------------------------------------

struct BrokenModelCase {
    const char* what;
    // Applied to a freshly made test model, so the changes of one case never reach another.
    std::function<void(models::Model&)> breakIt;
    const wchar_t* message;  // after "Model test.mdl: "
};

// GoogleTest finds this overload by the argument's type and prints the case's short name instead
// of the raw bytes of the struct.
void PrintTo(const BrokenModelCase& c, std::ostream* out) {
    *out << c.what;
}

// A set "walk" of one track driving bone 1 with keys at 0 and 1 second.
models::AnimationSet& AddWalk(models::Model& m) {
    models::AnimationSet set;
    set.Name = L"walk";
    set.TrackTime = 1.0f;
    set.Sets.resize(1);
    set.Sets[0].Target = 1;
    set.Sets[0].Keys.resize(2);
    set.Sets[0].Keys[1].Time = 1.0f;
    m.Animation.Tracks.push_back(set);
    // Refers into the Tracks vector, so it is valid only until another set is added. The cases use
    // it at once to spoil one field.
    return m.Animation.Tracks.back();
}

// The sound model has 3 bones, 4 frames, 2 subsets and 1 mesh, and many cases use the first value
// out of range, such as bone 3 of 3. Two frames from frame 3 would end at 5, past the 4 there are.
// The huge primitive count would overflow 32 bits once multiplied by three indices, so it has to
// be refused without wrapping. The case without a root sets the pointer to null as it deletes the
// tree, so the model does not delete it again.
const BrokenModelCase kBrokenModels[] = {
    {"bone count", [](models::Model& m) { m.BoneCount = 4; }, L"3 bones in the tree, BoneCount 4"},
    {"no root", [](models::Model& m) { delete std::exchange(m.RootBone, nullptr); }, L"0 bones in the tree, BoneCount 3"},
    {"ids out of pre-order",
     [](models::Model& m) {
         // Both ids remain unique and in range; only their order is wrong, and the first bone out
         // of place is the one named.
         m.RootBone->Childs.front()->Id = 2;
         m.RootBone->Childs.back()->Id = 1;
     },
     L"bone \"bone1\" has id 2 where 1 is due (pre-order from 0)"},
    {"an id twice", [](models::Model& m) { m.RootBone->Childs.back()->Id = 1; },
     L"bone \"bone2\" has id 1 where 2 is due (pre-order from 0)"},
    {"frame bone", [](models::Model& m) { m.Frames[1].BoneId = 3; }, L"frame 1 is carried by bone 3, of 3"},
    {"negative frame bone", [](models::Model& m) { m.Frames[0].BoneId = -1; }, L"frame 0 is carried by bone -1, of 3"},
    {"mesh", [](models::Model& m) { m.Subsets[1].MeshId = 1; }, L"subset 1 draws mesh 1 of 1"},
    {"frames past the end", [](models::Model& m) { m.Subsets[1].StartFrame = 3; },
     L"subset 1 draws 2 frames from frame 3 of 4"},
    {"negative start frame", [](models::Model& m) { m.Subsets[0].StartFrame = -1; },
     L"subset 0 draws 2 frames from frame -1 of 4"},
    {"81 frames",
     [](models::Model& m) {
         // The frame list grows along with the count, so the range from frame 0 is valid and the
         // limit of 80 is the only rule broken, by one.
         m.Frames.resize(81);
         m.Subsets[0].FrameCount = 81;
     },
     L"subset 0 draws 81 frames, more than 80"},
    {"37 palette bones", [](models::Model& m) { m.Subsets[0].BonePalette.assign(37, 0); },
     L"subset 0 has 37 palette bones, more than 36"},
    {"palette bone", [](models::Model& m) { m.Subsets[1].BonePalette[1] = 3; }, L"subset 1 has bone 3 in its palette, of 3"},
    {"palette place", [](models::Model& m) { m.Frames[1].BonePaletteId = 1; },
     L"frame 1 names palette place 1 of subset 0, which has 1"},
    {"indices past the mesh", [](models::Model& m) { m.Subsets[1].GeometryMeshSubset.StartIndex = 9; },
     L"subset 1 reaches outside mesh 0"},
    {"a huge primitive count", [](models::Model& m) { m.Subsets[0].GeometryMeshSubset.PrimitiveCount = 0x7FFFFFFF; },
     L"subset 0 reaches outside mesh 0"},
    {"vertices past the mesh", [](models::Model& m) { m.Subsets[1].GeometryMeshSubset.VertexCount = 5; },
     L"subset 1 reaches outside mesh 0"},
    {"negative start vertex", [](models::Model& m) { m.Subsets[0].GeometryMeshSubset.StartVertex = -1; },
     L"subset 0 reaches outside mesh 0"},
    {"group frame", [](models::Model& m) { m.Groups[1].SubFrames.push_back(4); }, L"group \"turret\" lists frame 4, of 4"},
    {"locator parent", [](models::Model& m) { m.Locators[0].ParentBone = 3; }, L"locator \"gun\" hangs on bone 3, of 3"},
    {"negative locator parent", [](models::Model& m) { m.Locators[0].ParentBone = -2; },
     L"locator \"gun\" hangs on bone -2, of 3"},
    {"negative set length", [](models::Model& m) { AddWalk(m).TrackTime = -1.0f; },
     L"animation set \"walk\" lasts -1 seconds"},
    {"endless set length", [](models::Model& m) { AddWalk(m).TrackTime = INFINITY; },
     L"animation set \"walk\" lasts inf seconds"},
    {"track target", [](models::Model& m) { AddWalk(m).Sets[0].Target = 3; }, L"animation set \"walk\" drives bone 3, of 3"},
    {"negative track target", [](models::Model& m) { AddWalk(m).Sets[0].Target = -1; },
     L"animation set \"walk\" drives bone -1, of 3"},
    {"key time", [](models::Model& m) { AddWalk(m).Sets[0].Keys[1].Time = NAN; },
     L"animation set \"walk\" has a key at time nan"},
};

// The fixture already derives from testing::Test, so the parameter comes through the interface
// class; TestWithParam would bring in a second Test base.
class ModelCheckTest : public modeltest::ModelFixture, public testing::WithParamInterface<BrokenModelCase> {};

TEST_F(ModelMeshTest, TheTestModelPassesTheCheck) {
    models::ModelPtr model = modeltest::MakeTestModel();
    // The baseline for the broken cases: since the untouched model passes, a failure there comes
    // from the single change made.
    EXPECT_NO_THROW(models::CheckModel(*model));
    // Zero is the lowest length accepted, even with a key at 1 second; the check does not tie keys
    // to the set's length.
    AddWalk(*model).TrackTime = 0.0f;
    EXPECT_NO_THROW(models::CheckModel(*model));
}

TEST_P(ModelCheckTest, EachBrokenRuleFailsNamingTheModel) {
    models::ModelPtr model = modeltest::MakeTestModel();
    GetParam().breakIt(*model);
    try {
        models::CheckModel(*model);
        // Reached only when nothing was thrown. FAIL records the failure and returns, so the
        // handler below does not catch it.
        FAIL() << "no failure";
    } catch (const common::failure& e) {
        const std::wstring message = e.GetMessage();
        // The failure's text also carries the place it was raised, so the expected text is
        // searched for instead of compared with the whole.
        EXPECT_NE(message.find(L"Common/GameComponents/ModelCheck("), std::wstring::npos) << modeltest::Narrow(message);
        EXPECT_NE(message.find(std::wstring(L"Model test.mdl: ") + GetParam().message), std::wstring::npos)
            << modeltest::Narrow(message);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, ModelCheckTest, testing::ValuesIn(kBrokenModels),
                         [](const testing::TestParamInfo<BrokenModelCase>& info) {
                             // Test names may hold only letters and digits and must be unique, so
                             // the other characters are dropped: "81 frames" becomes "81frames".
                             // Two cases whose texts differ only in spaces or punctuation would
                             // clash.
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// A file can point back at a bone it stored before: the check unlinks the second link, so the
// model deletes each bone once (a double delete or a cycle would bring the test down).
TEST_F(ModelMeshTest, ABoneReachedTwiceOrACycleFailsAndIsUnlinked) {
    // The four links are a child listed twice under the root, a cycle back to the root, a bone
    // shared by two parents, and a null child. All of them are reported with the same message.
    const std::function<void(models::Model&)> links[] = {
        [](models::Model& m) { m.RootBone->Childs.push_back(m.RootBone->Childs.front()); },
        [](models::Model& m) { m.RootBone->Childs.back()->Childs.push_back(m.RootBone); },
        [](models::Model& m) { m.RootBone->Childs.front()->Childs.push_back(m.RootBone->Childs.back()); },
        [](models::Model& m) { m.RootBone->Childs.push_back(nullptr); },
    };
    for (const auto& link : links) {
        // Made anew for each link and destroyed at the end of the pass, so the deletion of the
        // repaired tree is exercised each time.
        models::ModelPtr model = modeltest::MakeTestModel();
        link(*model);
        try {
            models::CheckModel(*model);
            // Does not end the test, so the remaining links are still tried and the tree is
            // inspected even when no failure was thrown.
            ADD_FAILURE() << "no failure";
        } catch (const common::failure& e) {
            EXPECT_NE(e.GetMessage().find(L"Model test.mdl: the bone tree reaches a bone twice"), std::wstring::npos);
        }
        // The check has to repair the tree before it throws, as the model is still destroyed
        // afterwards. Three bones, all different, means the extra link is gone and no bone was
        // lost; the null child must be gone too, because the walk would dereference it.
        const auto bones = Reached(model->RootBone);
        EXPECT_EQ(bones.size(), 3u);
        EXPECT_EQ(std::set<const models::Bone*>(bones.begin(), bones.end()).size(), 3u);
    }
}

}  // namespace
