// The skinned-mesh and billboard effects and their instances over a recording effect
// implementation: what each Begin, End and parameter level sets, the names they need, their
// keys, which subsets batch together, and the per-object record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "BaseComponents/Timer.h"
#include "Engine/Camera.h"
#include "Engine/DirLight.h"
#include "Engine/DrawQueue.h"
#include "Engine/EffectException.h"
#include "Engine/ShadowState.h"
#include "GameComponents/managers/InstancingManager.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/models/BillboardEffectInstance.h"
#include "GameComponents/models/MeshEffectInstance.h"
#include "GameComponents/models/ModelInstance.h"
#include "GameComponents/models/SkinBillboardEffect.h"
#include "GameComponents/models/SkinMeshEffect.h"
#include "ModelTestSupport.h"
#include "support/WarFogSourceStub.h"

namespace {

using modeltest::Calls;
using modeltest::Translation;

// Gives the camera, light, shadow state and clock values that differ from each other, so a logged
// string such as "matViewProj = matrix 9 0 0" tells which source fed which parameter. A test
// drives an effect or an effect instance, then takes the renderer's log and compares it as an
// ordered list of strings. Taking the log also empties it, so a bare Take() before a step discards
// the setup calls and leaves only what that step did.
class SkinEffectTest : public modeltest::ModelFixture {
protected:
    // The translations work as labels: 9 for the camera's view-projection and 8 for the light's,
    // while the shadow test adds 7 for the shadow texture projection. Give them different numbers
    // if you change them, or a swapped matrix would go unnoticed.
    SkinEffectTest() {
        camera.Eye = math::vec3(1, 2, 3);
        camera.Up = math::vec3(0, 1, 0);
        camera.Right = math::vec3(1, 0, 0);
        camera.ViewProjection = Translation(9, 0, 0);
        light.Dir = math::vec3(0, -1, 0);
        light.Up = math::vec3(0, 0, 1);
        light.Right = math::vec3(1, 0, 0);
        renderer->GetShadowState().LightViewProjection = Translation(8, 0, 0);
        renderer->SetCamera(&camera);
        renderer->SetLight(&light);
        // Comes out as the fourth component of the billboard effect's vBillBrdRight.
        clock.ScaledSeconds = 2.5f;
        managers::TimeManager::Instance().SetActiveTimer(&clock);
    }
    // The time manager is a singleton that outlives the fixture, while the clock is a member of
    // it. Without this reset the manager would keep a pointer to a destroyed timer.
    ~SkinEffectTest() override { managers::TimeManager::Instance().SetActiveTimer(nullptr); }

    // The calls since the last Take, without the ones that set up the effects.
    Calls Take() {
        Calls calls = renderer->log.Take();
        // rfind with position 0 can match only at the start of the string, so this is a prefix
        // test. "SetVertexDeclaration" lines do not match and stay, which the instanced checks
        // rely on.
        calls.erase(std::remove_if(calls.begin(), calls.end(),
                                   [](const std::string& c) { return c.rfind("CreateVertexDeclaration", 0) == 0; }),
                    calls.end());
        return calls;
    }

    render::Camera camera;
    render::DirLight light;
    common::Timer clock;
};

// The exact calls of a plain Begin with no fog source and no shadow map. Tests copy the list and
// patch it by position: 0 is the technique, 4 the eye with the depth bias as fourth component, 5
// the shadow map and 11 its projection. A call added or moved here shifts those positions. Without
// a fog source InvMapSize is 1/1024 = 0.0009765625.
const Calls kMeshDraw = {"technique TechDraw",
                         "Begin",
                         "InvMapSize = float 0.0009765625",
                         "WarFogTexture = texture none",
                         "vEyePos = 1 2 3 0",
                         "tShadowMap = texture none",
                         "vLightDir = 0 -1 0 0.66",
                         "cLightDiffuse = 0.75 0.75 0.75 0",
                         "cLightAmbient = 0.5 0.5 0.5 0",
                         "matViewProj = matrix 9 0 0",
                         "matLightViewProj = matrix 8 0 0",
                         "matShadowTexProj = matrix 0 0 0"};

TEST_F(SkinEffectTest, TheMeshEffectSetsTheViewLightAndFogOncePerBegin) {
    const common::counted_ptr<models::SkinMeshEffect> effect = models::SkinMeshEffect::GetEffect();
    EXPECT_EQ(effect->Begin(), 1);
    EXPECT_EQ(Take(), kMeshDraw);
    effect->End();
    // The shadow map is unbound before the effect ends, and the order of the two strings is part
    // of the check.
    EXPECT_EQ(Take(), (Calls{"tShadowMap = int 0", "End"}));

    // The instanced technique reads the record stream: its declaration comes first.
    EXPECT_EQ(effect->BeginInstanced(), 1);
    Calls instanced = kMeshDraw;
    // The technique is replaced before the declaration is inserted in front. Done the other way
    // round, index 0 would already be the declaration and would be overwritten.
    instanced[0] = "technique TechDrawInst";
    instanced.insert(instanced.begin(), "SetVertexDeclaration 9");
    EXPECT_EQ(Take(), instanced);

    // The map's fog, then a shadow pass, which unbinds it again.
    testsupport::WarFogSourceStub fog;
    // InvMapSize is the reciprocal of this: 1/2048 = 0.00048828125.
    fog.MapSize = 2048.0f;
    fog.Texture.reset(new render::Texture(L"Maps/fog.dds"));
    renderer->SetWarFogSource(&fog);
    effect->Begin();
    Calls calls = Take();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[2], "InvMapSize = float 0.00048828125");
    EXPECT_EQ(calls[3], "WarFogTexture = texture Maps/fog.dds");

    renderer->BeginShadowMap(render::TexturePtr());
    effect->Begin();
    // The fog source is still set here, yet the shadow pass binds no fog texture, and it sends
    // neither the eye, the light colours nor the camera's matrix.
    EXPECT_EQ(Take(), (Calls{"technique TechShadow", "Begin", "WarFogTexture = texture none",
                             "matLightViewProj = matrix 8 0 0", "vLightDir = 0 -1 0 0.66", "tShadowMap = texture none"}));
    EXPECT_TRUE(effect->IsShadowPass());
    effect->BeginInstanced();
    calls = Take();
    ASSERT_GE(calls.size(), 2u);
    // Slot 0 is left to the vertex declaration, as in the instanced drawing pass, so the technique
    // is looked for in slot 1.
    EXPECT_EQ(calls[1], "technique TechShadowInst");
    renderer->EndShadowMap();
    // The fog source is a local of this test, so the renderer must let go of it before it is
    // destroyed.
    renderer->SetWarFogSource(nullptr);
}

TEST_F(SkinEffectTest, DrawsOfObjectsClearOfFogTakeTheTwinTechniquesWithinADrawingPass) {
    // The twins are added before the effect is made. Other tests make the effect without adding
    // them, so unlike the names in the missing-name test they are not required.
    renderer->techniques.insert(renderer->techniques.end(), {L"TechDrawInSight", L"TechDrawInstInSight"});
    const common::counted_ptr<models::SkinMeshEffect> effect = models::SkinMeshEffect::GetEffect();
    // The technique changes inside an open pass, so the pass and the effect are closed, the
    // technique set and both opened again. No parameter appears in the list: the switch sends none
    // of them a second time.
    const Calls toTwin = {"EndPass", "End", "technique TechDrawInSight", "Begin", "BeginPass 0"};
    const Calls back = {"EndPass", "End", "technique TechDraw", "Begin", "BeginPass 0"};
    effect->DrawInSight(true);
    effect->Begin();
    Take();
    EXPECT_EQ(Take(), Calls{}) << "outside a pass nothing changes";
    effect->BeginPass(0);
    Take();
    // Silent, because the pass opened with the ordinary technique: the request made before Begin
    // was not carried into it. Had it been, this call would log the switch back.
    effect->DrawInSight(false);
    EXPECT_EQ(Take(), Calls{});
    effect->DrawInSight(true);
    EXPECT_EQ(Take(), toTwin);
    effect->DrawInSight(true);
    EXPECT_EQ(Take(), Calls{});
    effect->DrawInSight(false);
    EXPECT_EQ(Take(), back);
    effect->EndPass();
    // Between EndPass and End no pass is open, so the request adds nothing to the calls checked
    // below.
    effect->DrawInSight(true);
    effect->End();
    EXPECT_EQ(Take(), (Calls{"EndPass", "tShadowMap = int 0", "End"}));

    // The instanced technique's twin; none in the shadow pass.
    effect->BeginInstanced();
    effect->BeginPass(0);
    Take();
    effect->DrawInSight(true);
    // The switch does not set the vertex declaration again; the one from BeginInstanced stays in
    // use.
    EXPECT_EQ(Take(), (Calls{"EndPass", "End", "technique TechDrawInstInSight", "Begin", "BeginPass 0"}));
    effect->EndPass();
    effect->End();
    renderer->BeginShadowMap(render::TexturePtr());
    effect->Begin();
    effect->BeginPass(0);
    Take();
    effect->DrawInSight(true);
    EXPECT_EQ(Take(), Calls{});
    effect->EndPass();
    effect->End();
    renderer->EndShadowMap();

    // A model's instances learn whether it stands clear of the fog when it is queued.
    testsupport::WarFogSourceStub fog;
    fog.Texture.reset(new render::Texture(L"Maps/fog.dds"));
    renderer->SetWarFogSource(&fog);
    models::ModelPtr model = modeltest::MakeTestModel();
    // Half extents of 3 and 4 give a radius of 5 in the ground plane, which the placements below
    // are measured against.
    model->Box = math::box(math::vec3(0, 0, 0), math::vec3(3, 0, 4));
    models::ModelState state;
    model->InitState(state);
    // InSight is worked out anew by each RenderAll from the world matrix of that moment, and both
    // subsets' instances have to agree.
    const auto inSight = [&](float x, float z) {
        state.World = Translation(x, 0, z);
        model->RenderAll(state);
        return state.Effects[0]->InSight && state.Effects[1]->InSight;
    };
    EXPECT_FALSE(inSight(100, 0));
    // The clear area runs over x 90 to 110 and z -10 to 10, borders included. With radius 5, a
    // model at (105, 5) reaches exactly 110 and 10 and still counts. At x = 105.5 it reaches
    // 110.5, and at z = -5.5 it reaches -10.5, so both fail.
    fog.Clear[0] = 90.0f, fog.Clear[1] = -10.0f, fog.Clear[2] = 110.0f, fog.Clear[3] = 10.0f;
    // The box's farthest corner, 5 from the origin, bounds the model all round.
    EXPECT_TRUE(inSight(100, 0));
    EXPECT_TRUE(inSight(105, 5));
    EXPECT_FALSE(inSight(105.5f, 0));
    EXPECT_FALSE(inSight(100, -5.5f));
    renderer->SetWarFogSource(nullptr);
}

TEST_F(SkinEffectTest, TheShadowStateGivesTheShadowMapItsProjectionAndTheBias) {
    render::ShadowState& shadow = renderer->GetShadowState();
    shadow.ShadowMap.reset(new render::Texture(L"Maps/shadow.dds"));
    shadow.TextureProjection = Translation(7, 0, 0);
    shadow.DepthBias = 0.5f;
    const common::counted_ptr<models::SkinMeshEffect> effect = models::SkinMeshEffect::GetEffect();
    effect->Begin();
    Calls expected = kMeshDraw;
    // The depth bias travels as the fourth component of the eye position.
    expected[4] = "vEyePos = 1 2 3 0.5";
    expected[5] = "tShadowMap = texture Maps/shadow.dds";
    expected[11] = "matShadowTexProj = matrix 7 0 0";
    EXPECT_EQ(Take(), expected);
    // With shadows off a shadow pass does not take the shadow technique, and no map is bound.
    shadow.ShadowsEnabled = false;
    renderer->BeginShadowMap(render::TexturePtr());
    effect->Begin();
    const Calls calls = Take();
    // Stops the test before calls[5] could read past the end of a shorter list.
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[0], "technique TechDraw");
    EXPECT_EQ(calls[5], "tShadowMap = texture none");
    renderer->EndShadowMap();
}

// In a drawing pass the billboard axes are the camera's, in a shadow pass the light's. Both share
// the right axis (1, 0, 0), so only the up axis, (0, 1, 0) against (0, 0, 1), shows which was
// used.
TEST_F(SkinEffectTest, TheBillboardEffectTurnsToTheCameraOrToTheSun) {
    const common::counted_ptr<models::SkinBillboardEffect> effect = models::SkinBillboardEffect::GetEffect();
    effect->Begin();
    EXPECT_EQ(Take(), (Calls{"technique TechDraw", "Begin", "InvMapSize = float 0.0009765625",
                             "WarFogTexture = texture none", "vBillBrdUp = 0 1 0 0", "vBillBrdRight = 1 0 0 2.5",
                             "tShadowMap = texture none", "vLightDir = 0 -1 0 0.25", "cLightDiffuse = 0.75 0.75 0.75 0",
                             "cLightAmbient = 0.5 0.5 0.5 0", "matViewProj = matrix 9 0 0",
                             "matLightViewProj = matrix 8 0 0", "matShadowTexProj = matrix 0 0 0"}));
    renderer->BeginShadowMap(render::TexturePtr());
    effect->Begin();
    EXPECT_EQ(Take(), (Calls{"technique TechShadow", "Begin", "WarFogTexture = texture none", "vBillBrdUp = 0 0 1 0",
                             "vBillBrdRight = 1 0 0 2.5", "matLightViewProj = matrix 8 0 0",
                             "vLightDir = 0 -1 0 0.25", "tShadowMap = int 0"}));
    effect->End();
    EXPECT_EQ(Take(), (Calls{"tShadowMap = int 0", "End"}));
    renderer->EndShadowMap();
    effect->BeginInstanced();
    const Calls calls = Take();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "SetVertexDeclaration 12");
    EXPECT_EQ(calls[1], "technique TechDrawInst");
}

TEST_F(SkinEffectTest, EachEffectIsMadeOnceKeyedAndFiledByName) {
    const auto mesh = models::SkinMeshEffect::GetEffect();
    const auto billboard = models::SkinBillboardEffect::GetEffect();
    // Holds only while a reference lives: `mesh` keeps the effect alive, so the second call finds
    // the same object.
    EXPECT_EQ(models::SkinMeshEffect::GetEffect(), mesh);
    EXPECT_EQ(renderer->GetResourceRegistry()->Find(L"MSkin"), mesh.get());
    EXPECT_EQ(renderer->GetResourceRegistry()->Find(L"BBSkin"), billboard.get());
    EXPECT_EQ(std::vector<int>({mesh->GetOrderKey(), mesh->GetInstancedSortKey(), billboard->GetOrderKey(),
                                billboard->GetInstancedSortKey()}),
              std::vector<int>({200, 205, 210, 215}));
    // The proxy reports the effect's instanced sort key as its own order key, 205 and not 200.
    EXPECT_EQ(managers::InstancingEffectProxy(mesh).GetOrderKey(), 205);
    EXPECT_EQ(managers::InstancingEffectProxy(billboard).GetOrderKey(), 215);
    EXPECT_EQ(renderer->meshImpl->GetEffectName(), L"Effects/mskin");
    ASSERT_TRUE(mesh->GetVertexDeclaration());
    EXPECT_EQ(mesh->GetVertexDeclaration()->Elements.size(), 9u);

    models::Subset plain, billboardSubset;
    // Class 2 selects the billboard effect, as class 1 does in later tests; a default subset gets
    // the mesh effect.
    billboardSubset.EffectClass = 2;
    const auto a = models::CreateModelEffectInstance(plain);
    const auto b = models::CreateModelEffectInstance(billboardSubset);
    EXPECT_NE(dynamic_cast<models::MeshEffectInstance*>(a.get()), nullptr);
    EXPECT_NE(dynamic_cast<models::BillboardEffectInstance*>(b.get()), nullptr);
    EXPECT_EQ(a->GetEffect()->GetName(), L"MSkin");
    EXPECT_EQ(b->GetEffect()->GetName(), L"BBSkin");
    EXPECT_EQ(b->GetEffect(), billboard);
}

TEST_F(SkinEffectTest, AnEffectLeavesTheRegistryWithItsLastReference) {
    // The returned pointer is a temporary that dies at the end of this statement, taking the last
    // reference with it. The registry therefore must not hold one of its own.
    models::SkinMeshEffect::GetEffect();
    EXPECT_EQ(renderer->GetResourceRegistry()->Find(L"MSkin"), nullptr);
}

// Removes one required technique or parameter at a time and expects GetEffect to throw an
// exception naming it, for the mesh effect and then the billboard effect.
TEST_F(SkinEffectTest, ANameMissingFromTheEffectFileFailsTheEffect) {
    for (const bool billboard : {false, true}) {
        const std::vector<std::wstring>& parameters =
            billboard ? modeltest::kBillboardParameters : modeltest::kMeshParameters;
        std::vector<std::wstring>& ownParameters = billboard ? renderer->billboardParameters : renderer->meshParameters;
        std::vector<std::wstring> names = modeltest::kTechniques;
        names.insert(names.end(), parameters.begin(), parameters.end());
        for (const std::wstring& missing : names) {
            SCOPED_TRACE(modeltest::Narrow(missing));
            // Both lists are restored in full on each round, since the previous round erased a
            // name; otherwise the failures would pile up and the message could name an earlier
            // one.
            renderer->techniques = modeltest::kTechniques;
            ownParameters = parameters;
            // The name is erased from both lists so that the loop need not know whether it is a
            // technique or a parameter.
            for (auto* list : {&renderer->techniques, &ownParameters})
                list->erase(std::remove(list->begin(), list->end(), missing), list->end());
            try {
                if (billboard) {
                    models::SkinBillboardEffect::GetEffect();
                } else {
                    models::SkinMeshEffect::GetEffect();
                }
                ADD_FAILURE() << "no failure";
            } catch (const render::EffectException& e) {
                // The space in front keeps a longer name that merely ends in the missing one from
                // matching.
                EXPECT_NE(e.GetMessage().find(L" " + missing + L" not found"), std::wstring::npos);
            }
            // A failed creation must leave no entry behind, or a later lookup would find a broken
            // effect.
            EXPECT_EQ(renderer->GetResourceRegistry()->Find(billboard ? L"BBSkin" : L"MSkin"), nullptr);
        }
    }
}

// ---- Effect instances -----------------------------------------------------------------------

struct CompatibilityCase {
    const char* what;
    // Edits `other` in place; `first` is passed so that a row can share its very texture object.
    // The rows' lambdas capture nothing, which is what lets them convert to this plain function
    // pointer.
    void (*change)(models::Subset& other, const models::Subset& first);
    bool compatible;
};

// Each row makes one kind of change to an otherwise matching subset. Emissive colour and power do
// not split a batch; the texture, the diffuse, ambient and specular colours and the damage texture
// do. The rows for those three colours call UpdatePackedColors after the edit, so that the packed
// values follow the floats.
const CompatibilityCase kCompatibility[] = {
    {"the same defaults", [](models::Subset&, const models::Subset&) {}, true},
    {"the same texture object",
     [](models::Subset& o, const models::Subset& f) { o.SetTexture(f.Material.Texture); }, true},
    {"another emissive colour and power",
     [](models::Subset& o, const models::Subset&) {
         o.Material.Emissive = {1, 0, 0, 1};
         o.Material.Power = 8.0f;
     },
     true},
    {"another texture",
     [](models::Subset& o, const models::Subset&) { o.SetTexture(render::TexturePtr(new render::Texture(L"a.dds"))); },
     false},
    {"another diffuse colour",
     [](models::Subset& o, const models::Subset&) {
         o.Material.Diffuse = {0.5f, 1, 1, 1};
         o.Material.UpdatePackedColors();
     },
     false},
    {"another ambient colour",
     [](models::Subset& o, const models::Subset&) {
         o.Material.Ambient = {1, 1, 0.5f, 1};
         o.Material.UpdatePackedColors();
     },
     false},
    {"another specular colour",
     [](models::Subset& o, const models::Subset&) {
         o.Material.Specular = {0, 0, 0, 0.5f};
         o.Material.UpdatePackedColors();
     },
     false},
    {"another damage texture",
     [](models::Subset& o, const models::Subset&) {
         o.SetDamageTexture(render::TexturePtr(new render::Texture(L"ModelTextures/scorch.dds")));
     },
     false},
};

TEST_F(SkinEffectTest, SubsetsBatchWhenTextureColoursAndDamageTextureAgree) {
    models::ModelPtr model = modeltest::MakeTestModel();
    for (const CompatibilityCase& row : kCompatibility) {
        SCOPED_TRACE(row.what);
        // Copies, so that one row's change does not reach the model and the rows after it.
        models::Subset first = model->Subsets[0], other = model->Subsets[1];
        row.change(other, first);
        models::ModelState state;
        model->InitState(state);
        const auto a = models::CreateModelEffectInstance(first);
        const auto b = models::CreateModelEffectInstance(other);
        a->Bind(*model, state, first);
        b->Bind(*model, state, other);
        // Asked in both directions because the answer must be symmetric. Equals at level 0 gives
        // the same answer, while at level 1 these two instances differ even when their materials
        // agree.
        EXPECT_EQ(a->IsBatchCompatible(*b), row.compatible);
        EXPECT_EQ(b->IsBatchCompatible(*a), row.compatible);
        EXPECT_EQ(a->Equals(0, *b), row.compatible);
        EXPECT_FALSE(a->Equals(1, *b));
        EXPECT_TRUE(a->Equals(2, *a));
    }
}

TEST_F(SkinEffectTest, TheLevelsApplyTheMaterialThenTheObject) {
    models::ModelPtr model = modeltest::MakeTestModel();
    // Set before SetModel, which makes the effect instances from the subsets' classes.
    model->Subsets[1].EffectClass = 1;
    models::ModelInstance object;
    object.SetModel(model, -1);
    object.State.World = Translation(10, 20, 30);
    models::ModelEffectInstance& mesh = *object.State.Effects[0];
    models::ModelEffectInstance& billboard = *object.State.Effects[1];
    // The kind is the level plus one, held at 3: level 2 gives 3, and so does level 7.
    EXPECT_EQ(std::vector<int>({mesh.GetQueueKind(0), mesh.GetQueueKind(1), mesh.GetQueueKind(2), mesh.GetQueueKind(7)}),
              std::vector<int>({1, 2, 3, 3}));
    models::SkinMeshEffect::GetEffect()->Begin();
    models::SkinBillboardEffect::GetEffect()->Begin();
    Take();

    // Level 0 is the material and level 2 the object's own block. Level 1 sets no parameter on the
    // effect.
    mesh.CommitPass(0);
    EXPECT_EQ(Take(), (Calls{"tBaseTexture = texture default", "cMatDiffuse = 1 1 1 1",
                             "tDamageTexture = texture ModelTextures/null_damage.dds", "cMatAmbient = 1 1 1 1"}));
    mesh.CommitPass(1);
    EXPECT_EQ(Take(), Calls{});
    billboard.CommitPass(2);
    // The object's block alone: its world, then its palette's bones.
    EXPECT_EQ(Take(), (Calls{"vParams = 2 3 2 2", "arrBones = 3 matrices", "arrFrames = 2 vectors"}));
    // Compares addresses, not contents: the effect gets pointers into the object's state, the
    // world first and then bones 1 and 2. That is why two palette bones make "arrBones = 3
    // matrices".
    EXPECT_EQ(renderer->billboardImpl->lastMatrices,
              (std::vector<const math::mat4x4*>{&object.State.World, &object.State.Bones[1].Transform,
                                                &object.State.Bones[2].Transform}));
    billboard.ApplyShared();
    EXPECT_EQ(Take(), (Calls{"tBaseTexture = texture default", "cMatDiffuse = 1 1 1 1", "cMatAmbient = 1 1 1 1"}));

    // In the shadow pass the material gives only its texture.
    renderer->BeginShadowMap(render::TexturePtr());
    models::SkinMeshEffect::GetEffect()->Begin();
    Take();
    mesh.Apply();
    // Apply sends material and object together. In vParams the first number is the subset's first
    // frame, the third its bone count and the fourth its frame count, here 0, 1 and 2.
    EXPECT_EQ(Take(), (Calls{"tBaseTexture = texture default", "vParams = 0 3 1 2", "arrBones = 2 matrices",
                             "arrFrames = 2 vectors"}));
    renderer->EndShadowMap();
}

TEST_F(SkinEffectTest, TheRecordCarriesThePlacementTheFramesAndTheFirstFrame) {
    models::ModelPtr model = modeltest::MakeTestModel();
    models::ModelInstance object;
    object.SetModel(model, -1);
    object.State.World = Translation(10, 20, 30);
    models::ModelEffectInstance& mesh = *object.State.Effects[1];  // frames 2 and 3 on bone 1
    // 21 floats of 4 bytes: sixteen for the matrix, four for the frames and one for the first
    // frame's index.
    EXPECT_EQ(mesh.GetInstanceDataSize(), 84);

    // Room for the two records of 84 bytes written below, 168 in all. WriteInstanceData returns
    // the byte offset at which its record starts, first 0 and then 84.
    modeltest::MemoryInstanceStream stream(200);
    EXPECT_EQ(mesh.WriteInstanceData(&stream), 0);
    // The translation (11, 21, 30) is the object's (10, 20, 30) moved by its bone's (1, 1, 0). The
    // last float, 2, is the subset's first frame.
    const float meshRecord[21] = {1, 0, 0, 0.5f, 0, 1, 0, 0.75f, 0, 0, 1, 0, 11, 21, 30, 0, 1, 0, 0, 0, 2};
    EXPECT_EQ(std::memcmp(stream.data.data(), meshRecord, 84), 0);

    // A hidden frame shows as 0 in the record once the frames are refreshed; billboards keep
    // the matrix whole.
    object.SetFrameGroupVisible(object.FindFrameGroup(L"turret"), false);
    // The record is written from stored frame parameters, so hiding the group shows only after
    // this call.
    mesh.UpdateFrameParams(object.State);
    EXPECT_EQ(mesh.GetFrameParams()[0].z, 0.0f);
    EXPECT_EQ(mesh.WriteInstanceData(&stream), 84);
    float read[21];
    std::memcpy(read, stream.data.data() + 84, 84);
    // Float 16 is the first one after the matrix; it was 1 in the first record, while the frame
    // was visible.
    EXPECT_EQ(read[16], 0.0f);

    model->Subsets[1].EffectClass = 1;
    // Makes the instances anew, now with a billboard for subset 1, so the `mesh` reference from
    // above must not be used from here on.
    object.SetModel(model, -1);
    const float billboardRecord[21] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 11, 21, 30, 1, 0, 0, 0, 0, 2};
    std::uint8_t record[84];
    object.State.Effects[1]->WriteRecord(record);
    EXPECT_EQ(std::memcmp(record, billboardRecord, 84), 0);
}

TEST_F(SkinEffectTest, BindKeepsToTheCapacityOfTheEffectArrays) {
    // Unchecked on purpose: a subset beyond the capacity must not overrun the instance.
    models::ModelPtr model = modeltest::MakeTestModel();
    // The frames are grown to match the subset's count and the 40 palette entries all name bone 0,
    // so only the instance's own limits are exceeded.
    model->Frames.resize(90);
    model->Subsets[0].FrameCount = 90;
    model->Subsets[0].BonePalette.assign(40, 0);
    models::ModelState state;
    model->InitState(state);
    models::ModelEffectInstance& instance = *state.Effects[0];
    // 40 palette bones are cut to 36 and 90 frames to 80. The upload then holds 37 matrices,
    // because the world matrix goes in front of the bones.
    EXPECT_EQ(instance.GetBoneCount(), 36);
    EXPECT_EQ(instance.GetFrameCount(), 80);
    models::SkinMeshEffect::GetEffect()->Begin();
    Take();
    instance.SetInstanceParameters();
    const Calls calls = Take();
    EXPECT_EQ(calls[1], "arrBones = 37 matrices");
    EXPECT_EQ(calls[2], "arrFrames = 80 vectors");
}

// Through the sorted draw queue: one material upload for the batch-compatible subsets of every
// object, one binding per mesh range, the objects' blocks of one subset together; a mesh that
// cannot draw them in one draw has each object's block set for a draw of its own.
TEST_F(SkinEffectTest, TheDrawQueueSharesTheMaterialAndTheMeshes) {
    models::ModelPtr model = modeltest::MakeTestModel();
    models::ModelInstance a, b;
    a.SetModel(model, -1);
    b.SetModel(model, -1);
    a.State.World = Translation(1, 0, 0);
    b.State.World = Translation(2, 0, 0);
    models::SkinMeshEffect::GetEffect();
    Take();
    render::DrawQueue queue;
    // Two objects with two subsets each give four entries, queued object by object; the sorting
    // has to bring the entries of one subset together.
    for (models::ModelInstance* object : {&a, &b})
        for (std::size_t i = 0; i < 2; ++i)
            queue.Queue(model->Meshes[0].GetRenderMesh(), model->Subsets[i].GeometryMeshSubset,
                        object->State.Effects[i].get());
    queue.Render();
    Calls shown;
    for (const std::string& call : Take())
        if (call.rfind("technique", 0) == 0 || call.rfind("cMatDiffuse", 0) == 0 || call.rfind("arrBones", 0) == 0 ||
            call.rfind("vParams", 0) == 0 || call == "End")
            shown.push_back(call);
    // For subset 0 the queue first sets both objects' blocks at once, 2 x (world + 1 bone) = 4
    // matrices, then each object's 2 for a draw of its own. Subset 1 has two bones, so it goes 6,
    // then 3 and 3. The technique, the diffuse colour and End appear once for all four entries.
    EXPECT_EQ(shown, (Calls{"technique TechDraw", "cMatDiffuse = 1 1 1 1", "vParams = 0 3 1 2", "arrBones = 4 matrices",
                            "vParams = 0 3 1 2", "arrBones = 2 matrices", "vParams = 0 3 1 2", "arrBones = 2 matrices",
                            "vParams = 2 3 2 2", "arrBones = 6 matrices", "vParams = 2 3 2 2", "arrBones = 3 matrices",
                            "vParams = 2 3 2 2", "arrBones = 3 matrices", "End"}));
    queue.Reset();
}

}  // namespace
