// The rings under the units: the points and triangles written for each ring, a mesh written only
// when its rings change (the queued draw's key as the renderer makes it), the rings past one
// mesh's indices in a second mesh, on the device-less renderer with a draw queue; and on Mesa the
// pixels the rings drew through the debug batch, and the rings again after the device's reset.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/math/Constants.h"
#include "Engine/Camera.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/D3DRendererFixture.h"
#include "Engine/DrawQueue.h"
#include "Engine/PassKey.h"
#include "Engine/d3dRenderer/d3dMesh.h"
#include "Game/Interface/GroundMarks.h"

namespace {

using Ring = GroundMarkContainer::Ring;
using math::vec3;

// A ring takes 50 vertices: an inner and an outer point in 25 directions, the last direction
// repeating the first so that the 24th segment closes the ring without wrapping its indices.
constexpr std::int32_t kVerticesPerRing = GroundMarkContainer::kVerticesPerRing;
constexpr std::size_t kRingsPerMesh = GroundMarkContainer::kRingsPerMesh;

// The device-less renderer handing the base class's queueing to a draw queue of its own.
class QueueingRenderer final : public render::ConsoleRenderer {
public:
    // The queue is a member, so it is already built when the constructor's body hands its address
    // to the base class.
    QueueingRenderer() { SetMeshRenderQueue(&queue); }
    void QueueMesh(render::MeshPtr mesh, const geometry::MeshSubset* subset,
                   render::EffectInstance* instance) override {
        // The qualified call goes past ConsoleRenderer straight to the base class's queueing,
        // which fills the queue set in the constructor. Without it the tests would have no queue
        // sizes or keys to compare.
        Renderer::QueueMesh(std::move(mesh), subset, instance);
    }
    render::DrawQueue queue;
};

// Looks from the eye at the origin. Up is the z axis because the tests look mostly along y, and an
// up vector almost parallel to the view direction would leave the camera's roll ill-defined. The
// eye must not be the origin itself, as the direction could not be normalized.
void SetCamera(render::Camera& camera, const vec3& eye) {
    camera.SetAspect(64.0f / 48.0f);
    camera.SetPerspective(0.9f, 0.5f, 100.0f);
    camera.SetView(eye, math::Normalize(vec3(0.0f, 0.0f, 0.0f) - eye), vec3(0.0f, 0.0f, 1.0f));
}

// The mesh's share of a draw key. Taken before and after a frame, two equal keys mean the mesh was
// not written in between, which is how the tests notice a write without looking into the
// container.
render::PassKey KeyOf(const render::MeshInterface& mesh) {
    render::PassKey key;
    mesh.AddToKey(key);
    return key;
}

// Holds the container on a renderer without a device. The fixture owns that renderer through a
// plain pointer and also publishes it as the global one, so both must be let go by hand in the
// destructor.
class GroundMarksTest : public testing::Test {
protected:
    GroundMarksTest() {
        // The global renderer and its camera are in place before the container is made and first
        // rendered.
        render::g_renderer = renderer = new QueueingRenderer();
        SetCamera(camera, vec3(1.0f, 12.0f, -2.0f));
        renderer->SetCamera(&camera);
        rings = std::make_unique<GroundMarkContainer>();
    }
    ~GroundMarksTest() override {
        // The order matters: the queue lets go of what it holds first, then the container goes
        // with its meshes, and only then the renderer they were used with. The global pointer is
        // cleared last so that no later test finds a deleted renderer.
        renderer->queue.Reset();
        rings.reset();
        delete renderer;
        render::g_renderer = nullptr;
    }

    // One frame's rings rendered; the queue emptied again.
    void Frame(const std::vector<Ring>& list) {
        rings->ClearRings();
        for (const Ring& ring : list) rings->AddRing(ring);
        rings->Render();
        // The sizes and the key have to be read before the reset below, which empties the queue.
        // The reset in turn keeps this frame's meshes from being counted in the next frame.
        queued = renderer->queue.GetSizes();
        frameKey.Clear();
        EXPECT_TRUE(renderer->queue.AddToKey(frameKey));
        renderer->queue.Reset();
    }
    const GroundMarkContainer::Chunk& Chunk(std::size_t c) const { return *rings->GetChunks().at(c); }

    std::vector<GroundMarkVertex> Vertices(std::size_t c) const {
        const GroundMarkContainer::Chunk& chunk = Chunk(c);
        const render::VertexLock lock = chunk.GetMesh()->LockVertices(0, 0);
        const auto* first = static_cast<const GroundMarkVertex*>(lock.Data);
        // Copies only the vertices the subset draws, since a mesh that once grew for 100 rings can
        // be larger than the two rings it holds now. The copy is made before the unlock because
        // the locked pointer is not to be used after it.
        std::vector<GroundMarkVertex> out(first, first + chunk.GetSubset().VertexCount);
        chunk.GetMesh()->UnlockVertices();
        return out;
    }
    std::vector<std::uint16_t> Indices(std::size_t c) const {
        const GroundMarkContainer::Chunk& chunk = Chunk(c);
        const render::IndexLock lock = chunk.GetMesh()->LockIndices(0, 0);
        // The subset counts triangles, so one ring's 48 triangles are 144 indices.
        std::vector<std::uint16_t> out(lock.Data, lock.Data + chunk.GetSubset().PrimitiveCount * 3);
        chunk.GetMesh()->UnlockIndices();
        return out;
    }

    QueueingRenderer* renderer = nullptr;
    render::Camera camera;
    std::unique_ptr<GroundMarkContainer> rings;
    render::DrawQueue::Sizes queued{};
    render::PassKey frameKey;
};

// Checks the written geometry vertex by vertex and index by index, for a list that grows from one
// ring to 100 and then shrinks to two, so leftovers of the longer list would show in the counts or
// the points.
TEST_F(GroundMarksTest, EachRingIsItsInnerAndOuterPointAtEverySegmentWithTwoTrianglesASegment) {
    const Ring a{vec3(1.0f, 2.0f, 3.0f), 1.5f, 1.85f, 0xff2040c0u};
    const Ring b{vec3(-4.0f, 0.5f, 6.0f), 2.0f, 2.35f, 0xff00ff00u};
    std::vector<Ring> many(100, a);
    many[99] = b;
    // One ring, enough for a mesh made larger, then two again: each frame's rings all in the mesh.
    for (const std::vector<Ring>& list : {std::vector<Ring>{a}, many, std::vector<Ring>{b, a}}) {
        SCOPED_TRACE(testing::Message() << list.size() << " rings");
        Frame(list);
        const auto count = static_cast<std::int32_t>(list.size());
        const geometry::MeshSubset& subset = Chunk(0).GetSubset();
        EXPECT_EQ(subset.Type, geometry::PrimitiveTriangleList);
        EXPECT_EQ(subset.StartVertex, 0);
        EXPECT_EQ(subset.StartIndex, 0);
        EXPECT_EQ(subset.VertexCount, count * kVerticesPerRing);
        // 24 segments of two triangles each.
        EXPECT_EQ(subset.PrimitiveCount, count * 48);
        const std::vector<GroundMarkVertex> v = Vertices(0);
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Vertex 53, for example, belongs to ring 53 / 50 = 1 and has k = 3 there: direction 3
            // / 2 = 1, which is 15 degrees, and the outer radius because 3 is odd.
            const Ring& ring = list[i / kVerticesPerRing];
            const std::size_t k = i % kVerticesPerRing;
            // Direction k / 2 of 24 from the x axis towards z, the first one again at the end.
            const float angle = math::TwoPi * static_cast<float>(k / 2) / 24.0f;
            const float r = k % 2 == 0 ? ring.Inner : ring.Outer;
            // X and Z come from a sine and a cosine and may differ by rounding, whereas the height
            // and the colour are passed through unchanged and must match exactly.
            ASSERT_NEAR(v[i].X, ring.Centre.x + r * std::cos(angle), 1e-5f) << "vertex " << i;
            ASSERT_EQ(v[i].Y, ring.Centre.y) << "vertex " << i;
            ASSERT_NEAR(v[i].Z, ring.Centre.z + r * std::sin(angle), 1e-5f) << "vertex " << i;
            ASSERT_EQ(v[i].Colour, ring.Colour) << "vertex " << i;
        }
        const std::vector<std::uint16_t> indices = Indices(0);
        for (std::size_t t = 0; t < indices.size(); t += 6) {
            // Six indices make a segment and each segment moves on by two vertices, hence the
            // division by 3. For t = 150 the ring is 150 / 144 = 1 and the first vertex 50 + 6 / 3
            // = 52, so the triangles are 52, 53, 55 and 52, 55, 54.
            const auto first = static_cast<std::uint16_t>((t / 144) * kVerticesPerRing + (t % 144) / 3);
            const std::vector<std::uint16_t> segment(indices.begin() + std::ptrdiff_t(t),
                                                     indices.begin() + std::ptrdiff_t(t + 6));
            ASSERT_EQ(segment, (std::vector<std::uint16_t>{first, std::uint16_t(first + 1), std::uint16_t(first + 3),
                                                          first, std::uint16_t(first + 3), std::uint16_t(first + 2)}))
                << "triangles " << t / 3;
        }
        // One effect, one mesh node below the one instance.
        EXPECT_EQ(queued.Effects, 1);
        EXPECT_EQ(queued.Meshes, 1);
    }
    EXPECT_EQ(rings->GetInstance().GetEffect()->GetOrderKey(), 235);
}

// Renders a frame after each small change and compares two keys with those of the frame before:
// the whole queue's, which must change whenever the picture could, and the mesh's, which must
// change only when the rings did.
TEST_F(GroundMarksTest, TheDrawsKeyChangesWithTheRingsAndTheCameraAndTheMeshIsWrittenOnlyForOtherRings) {
    std::vector<Ring> list = {{vec3(1.0f, 2.0f, 3.0f), 1.5f, 1.85f, 0xff2040c0u},
                              {vec3(1.0f, 2.0f, 3.0f), 2.1f, 2.45f, 0xff00ff00u},
                              {vec3(-4.0f, 0.5f, 6.0f), 2.0f, 2.35f, 0xffc02020u}};
    // Moves a value by the smallest step a float has. The target 2v + 1 differs from v for every v
    // except -1, so the step is never lost for the values used here: 1.5 goes up towards 4, and -4
    // goes down towards -7.
    const auto nudge = [](float& value) { value = std::nextafter(value, 2.0f * value + 1.0f); };
    // drawsOther is about the key of the whole queue, writesMesh about the key of the mesh alone.
    // The camera case tells them apart: the draw differs while the mesh stays as it was.
    struct Case {
        const char* what;
        std::function<void()> change;
        bool drawsOther;
        bool writesMesh;
    };
    // The changes add up, as the list and the camera are not put back between cases. Each case is
    // therefore compared with the frame just before it, and the order of the rows is part of the
    // test.
    const Case cases[] = {
        {"nothing changed", [] {}, false, false},
        {"a centre moved by one ulp", [&] { nudge(list[2].Centre.x); }, true, true},
        {"a height by one ulp", [&] { nudge(list[0].Centre.y); }, true, true},
        {"an inner radius", [&] { nudge(list[1].Inner); }, true, true},
        {"an outer radius", [&] { nudge(list[1].Outer); }, true, true},
        {"a colour", [&] { list[0].Colour ^= 1u; }, true, true},
        {"two rings swapped", [&] { std::swap(list[0], list[2]); }, true, true},
        {"a ring added", [&] { list.push_back(list[0]); }, true, true},
        {"the last ring removed", [&] { list.pop_back(); }, true, true},
        {"the camera moved", [&] { SetCamera(camera, vec3(1.0f, 12.0f, -2.5f)); }, true, false},
        {"nothing changed at last", [] {}, false, false},
    };
    // The frame the first case is compared with.
    Frame(list);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both keys are taken before the change, because Frame overwrites frameKey and may write
        // the mesh.
        const render::PassKey lastFrame = frameKey;
        const render::PassKey lastMesh = KeyOf(*Chunk(0).GetMesh());
        c.change();
        Frame(list);
        EXPECT_EQ(!(frameKey == lastFrame), c.drawsOther);
        EXPECT_EQ(!(KeyOf(*Chunk(0).GetMesh()) == lastMesh), c.writesMesh);
    }
    // No rings: nothing queued, until they come back.
    Frame({});
    EXPECT_EQ(queued.Meshes, 0);
    Frame(list);
    EXPECT_EQ(queued.Meshes, 1);
}

// Fills one mesh and puts three rings into a second, then changes one ring on either side of the
// border to see that only the mesh holding it is written again.
TEST_F(GroundMarksTest, RingsPastOneMeshsIndicesGoIntoAnotherMeshEachWrittenOnlyForItsOwnRings) {
    std::vector<Ring> list;
    for (std::size_t i = 0; i < kRingsPerMesh + 3; ++i) {
        // The colour carries the ring's number, so no two rings are equal and a ring that landed
        // in the wrong mesh or place would be noticed.
        list.push_back({vec3(float(i % 40), 0.0f, float(i / 40)), 0.2f, 0.4f, 0xff000000u | std::uint32_t(i)});
    }
    Frame(list);
    ASSERT_EQ(rings->GetChunks().size(), 2u);
    EXPECT_EQ(queued.Meshes, 2);
    for (std::size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const std::size_t held = c == 0 ? kRingsPerMesh : 3;
        EXPECT_EQ(Chunk(c).GetRings(), std::vector<Ring>(list.begin() + std::ptrdiff_t(c * kRingsPerMesh),
                                                         list.begin() + std::ptrdiff_t(c * kRingsPerMesh + held)));
        EXPECT_EQ(Chunk(c).GetSubset().VertexCount, std::int32_t(held) * kVerticesPerRing);
        // The indices are 16 bits wide and reach no vertex beyond 65535.
        EXPECT_LE(Chunk(c).GetMesh()->GetVertexCount(), 65535);
        const std::vector<std::uint16_t> indices = Indices(c);
        // Indices start again at 0 in each mesh: the second one holds three rings, so its highest
        // index has to stay below 150 although its rings come late in the list.
        EXPECT_LT(*std::max_element(indices.begin(), indices.end()), Chunk(c).GetSubset().VertexCount);
        // The mesh's first vertex is the first ring's of its share.
        EXPECT_EQ(Vertices(c).front().Colour, list[c * kRingsPerMesh].Colour);
    }
    struct Case {
        const char* what;
        std::size_t ring;
        std::size_t writtenChunk;
    };
    // The rings on both sides of the border, where a split that is off by one would write the
    // wrong mesh or both.
    for (const Case c : {Case{"the first mesh's last ring", kRingsPerMesh - 1, 0},
                         Case{"the second mesh's first ring", kRingsPerMesh, 1}}) {
        SCOPED_TRACE(c.what);
        const render::PassKey first = KeyOf(*Chunk(0).GetMesh());
        const render::PassKey second = KeyOf(*Chunk(1).GetMesh());
        // Flipping the red byte always gives another colour, so the ring's mesh has to be written.
        list[c.ring].Colour ^= 0x00ff0000u;
        Frame(list);
        EXPECT_EQ(!(KeyOf(*Chunk(0).GetMesh()) == first), c.writtenChunk == 0);
        EXPECT_EQ(!(KeyOf(*Chunk(1).GetMesh()) == second), c.writtenChunk == 1);
    }
    // Back to a few rings: the second mesh draws nothing and is not queued.
    list.resize(3);
    Frame(list);
    EXPECT_EQ(queued.Meshes, 1);
    // The second chunk stays in the list with no triangles, so it can still be looked up here
    // although it is not queued.
    EXPECT_EQ(Chunk(1).GetSubset().PrimitiveCount, 0);
    EXPECT_EQ(Chunk(0).GetSubset().VertexCount, 3 * kVerticesPerRing);
}

// ---- On Mesa -----------------------------------------------------------------------------

class GroundMarksDrawTest : public enginetest::D3DRendererTest {
protected:
    // Start comes first because the camera is set on the renderer it brings up, and the container
    // is made only once that renderer runs.
    GroundMarksDrawTest() {
        Start();
        renderer->SetCamera(&camera);
        rings = std::make_unique<GroundMarkContainer>();
    }
    // The container goes here, before the base fixture's own destructor runs.
    ~GroundMarksDrawTest() override { rings.reset(); }

    std::vector<std::uint32_t> DrawRings(const std::vector<Ring>& list) {
        rings->ClearRings();
        for (const Ring& ring : list) rings->AddRing(ring);
        rings->Render();
        return DrawFrame();
    }
    // The rings as the debug batch drew them, one indexed mesh of positions each in its colour,
    // from the vertices and indices the container wrote.
    std::vector<std::uint32_t> DrawThroughTheDebugBatch() {
        const GroundMarkContainer::Chunk& chunk = *rings->GetChunks().at(0);
        // On this fixture the renderer's meshes are d3dMesh objects, and the cast gives access to
        // the device buffers, so the comparison uses the very data the container wrote. DrawRings
        // must have run before, or there would be no rings to read.
        auto& mesh = static_cast<render::d3dRender::d3dMesh&>(*chunk.GetMesh());
        void* vertices = nullptr;
        void* indices = nullptr;
        EXPECT_EQ(mesh.GetVertexBuffer()->Lock(0, 0, &vertices, d3d9::D3DLOCK_READONLY), d3d9::D3D_OK);
        EXPECT_EQ(mesh.GetIndexBuffer()->Lock(0, 0, &indices, d3d9::D3DLOCK_READONLY), d3d9::D3D_OK);
        for (std::size_t r = 0; r < chunk.GetRings().size(); ++r) {
            const auto* v = static_cast<const GroundMarkVertex*>(vertices) + r * kVerticesPerRing;
            const auto* i = static_cast<const std::uint16_t*>(indices) + r * GroundMarkContainer::kIndicesPerRing;
            geometry::Mesh ring(geometry::FVF_XYZ, geometry::PrimitiveTriangleList, kVerticesPerRing);
            for (std::int32_t k = 0; k < kVerticesPerRing; ++k) {
                const vec3 p(v[k].X, v[k].Y, v[k].Z);
                ring.Vertices.Append(&p);
            }
            std::vector<std::uint16_t> own(i, i + GroundMarkContainer::kIndicesPerRing);
            // The batch gets every ring as a mesh of its own, so its indices are brought back to
            // start at 0: for ring 2 the indices 100 to 149 become 0 to 49.
            for (std::uint16_t& index : own) index = std::uint16_t(index - r * kVerticesPerRing);
            ring.Indices.Assign(own.data(), std::int32_t(own.size()));
            ring.ResetSubset();
            math::color4 colour;
            // The batch takes one colour for a whole mesh; the first vertex's will do, as all
            // vertices of a ring share it.
            colour.FromARGB(v[0].Colour);
            renderer->AuxDrawGeometryMesh(ring, colour, 1, math::mat4x4());
        }
        mesh.GetIndexBuffer()->Unlock();
        mesh.GetVertexBuffer()->Unlock();
        return DrawFrame();
    }

    render::Camera camera;
    std::unique_ptr<GroundMarkContainer> rings;
};

// Two player rings, one with the selection's ring about it, and one higher that covers part of
// another: the nearer one is drawn first, so that the other must find its depth.
const std::vector<Ring> kScene = {{vec3(-1.0f, 0.6f, 0.3f), 0.9f, 1.3f, 0xffc02020u},
                                  {vec3(-0.4f, 0.0f, 0.0f), 0.8f, 1.15f, 0xff2040e0u},
                                  {vec3(-0.4f, 0.0f, 0.0f), 1.4f, 1.75f, 0xff00ff00u},
                                  {vec3(2.2f, 0.2f, -1.0f), 0.6f, 0.95f, 0xff2040e0u}};

// Draws the scene from above and from below, so the triangles are seen from both faces, and
// demands the same picture from the debug batch, pixel for pixel.
TEST_F(GroundMarksDrawTest, TheRingsDrawThePixelsTheDebugBatchDrewForThemSeenFromAboveAndBelow) {
    for (const vec3& eye : {vec3(0.5f, 6.0f, -2.5f), vec3(0.5f, -6.0f, -2.5f)}) {
        SCOPED_TRACE(eye.y);
        SetCamera(camera, eye);
        const std::vector<std::uint32_t> drawn = DrawRings(kScene);
        // Nothing was rendered for this frame, so it shows the background the rings are counted
        // against.
        const std::vector<std::uint32_t> empty = DrawFrame();
        int ringed = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i) ringed += drawn[i] != empty[i] ? 1 : 0;
        // Without this the comparison below could pass with two blank pictures.
        EXPECT_GT(ringed, 200);
        EXPECT_TRUE(DrawThroughTheDebugBatch() == drawn);
    }
}

// The list is the same before and after the reset, so it is not a change of rings that brings the
// picture back: the container has to draw correctly with rings it already knew.
TEST_F(GroundMarksDrawTest, AfterTheDevicesResetTheSameRingsDrawAgainAsTheyDid) {
    SetCamera(camera, vec3(0.5f, 6.0f, -2.5f));
    const std::vector<std::uint32_t> before = DrawRings(kScene);
    renderer->OnDeviceLost();
    ASSERT_TRUE(renderer->OnDeviceReset());
    EXPECT_TRUE(DrawRings(kScene) == before);
}

}  // namespace
