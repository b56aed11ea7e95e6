// The line batch: circle, box, line and point contents, when buffers change, and what Flush
// hands to the renderer.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BaseComponents/math/Box.h"
#include "Engine/ColoringEffect.h"
#include "Engine/LineBatch.h"
#include "EngineTestSupport.h"

namespace {

using render::LineBatch;

// Records the meshes handed over for drawing.
class FlushRecorder : public render::ConsoleRenderer {
public:
    // The primitive count is copied at the call, because the mesh belongs to the batch and changes
    // when it is reset and filled again.
    void DrawGeometryMesh(geometry::Mesh* mesh, render::EffectInstance* instance) override {
        drawn.push_back({mesh, instance, mesh->Subset.PrimitiveCount});
    }
    struct Drawn {
        geometry::Mesh* mesh;
        render::EffectInstance* instance;
        std::int32_t primitives;
    };
    std::vector<Drawn> drawn;
};

class LineBatchTest : public testing::Test {
protected:
    // The recorder is the global renderer before the batch is initialised. It is also declared
    // before the batch, so it is destroyed after it.
    LineBatchTest() {
        poly::CreateVFS();
        render::g_renderer = &recorder;
        batch.Init();
    }
    ~LineBatchTest() override { render::g_renderer = nullptr; }

    const LineBatch::Vertex& VertexAt(const geometry::Mesh& mesh, int i) const {
        // A vertex is 16 bytes, three floats and a 32-bit colour, and the index is turned into a
        // byte offset.
        return *reinterpret_cast<const LineBatch::Vertex*>(mesh.Vertices.GetData() + 16 * i);
    }
    std::vector<std::uint16_t> IndicesOf(const geometry::Mesh& mesh) const {
        return std::vector<std::uint16_t>(mesh.Indices.GetData(), mesh.Indices.GetData() + mesh.Indices.GetCount());
    }
    const geometry::Mesh& Lines(std::size_t i = 0) const { return *batch.GetLineBuffers()[i]; }
    // Each line takes two vertices and two indices, so 4090 vertices are 2045 lines; an odd count
    // is rounded down.
    void FillLines(int vertices) {
        for (int i = 0; i < vertices / 2; ++i) batch.AddLine({0, 0, 0}, {1, 0, 0}, 0);
    }

    FlushRecorder recorder;
    LineBatch batch;
};

TEST_F(LineBatchTest, CirclesOf16And10PointsAroundTheirCentre) {
    for (const int points : {16, 10}) {
        SCOPED_TRACE(points);
        // Empties the batch so that the second circle starts at vertex 0 too.
        batch.Reset();
        const math::vec3 centre(10, 2, -4);
        if (points == 16) {
            batch.AddCircle16(3.0f, 0xFF00FF00u, centre);
        } else {
            batch.AddCircle10(3.0f, 0xFF00FF00u, centre);
        }
        const geometry::Mesh& mesh = Lines();
        ASSERT_EQ(mesh.Vertices.GetCount(), points);
        // A full turn divided by the number of points.
        const float step = points == 16 ? 6.2831855f * 0.0625f : 6.2831855f * 0.1f;
        for (int i = 0; i < points; ++i) {
            const LineBatch::Vertex& v = VertexAt(mesh, i);
            EXPECT_NEAR(v.x, 10 + 3 * std::cos(i * step), 1e-5f) << i;
            EXPECT_EQ(v.y, 2.0f);
            EXPECT_NEAR(v.z, -4 + 3 * std::sin(i * step), 1e-5f) << i;
            EXPECT_EQ(v.color, 0xFF00FF00u);
        }
        std::vector<std::uint16_t> expected;
        // Each point is joined to the next, and the remainder closes the ring: 15 goes back to 0.
        for (int i = 0; i < points; ++i) expected.insert(expected.end(), {std::uint16_t(i), std::uint16_t((i + 1) % points)});
        EXPECT_EQ(IndicesOf(mesh), expected);
    }
    // The unit tables themselves.
    EXPECT_EQ(batch.GetCircle16()[0].x, 1.0f);
    // Point 4 of 16 is a quarter turn, where the sine is 1; point 5 of 10 is half a turn, where
    // the cosine is -1.
    EXPECT_NEAR(batch.GetCircle16()[4].z, 1.0f, 1e-6f);
    EXPECT_NEAR(batch.GetCircle10()[5].x, -1.0f, 1e-6f);
}

TEST_F(LineBatchTest, ShapesAfterTheFirstAreIndexedFromTheirOwnFirstVertex) {
    batch.AddLine({0, 0, 0}, {1, 0, 0}, 1);
    math::mat4x4 move;
    // The fourth row of the matrix holds the translation, here 5 along y.
    move.m[3][1] = 5;
    batch.AddCircle16Transformed(2.0f, 2, move);
    const geometry::Mesh& mesh = Lines();
    // The line used indices 0 and 1, so the circle's 32 indices fill places 2 to 33 and count from
    // its own first vertex, 2.
    EXPECT_EQ(mesh.Indices[2], 2);
    EXPECT_EQ(mesh.Indices[33], 2);  // 15 -> 0 of the circle
    EXPECT_EQ(VertexAt(mesh, 2).x, 2.0f);
    EXPECT_EQ(VertexAt(mesh, 2).y, 5.0f);
}

TEST_F(LineBatchTest, ABoxOfScaleZeroGivesTwelveDegenerateEdgesAtItsCentre) {
    math::mat4x4 move;
    move.m[3][0] = 1;
    // The box is given as centre and half sizes. Scale 0 leaves only the centre, and the matrix
    // moves it from x = 1 to x = 2.
    batch.AddBox(math::box({1, 2, 3}, {4, 5, 6}), 0.0f, 7, move);
    const geometry::Mesh& mesh = Lines();
    ASSERT_EQ(mesh.Vertices.GetCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(VertexAt(mesh, i).x, 2.0f);
        EXPECT_EQ(VertexAt(mesh, i).z, 3.0f);
    }
    // Four edges around one face, four around the opposite face, then four joining them.
    EXPECT_EQ(IndicesOf(mesh),
              (std::vector<std::uint16_t>{0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7}));
    batch.Reset();
    batch.AddBox(math::box({0, 0, 0}, {1, 2, 3}), 2.0f, 7, math::mat4x4());
    // The scale multiplies the half sizes: -2 * 2 = -4 and 3 * 2 = 6.
    EXPECT_EQ(VertexAt(Lines(), 0).y, -4.0f);  // corner 0 is (-, -, -)
    EXPECT_EQ(VertexAt(Lines(), 6).z, 6.0f);   // corner 6 is (+, +, +)
}

TEST_F(LineBatchTest, AShapeMovesToTheNextBufferWhenEitherLimitWouldBePassed) {
    // The limits are 4096 vertices and 8192 indices for one buffer; reaching a limit is allowed,
    // passing it is not.
    FillLines(4090);
    batch.Reserve(6, 6);  // exactly 4096: stays
    EXPECT_EQ(batch.GetCurrentLineBuffer(), 0u);
    batch.AddCircle16(1.0f, 0, {0, 0, 0});  // 4090 + 16 > 4096
    EXPECT_EQ(batch.GetCurrentLineBuffer(), 1u);
    EXPECT_EQ(Lines(1).Vertices.GetCount(), 16);
    EXPECT_EQ(Lines(0).Subset.PrimitiveCount, 2045);  // closed with its whole subset

    // Few vertices but too many indices.
    batch.Reset();
    FillLines(200);
    // 200 indices are in use, so this asks for 8193 in all, one too many, while the vertices would
    // fit easily.
    batch.Reserve(1, 8192 - 200 + 1);
    EXPECT_EQ(batch.GetCurrentLineBuffer(), 1u);
    // The buffer held the 16 circle vertices before the reset, so it has to be emptied when it is
    // taken up again.
    EXPECT_EQ(Lines(1).Vertices.GetCount(), 0);  // the existing second buffer, emptied
}

TEST_F(LineBatchTest, The4097thPointStartsASecondPointBuffer) {
    for (int i = 0; i < 4096; ++i) batch.AddPoint({float(i), 0, 0}, 0);
    EXPECT_EQ(batch.GetCurrentPointBuffer(), 0u);
    batch.AddPoint({0, 0, 0}, 0);
    EXPECT_EQ(batch.GetCurrentPointBuffer(), 1u);
    // The full buffer has its final primitive count as soon as the next one starts, without
    // waiting for Flush.
    EXPECT_EQ(batch.GetPointBuffers()[0]->Subset.PrimitiveCount, 4096);
    EXPECT_EQ(batch.GetPointBuffers()[1]->Vertices.GetCount(), 1);
}

TEST_F(LineBatchTest, FlushHandsOverEveryBufferOfTheFrameWithTheOneInstance) {
    batch.Flush();  // nothing added: the two empty buffers still go
    ASSERT_EQ(recorder.drawn.size(), 2u);
    EXPECT_EQ(recorder.drawn[0].mesh, &Lines());
    EXPECT_EQ(recorder.drawn[0].primitives, 0);
    EXPECT_EQ(recorder.drawn[1].mesh, batch.GetPointBuffers()[0].get());
    EXPECT_EQ(recorder.drawn[0].instance, batch.GetInstance());
    EXPECT_NE(dynamic_cast<render::VertexColoringEffectInstance*>(recorder.drawn[0].instance), nullptr);

    recorder.drawn.clear();
    batch.Reset();
    // Fills the first buffer exactly with 2048 lines, so the next line opens a second one. Flush
    // then hands over both line buffers in order, followed by the points.
    FillLines(4096);
    batch.AddLine({0, 0, 0}, {1, 1, 1}, 0);
    batch.AddPoint({0, 0, 0}, 0);
    batch.Flush();
    ASSERT_EQ(recorder.drawn.size(), 3u);
    EXPECT_EQ(recorder.drawn[0].primitives, 2048);
    EXPECT_EQ(recorder.drawn[1].primitives, 1);
    EXPECT_EQ(recorder.drawn[2].primitives, 1);
}

}  // namespace
