#pragma once
// Shared pieces of the model tests: the device-less renderer extended to record what the model
// code asks of it (queued meshes, debug boxes, declarations, instance streams in memory) and to
// hand the skinned effects an effect implementation that records every setter and knows only
// the names of the effect files; and a small model built in code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/VIBuffers/FVF.h"
#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/Color.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/AuxBatch.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/EffectException.h"
#include "Engine/InstanceStreamImpl.h"
#include "Engine/VertexDeclaration.h"
#include "Engine/DrawRecording.h"
#include "Engine/EngineTestSupport.h"
#include "BaseComponents/Timer.h"
#include "GameComponents/managers/TimeManager.h"
#include "support/ShippedMedia.h"
#include "GameComponents/models/Mesh.h"
#include "GameComponents/models/Model.h"
#include "GameComponents/models/ModelVertices.h"

namespace modeltest {

using enginetest::CallLog;
using enginetest::Number;
using Calls = std::vector<std::string>;

inline const std::vector<std::wstring> kMeshParameters = {
    L"matViewProj", L"matLightViewProj", L"matShadowTexProj", L"vEyePos", L"vLightDir", L"cLightDiffuse",
    L"cLightAmbient", L"tShadowMap", L"arrBones", L"arrFrames", L"tBaseTexture", L"tDamageTexture",
    L"cMatDiffuse", L"cMatAmbient", L"vParams", L"InvMapSize", L"WarFogTexture"};
inline const std::vector<std::wstring> kBillboardParameters = {
    L"matViewProj", L"matLightViewProj", L"matShadowTexProj", L"vBillBrdUp", L"vBillBrdRight", L"vLightDir",
    L"cLightDiffuse", L"cLightAmbient", L"tShadowMap", L"arrBones", L"arrFrames", L"tBaseTexture",
    L"vParams", L"cMatDiffuse", L"cMatAmbient", L"InvMapSize", L"WarFogTexture"};
inline const std::vector<std::wstring> kTechniques = {L"TechShadow", L"TechDraw", L"TechShadowInst",
                                                      L"TechDrawInst"};

inline std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// A texture's name as the log writes it: the file, "default" for the renderer's default data,
// "none" for no texture.
inline std::string TextureName(const render::TexturePtr& texture) {
    if (!texture) return "none";
    return texture->Data && !texture->Data->GetName().empty() ? Narrow(texture->Data->GetName()) : "default";
}

// Knows the names it was given (others throw as the real lookup does) and writes every call
// that the skinned effects and their instances make.
class SkinEffectImpl : public render::EffectImpl {
public:
    SkinEffectImpl(CallLog& log, std::vector<std::wstring> techniques, std::vector<std::wstring> parameters)
        : m_log(log), m_techniques(std::move(techniques)), m_parameters(std::move(parameters)) {}

    void Load(const std::wstring& name) override { m_name = name; }
    int Begin() override { return m_log.Add("Begin"), 1; }
    void BeginPass(int pass) override { m_log.Add("BeginPass " + std::to_string(pass)); }
    void EndPass() override { m_log.Add("EndPass"); }
    void End() override { m_log.Add("End"); }
    int GetTechniqueIndex(const std::wstring& name) override {
        return Find(m_techniques, name, L"Technique %s not found");
    }
    int GetParameterIndex(const std::wstring& name) override {
        return Find(m_parameters, name, L"Parameter %s not found");
    }
    // The element counts the shipped files declare for the draw's blocks.
    const render::EffectParameterInfo& GetParameterInfo(const std::wstring& name) override {
        Find(m_parameters, name, L"Parameter %s not found");
        m_info.Name = name;
        m_info.Count = name == L"arrBones" ? 128 : name == L"arrFrames" ? 256 : 0;
        return m_info;
    }
    void SetTechnique(int t) override { m_log.Add("technique " + Narrow(m_techniques.at(std::size_t(t)))); }
    void SetVector(int p, const math::vec4& v) override {
        m_log.Add(Name(p) + " = " + Number(v.x) + " " + Number(v.y) + " " + Number(v.z) + " " + Number(v.w));
    }
    // Matrices by their translation row.
    void SetMatrix(int p, const math::mat4x4& m) override {
        m_log.Add(Name(p) + " = matrix " + Number(m.m[3][0]) + " " + Number(m.m[3][1]) + " " + Number(m.m[3][2]));
    }
    void SetTexture(int p, render::TexturePtr texture) override { m_log.Add(Name(p) + " = texture " + TextureName(texture)); }
    void SetInt(int p, std::int32_t value) override { m_log.Add(Name(p) + " = int " + std::to_string(value)); }
    void SetFloat(int p, float value) override {
        char text[40];
        std::snprintf(text, sizeof text, "%.10g", value);
        m_log.Add(Name(p) + " = float " + text);
    }
    void SetMatrixPointers(int p, const math::mat4x4* const* matrices, int count) override {
        m_log.Add(Name(p) + " = " + std::to_string(count) + " matrices");
        lastMatrices.assign(matrices, matrices + count);
    }
    void SetVectorArray(int p, const math::vec4* vectors, int count) override {
        m_log.Add(Name(p) + " = " + std::to_string(count) + " vectors");
        lastVectors.assign(vectors, vectors + count);
    }

    std::vector<const math::mat4x4*> lastMatrices;
    std::vector<math::vec4> lastVectors;

private:
    std::string Name(int p) const { return Narrow(m_parameters.at(std::size_t(p))); }
    int Find(const std::vector<std::wstring>& names, const std::wstring& name, const wchar_t* message) {
        const auto at = std::find(names.begin(), names.end(), name);
        if (at == names.end()) throw render::EffectException(m_name, message) % name;
        return static_cast<int>(at - names.begin());
    }

    CallLog& m_log;
    std::vector<std::wstring> m_techniques;
    std::vector<std::wstring> m_parameters;
    render::EffectParameterInfo m_info;
};

// Records at the write position of a buffer of its own.
class MemoryInstanceStream : public render::InstanceStreamImpl {
public:
    explicit MemoryInstanceStream(int bytes) : data(static_cast<std::size_t>(bytes)) {}
    std::uint8_t* Lock() override { return data.data() + used; }
    std::int32_t GetOffset() const override { return used; }
    std::int32_t Allocate(std::int32_t n) override { return std::exchange(used, used + n); }
    bool CanFit(std::int32_t n) const override { return used + n < static_cast<std::int32_t>(data.size()); }

    std::vector<std::uint8_t> data;
    std::int32_t used = 0;
};

struct QueuedDraw {
    render::MeshInterface* mesh;
    const geometry::MeshSubset* subset;
    render::EffectInstance* instance;
};

struct DebugBox {
    math::box box;
    math::color4 fill, edge;
    math::mat4x4 transform;
    render::AuxDrawState state;
};

class RecordingRenderer : public render::ConsoleRenderer {
public:
    // The skinned effects' files get recording implementations with exactly these names.
    render::EffectImplPtr LoadEffectImpl(const std::wstring& name) override {
        if (name == L"Effects/mskin" || name == L"Effects/bbskin") {
            auto* impl =
                new SkinEffectImpl(log, techniques, name == L"Effects/mskin" ? meshParameters : billboardParameters);
            impl->Load(name);
            (name == L"Effects/mskin" ? meshImpl : billboardImpl) = impl;
            return render::EffectImplPtr(impl);
        }
        return ConsoleRenderer::LoadEffectImpl(name);
    }
    void QueueMesh(render::MeshPtr mesh, const geometry::MeshSubset* subset, render::EffectInstance* instance) override {
        queued.push_back({mesh.get(), subset, instance});
    }
    void AuxDrawBox(const math::box& box, const math::color4& fill, const math::color4& edge,
                    const math::mat4x4& transform) override {
        boxes.push_back({box, fill, edge, transform, render::AuxDrawState::Current()});
    }
    int ToApiTriState(int value) const override { return value; }
    void CreateVertexDeclaration(render::VertexDeclaration& declaration) override {
        log.Add("CreateVertexDeclaration " + std::to_string(declaration.Elements.size()));
    }
    std::int32_t SetVertexDeclaration(render::VertexDeclaration* declaration) override {
        log.Add("SetVertexDeclaration " + std::to_string(declaration->Elements.size()));
        return 0;
    }
    render::InstanceStreamImpl* CreateInstanceStream(int bytes) override {
        if (!makesStreams) {
            return ConsoleRenderer::CreateInstanceStream(bytes);
        }
        streams.push_back(std::make_unique<MemoryInstanceStream>(bytes));
        return streams.back().get();
    }
    void SetInstancingEnabled(bool enabled) { m_instancingEnabled = enabled; }

    CallLog log;
    std::vector<std::wstring> techniques = kTechniques;
    std::vector<std::wstring> meshParameters = kMeshParameters;
    std::vector<std::wstring> billboardParameters = kBillboardParameters;
    SkinEffectImpl* meshImpl = nullptr;
    SkinEffectImpl* billboardImpl = nullptr;
    std::vector<QueuedDraw> queued;
    std::vector<DebugBox> boxes;
    std::vector<std::unique_ptr<MemoryInstanceStream>> streams;
    bool makesStreams = true;  // else as the device-less renderer: none
};

using testsupport::MountShippedFolders;

// "ModelTextures/" of the global file system: the shipped model textures.
inline void MountShippedModelTextures() {
    MountShippedFolders({L"ModelTextures/"});
}

// The game clock at a time of the test's choosing while it lives.
class GameClock {
public:
    GameClock() { managers::TimeManager::Instance().SetActiveTimer(&m_timer); }
    ~GameClock() { managers::TimeManager::Instance().SetActiveTimer(nullptr); }
    GameClock(const GameClock&) = delete;
    GameClock& operator=(const GameClock&) = delete;

    void Set(float seconds) { m_timer.ScaledSeconds = seconds; }

private:
    common::Timer m_timer;
};

// The recording renderer as g_renderer over a fresh file system that holds the shipped model
// textures.
class ModelFixture : public testing::Test {
protected:
    ModelFixture() {
        poly::CreateVFS();
        MountShippedModelTextures();
        renderer = new RecordingRenderer();
        render::g_renderer = renderer;
    }
    ~ModelFixture() override {
        delete renderer;
        render::g_renderer = nullptr;
    }

    RecordingRenderer* renderer;
};

inline math::mat4x4 Translation(float x, float y, float z) {
    math::mat4x4 m;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

inline models::Bone* MakeBone(std::int32_t id, const math::mat4x4& rest, bool animated = false,
                              std::vector<models::Bone*> children = {}) {
    auto* bone = new models::Bone();
    bone->Id = id;
    bone->Name = L"bone" + std::to_wstring(id);
    bone->DefTransform = rest;
    bone->Animated = animated;
    bone->Childs.assign(children.begin(), children.end());
    return bone;
}

// Vertices of 36 bytes (position with the frame index in w, normal, texture coordinates).
constexpr std::uint32_t kSkinFVF = models::kSkinVertexFVF;

// A mesh of `vertices` skin vertices, vertex i at (i, 0, 0) in frame `frameOf(i)`, and
// `indices` indices 0, 1, 2, ...
inline render::Mesh MakeSkinMesh(std::int32_t vertices, std::int32_t indices, std::int32_t frames = 1) {
    render::Mesh mesh;
    mesh.Reset(kSkinFVF, geometry::PrimitiveTriangleList, vertices, indices);
    for (std::int32_t i = 0; i < vertices; ++i) {
        const float v[9] = {float(i), 0, 0, float(i % frames), 0, 0, -1, 0, 0};
        mesh.Vertices.Append(v);
    }
    for (std::int32_t i = 0; i < indices; ++i) mesh.Indices.PushBack(static_cast<std::uint16_t>(i % vertices));
    mesh.ResetSubset();
    return mesh;
}

// The mesh's render mesh, read back through its locks, holds the mesh's vertices and indices.
inline void ExpectRenderMeshHolds(const render::Mesh& mesh) {
    const render::RenderMeshPtr& made = mesh.GetRenderMesh();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetOwner(), &mesh);
    const render::VertexLock vertices = made->LockVertices(0, 0);
    ASSERT_EQ(vertices.Count, mesh.Vertices.GetCount());
    EXPECT_EQ(std::memcmp(vertices.Data, mesh.Vertices.GetData(), std::size_t(mesh.Vertices.GetByteSize())), 0);
    made->UnlockVertices();
    const render::IndexLock indices = made->LockIndices(0, 0);
    ASSERT_EQ(indices.Count, mesh.Indices.GetCount());
    EXPECT_EQ(std::memcmp(indices.Data, mesh.Indices.GetData(), std::size_t(indices.Count) * 2), 0);
    made->UnlockIndices();
}

inline geometry::MeshSubset Range(std::int32_t startIndex, std::int32_t triangles, std::int32_t startVertex,
                                  std::int32_t vertices) {
    geometry::MeshSubset range;
    range.Type = geometry::PrimitiveTriangleList;
    range.StartIndex = startIndex;
    range.PrimitiveCount = triangles;
    range.StartVertex = startVertex;
    range.VertexCount = vertices;
    return range;
}

// Three bones (a static root 0 raised by 1, an animated child 1 moved by 1 in x, a static
// child 2 moved by 2 in z), four frames (0 and 1 on the root, 2 on bone 1, 3 on bone 2), two
// subsets of one mesh: subset 0 draws frames 0 and 1 with the root alone, subset 1 frames 2 and
// 3 with bones 1 and 2. Groups "body" {0, 1}, "turret" {2, 3} and "empty"; two damage zones.
inline models::ModelPtr MakeTestModel(const std::wstring& name = L"test.mdl") {
    models::ModelPtr model(new models::Model(name));
    model->RootBone = MakeBone(0, Translation(0, 1, 0), false,
                               {MakeBone(1, Translation(1, 0, 0), true), MakeBone(2, Translation(0, 0, 2))});
    model->BoneCount = 3;
    const std::int32_t bones[4] = {0, 0, 1, 2};
    const std::int32_t places[4] = {0, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        models::Frame frame;
        frame.FrameName = L"frame" + std::to_wstring(i);
        frame.BoneId = bones[i];
        frame.BonePaletteId = places[i];
        frame.DefFrameState.Damage = 0.25f * float(i);
        frame.DefFrameState.Visible = i != 3;
        model->Frames.push_back(frame);
    }
    model->Meshes.push_back(MakeSkinMesh(8, 12, 4));
    model->Meshes[0].CreateRenderMesh(0);
    models::Subset first;
    first.GeometryMeshSubset = Range(0, 2, 0, 4);
    first.StartFrame = 0;
    first.FrameCount = 2;
    first.BonePalette = {0};
    models::Subset second;
    second.GeometryMeshSubset = Range(6, 2, 4, 4);
    second.StartFrame = 2;
    second.FrameCount = 2;
    second.BonePalette = {1, 2};
    model->Subsets = {first, second};
    model->Groups = {{L"body", {0, 1}}, {L"turret", {2, 3}}, {L"empty", {}}};
    model->DamageZones.resize(2);
    model->DamageZones[0].Name = L"hull";
    model->DamageZones[0].Box = math::box(math::vec3(0, 1, 0), math::vec3(1, 1, 1));
    model->DamageZones[1].Name = L"turret";
    model->DamageZones[1].Box = math::box(math::vec3(0, 2, 0), math::vec3(0.5f, 0.5f, 0.5f));
    model->Locators.emplace_back(L"gun", L"bone1", 1);
    return model;
}

}  // namespace modeltest
