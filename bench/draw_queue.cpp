// The renderer's drawing on the headless device: a frame of 10,000 queued meshes over 20
// effects, sorted and drawn by the draw queue, against the same draws each begun on its own; and
// 5,000 instances of a static mesh drawn instanced against 5,000 separate draws.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ColoringEffect.h"
#include "Engine/DrawQueue.h"
#include "Engine/InstanceStreamImpl.h"
#include "Engine/VertexDeclaration.h"
#include "Engine/WindowModeSwitcher.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "GameComponents/managers/InstancingManager.h"
#include "Platform/d3d9/Testing.h"

namespace {

namespace fs = std::filesystem;

// Per-draw parameters for separate draws, a record from stream 1 for instanced ones.
const char* const kEffect = R"(
float4x4 matViewProj;
float4 vOffset;
float4 vColor;
glsl VS_Plain { out vec4 vDiffuse; void main() { gl_Position = vec4(inPosition.xyz + vOffset.xyz, 1.0) * matViewProj; vDiffuse = vColor; } }
glsl VS_Instanced { out vec4 vDiffuse; void main() { gl_Position = vec4(inPosition.xyz + inTexCoord1.xyz, 1.0) * matViewProj; vDiffuse = inTexCoord2; } }
glsl PS { in vec4 vDiffuse; void main() { d3d_FragColor = vDiffuse; } }
technique TechPlain { pass P0 { CullMode = None; ZEnable = false; VertexShader = VS_Plain; PixelShader = PS; } }
technique TechInstanced { pass P0 { CullMode = None; ZEnable = false; VertexShader = VS_Instanced; PixelShader = PS; } }
)";

// Both techniques read matViewProj, but the plain one takes offset and colour from effect
// parameters and the instanced one from stream 1. Indices are looked up by name once, through
// m_impl, because impl has already been moved into the base when these initialisers run.
class ObjectEffect : public render::BasicEffect {
public:
    explicit ObjectEffect(render::EffectImplPtr impl)
        : BasicEffect(std::move(impl)),
          m_plain(m_impl->GetTechniqueIndex(L"TechPlain")),
          m_instanced(m_impl->GetTechniqueIndex(L"TechInstanced")),
          m_viewProj(m_impl->GetParameterIndex(L"matViewProj")),
          Offset(m_impl->GetParameterIndex(L"vOffset")),
          Color(m_impl->GetParameterIndex(L"vColor")) {
        // Stream 0 holds the mesh's three-float positions. Stream 1 holds one 32-byte record per
        // instance: a float4 at byte 0 for inTexCoord1, the offset, and one at byte 16 for
        // inTexCoord2, the colour. WriteInstanceData must keep to this layout.
        m_declaration.Elements.emplace_back(0, 0, render::DeclFloat3, render::UsagePosition, 0);
        m_declaration.Elements.emplace_back(1, 0, render::DeclFloat4, render::UsageTexCoord, 1);
        m_declaration.Elements.emplace_back(1, 16, render::DeclFloat4, render::UsageTexCoord, 2);
        render::g_renderer->CreateVertexDeclaration(m_declaration);
    }
    // The release goes through g_renderer, so the last reference to the effect has to go while the
    // renderer still exists.
    ~ObjectEffect() override {
        render::VertexDeclaration* declaration = &m_declaration;
        render::g_renderer->ReleaseResource(declaration);
    }
    int Begin() override {
        m_impl->SetTechnique(m_plain);
        m_impl->SetMatrix(m_viewProj, math::mat4x4());
        return m_impl->Begin();
    }
    int BeginInstanced() override {
        m_impl->SetTechnique(m_instanced);
        m_impl->SetMatrix(m_viewProj, math::mat4x4());
        render::g_renderer->SetVertexDeclaration(&m_declaration);
        return m_impl->Begin();
    }
    render::EffectImpl& Impl() { return *m_impl; }

private:
    int m_plain, m_instanced, m_viewProj;
    render::VertexDeclaration m_declaration;

public:
    const int Offset, Color;
};

// One drawn object: its offset and colour as parameters of its own draw, or as its record.
class ObjectInstance : public render::EffectInstance {
public:
    // The base is initialised first and takes its own reference, so moving effect into m_object
    // afterwards leaves both holding it. m_object keeps the concrete type, which CommitPass needs
    // for Impl, Offset and Color.
    ObjectInstance(common::counted_ptr<ObjectEffect> effect, math::vec4 offset, math::vec4 color)
        : EffectInstance(effect), m_object(std::move(effect)), m_offset(offset), m_color(color) {
        Instanced = Cached = true;
    }
    void Apply() override { CommitPass(1); }
    // Two instances match at level 0 and differ at every other level, even an instance compared
    // with itself. That fits CommitPass, which sets nothing at level 0 and this object's own
    // offset and colour at level 1.
    bool Equals(int level, const render::EffectInstance&) const override { return level == 0; }
    int GetQueueKind(int level) const override { return level == 0 ? 1 : 4; }
    int CommitPass(int level) override {
        if (level == 1) {
            m_object->Impl().SetVector(m_object->Offset, m_offset);
            m_object->Impl().SetVector(m_object->Color, m_color);
        }
        return 0;
    }
    // Different offsets and colours don't keep two instances out of one batch, since each writes
    // its own into its record; only the effect has to be the same.
    bool IsBatchCompatible(const render::EffectInstance& other) const override { return SameEffect(other); }
    std::int32_t GetInstanceDataSize() const override { return 32; }
    // Offset goes to bytes 0 to 15 and colour to bytes 16 to 31, as the declaration reads them.
    // The 32 given to Allocate has to equal GetInstanceDataSize.
    std::int32_t WriteInstanceData(render::InstanceStreamImpl* stream) override {
        std::uint8_t* at = stream->Lock();
        std::memcpy(at, &m_offset, 16);
        std::memcpy(at + 16, &m_color, 16);
        return stream->Allocate(32);
    }

private:
    common::counted_ptr<ObjectEffect> m_object;
    math::vec4 m_offset, m_color;
};

struct QuadOwner : render::MeshOwnerProxy {
    void Upload() override {
        // Four corners of a square 0.01 wide, half the 0.02 spacing of the grid in Scene::Offset,
        // so neighbouring objects don't overlap. The two triangles share the edge between vertices
        // 1 and 2. GetMeshDesc repeats the counts, 4 vertices and 6 indices, and must change with
        // these arrays.
        const float v[12] = {0, 0.01f, 0, 0.01f, 0.01f, 0, 0, 0, 0, 0.01f, 0, 0};
        const std::uint16_t i[6] = {0, 1, 2, 2, 1, 3};
        render::VertexLock vertices = mesh->LockVertices(0, 0);
        std::memcpy(vertices.Data, v, sizeof v);
        mesh->UnlockVertices();
        render::IndexLock indices = mesh->LockIndices(0, 0);
        std::memcpy(indices.Data, i, sizeof i);
        mesh->UnlockIndices();
    }
    render::MeshDesc GetMeshDesc() override { return {0x002, 12, 4, 6, geometry::PrimitiveTriangleList, render::MeshManaged}; }
    render::RenderMeshPtr mesh;
};

// The Direct3D renderer on a headless 256 x 256 view, with the shipped effects and the object
// effect.
struct Scene {
    Scene() {
        poly::CreateVFS();
        // The shipped effects are copied to a temporary folder so that objects.fx can lie beside
        // them under one Effects/ mount without being written into the source tree. Overwriting
        // lets every later scene, and every later run, reuse the folder.
        const fs::path effects = fs::temp_directory_path() / "vht-bench-draw-queue";
        fs::create_directories(effects);
        for (const auto& entry : fs::directory_iterator(fs::path(VHT_SOURCE_DIR) / "Media/Effects"))
            fs::copy_file(entry.path(), effects / entry.path().filename(), fs::copy_options::overwrite_existing);
        std::FILE* file = std::fopen((effects / "objects.fx").c_str(), "wb");
        std::fputs(kEffect, file);
        std::fclose(file);
        poly::GetVFS().Mount(L"Effects/", poly::PolyContext(new poly::PolyContext_Impl_CRT(effects.wstring() + L"/")));
        poly::GetVFS().Mount(L"Fonts/", poly::PolyContext(new poly::PolyContext_Impl_CRT(
                                            (fs::path(VHT_SOURCE_DIR) / "Media/Fonts/").wstring())));
        renderer = static_cast<render::d3dRender::d3dRenderer*>(render::CreateRenderer(1));
        renderer->Init(window, render::VideoMode(256, 256, 1, 3, render::VideoMode::SwapDiscard, true, 51, 60));
        // The mesh is given a plain pointer to owner while owner holds the mesh, so the two live
        // and go together inside the scene.
        owner.mesh = renderer->CreateRenderMesh(&owner);
        owner.mesh->Create();
        owner.Upload();
        effect.reset(new ObjectEffect(renderer->LoadEffectImpl(L"Effects/objects")));
    }
    // Effect and mesh go before the renderer because releasing them can reach it, as ~ObjectEffect
    // does. Members of a derived scene, such as the instances that also hold the effect, are
    // already destroyed when this body runs. Clearing g_renderer leaves no dangling pointer for
    // the next benchmark's scene.
    ~Scene() {
        effect.reset();
        owner.mesh.reset();
        delete renderer;
        render::g_renderer = nullptr;
    }

    // Object i on a grid of 100 x 100 places over the view.
    static math::vec4 Offset(int i) {
        // Object 257 is in column 57 of row 2, so x is -1 + 1.14 = 0.14 and y is -1 + 0.04 =
        // -0.96. Places repeat after 10,000 objects; 5,000 fill the lower 50 rows.
        return math::vec4(-1.0f + 0.02f * float(i % 100), -1.0f + 0.02f * float((i / 100) % 100), 0.5f, 0);
    }

    void Finish() { d3d9::test::Finish(renderer->GetDevice()); }

    // The handle is a plain number, not a window created here. Init is given this member, and it
    // outlives the renderer because ~Scene deletes the renderer before any member is destroyed.
    render::WindowModeSwitcher window{reinterpret_cast<win32::HWND>(0x100), true};
    render::d3dRender::d3dRenderer* renderer = nullptr;
    QuadOwner owner;
    common::counted_ptr<ObjectEffect> effect;
};

constexpr int kQueued = 10000;
constexpr int kEffects = 20;
constexpr int kInstances = 5000;

// 10,000 draws of colouring instances in 50 colours over 20 colouring effects sharing one
// compiled effect.
struct QueueScene : Scene {
    QueueScene() {
        common::counted_ptr<render::ColoringEffect> shared = render::g_renderer->GetColoringEffect();
        for (int e = 0; e < kEffects; ++e)
            effects.emplace_back(new render::ColoringEffect(shared->GetImpl()));
        for (int i = 0; i < kQueued; ++i) {
            math::mat4x4 world;
            const math::vec4 at = Offset(i);
            world.m[3][0] = at.x;
            world.m[3][1] = at.y;
            const render::ColoringEffectInstance instance(math::color4(float(i % 50) / 50.0f, 0.5f, 1.0f, 1.0f), world,
                                                          1, false, true, true);
            // Neighbours in the list never share an effect: draws 0 to 19 use effects 0 to 19, and
            // draw 20 returns to effect 0. Each effect gets 500 draws in 5 colours; effect 3, for
            // one, sees i % 50 as 3, 13, 23, 33 and 43.
            retargeted.push_back(std::make_unique<Retargeted>(instance, effects[i % kEffects]));
        }
    }

    // A colouring instance drawn under another of the colouring effects.
    struct Retargeted : render::ColoringEffectInstance {
        Retargeted(const render::ColoringEffectInstance& from, render::EffectPtr effect)
            : ColoringEffectInstance(from) {
            // The copied base still refers to the effect of the instance it came from, so the
            // replacement has to follow the copy.
            m_effect = std::move(effect);
        }
    };

    std::vector<render::EffectPtr> effects;
    std::vector<std::unique_ptr<Retargeted>> retargeted;
};

void BM_QueueAndDraw10000MeshesOver20Effects(benchmark::State& state) {
    QueueScene scene;
    for (auto _ : state) {
        // Filling the queue is inside the timed loop, so the result covers queuing as well as
        // sorting and drawing.
        for (const auto& instance : scene.retargeted)
            scene.renderer->QueueMesh(scene.owner.mesh, &scene.owner.mesh->GetSubset(), instance.get());
        scene.renderer->RenderFrame();
        scene.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kQueued);
}
BENCHMARK(BM_QueueAndDraw10000MeshesOver20Effects)->Unit(benchmark::kMillisecond);

// Baseline: the same draws in the same order, each begun, applied and ended on its own.
void BM_Baseline_Draw10000MeshesEachBegunAlone(benchmark::State& state) {
    QueueScene scene;
    d3d9::IDirect3DDevice9* device = scene.renderer->GetDevice();
    render::RenderMesh& mesh = *scene.owner.mesh;
    for (auto _ : state) {
        // This loop calls the device directly instead of RenderFrame, so it opens and closes the
        // scene itself. Each frame makes 10,000 Begin and End pairs, one per draw, whichever
        // effect the previous draw used.
        device->BeginScene();
        for (const auto& instance : scene.retargeted) {
            render::BasicEffect& effect = *instance->GetEffect();
            effect.Begin();
            effect.BeginPass(0);
            instance->Apply();
            mesh.Bind(mesh.GetSubset());
            mesh.Draw(mesh.GetSubset());
            effect.EndPass();
            effect.End();
        }
        device->EndScene();
        scene.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kQueued);
}
BENCHMARK(BM_Baseline_Draw10000MeshesEachBegunAlone)->Unit(benchmark::kMillisecond);

struct InstanceScene : Scene {
    InstanceScene() {
        for (int i = 0; i < kInstances; ++i)
            objects.push_back(std::make_unique<ObjectInstance>(effect, Offset(i),
                                                               math::vec4(float(i % 7) / 7.0f, 1.0f, 0.5f, 1.0f)));
    }
    std::vector<std::unique_ptr<ObjectInstance>> objects;
};

void BM_Draw5000InstancesInstanced(benchmark::State& state) {
    InstanceScene scene;
    managers::InstancingManager manager;
    // Objects are added once, outside the timing, and the manager renders the same set in every
    // iteration. The separate baseline has to queue all 5,000 again for each frame, and that is
    // part of what it measures.
    for (const auto& object : scene.objects) manager.Add(scene.owner.mesh, &scene.owner.mesh->GetSubset(), object.get());
    for (auto _ : state) {
        manager.Render();
        scene.renderer->RenderFrame();
        scene.Finish();
    }
    // The manager was given plain pointers to the instances, so it is emptied while the scene
    // still owns them.
    manager.Clear();
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_Draw5000InstancesInstanced)->Unit(benchmark::kMillisecond);

// Baseline: each instance its own queued draw with its own parameters.
void BM_Baseline_Draw5000InstancesSeparately(benchmark::State& state) {
    InstanceScene scene;
    for (auto _ : state) {
        for (const auto& object : scene.objects)
            scene.renderer->QueueMesh(scene.owner.mesh, &scene.owner.mesh->GetSubset(), object.get());
        scene.renderer->RenderFrame();
        scene.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_Baseline_Draw5000InstancesSeparately)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
