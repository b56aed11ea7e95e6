// The auxiliary batch: grouping by key, mesh limits, what each adder puts in, and one pass of the
// colouring effect over everything.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawRecording.h"
#include "Engine/AuxBatch.h"
#include "Engine/ColoringEffect.h"
#include "EngineTestSupport.h"

namespace {

using render::AuxBatch;
using render::AuxDrawKey;
using render::AuxDrawState;

// Reads the vertices at a stride of 12 bytes, so it fits only meshes that hold positions alone, as
// the batch's own do. The 16-byte vertices of SourceMesh would be misread.
std::vector<math::vec3> PositionsOf(const geometry::Mesh& mesh) {
    std::vector<math::vec3> out(static_cast<std::size_t>(mesh.Vertices.GetCount()));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = *reinterpret_cast<const math::vec3*>(mesh.Vertices.GetData() + 12 * i);
    return out;
}

// The source meshes put vertex i at x = i, so this list shows which vertices arrived and in what
// order.
std::vector<float> Xs(const geometry::Mesh& mesh) {
    std::vector<float> xs;
    for (const math::vec3& p : PositionsOf(mesh)) xs.push_back(p.x);
    return xs;
}

const math::color4 kRed(1, 0, 0, 1);

class AuxBatchTest : public testing::Test {
protected:
    // The drawing state is static and outlives the fixture. Resetting it here also covers a test
    // that stops at a failed ASSERT between Push and Pop, which would otherwise hand its state to
    // the next test.
    ~AuxBatchTest() override { AuxDrawState::Reset(); }
    AuxBatch batch;
};

TEST_F(AuxBatchTest, EntriesGroupByNearlyEqualMatricesAndExactColoursAndStates) {
    math::mat4x4 nearly;
    // Small enough to count as the same matrix, so the second line joins the first entry and its
    // mesh holds 2 + 2 vertices. The 1e-3 offset further down is too large and opens an entry.
    nearly.m[3][0] = 1e-6f;
    batch.AddLine({0, 0, 0}, {1, 0, 0}, AuxDrawKey(math::mat4x4(), kRed));
    batch.AddLine({0, 0, 0}, {2, 0, 0}, AuxDrawKey(nearly, kRed));
    ASSERT_EQ(batch.GetEntries().size(), 1u);
    ASSERT_EQ(batch.GetEntries()[0].Meshes.size(), 1u);
    EXPECT_EQ(batch.GetEntries()[0].Meshes[0].Vertices.GetCount(), 4);

    batch.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, AuxDrawKey(math::mat4x4(), kRed));  // another type
    EXPECT_EQ(batch.GetEntries()[0].Meshes.size(), 2u);
    // Alpha is off by about 1e-6, the difference the matrices were allowed, yet this opens a
    // second entry because colours must match exactly.
    batch.AddLine({0, 0, 0}, {1, 0, 0}, AuxDrawKey(math::mat4x4(), math::color4(1, 0, 0, 0.999999f)));
    // A key built from a matrix and a colour also takes the current drawing state. It keeps its
    // own copy: the entry still shows the changed flag after Pop has restored the state.
    AuxDrawState::Push();
    AuxDrawState::Current().A = true;
    batch.AddLine({0, 0, 0}, {1, 0, 0}, AuxDrawKey(math::mat4x4(), kRed));
    AuxDrawState::Pop();
    math::mat4x4 moved;
    moved.m[3][0] = 1e-3f;
    batch.AddLine({0, 0, 0}, {1, 0, 0}, AuxDrawKey(moved, kRed));
    // The four are the plain red key, the one with the lower alpha, the one with the changed state
    // and the one with the moved matrix.
    EXPECT_EQ(batch.GetEntries().size(), 4u);
    EXPECT_TRUE(batch.GetEntries()[2].Key.A);
    EXPECT_FALSE(AuxDrawState::Current().A);  // popped
}

geometry::Mesh SourceMesh(std::int32_t type, int vertices, std::vector<std::uint16_t> indices);
geometry::Mesh PositionMesh(int vertices, std::vector<std::uint16_t> indices);

TEST_F(AuxBatchTest, AMeshTakesVerticesWhileItStaysBelowTheLimit) {
    // A line of two vertices, or a subset of two triangles, into a mesh holding `held`.
    const geometry::Mesh triangles = SourceMesh(4, 4, {0, 1, 2, 2, 1, 3});
    struct Case {
        int held;
        bool subset;
        bool sameMesh;
    };
    // The mesh is shared only while held + added stays below 65000. A line adds 2: 64997 gives
    // 64999 and fits, 64998 gives 65000 and opens a second mesh. The subset adds 6: 64993 gives
    // 64999 and fits, 64994 gives 65000 and does not.
    for (const Case& c : {Case{64997, false, true}, Case{64998, false, false}, Case{64993, true, true},
                          Case{64994, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.held << (c.subset ? " and a subset" : " and a line"));
        AuxBatch b;
        const std::int32_t type = c.subset ? geometry::PrimitiveTriangleList : geometry::PrimitiveLineList;
        // Filling the mesh directly under the same key as the adder below lets that adder find it
        // nearly full. Only the number of vertices matters, so the same position is appended each
        // time.
        AuxBatch::Entry& entry = b.FindOrAddEntry(AuxDrawKey(math::mat4x4(), kRed));
        geometry::Mesh& mesh = b.GetMesh(type, entry, 0);
        const math::vec3 p;
        for (int i = 0; i < c.held; ++i) mesh.Vertices.Append(&p);
        if (c.subset) {
            b.AddSubset(triangles, triangles.Subset, AuxDrawKey(math::mat4x4(), kRed));
        } else {
            b.AddLine({0, 0, 0}, {1, 0, 0}, AuxDrawKey(math::mat4x4(), kRed));
        }
        EXPECT_EQ(b.GetEntries()[0].Meshes.size(), c.sameMesh ? 1u : 2u);
    }
    // Points stop at the limit.
    std::vector<math::vec3> many(65010);
    // Points may fill a mesh to exactly 65000, whereas a line or subset whose sum would reach that
    // number goes to a new mesh.
    batch.AddPoints(many.data(), 65010, AuxDrawKey(math::mat4x4(), kRed));
    EXPECT_EQ(batch.GetEntries()[0].Meshes[0].Vertices.GetCount(), 65000);
}

TEST_F(AuxBatchTest, AddersPutLinesAndPointsInAsPairsAndLeaveTheSubsetWhole) {
    const math::vec3 p[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    const AuxDrawKey key(math::mat4x4(), kRed);
    batch.AddLineList(p, 3, key);  // one line, the odd position ignored
    // A strip of n positions becomes n - 1 separate pairs: four positions give 0 1, 1 2, 2 3. As
    // pairs they can share the line list mesh with the line added before them.
    batch.AddLineStrip(p, 4, key);
    batch.AddLineStrip(p, 1, key);  // nothing
    batch.AddPoints(p, 0, key);     // nothing
    batch.AddPoints(p, 2, key);
    const auto& meshes = batch.GetEntries()[0].Meshes;
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0].Type, geometry::PrimitiveLineList);
    EXPECT_EQ(Xs(meshes[0]), (std::vector<float>{0, 1, 0, 1, 1, 2, 2, 3}));
    // One line from the list and three from the strip, two vertices each. The subset must grow
    // with every add, since it says how much of the mesh is drawn.
    EXPECT_EQ(meshes[0].Subset.PrimitiveCount, 4);
    EXPECT_EQ(meshes[0].Subset.VertexCount, 8);
    EXPECT_EQ(meshes[1].Type, geometry::PrimitivePointList);
    EXPECT_EQ(meshes[1].Subset.PrimitiveCount, 2);
}

// A mesh of position + colour vertices (16 bytes) at x = 0, 1, 2 ..., with the given indices.
// An indexed triangle list of positions alone, vertex i at x = i.
geometry::Mesh PositionMesh(int vertices, std::vector<std::uint16_t> indices) {
    geometry::Mesh mesh(0x002, geometry::PrimitiveTriangleList, vertices);
    for (int i = 0; i < vertices; ++i) {
        const math::vec3 p(static_cast<float>(i), 0, 0);
        mesh.Vertices.Append(&p);
    }
    for (std::uint16_t i : indices) mesh.Indices.PushBack(i);
    // Comes after the vertices and indices are in, because the tests take Subset as the range that
    // covers the whole mesh.
    mesh.ResetSubset();
    return mesh;
}

// The type is the engine's primitive number; the cases below use 1 for points, 2 for a line strip,
// 3 for a line list and 4 for a triangle list. Without indices the vertices are used in their
// order.
geometry::Mesh SourceMesh(std::int32_t type, int vertices, std::vector<std::uint16_t> indices) {
    geometry::Mesh mesh(0x42, type, vertices);
    for (int i = 0; i < vertices; ++i) {
        // Three floats and a 32-bit colour make up the 16-byte vertex. The colour is there so that
        // an adder which copied whole vertices instead of positions would give wrong x values.
        struct {
            float x, y, z;
            std::uint32_t color;
        } v{static_cast<float>(i), 0, 0, 0xFFFFFFFFu};
        mesh.Vertices.Append(&v);
    }
    for (std::uint16_t i : indices) mesh.Indices.PushBack(i);
    mesh.ResetSubset();
    return mesh;
}

TEST_F(AuxBatchTest, SubsetsAddTheirPrimitivesPositionsOnly) {
    struct Case {
        const char* what;
        geometry::Mesh mesh;
        std::int32_t type;
        std::vector<float> xs;
    };
    // AddSubset writes out one vertex per index, so shared vertices are repeated: the two
    // triangles over four vertices become six. In the last case index 9 exceeds the three vertices
    // and its whole triangle is dropped, not just that corner, which would shift all later
    // triangles.
    Case cases[] = {
        {"indexed triangle list", SourceMesh(4, 4, {0, 1, 2, 2, 1, 3}), geometry::PrimitiveTriangleList,
         {0, 1, 2, 2, 1, 3}},
        {"line strip as pairs", SourceMesh(2, 4, {}), geometry::PrimitiveLineList, {0, 1, 1, 2, 2, 3}},
        {"indexed line list", SourceMesh(3, 3, {2, 0, 1, 2}), geometry::PrimitiveLineList, {2, 0, 1, 2}},
        {"points", SourceMesh(1, 3, {}), geometry::PrimitivePointList, {0, 1, 2}},
        {"indices past the vertices are left out", SourceMesh(4, 3, {0, 1, 2, 0, 1, 9}),
         geometry::PrimitiveTriangleList, {0, 1, 2}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        AuxBatch b;
        b.AddSubset(c.mesh, c.mesh.Subset, AuxDrawKey(math::mat4x4(), kRed));
        ASSERT_EQ(b.GetEntries().size(), 1u);
        const geometry::Mesh& added = b.GetEntries()[0].Meshes.at(0);
        EXPECT_EQ(added.Type, c.type);
        EXPECT_EQ(Xs(added), c.xs);
        EXPECT_EQ(added.Subset.VertexCount, static_cast<std::int32_t>(c.xs.size()));
    }
    // A subset beyond the index list reads nothing past it.
    geometry::Mesh mesh = SourceMesh(4, 3, {0, 1, 2});
    geometry::MeshSubset beyond = mesh.Subset;
    // A thousand triangles would need 3000 indices where the mesh has three, so only the one
    // complete triangle is added.
    beyond.PrimitiveCount = 1000;
    batch.AddSubset(mesh, beyond, AuxDrawKey(math::mat4x4(), kRed));
    EXPECT_EQ(Xs(batch.GetEntries()[0].Meshes[0]), (std::vector<float>{0, 1, 2}));
    geometry::MeshSubset empty;
    // An empty subset must not even create an entry, so the count stays at one although this key
    // is built with another colour.
    batch.AddSubset(mesh, empty, AuxDrawKey(math::mat4x4(), math::color4()));
    EXPECT_EQ(batch.GetEntries().size(), 1u);
}

// Gives an empty list for a mesh that was filled without indices.
std::vector<std::uint16_t> Indices(const geometry::Mesh& mesh) {
    return std::vector<std::uint16_t>(mesh.Indices.GetData(), mesh.Indices.GetData() + mesh.Indices.GetCount());
}

TEST_F(AuxBatchTest, IndexedTrianglesKeepEachVertexOnceAndTheirIndicesRebased) {
    struct Case {
        const char* what;
        geometry::Mesh mesh;
        std::int32_t start, triangles;  // the subset's first index and triangle count
        std::vector<float> xs;
        std::vector<std::uint16_t> indices;  // none: added as AddSubset adds it
    };
    // The vertices from the lowest to the highest index used are copied once, and the lowest is
    // subtracted from each index. In the second case the indices from position 3 on are 5 2 4 3 4
    // 5, so vertices 2 to 5 are copied and the indices become 3 0 2 1 2 3. When an index lies past
    // the vertices, or the subset past the indices, the triangles that can be read go in
    // unindexed.
    Case cases[] = {
        {"a whole mesh", SourceMesh(4, 4, {0, 1, 2, 2, 1, 3}), 0, 2, {0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {"a subset reaching vertices 2 to 5 only", SourceMesh(4, 7, {0, 1, 2, 5, 2, 4, 3, 4, 5}), 3, 2,
         {2, 3, 4, 5}, {3, 0, 2, 1, 2, 3}},
        {"an index past the vertices", SourceMesh(4, 3, {0, 1, 2, 0, 1, 9}), 0, 2, {0, 1, 2}, {}},
        {"a subset past the indices", SourceMesh(4, 3, {0, 1, 2}), 0, 2, {0, 1, 2}, {}},
        {"positions only", PositionMesh(7, {0, 1, 2, 5, 2, 4, 3, 4, 5}), 3, 2, {2, 3, 4, 5}, {3, 0, 2, 1, 2, 3}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        AuxBatch b;
        geometry::MeshSubset subset = c.mesh.Subset;
        subset.StartIndex = c.start;
        subset.PrimitiveCount = c.triangles;
        b.AddIndexedTriangles(c.mesh, subset, AuxDrawKey(math::mat4x4(), kRed));
        ASSERT_EQ(b.GetEntries().size(), 1u);
        const geometry::Mesh& added = b.GetEntries()[0].Meshes.at(0);
        EXPECT_EQ(added.Type, geometry::PrimitiveTriangleList);
        EXPECT_EQ(Xs(added), c.xs);
        EXPECT_EQ(Indices(added), c.indices);
        // An indexed mesh counts a triangle per three indices, an unindexed one per three
        // vertices: six indices over four vertices make 2, three bare vertices make 1.
        EXPECT_EQ(added.Subset.PrimitiveCount, c.indices.empty() ? static_cast<std::int32_t>(c.xs.size()) / 3
                                                                 : static_cast<std::int32_t>(c.indices.size()) / 3);
    }
    // A second indexed add joins the first mesh after its vertices; unindexed triangles of the
    // same key keep a mesh of their own, before and after. The frame after a clear, in the
    // meshes the clear emptied, holds the same.
    const geometry::Mesh quad = SourceMesh(4, 4, {0, 1, 2, 2, 1, 3});
    const AuxDrawKey key(math::mat4x4(), kRed);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        batch.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, key);
        batch.AddIndexedTriangles(quad, quad.Subset, key);
        batch.AddIndexedTriangles(quad, quad.Subset, key);
        batch.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, key);
        ASSERT_EQ(batch.GetEntries().size(), 1u);
        const auto& meshes = batch.GetEntries()[0].Meshes;
        ASSERT_EQ(meshes.size(), 2u);
        // Both single triangles are here, the second added after the indexed mesh existed.
        // Triangles without indices must not enter an indexed mesh, where no index would reach
        // them.
        EXPECT_EQ(meshes[0].Vertices.GetCount(), 6);
        EXPECT_EQ(meshes[0].Indices.GetCount(), 0);
        EXPECT_EQ(Xs(meshes[1]), (std::vector<float>{0, 1, 2, 3, 0, 1, 2, 3}));
        // The second quad's indices move up by the four vertices already present, so 0 1 2 2 1 3
        // becomes 4 5 6 6 5 7. Unshifted, they would draw the first quad again.
        EXPECT_EQ(Indices(meshes[1]), (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
        EXPECT_EQ(meshes[1].Subset.PrimitiveCount, 4);
        batch.Clear();
    }
}

TEST_F(AuxBatchTest, ClearEmptiesTheBatchAndResetsTheDrawingState) {
    AuxDrawState::Current().A = true;  // as a blended triangle leaves it mid-frame
    AuxDrawState::Current().Mode = 1;
    AuxDrawState::Push();
    batch.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, AuxDrawKey(math::mat4x4(), math::color4(1, 0, 0, 0.5f)));
    batch.Clear();
    EXPECT_TRUE(batch.GetEntries().empty());
    EXPECT_FALSE(AuxDrawState::Current().A);
    // The mode a reset state starts with, which the default key in the draw test below also shows
    // as the first number of vParams.
    EXPECT_EQ(AuxDrawState::Current().Mode, 3);
    AuxDrawState::Current().Mode = 2;
    // Clear has dropped the state pushed above, so this Pop finds nothing to restore and must
    // leave the current mode at 2.
    AuxDrawState::Pop();  // no saved state any more
    EXPECT_EQ(AuxDrawState::Current().Mode, 2);
}

class AuxBatchDrawTest : public enginetest::ConsoleFixture {
protected:
    ~AuxBatchDrawTest() override { AuxDrawState::Reset(); }
    AuxBatch batch;
};

TEST_F(AuxBatchDrawTest, DrawSetsEachEntrysParametersInOnePass) {
    // Declared before the effect so that it is destroyed after it: the recording implementation
    // writes into this log.
    enginetest::CallLog log;
    common::counted_ptr<render::ColoringEffect> effect(
        new render::ColoringEffect(render::EffectImplPtr(new enginetest::RecordingEffectImpl(log))));
    batch.Draw(*effect);
    EXPECT_TRUE(log.Take().empty());  // nothing to draw: not even Begin

    math::mat4x4 world;
    world.m[3][0] = 5;
    batch.AddLine({0, 0, 0}, {1, 0, 0}, AuxDrawKey(world, kRed));
    // The state must be set before the key is built. Its third value, false, zeroes both the
    // second and third numbers of vParams even though the fourth is true, which gives 1 0 0 1.
    AuxDrawState::Current() = {1, true, false, true};
    batch.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, AuxDrawKey(math::mat4x4(), math::color4(0, 0, 1, 0.5f)));
    batch.Draw(*effect);
    // Both entries share one Begin and one pass; only the colour, parameters and world matrix are
    // set anew between them. The line still has the default state, hence 3 1 1 0.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"SetTechnique 0", "Begin", "BeginPass 0", "vColor = 1 0 0 1",
                                                    "vParams = 3 1 1 0", "matWorld = matrix 5 0 0",
                                                    "vColor = 0 0 1 0.5", "vParams = 1 0 0 1",
                                                    "matWorld = matrix 0 0 0", "EndPass", "End"}));
}

// The colouring effect's techniques by name, the opaque one second.
class TechniqueRecordingImpl : public enginetest::RecordingEffectImpl {
public:
    using RecordingEffectImpl::RecordingEffectImpl;
    // The two results differ so that the number after SetTechnique in the log tells which
    // technique a run was drawn with.
    int GetTechniqueIndex(const std::wstring& name) override { return name == L"TechColoringOpaque" ? 1 : 0; }
};

TEST_F(AuxBatchDrawTest, RunsOfEntriesInTheOpaqueStateDrawWithTheOpaqueTechniqueInTheirOrder) {
    enginetest::CallLog log;
    common::counted_ptr<render::ColoringEffect> effect(
        new render::ColoringEffect(render::EffectImplPtr(new TechniqueRecordingImpl(log))));
    struct Case {
        AuxDrawState state;
        float alpha;
    };
    // Each entry its own colour (its red), so that the log tells them apart.
    const Case entries[] = {
        {{1, false, true, true}, 1.0f},   // no culling, tested, opaque
        {{1, false, true, false}, 1.0f},  // the same without the depth write
        {{3, false, true, true}, 1.0f},   // culled
        {{1, true, true, true}, 0.5f},    // blended
        {{1, false, false, true}, 1.0f},  // over everything
        {{2, false, true, true}, 1.0f},   // culled the other way
        {{1, false, true, true}, 1.0f},
    };
    // The opaque technique needs mode 1, the second value false, the third true and full alpha;
    // the fourth value is free, as entry 1 shows. Entries 2 to 5 each miss at least one of these.
    for (std::size_t k = 0; k < std::size(entries); ++k) {
        AuxDrawState::Current() = entries[k].state;
        const AuxDrawKey key(math::mat4x4(), math::color4(static_cast<float>(k), 0, 0, entries[k].alpha));
        batch.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, key);
    }
    batch.Draw(*effect);
    std::vector<std::string> runs;
    for (const std::string& call : log.Take()) {
        // The log is cut down to technique changes, ends and one number per entry. The text
        // "vColor = " is 9 characters long, so from "vColor = 3 0 0 1" the part up to the next
        // space is "3", the entry's index.
        if (call.rfind("SetTechnique", 0) == 0 || call == "End")
            runs.push_back(call);
        else if (call.rfind("vColor", 0) == 0)
            runs.push_back(call.substr(9, call.find(' ', 9) - 9));
    }
    // Entry 6 could use the same technique as entries 0 and 1 but gets a run of its own. Joining
    // it to the first run would draw it before entries 2 to 5 and change what ends up on top.
    EXPECT_EQ(runs, (std::vector<std::string>{"SetTechnique 1", "0", "1", "End", "SetTechnique 0", "2", "3", "4", "5",
                                              "End", "SetTechnique 1", "6", "End"}));
}

}  // namespace
