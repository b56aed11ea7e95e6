// Instanced drawing of static objects on the headless Direct3D renderer: grouping, pooled
// streams, skipped instances, and instances drawn with their own records, read back.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Engine/D3DRendererFixture.h"
#include "Engine/Camera.h"
#include "Engine/InstanceStreamImpl.h"
#include "Engine/VertexDeclaration.h"
#include "GameComponents/managers/InstancingManager.h"

namespace {

using d3d9::test::DeviceCall;

// Each instance's record: an offset added to the positions and a colour, from stream 1.
const char* const kInstancedEffect = R"(
float4x4 matViewProj;
glsl VS {
    out vec4 vDiffuse;
    void main() {
        gl_Position = vec4(inPosition.xyz + inTexCoord1.xyz, 1.0) * matViewProj;
        vDiffuse = inTexCoord2;
    }
}
glsl PS { in vec4 vDiffuse; void main() { d3d_FragColor = vDiffuse; } }
technique TechPlain { pass P0 { CullMode = None; ZEnable = false; VertexShader = VS; PixelShader = PS; } }
technique TechInstanced { pass P0 { CullMode = None; ZEnable = false; VertexShader = VS; PixelShader = PS; } }
)";

// Reads vertices from two streams: stream 0 holds the position, 12 bytes a vertex, and stream 1
// holds two float4 values at offsets 0 and 16. These match the first 32 bytes that
// RecordInstance::WriteInstanceData writes, so the two must be changed together.
class RecordEffect : public render::BasicEffect {
public:
    explicit RecordEffect(render::EffectImplPtr impl)
        : BasicEffect(std::move(impl)),
          m_instanced(m_impl->GetTechniqueIndex(L"TechInstanced")),
          m_viewProj(m_impl->GetParameterIndex(L"matViewProj")) {
        // The usage indices tie the elements to the shader: index 1 is read there as inTexCoord1,
        // the offset, and index 2 as inTexCoord2, the colour.
        m_declaration.Elements.emplace_back(0, 0, render::DeclFloat3, render::UsagePosition, 0);
        m_declaration.Elements.emplace_back(1, 0, render::DeclFloat4, render::UsageTexCoord, 1);
        m_declaration.Elements.emplace_back(1, 16, render::DeclFloat4, render::UsageTexCoord, 2);
        // Goes through the global renderer, so an effect can be made only once the renderer has
        // been started.
        render::g_renderer->CreateVertexDeclaration(m_declaration);
    }
    ~RecordEffect() override {
        // Gives back what the constructor registered while m_declaration still exists, since
        // members are destroyed after this body has run.
        render::VertexDeclaration* declaration = &m_declaration;
        render::g_renderer->ReleaseResource(declaration);
    }
    int BeginInstanced() override {
        m_impl->SetTechnique(m_instanced);
        // The default matrix leaves positions where they are, so the offset in a record is a
        // clip-space offset and the tests can work out pixel columns from it.
        m_impl->SetMatrix(m_viewProj, math::mat4x4());
        render::g_renderer->SetVertexDeclaration(&m_declaration);
        return m_impl->Begin();
    }

private:
    int m_instanced;
    int m_viewProj;
    render::VertexDeclaration m_declaration;
};

// Instances of one group are batch-compatible; the record is `size` bytes, the offset and colour
// first.
class RecordInstance : public render::EffectInstance {
public:
    RecordInstance(render::EffectPtr effect, math::vec4 offset, math::vec4 color, int group = 0, int size = 32)
        : EffectInstance(std::move(effect)), m_offset(offset), m_color(color), m_group(group), m_size(size) {
        // An instance starts out eligible for drawing. The skip test later clears Cached to take
        // single instances out of an existing group.
        Instanced = Cached = true;
    }
    void Apply() override {}
    bool Equals(int, const render::EffectInstance&) const override { return false; }
    int GetQueueKind(int level) const override { return level == 0 ? 1 : 4; }
    int CommitPass(int) override { return 0; }
    // An instance of another class gives a null cast and so is incompatible. Equal group numbers
    // are not enough either: both instances must also use the same effect.
    bool IsBatchCompatible(const render::EffectInstance& other) const override {
        const auto* o = dynamic_cast<const RecordInstance*>(&other);
        return o && o->m_group == m_group && SameEffect(other);
    }
    std::int32_t GetInstanceDataSize() const override { return m_size; }
    // Exactly 32 bytes are copied whatever the size is, while Allocate claims m_size bytes. A size
    // of 84 therefore puts records at 0, 84, 168 and so on, with content in their first 32 bytes.
    std::int32_t WriteInstanceData(render::InstanceStreamImpl* stream) override {
        std::uint8_t* at = stream->Lock();
        std::memcpy(at, &m_offset, 16);
        std::memcpy(at + 16, &m_color, 16);
        return stream->Allocate(m_size);
    }

private:
    math::vec4 m_offset, m_color;
    int m_group, m_size;
};

// A square of side 0.25 at the clip-space origin's lower left, with or without indices.
struct SquareOwner : render::MeshOwnerProxy {
    explicit SquareOwner(bool indexed) : indexed(indexed) {}
    void Upload() override {
        const float corners[4][3] = {{0, 0.25f, 0}, {0.25f, 0.25f, 0}, {0, 0, 0}, {0.25f, 0, 0}};
        // Two triangles, 0-1-2 and 2-1-3, share the edge between corners 1 and 2. With indices
        // this is the index list; without, it picks the corner for each of the six vertices.
        const int order[6] = {0, 1, 2, 2, 1, 3};
        render::VertexLock v = mesh->LockVertices(0, 0);
        // The step of 12 bytes is three floats, the vertex size given in GetMeshDesc. Without
        // indices vertex 3 is corner order[3] = 2, so shared corners are written twice.
        for (int i = 0; i < (indexed ? 4 : 6); ++i)
            std::memcpy(static_cast<char*>(v.Data) + 12 * i, corners[indexed ? i : order[i]], 12);
        mesh->UnlockVertices();
        if (indexed) {
            render::IndexLock l = mesh->LockIndices(0, 0);
            for (int i = 0; i < 6; ++i) l.Data[i] = static_cast<std::uint16_t>(order[i]);
            mesh->UnlockIndices();
        }
    }
    // The counts must agree with what Upload writes: 4 vertices and 6 indices, or 6 vertices and
    // no indices.
    render::MeshDesc GetMeshDesc() override {
        return {0x002, 12, indexed ? 4 : 6, indexed ? 6 : 0, geometry::PrimitiveTriangleList, render::MeshManaged};
    }
    bool indexed;
    // Upload writes through this pointer, so it must be set before Upload is called.
    render::RenderMeshPtr mesh;
};

// Owns the effects, the instances and the manager for one test. Members are destroyed in reverse
// order, so the manager goes before the instances it was given by address, and those go before the
// effects.
class InstancingTest : public enginetest::D3DRendererTest {
protected:
    // The order matters: the effect file has to be in the folder, and the renderer started, before
    // the effect is loaded. Both effects come from the same file but are separate objects, which
    // lets a test check that grouping goes by object and not by source.
    InstancingTest() {
        UseEffectsFolder(dir / "Effects");
        dir.Write("Effects/instanced.fx", kInstancedEffect);
        Start();
        effect.reset(new RecordEffect(renderer->LoadEffectImpl(L"Effects/instanced")));
        other.reset(new RecordEffect(renderer->LoadEffectImpl(L"Effects/instanced")));
    }
    // Clears the manager while the instances, the effects and the base fixture all still exist.
    ~InstancingTest() override { manager.Clear(); }

    // Assigns owner.mesh first because Upload locks the buffers through it. The mesh is given the
    // owner's address, so the owner has to stay in place while the mesh is in use.
    render::RenderMeshPtr Square(SquareOwner& owner) {
        owner.mesh = renderer->CreateRenderMesh(&owner);
        owner.mesh->Create();
        owner.Upload();
        return owner.mesh;
    }
    // Each instance is allocated on its own, so the returned reference and the pointers given to
    // the manager stay valid when the vector grows.
    RecordInstance& Instance(render::EffectPtr e, math::vec4 offset, math::vec4 color, int group = 0,
                             int size = 32) {
        instances.push_back(std::make_unique<RecordInstance>(std::move(e), offset, color, group, size));
        return *instances.back();
    }
    // Render queues the instances and RenderFrame draws them, so pixels may be read only after
    // this returns. The clear colour is opaque black, which the tests expect wherever nothing was
    // drawn.
    void DrawFrame() {
        manager.Render();
        renderer->Clear(render::Renderer::ClearColor, render::ColorValue{0, 0, 0, 1}, 1.0f, 0);
        renderer->RenderFrame();
    }

    testsupport::TempDir dir;
    render::EffectPtr effect, other;
    std::vector<std::unique_ptr<RecordInstance>> instances;  // outlive the manager's records
    managers::InstancingManager manager;
};

// Draws five squares that differ only in their records and checks both the number of draw calls
// and the colour at each place. The same picture must come from one indexed draw and from five
// separate ones.
TEST_F(InstancingTest, EachInstanceIsDrawnWithItsOwnRecord) {
    const std::uint32_t colors[5] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu};
    for (const bool indexed : {true, false}) {
        SCOPED_TRACE(indexed ? "indexed: one instanced draw" : "without indices: a draw per instance");
        // On the second pass the manager still holds records for the first pass's mesh, whose
        // owner has gone out of scope.
        manager.Clear();
        SquareOwner owner(indexed);
        render::RenderMeshPtr mesh = Square(owner);
        for (int i = 0; i < 5; ++i) {
            math::color4 c;
            c.FromARGB(colors[i]);
            // Squares along a row, 12.8 pixels apart, in the middle of the 64 x 48 view.
            manager.Add(mesh, &mesh->GetSubset(),
                        &Instance(effect, math::vec4(-1.0f + 0.4f * float(i), 0.0f, 0.5f, 0.0f),
                                  math::vec4(c.r, c.g, c.b, c.a)));
        }
        // Takes the calls logged so far and drops them, so that the next read counts those of this
        // frame.
        Calls();
        DrawFrame();
        const std::vector<DeviceCall> calls = Calls();
        int indexedDraws = 0, draws = 0;
        for (const DeviceCall& c : calls) {
            // The comparison adds 1 for a match and 0 otherwise. The names are compared whole, so
            // an indexed draw is not counted as a plain one as well.
            indexedDraws += c.method == "DrawIndexedPrimitive";
            draws += c.method == "DrawPrimitive";
        }
        EXPECT_EQ(indexedDraws, indexed ? 1 : 0);
        EXPECT_EQ(draws, indexed ? 0 : 5);
        const std::vector<std::uint32_t> pixels = BackBufferPixels();
        for (int i = 0; i < 5; ++i) {
            // Instance i covers x from 12.8 i + 0.5 to 12.8 i + 8.5 and y from 21 to 24.
            const int x = int(12.8f * float(i)) + 4;
            // For i = 2 the column is int(25.6) + 4 = 29, inside that square's span from 26.1 to
            // 34.1. The buffer is 64 pixels wide, so row 22 starts at index 22 * 64.
            EXPECT_EQ(pixels[22 * 64 + x], colors[i]) << "instance " << i;
        }
        // Row 10 lies above the squares, so the background must show there.
        EXPECT_EQ(pixels[10 * 64 + 4], 0xFF000000u);
    }
}

// Fills one stream until a record no longer fits: 119 records of 84 bytes end at 9996, and the
// 120th would end at 10080, so it opens a second stream at offset 0.
TEST_F(InstancingTest, RecordsFillTheStreamsInOrderAndNeverGoBack) {
    SquareOwner owner(true);
    render::RenderMeshPtr mesh = Square(owner);
    for (int i = 0; i < 120; ++i) manager.Add(mesh, &mesh->GetSubset(), &Instance(effect, {}, {}, 0, 84));
    ASSERT_EQ(manager.GetHandles().size(), 2u);
    const managers::InstanceMesh& drawn = *manager.GetEntries().front().Instances.front()->Meshes.front();
    // A reference to the live list, so the record added further down shows up in elements.back()
    // without another lookup.
    const std::vector<managers::InstanceMesh::Element>& elements = drawn.GetElements();
    ASSERT_EQ(elements.size(), 120u);
    EXPECT_EQ(elements[118].Handle, manager.GetHandles().front().get());
    EXPECT_EQ(elements[118].Offset, 118 * 84);
    EXPECT_EQ(elements[119].Handle, manager.GetHandles().back().get());
    EXPECT_EQ(elements[119].Offset, 0);
    // The first stream has room for 3 bytes more, but is not visited again.
    manager.Add(mesh, &mesh->GetSubset(), &Instance(effect, {}, {}, 0, 3));
    // The 3-byte record would have fitted at 9996 in the first stream, yet it lands in the second,
    // behind the 84 bytes of record 119.
    EXPECT_EQ(elements.back().Handle, manager.GetHandles().back().get());
    EXPECT_EQ(elements.back().Offset, 84);
}

// Checks the three levels of grouping: an entry for each effect, within it a proxy for each set of
// compatible instances, and within that an InstanceMesh for each pair of mesh and subset.
TEST_F(InstancingTest, GroupsFormByEffectByCompatibilityAndByMeshAndSubset) {
    SquareOwner a(true), b(true);
    render::RenderMeshPtr first = Square(a), second = Square(b);
    manager.Add(first, &first->GetSubset(), &Instance(effect, {}, {}, 1));
    manager.Add(first, &first->GetSubset(), &Instance(effect, {}, {}, 2));
    manager.Add(second, &second->GetSubset(), &Instance(effect, {}, {}, 1));
    manager.Add(first, &first->GetSubset(), &Instance(effect, {}, {}, 1));
    // A changed copy of the subset on the same mesh must form its own InstanceMesh, since one draw
    // covers one range of primitives.
    geometry::MeshSubset half = first->GetSubset();
    half.PrimitiveCount = 1;
    manager.Add(first, &half, &Instance(effect, {}, {}, 1));
    manager.Add(first, &first->GetSubset(), &Instance(other, {}, {}, 1));
    const auto& entries = manager.GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    const auto& proxies = entries.front().Instances;
    ASSERT_EQ(proxies.size(), 2u);
    EXPECT_EQ(proxies.front()->Meshes.size(), 3u);  // first, second, first's half
    // The first and the fourth Add share effect, group, mesh and subset, so they end up in one
    // list although others came between them.
    EXPECT_EQ(proxies.front()->Meshes[0]->GetElements().size(), 2u);
    EXPECT_EQ(proxies.back()->Meshes.size(), 1u);
    EXPECT_EQ(proxies.front()->GetWrapped(), instances[0].get());  // the first of the group stays
    EXPECT_EQ(entries.back().Effect->GetWrapped(), other);
}

// Clears Cached on instances that are already grouped: they must vanish from the picture without a
// rebuild and show up in the skipped fraction, first one of two, then both.
TEST_F(InstancingTest, InstancesNoLongerCachedAreSkippedAndCounted) {
    SquareOwner owner(true);
    render::RenderMeshPtr mesh = Square(owner);
    RecordInstance& kept = Instance(effect, {-0.5f, 0, 0.5f, 0}, {1, 0, 0, 1});
    RecordInstance& dropped = Instance(effect, {0.5f, 0, 0.5f, 0}, {0, 1, 0, 1});
    manager.Add(mesh, &mesh->GetSubset(), &kept);
    manager.Add(mesh, &mesh->GetSubset(), &dropped);
    manager.Render();
    EXPECT_EQ(manager.GetAverageSkippedFraction(), 0.0f);
    dropped.Cached = false;
    DrawFrame();
    const std::vector<std::uint32_t> pixels = BackBufferPixels();
    // Offset -0.5 puts the kept square at columns 16.5 to 24.5, and offset 0.5 puts the dropped
    // one at 48.5 to 56.5, so columns 18 and 50 fall inside them.
    EXPECT_EQ(pixels[22 * 64 + 18], 0xFFFF0000u);
    EXPECT_EQ(pixels[22 * 64 + 50], 0xFF000000u);
    // The fraction is read after a further Render, which follows the frame that did the skipping:
    // one of two instances gives 0.5.
    manager.Render();
    EXPECT_EQ(manager.GetAverageSkippedFraction(), 0.5f);
    kept.Cached = false;
    DrawFrame();
    manager.Render();
    EXPECT_EQ(manager.GetAverageSkippedFraction(), 1.0f);
    // Runs the frame for the last Render before Clear drops the records it refers to.
    renderer->RenderFrame();

    manager.Clear();
    manager.Render();
    // With no instances at all the fraction is 0 and not the result of dividing zero by zero.
    EXPECT_EQ(manager.GetAverageSkippedFraction(), 0.0f);
}

TEST_F(InstancingTest, SuppressedInstancingQueuesNothing) {
    SquareOwner owner(true);
    render::RenderMeshPtr mesh = Square(owner);
    manager.Add(mesh, &mesh->GetSubset(), &Instance(effect, {0, 0, 0.5f, 0}, {1, 1, 1, 1}));
    renderer->SetInstancingSuppressed(true);
    Calls();
    DrawFrame();
    // Searching for "Draw" inside the name catches indexed and plain draws alike.
    for (const DeviceCall& c : Calls()) EXPECT_EQ(c.method.find("Draw"), std::string::npos) << c.method;
}

TEST_F(InstancingTest, ARebuildReusesThePooledStreams) {
    SquareOwner owner(true);
    render::RenderMeshPtr mesh = Square(owner);
    manager.Add(mesh, &mesh->GetSubset(), &Instance(effect, {0, 0, 0.5f, 0}, {1, 1, 1, 1}));
    // Kept as a bare pointer for comparison: Clear empties the handle list, but the stream itself
    // goes back to the pool and must be the one handed out next.
    render::InstanceStreamImpl* stream = manager.GetHandles().front()->Stream;
    DrawFrame();
    manager.Clear();
    EXPECT_TRUE(manager.GetHandles().empty());
    manager.Add(mesh, &mesh->GetSubset(), &Instance(effect, {-0.5f, 0, 0.5f, 0}, {0, 0, 1, 1}));
    EXPECT_EQ(manager.GetHandles().front()->Stream, stream);
    DrawFrame();
    // The old record drew a white square from column 32.5 on. Blue at column 18 shows that the new
    // offset and the new colour were both read from the reused stream.
    EXPECT_EQ(BackBufferPixels()[22 * 64 + 18], 0xFF0000FFu);  // the rewritten record
}

}  // namespace
