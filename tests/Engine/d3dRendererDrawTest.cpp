// The drawing slots of the Direct3D renderer on the headless device: what reaches the device for
// render meshes and meshes in memory, the debug drawing, vertex declarations and instance
// streams, and whole frames read back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "D3D9Fixture.h"
#include "D3DRendererFixture.h"
#include "Engine/AuxBatch.h"
#include "Engine/Camera.h"
#include "Engine/ColoringEffect.h"
#include "Engine/CursorDesc.h"
#include "Engine/VertexDeclaration.h"
#include "Engine/d3dRenderer/d3dInstStream.h"

namespace {

using d3d9::test::Arg;
using d3d9::test::DeviceCall;

// Two triangles over the left half of the view in clip space (x from -1 to 0), indexed.
struct QuadOwner : render::MeshOwnerProxy {
    // x0 and x1 are the left and right edges in clip space, so two owners can cover different
    // halves. indexCount may be at most 6, the length of the index table in Upload.
    explicit QuadOwner(float x0 = -1.0f, float x1 = 0.0f, std::int32_t indexCount = 6)
        : x0(x0), x1(x1), indexCount(indexCount) {}
    // Needs mesh to be set and created first. Four positions of three floats make 48 bytes,
    // matching the 4 vertices of 12 bytes in GetMeshDesc. The depth of 0.5 lies in the middle of
    // the range.
    void Upload() override {
        const float v[12] = {x0, 1, 0.5f, x1, 1, 0.5f, x0, -1, 0.5f, x1, -1, 0.5f};
        render::VertexLock vertices = mesh->LockVertices(0, 0);
        std::memcpy(vertices.Data, v, sizeof v);
        mesh->UnlockVertices();
        // A mesh without indices has no index buffer to fill. With a count of 1, just the first
        // index is copied.
        if (indexCount > 0) {
            const std::uint16_t i[6] = {0, 1, 2, 2, 1, 3};
            render::IndexLock indices = mesh->LockIndices(0, 0);
            std::memcpy(indices.Data, i, sizeof(std::uint16_t) * std::size_t(indexCount));
            mesh->UnlockIndices();
        }
    }
    render::MeshDesc GetMeshDesc() override {
        return {0x002, 12, 4, indexCount, geometry::PrimitiveTriangleList, render::MeshManaged};
    }
    float x0, x1;
    std::int32_t indexCount;
    render::RenderMeshPtr mesh;
};

class d3dRendererDrawTest : public enginetest::D3DRendererTest {
protected:
    // Default matrices are identities. The last call to Calls empties the record, so a test does
    // not see the device calls made while starting.
    d3dRendererDrawTest() {
        camera.View = camera.Projection = camera.ViewProjection = math::mat4x4();
        Start();
        renderer->SetCamera(&camera);  // identity: positions are clip space
        Calls();
    }

    // The order matters: the owner must know its mesh, and the mesh must exist, before Upload can
    // lock it. The renderer is given the owner's address, so declare the owner before the returned
    // pointer and let it live longer.
    render::RenderMeshPtr Made(QuadOwner& owner) {
        owner.mesh = renderer->CreateRenderMesh(&owner);
        owner.mesh->Create();
        owner.Upload();
        return owner.mesh;
    }

    // Pixels lie row by row in the 64 wide back buffer: x 4, y 2 is element 132.
    std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) const { return pixels[y * 64 + x]; }

    // Takes the recorded calls out and keeps those whose name begins with Draw. Since the record
    // is emptied, a second call returns what was drawn in between, and the other calls are lost to
    // later checks.
    std::vector<DeviceCall> Draws() {
        std::vector<DeviceCall> draws;
        for (DeviceCall& c : Calls())
            if (c.method.rfind("Draw", 0) == 0)
                draws.push_back(std::move(c));
        return draws;
    }

    render::Camera camera;
};

// Builds a mesh of positions alone, with the points at x 0, 1, 2 and so on. The tests using it
// compare device calls or replace the points, so the shape does not matter.
geometry::Mesh MemoryMesh(std::int32_t type, int vertices, std::vector<std::uint16_t> indices) {
    geometry::Mesh mesh(0x002, type, vertices);
    for (int i = 0; i < vertices; ++i) {
        const math::vec3 p(float(i), 0, 0);
        mesh.Vertices.Append(&p);
    }
    for (std::uint16_t i : indices) mesh.Indices.PushBack(i);
    // Comes after the vertices and indices are in, so that the subset spans all of them.
    mesh.ResetSubset();
    return mesh;
}

TEST_F(d3dRendererDrawTest, WholeMeshesFromMemoryDrawByTheirPrimitiveType) {
    struct Case {
        const char* what;
        geometry::Mesh mesh;
        std::vector<DeviceCall> draws;
    };
    Case cases[] = {
        {"a line strip of 5 vertices", MemoryMesh(2, 5, {}), {}},
        {"a line strip of 1 vertex", MemoryMesh(2, 1, {}), {}},
        {"a triangle list with 2 indices", MemoryMesh(4, 6, {0, 1}), {}},
        {"an indexed line list", MemoryMesh(3, 3, {0, 1, 1, 2}), {}},
        {"points", MemoryMesh(1, 3, {}), {}},
    };
    // The expected calls are filled in after the array is built, because they hold the addresses
    // of the vertex and index data of the meshes lying in it. Five points of a strip make 4 lines.
    // The strip with one vertex keeps an empty list: it has no line to draw.
    cases[0].draws = {{"DrawPrimitiveUP", {d3d9::D3DPT_LINESTRIP, 4, Arg(cases[0].mesh.Vertices.GetData()), 12}}};
    // Two indices cannot make a triangle, so the indices are ignored and the 6 vertices are drawn
    // as 2 triangles.
    cases[2].draws = {{"DrawPrimitiveUP", {d3d9::D3DPT_TRIANGLELIST, 2, Arg(cases[2].mesh.Vertices.GetData()), 12}}};
    // Four indices make 2 lines over 3 vertices, starting from vertex 0.
    cases[3].draws = {{"DrawIndexedPrimitiveUP",
                       {d3d9::D3DPT_LINELIST, 0, 3, 2, Arg(cases[3].mesh.Indices.GetData()), d3d9::D3DFMT_INDEX16,
                        Arg(cases[3].mesh.Vertices.GetData()), 12}}};
    cases[4].draws = {{"DrawPrimitiveUP", {d3d9::D3DPT_POINTLIST, 3, Arg(cases[4].mesh.Vertices.GetData()), 12}}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer->AuxDrawMesh(c.mesh);
        EXPECT_EQ(Draws(), c.draws);
    }
}

TEST_F(d3dRendererDrawTest, RenderMeshesDrawIndexedOnlyWithTwoIndicesAndNeverWithNegativeCounts) {
    QuadOwner indexed, single(-1, 0, 1);
    render::RenderMeshPtr a = Made(indexed), b = Made(single);
    renderer->BindMesh(*a);
    renderer->DrawMeshSubset(*a, a->GetSubset());
    renderer->BindMesh(*b);
    geometry::MeshSubset one = b->GetSubset();
    // The count is set by hand, so that it is the single index, and not an empty subset, that
    // decides which call is made.
    one.PrimitiveCount = 1;
    renderer->DrawMeshSubset(*b, one);
    std::vector<DeviceCall> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0], (DeviceCall{"DrawIndexedPrimitive", {d3d9::D3DPT_TRIANGLELIST, 0, 0, 2}}));
    EXPECT_EQ(draws[1].method, "DrawPrimitive");  // one index: drawn without
    // The plus sign turns the lambdas into plain function pointers, which gives the list a single
    // type to loop over.
    for (auto change : {+[](geometry::MeshSubset& s) { s.PrimitiveCount = -1; },
                        +[](geometry::MeshSubset& s) { s.VertexCount = -4; },
                        +[](geometry::MeshSubset& s) { s.StartIndex = -3; }}) {
        geometry::MeshSubset subset = a->GetSubset();
        // The same change is made to a render mesh and to a mesh in memory, so both drawing paths
        // must turn down a negative primitive count, vertex count or start index before reaching
        // the device.
        change(subset);
        renderer->DrawMeshSubset(*a, subset);
        geometry::Mesh memory = MemoryMesh(4, 6, {0, 1, 2, 3, 4, 5});
        change(memory.Subset);
        renderer->DrawBufferedMesh(memory, memory.Subset);
    }
    EXPECT_TRUE(Draws().empty());
}

TEST_F(d3dRendererDrawTest, DeclarationsAndInstanceStreamsBindThroughTheStateCache) {
    render::VertexDeclaration declaration;
    declaration.Elements.emplace_back(0, 0, render::DeclFloat3, render::UsagePosition, 0);
    declaration.Elements.emplace_back(1, 0, render::DeclFloat4, render::UsageTexCoord, 1);
    renderer->CreateVertexDeclaration(declaration);
    ASSERT_NE(declaration.Handle, nullptr);
    renderer->SetVertexDeclaration(&declaration);
    // Binding the same declaration again must not reach the device: one call is recorded for the
    // two. CallsOf empties the record, so the next count starts at zero.
    renderer->SetVertexDeclaration(&declaration);
    EXPECT_EQ(CallsOf("SetVertexDeclaration").size(), 1u);
    // Setting a vertex format replaces the declaration on the device. The cache has to notice
    // this, or the next bind would be skipped as a repeat and the old format stay in force.
    renderer->GetStateManager().SetFVF(d3d9::D3DFVF_XYZ);
    renderer->SetVertexDeclaration(&declaration);  // the format replaced it
    EXPECT_EQ(CallsOf("SetVertexDeclaration").size(), 1u);
    // ReleaseResource takes its pointer by reference, so it needs a variable and not the address
    // of declaration. The declaration object remains; its handle is cleared.
    render::VertexDeclaration* held = &declaration;
    renderer->ReleaseResource(held);
    EXPECT_EQ(declaration.Handle, nullptr);

    render::InstanceStreamImpl* stream = renderer->CreateInstanceStream(10000);
    render::InstanceStreamImpl* none = nullptr;
    // A null entry in the list is skipped and binds nothing.
    renderer->SetInstanceStream(&none, 1, 0);
    EXPECT_TRUE(CallsOf("SetStreamSource").empty());
    stream->Lock();
    stream->Allocate(84);
    // The stream is still locked here. Binding it must unlock it first, since the device cannot
    // draw from a locked buffer.
    renderer->SetInstanceStream(&stream, 1, 84);
    auto* d3dStream = static_cast<render::d3dRender::d3dInstanceStream*>(stream);
    EXPECT_FALSE(d3dStream->IsLocked());
    // The instance data goes to stream 1, beside the mesh's own vertices in stream 0; this matches
    // the declaration above, whose second element reads from stream 1.
    EXPECT_EQ(CallsOf("SetStreamSource"), (std::vector<DeviceCall>{{"SetStreamSource", {1, Arg(d3dStream->GetBuffer()), 84, 0}}}));
    renderer->SetInstanceStream(&stream, 1, 84);
    EXPECT_TRUE(CallsOf("SetStreamSource").empty());
    // A released stream is kept for reuse: the next request of the same size gets the same object
    // back.
    renderer->ReleaseInstanceStream(stream);
    EXPECT_EQ(renderer->CreateInstanceStream(10000), stream);
}

TEST_F(d3dRendererDrawTest, DebugTrianglesAndMeshesSetTheirStateOnlyForThemselves) {
    const math::mat4x4 identity;
    // A half-transparent triangle over the top-left corner blends; an opaque mesh does not, even
    // with blending asked for around it.
    renderer->AuxDrawTriangle({-1, 1, 0.5f}, {0, 1, 0.5f}, {-1, 0, 0.5f}, math::color4(1, 0, 0, 0.5f), identity);
    geometry::Mesh mesh = MemoryMesh(4, 0, {});
    for (const math::vec3& p : {math::vec3(1, -1, 0.5f), math::vec3(0, -1, 0.5f), math::vec3(1, 0, 0.5f)})
        mesh.Vertices.Append(&p);
    mesh.ResetSubset();
    // Set around the opaque mesh on purpose. The mesh must draw without blending and leave the
    // setting as it was.
    render::AuxDrawState::Current().A = true;
    renderer->AuxDrawGeometryMesh(mesh, math::color4(0, 1, 0, 1), 1, identity);  // counter-clockwise, no culling
    EXPECT_TRUE(render::AuxDrawState::Current().A);
    EXPECT_EQ(render::AuxDrawState::Current().Mode, 3);
    // The debug shapes above are queued until RenderFrame, so a clear placed after them does not
    // wipe them out.
    renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1}, 1.0f,
                    0);
    renderer->RenderFrame();
    const std::vector<std::uint32_t> pixels = BackBufferPixels();
    // Red at half strength over black gives about 128, or 80 in hex; the tolerance takes up the
    // rounding.
    EXPECT_TRUE(d3d9test::Near(At(pixels, 4, 4), 0xFF800000u)) << std::hex << At(pixels, 4, 4);
    EXPECT_EQ(At(pixels, 60, 44), 0xFF00FF00u);
    EXPECT_FALSE(render::AuxDrawState::Current().A);  // the frame's end resets the state
}

TEST_F(d3dRendererDrawTest, AnIndexedDebugMeshDrawsTheSamePixelsAsItsTrianglesUnindexed) {
    // A ring of 12 segments around the view's centre, its inner and outer points at each
    // direction, two triangles a segment; and the same ring with its corners listed in full.
    constexpr int kSegments = 12;
    // 13 pairs of points for 12 segments, 26 in all: the last pair repeats the direction of the
    // first, so the closing segment needs no wrap-around in its indices.
    geometry::Mesh ring(0x002, geometry::PrimitiveTriangleList, 2 * (kSegments + 1));
    for (int i = 0; i <= kSegments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSegments;
        // The inner point goes in before the outer one, so even indices lie on the inner edge and
        // odd ones on the outer.
        for (float r : {0.35f, 0.8f}) {
            const math::vec3 p(r * std::cos(a), r * std::sin(a), 0.5f);
            ring.Vertices.Append(&p);
        }
    }
    for (int i = 0; i < kSegments; ++i) {
        const auto k = static_cast<std::uint16_t>(2 * i);
        // Segment 0 gives the triangles 0, 1, 3 and 0, 3, 2; segment 1 gives the same shifted by
        // 2. Twelve segments make 72 indices and 24 triangles.
        for (std::uint16_t c : {k, std::uint16_t(k + 1), std::uint16_t(k + 3), k, std::uint16_t(k + 3),
                                std::uint16_t(k + 2)})
            ring.Indices.PushBack(c);
    }
    ring.ResetSubset();
    geometry::Mesh listed(0x002, geometry::PrimitiveTriangleList, 6 * kSegments);
    // Each index is replaced by the vertex it names, so the 26 shared points become 72 and the
    // same triangles come in the same order.
    for (std::int32_t k = 0; k < ring.Indices.GetCount(); ++k)
        listed.Vertices.Append(ring.Vertices.GetVertex(ring.Indices[k]));
    listed.ResetSubset();
    // The second half of the ring alone, from its own indices.
    geometry::MeshSubset half = ring.Subset;
    // Index 36 is where segment 6 begins, and 12 triangles from there run to index 71, the end of
    // the ring.
    half.StartIndex = 3 * kSegments;
    half.PrimitiveCount = kSegments;
    geometry::Mesh halfListed(0x002, geometry::PrimitiveTriangleList, 3 * kSegments);
    for (std::int32_t k = half.StartIndex; k < half.IndexEnd(); ++k)
        halfListed.Vertices.Append(ring.Vertices.GetVertex(ring.Indices[k]));
    halfListed.ResetSubset();

    const math::mat4x4 identity;
    // Queues the mesh with one subset, draws the frame and returns its pixels; with draws given,
    // it also hands back the frame's draw calls.
    auto picture = [&](geometry::Mesh& mesh, const geometry::MeshSubset& subset, std::vector<DeviceCall>* draws) {
        const geometry::MeshSubset whole = mesh.Subset;
        mesh.Subset = subset;
        renderer->AuxDrawGeometryMesh(mesh, math::color4(0, 1, 0, 1), 1, identity);
        // The mesh's own subset is put back before the frame is drawn, so the queued draw must
        // have taken the subset at the call.
        mesh.Subset = whole;
        renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                        1.0f, 0);
        // Empties the record, so that Draws returns the calls of this frame and not those of the
        // clear.
        Calls();
        renderer->RenderFrame();
        if (draws)
            *draws = Draws();
        return BackBufferPixels();
    };
    struct Case {
        const char* what;
        geometry::Mesh& indexed;
        geometry::MeshSubset subset;
        geometry::Mesh& unindexed;
        std::uint64_t vertices;  // drawn from the indexed mesh
    };
    // The second half uses vertices 12 to 25, which is 14, or kSegments + 2. The draw must pass on
    // this smaller range and not the 26 of the whole mesh.
    const Case cases[] = {
        {"the whole ring", ring, ring.Subset, listed, 2 * (kSegments + 1)},
        {"its second half", ring, half, halfListed, kSegments + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DeviceCall> draws;
        const std::vector<std::uint32_t> indexed = picture(c.indexed, c.subset, &draws);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].method, "DrawIndexedPrimitiveUP");
        ASSERT_GE(draws[0].args.size(), 4u);
        EXPECT_EQ(draws[0].args[2], c.vertices);
        EXPECT_EQ(draws[0].args[3], static_cast<std::uint64_t>(c.subset.PrimitiveCount));
        const std::vector<std::uint32_t> unindexed = picture(c.unindexed, c.unindexed.Subset, nullptr);
        EXPECT_EQ(indexed, unindexed);
        // Column 50, row 32 is about x 0.56 and y -0.33, a radius of 0.65 between the ring's 0.35
        // and 0.8. It lies below the centre, in the half that both cases draw. Column 32 in the
        // same row has a radius of 0.33, just inside the hole.
        EXPECT_EQ(At(indexed, 32 + 18, 32), 0xFF00FF00u);  // on the ring
        EXPECT_EQ(At(indexed, 32, 32), 0xFF000000u);       // inside it
    }
}

TEST_F(d3dRendererDrawTest, TheColouringEffectsOpaqueTechniqueDrawsThePixelsAndDepthsOfItsFirst) {
    // Two quads slanting through the depth the opposite ways, crossing down the view's middle,
    // then the first again in a third colour, which keeps only the pixels where the first is
    // nearest when the depth its first drawing left is the same to the bit. Each of the three
    // draws with either technique: every mix gives the picture of the first technique alone.
    auto slanted = [](float zLeft, float zRight, float y0, float y1) {
        // The corners on the left get zLeft and those on the right zRight, so the depth runs
        // evenly across the view; y0 and y1 are the bottom and top edges.
        geometry::Mesh mesh(0x002, geometry::PrimitiveTriangleList, 4);
        for (const math::vec3& p : {math::vec3(-1, y1, zLeft), math::vec3(1, y1, zRight), math::vec3(-1, y0, zLeft),
                                    math::vec3(1, y0, zRight)})
            mesh.Vertices.Append(&p);
        for (std::uint16_t i : {0, 1, 2, 2, 1, 3}) mesh.Indices.PushBack(i);
        mesh.ResetSubset();
        return mesh;
    };
    geometry::Mesh first = slanted(0.2f, 0.8f, -1.0f, 1.0f);
    // Halfway across, the first is at 0.2 + 0.3 and the second at 0.75 - 0.25, so both are at 0.5
    // and cross in the middle. The second is also shorter, ending at 0.9, which leaves a strip at
    // the top to the first alone.
    geometry::Mesh second = slanted(0.75f, 0.25f, -0.6f, 0.9f);
    const common::counted_ptr<render::ColoringEffect> effect = renderer->GetColoringEffect();
    ASSERT_TRUE(effect);
    // With 0 the opaque technique would be the first one, and the comparisons below would prove
    // nothing.
    ASSERT_NE(effect->GetOpaqueTechnique(), 0);
    const math::mat4x4 identity;
    auto picture = [&](const int (&techniques)[3]) {
        renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                        1.0f, 0);
        // The scene is opened by hand because these draws go straight to the device and not
        // through RenderFrame.
        device->BeginScene();
        const std::pair<geometry::Mesh*, math::color4> draws[3] = {
            {&first, math::color4(1, 0, 0, 1)}, {&second, math::color4(0, 1, 0, 1)}, {&first, math::color4(0, 0, 1, 1)}};
        for (int k = 0; k < 3; ++k) {
            effect->BeginTechnique(techniques[k] ? effect->GetOpaqueTechnique() : 0);
            effect->BeginPass(0);
            effect->SetDrawParameters(draws[k].second, identity, 1, false, true, true);
            renderer->AuxDrawMesh(*draws[k].first);
            effect->EndPass();
            effect->End();
        }
        device->EndScene();
        return BackBufferPixels();
    };
    const std::vector<std::uint32_t> reference = picture({0, 0, 0});
    // At column 8 the first has a depth of about 0.28 and the second 0.69; at column 56 they are
    // about 0.73 and 0.31. Blue in place of red shows that the third draw passed the depth test at
    // equal depth.
    EXPECT_EQ(At(reference, 8, 32), 0xFF0000FFu);   // the first, nearer on the left, drawn again
    EXPECT_EQ(At(reference, 56, 32), 0xFF00FF00u);  // the second, nearer on the right
    EXPECT_EQ(At(reference, 56, 2), 0xFF0000FFu);   // the first alone, above the second
    // Bit k of mix picks the technique of draw k. Mix 5, for example, draws the first and third
    // with the opaque technique and the second with the other.
    for (int mix = 1; mix < 8; ++mix) {
        SCOPED_TRACE(mix);
        EXPECT_EQ(picture({mix & 1, (mix >> 1) & 1, (mix >> 2) & 1}), reference);
    }
}

TEST_F(d3dRendererDrawTest, AColouredMeshAndDebugLinesMakeTheExpectedPicture) {
    QuadOwner owner;
    render::RenderMeshPtr mesh = Made(owner);
    // The queue is given the addresses of these two instances, so they have to live until
    // RenderFrame has drawn them.
    render::ColoringEffectInstance red(math::color4(1, 0, 0, 1), math::mat4x4(), 1, false, true, true);
    renderer->QueueMesh(mesh, &mesh->GetSubset(), &red);
    // The same mesh moved right by half the view through the world matrix, in green.
    math::mat4x4 right;
    // Positions are row vectors, so the last row of the matrix holds the translation: x from -1 to
    // 0 becomes 0 to 1.
    right.m[3][0] = 1.0f;
    render::ColoringEffectInstance green(math::color4(0, 1, 0, 1), right, 1, false, true, true);
    renderer->QueueMesh(mesh, &mesh->GetSubset(), &green);
    // A blue debug line across the top quarter and a yellow one down the middle of the right half,
    // drawn over the meshes, which lie nearer.
    render::AuxDrawState::Current().B = false;
    renderer->AuxDrawLine({-1, 0.5f, 0.9f}, {1, 0.5f, 0.9f}, math::color4(0, 0, 1, 1), math::mat4x4());
    renderer->AuxDrawLine({0.5f, 1, 0.9f}, {0.5f, -1, 0.9f}, math::color4(1, 1, 0, 1), math::mat4x4());
    renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1}, 1.0f,
                    0);
    renderer->RenderFrame();
    const std::vector<std::uint32_t> pixels = BackBufferPixels();
    EXPECT_EQ(At(pixels, 8, 40), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 40, 40), 0xFF00FF00u);
    // y 0.5 falls on the border at row 12 of 48, so the line may be drawn in row 11 or 12, and
    // either is accepted. The upright line at x 0.5 meets column 48 in the same way.
    auto lineRow = [&](int x) { return At(pixels, x, 11) == 0xFF0000FFu || At(pixels, x, 12) == 0xFF0000FFu; };
    EXPECT_TRUE(lineRow(4));
    EXPECT_TRUE(lineRow(36));
    auto lineColumn = [&](int y) { return At(pixels, 47, y) == 0xFFFFFF00u || At(pixels, 48, y) == 0xFFFFFF00u; };
    EXPECT_TRUE(lineColumn(30));
    // A point of the red quad away from both lines, which shows that the lines cover no more than
    // their own pixels.
    EXPECT_EQ(At(pixels, 20, 30), 0xFFFF0000u);
}

TEST_F(d3dRendererDrawTest, EachColouredDebugMeshOfAFrameKeepsItsOwnColour) {
    QuadOwner left, right(0, 1);
    render::RenderMeshPtr a = Made(left), b = Made(right);
    renderer->AuxDrawMeshColored(a, math::color4(1, 0, 0, 1), 1.0f, math::mat4x4());
    // Both meshes are queued before the frame draws either. If they shared one stored colour, the
    // left one would come out blue as well.
    renderer->AuxDrawMeshColored(b, math::color4(0, 0, 1, 1), 1.0f, math::mat4x4());
    renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1}, 1.0f,
                    0);
    renderer->RenderFrame();
    const std::vector<std::uint32_t> pixels = BackBufferPixels();
    EXPECT_EQ(At(pixels, 10, 20), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 50, 20), 0xFF0000FFu);
}

TEST_F(d3dRendererDrawTest, ATexturedQuadIsDrawnAtOnceAndItsOutlineWithTheFrame) {
    // The texture pointer is empty, and the quad must be drawn nevertheless.
    renderer->AuxDrawTexturedQuad({0, 0, 0}, {1, 0, 1}, {0, 1, 0}, render::TexturePtr());
    std::vector<DeviceCall> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].method, "DrawIndexedPrimitiveUP");
    EXPECT_EQ(draws[0].args[0], d3d9::D3DPT_TRIANGLELIST);
    EXPECT_EQ(draws[0].args[2], 4u);  // vertices
    EXPECT_EQ(draws[0].args[3], 2u);  // triangles
    renderer->RenderFrame();
    draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // The address of the outline's vertices is not known beforehand, so the recorded value is
    // compared with itself; the type, the 4 lines and the 12 byte stride are what is checked.
    EXPECT_EQ(draws[0], (DeviceCall{"DrawPrimitiveUP", {d3d9::D3DPT_LINELIST, 4, draws[0].args[2], 12}}));
}

TEST_F(d3dRendererDrawTest, CursorSlotsRegisterSelectAndForgetCursorsById) {
    testsupport::TempDir dir;
    enginetest::LogCapture log(dir / "log.txt");
    render::CursorDesc still;
    still.Texture = L"Cursors/none.png";  // a missing image only leaves the cursor empty
    EXPECT_TRUE(renderer->RegisterCursor(1, still));
    // An id already in use is turned down and logged, and the first registration stays in place,
    // as SetCursor shows next.
    EXPECT_FALSE(renderer->RegisterCursor(1, still));
    EXPECT_FALSE(renderer->HasCursor());
    EXPECT_EQ(renderer->SetCursor(1), -1);
    EXPECT_TRUE(renderer->HasCursor());
    // The answer is the state before the call: false the first time, true when the same request is
    // repeated.
    EXPECT_FALSE(renderer->ShowCursor(true));
    EXPECT_TRUE(renderer->ShowCursor(true));
    EXPECT_TRUE(renderer->UnregisterCursor(1));  // the current one: no cursor any more
    EXPECT_FALSE(renderer->HasCursor());
    EXPECT_FALSE(renderer->UnregisterCursor(1));
    const std::string written = log.Contents();
    EXPECT_NE(written.find("CursorId 1 already registered"), std::string::npos) << written;
    EXPECT_NE(written.find("CursorId 1 already unregistered"), std::string::npos) << written;
    // Drops the calls recorded so far, so the loop below looks at the last frame alone.
    Calls();
    renderer->DrawSoftwareCursor(7, 10, 10, 0.0f);  // not registered: nothing queued
    renderer->RenderFrame();
    // Finds Draw anywhere in a name, which is stricter than Draws, where it has to come first.
    for (const DeviceCall& c : Calls()) EXPECT_EQ(c.method.find("Draw"), std::string::npos) << c.method;
}

}  // namespace
