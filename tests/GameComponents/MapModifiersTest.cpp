/*
 * Tests terrain modifiers, textured meshes that answer height, terrain id and ray queries, and the
 * container that owns them. Most cases build small quads, put raw pointers into a container's list
 * and compare its combined answers with those expected from the single meshes. Deleting is part of
 * the contract: the container frees what its list still holds, and a counting subclass shows when
 * that happens. The fixture captures the log, because oversized and invalid modifiers are reported
 * there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/VIBuffers/CutHelper.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/EngineTestSupport.h"
#include "GameComponents/map/Modifier.h"
#include "GameComponents/map/TModifierContainer.h"
#include "ModifierTestSupport.h"
#include "support/TempDir.h"

namespace {

using map::Modifier;
using math::ray;
using math::vec3;
using Container = map::TModifierContainer<Modifier>;

// Counts its own destruction, to show which modifiers a call deletes.
struct TrackedModifier : Modifier {
    // Keeps a reference to the counter, so the counter must be declared before any container that
    // deletes these objects.
    explicit TrackedModifier(int& deaths) : m_deaths(deaths) {}
    ~TrackedModifier() override { ++m_deaths; }

private:
    int& m_deaths;
};

using modifiertest::AddQuad;
using modifiertest::Quad;

// Counts matches by searching again one character after each hit, so overlapping matches count
// too: "aa" occurs twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

struct MapModifiers : ::testing::Test {
    testsupport::TempDir dir;
    // Declared after dir, because its path is built from dir and it is destroyed first, while the
    // folder still exists.
    enginetest::LogCapture log{dir / "log.txt"};
};

TEST_F(MapModifiers, ANewModifierIsEmptyAndHoldsItsTexture) {
    const render::TexturePtr texture(new render::Texture());
    const Modifier m(texture);
    // One reference is the local pointer, the other the modifier's.
    EXPECT_EQ(texture->RefCount(), 2);
    EXPECT_EQ(m.Mesh.Type, 4);
    EXPECT_EQ(m.Mesh.Vertices.GetFVF(), 0x112u);
    EXPECT_EQ(m.Mesh.Vertices.GetStride(), 32);
    EXPECT_EQ(m.Mesh.Vertices.GetCount(), 0);
    EXPECT_EQ(m.Mesh.Indices.GetCount(), 0);
    EXPECT_EQ(m.Mesh.Subset.Type, 4);
    EXPECT_EQ(m.Mesh.Subset.PrimitiveCount, 0);
    EXPECT_EQ(m.Mesh.Subset.VertexCount, 0);
    EXPECT_TRUE(m.TerrainId.empty());
    EXPECT_FALSE(m.IsValid());
    EXPECT_EQ(Modifier().Texture, nullptr);

    // A copy shares the texture, owns its geometry and draws all of it.
    Modifier source(texture);
    AddQuad(source, 0, 0, 10, 10, 1);
    // Deliberately smaller than the mesh. The copy must work out its own subset from the 6
    // indices, which gives 2 triangles, and not take over this 1.
    source.Mesh.Subset.PrimitiveCount = 1;
    source.TerrainId = {{3, 0}, {4, 1}};
    {
        const Modifier copy(source);
        // Four holders now: the local pointer, m, source and copy. The count falls back to 3 when
        // the copy goes out of scope.
        EXPECT_EQ(texture->RefCount(), 4);
        EXPECT_EQ(copy.Mesh.Vertices.GetCount(), 4);
        // Different addresses mean that changing or freeing one mesh cannot touch the other.
        EXPECT_NE(copy.Mesh.Vertices.GetData(), source.Mesh.Vertices.GetData());
        EXPECT_EQ(copy.Mesh.Indices.GetCount(), 6);
        EXPECT_EQ(copy.Mesh.Subset.PrimitiveCount, 2);
        EXPECT_EQ(copy.Mesh.Type, 4);
        ASSERT_EQ(copy.TerrainId.size(), 2u);
        EXPECT_EQ(copy.TerrainId[1].TerrainId, 4);
        EXPECT_TRUE(copy.IsValid());
    }
    EXPECT_EQ(texture->RefCount(), 3);
}

TEST_F(MapModifiers, DeleteModifiersSkipsNullsAndLeavesNoStorage) {
    int deaths = 0;
    std::vector<Modifier*> list = {new TrackedModifier(deaths), nullptr, new TrackedModifier(deaths),
                                   nullptr};
    map::DeleteModifiers(list);
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(list.empty());
    // Clearing a vector keeps its capacity, so zero here shows that the storage itself was given
    // back.
    EXPECT_EQ(list.capacity(), 0u);

    // The container deletes what it still holds.
    {
        Container container;
        // The list holds plain pointers, and the container's destructor deletes them; the count
        // goes from 2 to 3, with the null skipped.
        container.Modifiers = {new TrackedModifier(deaths), nullptr};
    }
    EXPECT_EQ(deaths, 3);
}

// The decal cutter's vertex layout.
struct DecalLikeVertex {
    // The helper takes its buffer layout from this constant, so the type needs no data members
    // here.
    static constexpr std::uint32_t FVF = 0x40212;
};

// Both polygon buffers come in the layout of the helper's vertex with room for 20 vertices.
TEST_F(MapModifiers, CutHelperBuffersFollowTheVertexLayout) {
    Container container;
    geometry::CutHelper<DecalLikeVertex> decal;
    struct Case {
        geometry::VertexBuffer* buffer;
        std::uint32_t fvf;
        std::int32_t stride;
    };
    // 274 is 0x112 in decimal, the same layout that a new modifier's mesh reports.
    const Case cases[] = {{&container.First(), 274, 32}, {&container.Second(), 274, 32},
                          {&decal.First(), 0x40212, 44}, {&decal.Second(), 0x40212, 44}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.buffer->GetFVF(), c.fvf);
        EXPECT_EQ(c.buffer->GetStride(), c.stride);
        EXPECT_EQ(c.buffer->GetCapacity(), 20);
        EXPECT_EQ(c.buffer->GetCount(), 0);
    }
    // The two polygon buffers must not share storage, or writing one polygon would overwrite the
    // other.
    EXPECT_NE(container.First().GetData(), container.Second().GetData());
    EXPECT_TRUE(container.Finish());
    // Emitting an empty polygon must be harmless, as must finishing with nothing cut.
    container.Emit(container.First());
    EXPECT_EQ(container.First().GetCount(), 0);
}

TEST_F(MapModifiers, OverlappingMeshesAnswerWithTheHigherSurface) {
    struct Probe {
        vec3 at;
        bool found;
        float height;
        std::int32_t id;
    };
    // The lower mesh (height 2, id 7) spans 0..20, the higher (5, id 8) 10..30.
    const Probe probes[] = {{{15, 0, 14}, true, 5, 8},
                            {{5, 0, 4}, true, 2, 7},
                            {{25, 0, 24}, true, 5, 8},
                            {{50, 0, 50}, false, 0, -1},
                            {{-1, 0, 5}, false, 0, -1}};
    // Both list orders are tried, so an answer that merely took the first or the last mesh would
    // fail in one of them. The null in the middle must be skipped in both.
    for (const bool higherFirst : {false, true}) {
        Container container;
        container.Modifiers = {Quad(0, 0, 20, 20, 2, 7), nullptr, Quad(10, 10, 30, 30, 5, 8)};
        if (higherFirst) {
            std::swap(container.Modifiers.front(), container.Modifiers.back());
        }
        for (const Probe& p : probes) {
            // The odd start value shows that a miss leaves the caller's height alone.
            float height = -99;
            EXPECT_EQ(container.GetSplineHeight(p.at, height), p.found) << p.at.x << higherFirst;
            EXPECT_EQ(height, p.found ? p.height : -99) << p.at.x << higherFirst;
            EXPECT_EQ(container.GetTerrainId(p.at), p.id) << p.at.x << higherFirst;
        }
    }

    // Equal heights: the first in the list gives the id.
    Container level;
    level.Modifiers = {Quad(0, 0, 20, 20, 3, 1), Quad(0, 0, 20, 20, 3, 2)};
    EXPECT_EQ(level.GetTerrainId(vec3(15, 0, 4)), 1);

    // Rays take the mesh nearest to their origin, from above or below.
    Container stacked;
    stacked.Modifiers = {Quad(0, 0, 20, 20, 2, 7), Quad(0, 0, 20, 20, 5, 8)};
    vec3 hit;
    // From y 50 looking down, the surface at 5 is 45 away and the one at 2 is 48 away, so 5 wins.
    // From y -50 looking up, the distances are 52 to the lower and 55 to the higher, so 2 wins.
    ASSERT_TRUE(stacked.IntersectRay(ray(vec3(15, 50, 4), vec3(0, -1, 0)), hit));
    EXPECT_FLOAT_EQ(hit.y, 5);
    ASSERT_TRUE(stacked.IntersectRay(ray(vec3(15, -50, 4), vec3(0, 1, 0)), hit));
    EXPECT_FLOAT_EQ(hit.y, 2);
    // Preset so that a miss can be seen to leave the hit point unchanged.
    hit = vec3(-9, -9, -9);
    EXPECT_FALSE(stacked.IntersectRay(ray(vec3(50, 50, 50), vec3(0, -1, 0)), hit));
    EXPECT_EQ(hit, vec3(-9, -9, -9));
    EXPECT_FALSE(Container().IntersectRay(ray(vec3(15, 50, 4), vec3(0, -1, 0)), hit));
}

TEST_F(MapModifiers, TheFaceHitPicksItsRunsTerrainId) {
    // Faces 0 and 1 over x 0..10, faces 2 and 3 over x 10..20.
    Modifier m;
    AddQuad(m, 0, 0, 10, 10, 1);
    AddQuad(m, 10, 0, 20, 10, 1);
    struct Case {
        vec3 at;
        std::int32_t face;
        std::int32_t withRuns, withoutRuns;
    };
    // Each quad is split along its diagonal. Relative to the quad's corner, points with x greater
    // than z fall on its first face and the others on its second: (18, 2) is at 8, 2 in the second
    // quad, hence face 2.
    const Case cases[] = {{{8, 0, 2}, 0, 3, -1},
                          {{2, 0, 8}, 1, 4, -1},
                          {{18, 0, 2}, 2, 4, -1},
                          {{12, 0, 8}, 3, -1, -1}};
    for (const bool runs : {true, false}) {
        m.TerrainId.clear();
        if (runs) {
            // The second number of a run is the last face it covers, not the first. Face 0 gets id
            // 3, faces 1 and 2 get id 4, and face 3 lies past the last run and gets -1. Reading it
            // as a start index would move the ids to the wrong faces.
            m.TerrainId = {{3, 0}, {4, 2}};
        }
        for (const Case& c : cases) {
            const std::int32_t expected = runs ? c.withRuns : c.withoutRuns;
            EXPECT_EQ(m.GetFaceTerrainId(c.face), expected) << c.face;
            float height = 0;
            std::int32_t id = 99;
            ASSERT_TRUE(m.GetTerrainIdAt(c.at, height, id)) << c.face;
            EXPECT_EQ(id, expected) << c.face << runs;
            EXPECT_FLOAT_EQ(height, 1) << c.face;
        }
    }
    float height = 7;
    std::int32_t id = 99;
    // A miss returns false and writes neither output, which the two checks at the end confirm.
    EXPECT_FALSE(m.GetTerrainIdAt(vec3(30, 0, 5), height, id));
    EXPECT_FALSE(m.GetHeightAt(vec3(30, 0, 5), height));
    EXPECT_EQ(height, 7);
    EXPECT_EQ(id, 99);
}

TEST_F(MapModifiers, MeshesOverTheSizeLimitAreEmptiedWithOneLogLine) {
    struct Case {
        std::int32_t vertices, triangles;
        bool emptied;
    };
    // The limits are inclusive: 3000 vertices and 4000 triangles still pass, and one more of
    // either empties the mesh. A mesh without triangles is within the limits and is left as it is.
    const Case cases[] = {{3000, 4000, false}, {3001, 4000, true}, {3000, 4001, true}, {1, 0, false}};
    const render::TexturePtr texture(new render::Texture());
    // The log keeps the lines of earlier cases, so the expected total grows over the loop: 0, 1,
    // 2, 2.
    std::size_t expectedLines = 0;
    for (const Case& c : cases) {
        Modifier m(texture);
        m.Mesh.Vertices.Allocate(c.vertices);
        m.Mesh.Vertices.SetCount(c.vertices);
        // Three indices per triangle.
        m.Mesh.Indices.Resize(3 * c.triangles);
        m.Mesh.ResetSubset();
        m.TerrainId = {{5, c.triangles}};
        EXPECT_EQ(m.CheckSize(), c.emptied) << c.vertices << "/" << c.triangles;
        expectedLines += c.emptied;
        EXPECT_EQ(Occurrences(log.Contents(), "Modifier is too big. please generate mesh"),
                  expectedLines);
        if (c.emptied) {
            EXPECT_EQ(m.Mesh.Vertices.GetCount(), 0);
            EXPECT_EQ(m.Mesh.Indices.GetCount(), 0);
            EXPECT_EQ(m.Mesh.Vertices.GetFVF(), 0x112u);
            EXPECT_EQ(m.Mesh.Subset.PrimitiveCount, 0);
            EXPECT_TRUE(m.TerrainId.empty());
            EXPECT_EQ(m.Texture, nullptr);
            // Emptying also releases the texture, which leaves only the local pointer's reference.
            EXPECT_EQ(texture->RefCount(), 1);
            EXPECT_FALSE(m.IsValid());
        } else {
            EXPECT_EQ(m.Mesh.Vertices.GetCount(), c.vertices);
            EXPECT_EQ(m.GetTriangleCount(), c.triangles);
            EXPECT_EQ(m.TerrainId.size(), 1u);
            EXPECT_EQ(texture->RefCount(), 2);
        }
    }
}

TEST_F(MapModifiers, RemoveInvalidDropsNullAndEmptyEntriesInOrder) {
    int deaths = 0;
    auto* kept1 = new TrackedModifier(deaths);
    auto* kept2 = new TrackedModifier(deaths);
    auto* oversized = new TrackedModifier(deaths);
    AddQuad(*kept1, 0, 0, 1, 1, 0);
    AddQuad(*kept2, 0, 0, 1, 1, 0);
    oversized->Mesh.Vertices.Allocate(3001);
    oversized->Mesh.Vertices.SetCount(3001);
    // Being over the vertex limit, this one is emptied here, which makes it invalid for the
    // removal below.
    ASSERT_TRUE(oversized->CheckSize());

    Container container;
    // Six entries, of which two are null, two are empty and two are usable. The usable ones must
    // stay in their order.
    container.Modifiers = {nullptr, kept1, new TrackedModifier(deaths), oversized, kept2, nullptr};
    container.RemoveInvalid();
    EXPECT_EQ(container.Modifiers, (std::vector<Modifier*>{kept1, kept2}));
    EXPECT_EQ(deaths, 2);
    // Nulls are logged as well, so there are four lines although only two objects were deleted.
    EXPECT_EQ(Occurrences(log.Contents(), "Invalid modifier - deleted"), 4u);

    // A second pass finds nothing to remove, so neither the list nor the log changes.
    container.RemoveInvalid();
    EXPECT_EQ(container.Modifiers.size(), 2u);
    EXPECT_EQ(Occurrences(log.Contents(), "Invalid modifier - deleted"), 4u);
}

TEST_F(MapModifiers, NormalsAreDrawnTwiceTheirLengthFromEveryVertex) {
    // Records each line instead of drawing it; colour and matrix are ignored.
    struct LineRenderer : render::ConsoleRenderer {
        void AuxDrawLine(const vec3& a, const vec3& b, const math::color4&,
                         const math::mat4x4&) override {
            lines.emplace_back(a, b);
        }
        std::vector<std::pair<vec3, vec3>> lines;
    };
    Modifier m;
    const map::ModifierVertex vertices[] = {{vec3(1, 2, 3), vec3(0, 1, 0), {}},
                                            {vec3(4, 5, 6), vec3(0.6f, 0.8f, 0), {}},
                                            {vec3(-1, 0, 0), vec3(0, 0, -1), {}}};
    for (const map::ModifierVertex& v : vertices) {
        m.Mesh.Vertices.Append(&v);
    }
    m.RenderNormals();  // no renderer: nothing to draw on

    LineRenderer renderer;
    render::g_renderer = &renderer;
    m.RenderNormals();
    // The global points at a local object, so it is cleared before the ASSERT below, which could
    // leave the test early.
    render::g_renderer = nullptr;
    ASSERT_EQ(renderer.lines.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(renderer.lines[i].first, vertices[i].Position);
        // The second vertex, for example, ends at (4, 5, 6) + 2 * (0.6, 0.8, 0) = (5.2, 6.6, 6).
        const vec3 end = vertices[i].Position + vertices[i].Normal * 2.0f;
        EXPECT_FLOAT_EQ(renderer.lines[i].second.x, end.x);
        EXPECT_FLOAT_EQ(renderer.lines[i].second.y, end.y);
        EXPECT_FLOAT_EQ(renderer.lines[i].second.z, end.z);
    }
}

}  // namespace
