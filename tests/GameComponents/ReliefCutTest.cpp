/*
 * Cuts polygons out of relief meshes and checks the triangles that remain: their count, winding,
 * covered area and vertex data. Most tests build a patch on a sloping plane, cut it with an area
 * box and a polygon in x-z, and measure the new mesh, so lost or doubled ground shows up as a
 * wrong area. Others fill a mesh by hand to reach triangles without area and the limit of the
 * indices. Where a cut must change nothing, the mesh is compared byte for byte.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "BaseComponents/Exception.h"
#include "GameComponents/map/ReliefCutHelper.h"
#include "Platform/gpc/Gpc.h"
#include "ReliefTestSupport.h"
#include "support/GpcPolygon.h"

namespace {

using ReliefCut = relieftest::ReliefFixture;

using map::ReliefPatch;
using math::box;
using math::vec3;
using relieftest::MakePatch;
using relieftest::UseMap;
using relieftest::VertexAt;
using Vertex = map::Modifier::Vertex;

using Contour = testsupport::GpcContour;
using Polygon = testsupport::GpcPolygon;

// Takes two opposite corners, not a corner and a size: Rect(20, 20, 30, 30) covers 100 square
// units.
Contour Rect(double x0, double z0, double x1, double z1) {
    return testsupport::GpcRect(x0, z0, x1, z1);
}

// A plane, so any vertex interpolated between a triangle's corners must lie on it again.
float Slope(float x, float z) {
    return 0.25f * x + 0.125f * z - 3.0f;
}

// Relief winding (clockwise in x-z) and the area the triangles cover.
float CheckedArea(const geometry::Mesh& mesh) {
    float area = 0.0f;
    for (std::int32_t i = 0; i + 2 < mesh.Indices.GetCount(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_LT(mesh.Indices[i + k], mesh.Vertices.GetCount());
        }
        const vec3 a = VertexAt(mesh, mesh.Indices[i]).Position;
        const vec3 b = VertexAt(mesh, mesh.Indices[i + 1]).Position;
        const vec3 c = VertexAt(mesh, mesh.Indices[i + 2]).Position;
        // Twice the signed area, negative for the winding wanted here. For (128, 0), (0, 0), (0,
        // 128) it is -128 * 128 - 0 = -16384, which adds 8192 to the area. A triangle without area
        // gives 0 and fails the check as well.
        const float twice = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
        EXPECT_LT(twice, 0.0f) << i;
        area -= twice / 2.0f;
    }
    return area;
}

// Joins the vertex bytes and the indices, two bytes each, so that one comparison covers both and
// even a reordering of equal triangles is seen.
std::vector<std::uint8_t> Bytes(const geometry::Mesh& mesh) {
    const std::uint8_t* v = mesh.Vertices.GetData();
    std::vector<std::uint8_t> out(v, v + mesh.Vertices.GetByteSize());
    const auto* i = reinterpret_cast<const std::uint8_t*>(mesh.Indices.GetData());
    out.insert(out.end(), i, i + mesh.Indices.GetCount() * 2);
    return out;
}

// A patch of two triangles on the slope: (128, 0), (0, 0), (0, 128) and its partner.
std::unique_ptr<ReliefPatch> TwoTriangles() {
    auto patch = MakePatch(0.0f, 0.0f, Slope);
    patch->Tessellate(255.0f, 64.0f);
    patch->RebuildMesh();
    return patch;
}

const box kWholePatch = relieftest::PatchBox(0.0f, 0.0f);

TEST_F(ReliefCut, PolygonsThatMissTheAreaOrTheMeshChangeNothing) {
    UseMap();
    struct Case {
        const char* name;
        std::vector<Contour> polygon;
        box area;
    };
    const Case cases[] = {
        {"no contours", {}, kWholePatch},
        {"outside the area", {Rect(500, 500, 510, 510)}, kWholePatch},
        {"area elsewhere", {Rect(20, 20, 30, 30)}, box(vec3(400, 0, 400), vec3(10, 10, 10))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto patch = TwoTriangles();
        const auto before = Bytes(patch->Relief);
        // Cleared after the patch is built, so that any bit found later was set by the cut.
        patch->DirtyBits = 0;
        patch->CutRelief(c.area, *Polygon(c.polygon));
        EXPECT_EQ(Bytes(patch->Relief), before);
        EXPECT_EQ(patch->DirtyBits, 0u);
    }
    // Inside the area but beside the triangles: every triangle comes back as its own corners.
    auto patch = MakePatch(0.0f, 0.0f, Slope);
    patch->Tessellate(10.0f, 64.0f);
    patch->RebuildMesh();
    const std::int32_t triangles = patch->Relief.Indices.GetCount() / 3;
    // A box is given by its centre and half extents, so this one spans -500 to 500 in x and z and
    // holds the polygon, which ends at -10, short of the patch's edge at 0.
    patch->CutRelief(box(vec3(0, 0, 0), vec3(500, 10, 500)), *Polygon({Rect(-50, -50, -10, -10)}));
    EXPECT_EQ(patch->Relief.Vertices.GetCount(), 3 * triangles);
    EXPECT_EQ(patch->Relief.Indices.GetCount(), 3 * triangles);
    EXPECT_FLOAT_EQ(CheckedArea(patch->Relief), 128.0f * 128.0f);
}

TEST_F(ReliefCut, CoveringPolygonLeavesAnEmptyMesh) {
    UseMap();
    auto patch = MakePatch(0.0f, 0.0f, Slope);
    patch->Tessellate(0.0f, 64.0f);
    patch->RebuildMesh();
    patch->CutRelief(kWholePatch, *Polygon({Rect(-10, -10, 140, 140)}));
    EXPECT_EQ(patch->Relief.Vertices.GetCount(), 0);
    EXPECT_EQ(patch->Relief.Indices.GetCount(), 0);
    EXPECT_EQ(patch->Relief.Subset.PrimitiveCount, 0);
    // The emptied mesh must still carry its vertex format.
    EXPECT_EQ(patch->Relief.Vertices.GetFVF(), Vertex::FVF);
}

TEST_F(ReliefCut, HoleInsideOneTriangleGivesAHoledTriangulationOfNewVertices) {
    UseMap();
    auto patch = TwoTriangles();
    // Read before the cut, which replaces the vertices; its normal serves as the reference for the
    // new ones.
    const Vertex corner = VertexAt(patch->Relief, 0);
    const Contour hole = Rect(20, 20, 30, 30);
    patch->CutRelief(kWholePatch, *Polygon({hole}));

    // What the clipper makes of the holed triangle, as the cut asked it.
    Contour triangle = {{128, 0}, {0, 0}, {0, 128}};
    Polygon subject({triangle});
    Polygon clip({hole});
    gpc::gpc_tristrip strips{};
    gpc::gpc_tristrip_clip(gpc::GPC_DIFF, subject.get(), clip.get(), &strips);
    int stripVertices = 0;
    int stripTriangles = 0;
    for (int s = 0; s < strips.num_strips; ++s) {
        stripVertices += strips.strip[s].num_vertices;
        // A strip of n vertices makes n - 2 triangles, so one of 4 vertices counts as 2.
        stripTriangles += strips.strip[s].num_vertices - 2;
    }
    gpc::gpc_free_tristrip(&strips);
    EXPECT_GT(stripTriangles, 4);
    EXPECT_EQ(patch->Relief.Vertices.GetCount(), stripVertices + 3);  // the other triangle: its corners
    EXPECT_EQ(patch->Relief.Indices.GetCount(), 3 * (stripTriangles + 1));
    EXPECT_EQ(patch->Relief.Subset.PrimitiveCount, stripTriangles + 1);
    // The patch covers 16384 square units and the hole takes 10 x 10 of them, which leaves 16284.
    EXPECT_NEAR(CheckedArea(patch->Relief), 128.0f * 128.0f - 100.0f, 0.01f);

    // New vertices lie on the slope with its normal and texture mapping.
    bool holeCorner = false;
    for (std::int32_t i = 0; i < patch->Relief.Vertices.GetCount(); ++i) {
        const Vertex v = VertexAt(patch->Relief, i);
        EXPECT_NEAR(v.Position.y, Slope(v.Position.x, v.Position.z), 0.005f) << i;
        EXPECT_NEAR(v.Normal.x, corner.Normal.x, 1e-3f);  // the corners' normals differ by their codes
        EXPECT_NEAR(v.Normal.y, corner.Normal.y, 1e-3f);
        const float u = v.Position.x * map::MapInfo::Instance().TexCoordPerUnit + map::MapInfo::Instance().TexelSize;
        EXPECT_NEAR(v.TexCoord.x, u, 1e-5f);
        // Compared without tolerance: the hole's corner has to arrive in the mesh exactly as the
        // polygon gave it.
        holeCorner = holeCorner || (v.Position.x == 30.0f && v.Position.z == 20.0f);
    }
    EXPECT_TRUE(holeCorner);
}

TEST_F(ReliefCut, AreaBoxLimitsThePolygon) {
    UseMap();
    auto patch = MakePatch(0.0f, 0.0f, Slope);
    patch->Tessellate(20.0f, 64.0f);
    patch->RebuildMesh();
    // Centre 32 and half extent 32 limit the cut to x from 0 to 64, while z from -36 to 164 takes
    // in the whole patch. The polygon alone would remove everything, so the half that remains, 64
    // x 128, is owed to the box.
    patch->CutRelief(box(vec3(32, 0, 64), vec3(32, 50, 100)), *Polygon({Rect(-100, -100, 300, 300)}));
    EXPECT_NEAR(CheckedArea(patch->Relief), 64.0f * 128.0f, 0.01f);
    for (std::int32_t i = 0; i < patch->Relief.Vertices.GetCount(); ++i) {
        EXPECT_GE(VertexAt(patch->Relief, i).Position.x, 64.0f);
    }
}

TEST_F(ReliefCut, TrianglesWithoutAreaStayUnlessThePolygonReachesThem) {
    UseMap();
    struct Case {
        const char* name;
        Contour polygon;
        bool kept;
    };
    // Triangles without area are kept or dropped whole. The second polygon crosses the wall at z =
    // 10 and leaves the point at (0, 0); the third covers that point and leaves the wall. Either
    // way one triangle of the two remains, hence 3 vertices instead of 6.
    const Case cases[] = {
        {"missed", Rect(60, 60, 70, 70), true},
        {"crossed", Rect(5, 8, 15, 12), false},
        {"corner inside", Rect(-1, -1, 1, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReliefPatch patch(1);
        geometry::Mesh& mesh = patch.Relief;
        mesh.Reset(Vertex::FVF, geometry::PrimitiveTriangleList, 0, 0);
        // A wall standing on the segment (0, 10)-(20, 10): no area in x-z.
        for (const vec3& p : {vec3(0, 0, 10), vec3(20, 0, 10), vec3(10, 5, 10), vec3(0, 0, 0)}) {
            const Vertex v{p, math::AxisY, math::vec2(0, 0)};
            mesh.Vertices.Append(&v);
        }
        mesh.Indices.AddTriangle(0, 2, 1);
        // A wall through a point only.
        mesh.Indices.AddTriangle(3, 3, 3);
        mesh.ResetSubset();
        patch.CutRelief(box(vec3(0, 0, 0), vec3(200, 10, 200)), *Polygon({c.polygon}));
        ASSERT_EQ(mesh.Vertices.GetCount(), c.kept ? 6 : 3);
        if (c.kept) {
            EXPECT_EQ(VertexAt(mesh, 0).Position, vec3(0, 0, 10));
            EXPECT_EQ(VertexAt(mesh, 1).Position, vec3(10, 5, 10));  // in its own order
            EXPECT_EQ(VertexAt(mesh, 2).Position, vec3(20, 0, 10));
        }
    }
}

TEST_F(ReliefCut, CutNeedingMoreVerticesThanIndicesReachChangesNothing) {
    UseMap();
    ReliefPatch patch(1);
    geometry::Mesh& mesh = patch.Relief;
    mesh.Reset(Vertex::FVF, geometry::PrimitiveTriangleList, 0, 0);
    for (const vec3& p : {vec3(0, 0, 0), vec3(0, 0, 1), vec3(1, 0, 0)}) {
        const Vertex v{p, math::AxisY, math::vec2(0, 0)};
        mesh.Vertices.Append(&v);
    }
    // Each copy comes back with three vertices of its own.
    for (int i = 0; i < 21846; ++i) {
        mesh.Indices.AddTriangle(0, 1, 2);
    }
    mesh.ResetSubset();
    const auto before = Bytes(mesh);
    EXPECT_THROW(patch.CutRelief(box(vec3(0, 0, 0), vec3(200, 10, 200)), *Polygon({Rect(50, 50, 60, 60)})),
                 common::failure);
    // The mesh must come through the failed cut whole, with neither its vertices nor its indices
    // partly replaced.
    EXPECT_EQ(Bytes(mesh), before);
}

TEST_F(ReliefCut, CutHelperInterpolatesEveryComponent) {
    const map::ReliefCutHelper helper;
    const Vertex a{vec3(1, 2, 3), vec3(0, 1, 0), math::vec2(0.5f, 0.25f)};
    const Vertex b{vec3(5, 6, 7), vec3(1, 0, 0), math::vec2(1.0f, 0.0f)};
    const Vertex c{vec3(-3, 0, 9), vec3(0, 0, 1), math::vec2(0.0f, 1.0f)};
    EXPECT_EQ(helper.GetVertexPosition(&b), b.Position);
    Vertex out{};
    // The weights belong to a, b and c in that order: x is 0.5 * 1 + 0.25 * 5 + 0.25 * -3 = 1. All
    // values are exact in binary, so the results are compared for equality. The normal is blended
    // like the rest and not brought back to unit length.
    helper.InterpolateVertex(&out, &a, &b, &c, 0.5f, 0.25f, 0.25f);
    EXPECT_EQ(out.Position, vec3(1.0f, 2.5f, 5.5f));
    EXPECT_EQ(out.Normal, vec3(0.25f, 0.5f, 0.25f));
    EXPECT_EQ(out.TexCoord, math::vec2(0.5f, 0.375f));
}

}  // namespace
