#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "BaseComponents/VIBuffers/FVF.h"
#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/math/MeshPicking.h"

namespace {

using math::ray;
using math::vec3;

// Positions with a diffuse colour after them, so that the stride is not the position's size.
struct Vertex {
    vec3 position;
    std::uint32_t colour;
};

geometry::Mesh MakeMesh(std::initializer_list<vec3> positions,
                        std::initializer_list<std::uint16_t> indices,
                        std::int32_t vertexCount = -1) {
    geometry::Mesh mesh(geometry::FVF_XYZ | geometry::FVF_DIFFUSE, 4,
                        static_cast<std::int32_t>(positions.size()));
    EXPECT_EQ(mesh.Vertices.GetStride(), static_cast<std::int32_t>(sizeof(Vertex)));
    std::int32_t i = 0;
    for (const vec3& p : positions) {
        const Vertex v{p, 0xFFFFFFFFu};
        std::memcpy(mesh.Vertices.GetVertex(i++), &v, sizeof v);
    }
    mesh.Vertices.SetCount(vertexCount < 0 ? i : vertexCount);
    for (std::uint16_t index : indices) {
        mesh.Indices.PushBack(index);
    }
    return mesh;
}

// Two squares facing +y: at height 0 (triangles 0, 1) and at height 2 (triangles 2, 3).
geometry::Mesh TwoFloors() {
    return MakeMesh({{-1, 0, -1},
                     {1, 0, -1},
                     {1, 0, 1},
                     {-1, 0, 1},
                     {-1, 2, -1},
                     {1, 2, -1},
                     {1, 2, 1},
                     {-1, 2, 1}},
                    {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
}

TEST(MathMeshPicking, NearestTriangleWins) {
    const geometry::Mesh mesh = TwoFloors();
    std::int32_t triangle = -1;
    vec3 hit;
    ASSERT_TRUE(math::IntersectRayMeshTriangle(triangle, hit, mesh,
                                               ray(vec3(0.5f, 10, -0.2f), vec3(0, -1, 0))));
    EXPECT_EQ(triangle, 2);
    EXPECT_EQ(hit, vec3(0.5f, 2, -0.2f));
    // From below the lower floor is nearer.
    ASSERT_TRUE(math::IntersectRayMeshTriangle(triangle, hit, mesh,
                                               ray(vec3(-0.5f, -5, 0.5f), vec3(0, 1, 0))));
    EXPECT_EQ(triangle, 1);
    EXPECT_EQ(hit, vec3(-0.5f, 0, 0.5f));
    ASSERT_TRUE(math::IntersectRayMesh(hit, mesh, ray(vec3(0, 1, 0), vec3(0.1f, -1, 0))));
    EXPECT_NEAR(hit.y, 0.0f, 1e-6f);
}

TEST(MathMeshPicking, MissLeavesTheOutputsAlone) {
    const geometry::Mesh mesh = TwoFloors();
    std::int32_t triangle = 77;
    vec3 hit(9, 9, 9);
    for (const ray& r : {ray(vec3(3, 10, 0), vec3(0, -1, 0)), ray(vec3(0, 10, 0), vec3(0, 1, 0)),
                         ray(vec3(-5, 1, 0), vec3(1, 0, 0))}) {
        EXPECT_FALSE(math::IntersectRayMeshTriangle(triangle, hit, mesh, r));
        EXPECT_FALSE(math::IntersectRayMesh(hit, mesh, r));
    }
    EXPECT_EQ(triangle, 77);
    EXPECT_EQ(hit, vec3(9, 9, 9));
    EXPECT_FALSE(math::IntersectRayMesh(hit, geometry::Mesh(), ray(vec3(), vec3(0, -1, 0))));
}

TEST(MathMeshPicking, TrianglesNamingAbsentVerticesAreSkipped) {
    // Vertices 3 to 5 lie in the buffer's storage but beyond its count: the nearer triangle
    // that names them is skipped, as is the one naming index 40.
    const geometry::Mesh mesh =
        MakeMesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}, {-1, 5, -1}, {1, 5, -1}, {0, 5, 1}},
                 {3, 4, 5, 0, 1, 40, 0, 1, 2}, 3);
    std::int32_t triangle = -1;
    vec3 hit;
    ASSERT_TRUE(
        math::IntersectRayMeshTriangle(triangle, hit, mesh, ray(vec3(0, 10, 0), vec3(0, -1, 0))));
    EXPECT_EQ(triangle, 2);
    EXPECT_EQ(hit.y, 0.0f);
}

TEST(MathMeshPicking, TiesKeepTheFirstAndDegenerateTrianglesNeverHit) {
    // Triangle 0 is a line, 1 and 2 are the same triangle; the two trailing indices are no
    // triangle at all.
    const geometry::Mesh mesh =
        MakeMesh({{-1, 1, 0}, {1, 1, 0}, {-1, 0, -1}, {1, 0, -1}, {0, 0, 1}},
                 {0, 1, 1, 2, 3, 4, 2, 3, 4, 0, 1});
    std::int32_t triangle = -1;
    vec3 hit;
    ASSERT_TRUE(
        math::IntersectRayMeshTriangle(triangle, hit, mesh, ray(vec3(0, 5, 0), vec3(0, -1, 0))));
    EXPECT_EQ(triangle, 1);
    EXPECT_FALSE(
        math::IntersectRayMeshTriangle(triangle, hit, mesh, ray(vec3(0, 1, -5), vec3(0, 0, 1))));
}

}  // namespace
