// Models on the headless Direct3D renderer: the shipped skinned effects compile with the
// parameters the program sets, a model's render meshes hold its data, and a model drawn through
// its own path and through the instancing batcher gives one picture.

#include <gtest/gtest.h>

#include <cstring>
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
    const Expected shared[] = {{L"arrBones", render::ParameterFloat4x4, 36}, {L"arrFrames", render::ParameterFloat4, 80},
                               {L"InvMapSize", render::ParameterFloat, 0},   {L"WarFogTexture", render::ParameterTexture, 0},
                               {L"matWorld", render::ParameterFloat4x4, 0}, {L"vParams", render::ParameterFloat4, 0}};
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

}  // namespace
