// Models on the headless Direct3D renderer: the shipped skinned effects compile with the
// parameters the program sets, a model's render meshes hold its data, and a model drawn through
// its own path and through the instancing batcher gives one picture.

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <filesystem>
#include <vector>

#include "BaseComponents/VIBuffers/FVF.h"
#include "Engine/Camera.h"
#include "Engine/D3DRendererFixture.h"
#include "Engine/DirLight.h"
#include "GameComponents/managers/InstancingManager.h"
#include "GameComponents/models/ModelCheck.h"
#include "GameComponents/models/ModelInstance.h"
#include "GameComponents/models/ModelVertices.h"
#include "GameComponents/models/SkinBillboardEffect.h"
#include "GameComponents/models/SkinMeshEffect.h"
#include "ModelTestSupport.h"

namespace {

using models::BillboardVertex;
using models::SkinVertex;
using modeltest::kSkinFVF;

template <class Vertex>
render::Mesh QuadMesh(std::uint32_t fvf, const Vertex (&corners)[4]) {
    render::Mesh mesh;
    mesh.Reset(fvf, geometry::PrimitiveTriangleList, 4, 6);
    for (const Vertex& v : corners) mesh.Vertices.Append(&v);
    for (std::uint16_t i : {0, 1, 2, 0, 2, 3}) mesh.Indices.PushBack(i);
    mesh.ResetSubset();
    mesh.CreateRenderMesh(0);
    return mesh;
}

class ModelDrawTest : public enginetest::D3DRendererTest {
protected:
    ModelDrawTest() {
        modeltest::MountShippedModelTextures();
        Start();
        camera.Up = math::vec3(0, 1, 0);
        camera.Right = math::vec3(1, 0, 0);
        camera.ViewProjection = math::mat4x4();  // world is clip space
        light.Dir = math::vec3(0, 0, 1);
        light.Ambient = math::color4(0.25f, 0.25f, 0.25f, 0);
        light.Diffuse = math::color4(0.5f, 0.5f, 0.5f, 0);
        renderer->SetCamera(&camera);
        renderer->SetLight(&light);
    }

    // One bone; frame 0 a square facing the camera on the left, frame 1 a billboard on the right.
    models::ModelPtr MakeModel() {
        models::ModelPtr model(new models::Model(L"square.mdl"));
        model->RootBone = new models::Bone();
        model->BoneCount = 1;
        model->Frames.resize(2);
        const SkinVertex square[4] = {{{-0.75f, -0.25f, 0.5f, 0}, {0, 0, -1}, {0, 1}},
                                      {{-0.75f, 0.25f, 0.5f, 0}, {0, 0, -1}, {0, 0}},
                                      {{-0.25f, 0.25f, 0.5f, 0}, {0, 0, -1}, {1, 0}},
                                      {{-0.25f, -0.25f, 0.5f, 0}, {0, 0, -1}, {1, 1}}};
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        BillboardVertex billboard[4];
        for (int i = 0; i < 4; ++i)
            billboard[i] = {{0.5f, 0, 0.5f, 1}, {0, 0, -1}, 0.25f, 0xFFFFFFFFu,
                            {corners[i][0] * 0.5f + 0.5f, 0.5f - corners[i][1] * 0.5f}, {corners[i][0], corners[i][1]}};
        model->Meshes.push_back(QuadMesh(kSkinFVF, square));
        model->Meshes.push_back(QuadMesh(models::kBillboardVertexFVF, billboard));
        for (int i = 0; i < 2; ++i) {
            models::Subset subset;
            subset.GeometryMeshSubset = model->Meshes[std::size_t(i)].Subset;
            subset.MeshId = i;
            subset.StartFrame = i;
            subset.FrameCount = 1;
            subset.BonePalette = {0};
            subset.EffectClass = i;
            model->Subsets.push_back(subset);
        }
        model->Groups = {{L"square", {0}}};
        models::CheckModel(*model);
        return model;
    }

    std::vector<std::uint32_t> Frame() { return DrawFrame(); }

    render::Camera camera;
    render::DirLight light;
};

TEST_F(ModelDrawTest, TheEffectFilesDeclareWhatTheEffectsSet) {
    struct Expected {
        const wchar_t* name;
        std::int32_t type, count;
    };
    // The blocks of a draw hold at least one object of the most bones and frames a subset has.
    const Expected shared[] = {{L"arrBones", render::ParameterFloat4x4, 128}, {L"arrFrames", render::ParameterFloat4, 256},
                               {L"InvMapSize", render::ParameterFloat, 0},    {L"WarFogTexture", render::ParameterTexture, 0},
                               {L"vParams", render::ParameterFloat4, 0}};
    const render::EffectPtr effects[] = {models::SkinMeshEffect::GetEffect(), models::SkinBillboardEffect::GetEffect()};
    for (const render::EffectPtr& effect : effects) {
        for (const Expected& e : shared) {
            const render::EffectParameterInfo& info = effect->GetImpl()->GetParameterInfo(e.name);
            EXPECT_EQ(info.Type, e.type);
            EXPECT_EQ(info.Count, e.count);
        }
    }
    EXPECT_EQ(effects[0]->GetImpl()->GetParameterInfo(L"tDamageTexture").Type, render::ParameterTexture);
    EXPECT_EQ(effects[1]->GetImpl()->GetParameterInfo(L"vBillBrdRight").Type, render::ParameterFloat4);
}

TEST_F(ModelDrawTest, RenderMeshesHoldTheModelsVerticesAndIndices) {
    models::ModelPtr model = MakeModel();
    for (std::int32_t location : {4, 3}) {
        render::Mesh& mesh = model->Meshes[1];
        mesh.CreateRenderMesh(location);
        modeltest::ExpectRenderMeshHolds(mesh);
    }
}

TEST_F(ModelDrawTest, AModelDrawnOnItsOwnAndInstancedGivesOnePicture) {
    models::ModelPtr model = MakeModel();
    models::ModelInstance object;
    object.SetModel(model, -1);
    object.Render();
    const std::vector<std::uint32_t> plain = Frame();

    managers::InstancingManager batcher;
    const auto drawInstanced = [&] {
        batcher.Clear();
        object.RegisterInstances(batcher);
        EXPECT_TRUE(object.State.Effects[0]->Instanced && object.State.Effects[1]->Instanced);
        object.RenderNotCached();  // draws nothing: both subsets are the batcher's
        batcher.Render();
        return Frame();
    };
    const std::vector<std::uint32_t> instanced = drawInstanced();

    // 64 x 48: the square spans x 8 to 24, the billboard x 40 to 56, both y 18 to 30. The sun
    // falls straight on them: 0.25 ambient + 0.5 diffuse.
    EXPECT_EQ(plain[24 * 64 + 16], 0xFFBFBFBFu);
    EXPECT_EQ(plain[24 * 64 + 48], 0xFFBFBFBFu);
    EXPECT_EQ(plain[24 * 64 + 32], 0xFF000000u);
    EXPECT_EQ(plain[5 * 64 + 16], 0xFF000000u);
    EXPECT_TRUE(plain == instanced);

    // A hidden frame drops out of both paths.
    object.SetFrameGroupVisible(object.FindFrameGroup(L"square"), false);
    for (const auto& effect : object.State.Effects) effect->UpdateFrameParams(object.State);
    object.Render();
    const std::vector<std::uint32_t> hidden = Frame();
    EXPECT_EQ(hidden[24 * 64 + 16], 0xFF000000u);
    EXPECT_EQ(hidden[24 * 64 + 48], 0xFFBFBFBFu);
    EXPECT_TRUE(hidden == drawInstanced());
    batcher.Clear();
}

// Triangles 0 to 4: in frame 0; with corners in frames 0 and 2; in frame 1; in frame 1 with a
// corner in frame 7, which a subset of three frames does not set; in frame 0 with a corner past
// the mesh's vertices.
TEST(ModelSubsetTest, EachFrameReachesTheTrianglesWithACornerInIt) {
    render::Mesh mesh;
    mesh.Reset(kSkinFVF, geometry::PrimitiveTriangleList, 0, 0);
    for (const float w : {0.0f, 0.0f, 0.0f, 2.0f, 1.0f, 1.0f, 1.0f, 7.0f}) {
        const SkinVertex v{{0, 0, 0, w + 2}, {0, 0, -1}, {0, 0}};
        mesh.Vertices.Append(&v);
    }
    for (std::uint16_t i : {0, 1, 2, 0, 1, 3, 4, 5, 6, 4, 5, 7, 0, 1, 8}) mesh.Indices.PushBack(i);
    mesh.ResetSubset();
    models::Subset subset;
    subset.GeometryMeshSubset = mesh.Subset;
    subset.StartFrame = 2;
    subset.FrameCount = 3;
    const std::vector<models::Subset::TriangleRun>& runs = subset.GetFrameTriangles(mesh, 80);
    const std::pair<int, int> expected[] = {{0, 4}, {2, 3}, {1, 1}, {3, 4}};
    ASSERT_EQ(runs.size(), std::size(expected));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].First, expected[i].first) << i;
        EXPECT_EQ(runs[i].Last, expected[i].second) << i;
    }
    // Read again for another range; nothing for a range that is not an indexed triangle list.
    subset.GeometryMeshSubset.PrimitiveCount = 3;
    EXPECT_EQ(subset.GetFrameTriangles(mesh, 80).back().First, 0x7FFFFFFF);
    subset.GeometryMeshSubset.Type = geometry::PrimitiveLineList;
    EXPECT_TRUE(subset.GetFrameTriangles(mesh, 80).empty());
}

// Three strips side by side in one mesh of the model, each two triangles whose corners belong to
// its frame (0 to 2), from x = -0.75 in steps of 0.5 and within y = +-halfHeight; the model's one
// subset draws them with the palette given.
void AddStrips(models::Model& model, float halfHeight, std::vector<std::int32_t> palette) {
    render::Mesh strips;
    strips.Reset(kSkinFVF, geometry::PrimitiveTriangleList, 12, 18);
    for (int f = 0; f < 3; ++f) {
        const float x0 = -0.75f + 0.5f * static_cast<float>(f), x1 = x0 + 0.5f, w = static_cast<float>(f);
        const float y0 = -halfHeight, y1 = halfHeight;
        for (const auto& [x, y] : {std::pair{x0, y0}, std::pair{x0, y1}, std::pair{x1, y1}, std::pair{x1, y0}}) {
            const SkinVertex v{{x, y, 0.5f, w}, {0, 0, -1}, {0, 0}};
            strips.Vertices.Append(&v);
        }
        const std::uint16_t at = static_cast<std::uint16_t>(4 * f);
        for (std::uint16_t i : {0, 1, 2, 0, 2, 3}) strips.Indices.PushBack(static_cast<std::uint16_t>(at + i));
    }
    strips.ResetSubset();
    strips.CreateRenderMesh(0);
    model.Meshes.push_back(strips);
    models::Subset subset;
    subset.GeometryMeshSubset = model.Meshes[0].Subset;
    subset.FrameCount = 3;
    subset.BonePalette = std::move(palette);
    model.Subsets.push_back(subset);
}

TEST_F(ModelDrawTest, AMeshDrawsTheTrianglesOfItsShownFramesOnlyAndTheSamePicture) {
    // Three strips side by side, frames 0 to 2, two triangles each.
    models::ModelPtr model(new models::Model(L"strips.mdl"));
    model->RootBone = new models::Bone();
    model->BoneCount = 1;
    model->Frames.resize(3);
    AddStrips(*model, 0.5f, {0});
    for (int f = 0; f < 3; ++f) model->Groups.push_back({std::wstring(1, wchar_t(L'a' + f)), {f}});
    models::CheckModel(*model);
    models::ModelInstance object;
    object.SetModel(model, -1);
    models::ModelEffectInstance& effect = *object.State.Effects[0];

    struct Case {
        bool shown[3];
        std::int32_t start, count;
    };
    const Case cases[] = {{{true, true, true}, 0, 6},    {{false, true, true}, 6, 4}, {{true, false, true}, 0, 6},
                          {{true, true, false}, 0, 4},   {{false, true, false}, 6, 2}, {{false, false, true}, 12, 2},
                          {{false, false, false}, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown[0] << c.shown[1] << c.shown[2]);
        for (int f = 0; f < 3; ++f)
            object.SetFrameGroupVisible(object.FindFrameGroup(std::wstring(1, wchar_t(L'a' + f))), c.shown[f]);
        effect.UpdateFrameParams(object.State);
        EXPECT_EQ(effect.GetDrawnSubset().PrimitiveCount, c.count);
        if (c.count > 0) {
            EXPECT_EQ(effect.GetDrawnSubset().StartIndex, c.start);
        }
        object.Render();
        const std::vector<std::uint32_t> cut = Frame();
        renderer->QueueMesh(model->Meshes[0].GetRenderMesh(), &model->Subsets[0].GeometryMeshSubset, &effect);
        const std::vector<std::uint32_t> whole = Frame();
        EXPECT_TRUE(cut == whole);
        // 64 x 48: the strips span x 8 to 24, 24 to 40 and 40 to 56.
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(cut[24 * 64 + 16 + 16 * f] != 0xFF000000u, c.shown[f]) << f;
    }
}

}  // namespace

namespace {

// Objects showing one subset draw together, each reading its own world, bones, damage and shown
// frames: the same pixels as each object drawn on its own, in the same order.
TEST_F(ModelDrawTest, ObjectsShowingOneSubsetDrawTogetherAsEachDrawnAlone) {
    // Three strips side by side, frames 0 to 2: the outer ones on the root, the middle one on a
    // child bone that each object moves its own way.
    models::ModelPtr model(new models::Model(L"strips.mdl"));
    model->RootBone = modeltest::MakeBone(0, math::mat4x4(), false, {modeltest::MakeBone(1, math::mat4x4(), true)});
    model->BoneCount = 2;
    model->Frames.resize(3);
    for (int f = 0; f < 3; ++f) {
        model->Frames[std::size_t(f)].BoneId = f == 1 ? 1 : 0;
        model->Frames[std::size_t(f)].BonePaletteId = f == 1 ? 1 : 0;
    }
    AddStrips(*model, 0.1f, {0, 1});
    model->Groups = {{L"middle", {1}}, {L"all", {0, 1, 2}}};
    models::CheckModel(*model);

    // Rows up the picture, the last two overlapping at one depth (the later one wins the tie);
    // each its own damage, the second without its middle strip.
    struct Object {
        float x, y, raise, damage;
        bool middle;
    };
    const Object objects[] = {{0, -0.6f, 0.05f, 0, true},     {0, -0.25f, 0.1f, 0.3f, false},
                              {0, 0.2f, -0.05f, 0.6f, true},  {0.1f, 0.3f, 0.15f, 0.9f, true}};
    std::vector<std::unique_ptr<models::ModelInstance>> shown;
    for (const Object& o : objects) {
        auto& object = *shown.emplace_back(std::make_unique<models::ModelInstance>());
        object.SetModel(model, -1);
        object.State.World = modeltest::Translation(o.x, o.y, 0);
        object.SetBoneTranslation(1, math::vec3(0, o.raise, 0));
        object.UpdateIfChanged();
        object.SetFrameGroupDamage(object.FindFrameGroup(L"all"), o.damage);
        object.SetFrameGroupVisible(object.FindFrameGroup(L"middle"), o.middle);
        for (const auto& effect : object.State.Effects) effect->UpdateFrameParams(object.State);
    }

    renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1}, 1.0f, 0);
    for (const auto& object : shown) {
        object->Render();
        renderer->RenderFrame();
    }
    const std::vector<std::uint32_t> alone = BackBufferPixels();

    d3d9::test::EnableCallLog(device, true);
    for (const auto& object : shown) object->Render();
    const std::vector<std::uint32_t> together = Frame();
    d3d9::test::EnableCallLog(device, false);
    // One draw of the four: stream 0 repeated four times.
    int draws = 0;
    for (const d3d9::test::DeviceCall& call : d3d9::test::TakeCallLog(device))
        draws += call.method == "SetStreamSourceFreq" && call.args.size() == 2 && call.args[0] == 0 &&
                 call.args[1] == (d3d9::D3DSTREAMSOURCE_INDEXEDDATA | 4u);
    EXPECT_EQ(draws, 1);
    EXPECT_TRUE(together == alone);

    // 64 x 48, at clip-space points: the first object's middle strip raised, the second's left
    // out, each its own damage; where the last two overlap, the fourth.
    const auto at = [&](float x, float y) {
        return together[std::size_t((0.5f - 0.5f * y) * 48) * 64 + std::size_t((0.5f + 0.5f * x) * 64)];
    };
    EXPECT_NE(at(-0.5f, -0.6f), 0xFF000000u);
    EXPECT_NE(at(0.0f, -0.5f), 0xFF000000u);
    EXPECT_EQ(at(0.0f, -0.25f), 0xFF000000u);
    EXPECT_NE(at(-0.5f, -0.25f), 0xFF000000u);
    EXPECT_NE(at(-0.5f, -0.6f), at(-0.5f, -0.25f));
    EXPECT_EQ(at(0.5f, 0.25f), at(0.55f, 0.35f));
    EXPECT_NE(at(0.5f, 0.25f), at(0.3f, 0.15f));
}

}  // namespace
