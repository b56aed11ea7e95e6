/*
 * Finds where a ray first meets a mesh by walking the index list three entries at a time. Each
 * triangle's plane is intersected with the ray, the hit is checked against the triangle, and the
 * nearest one so far is kept. IntersectRayMesh runs the same search and drops the triangle index.
 */
#include "BaseComponents/math/MeshPicking.h"

#include <cstring>

#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Plane.h"
#include "BaseComponents/math/Triangle.h"

namespace math {

bool IntersectRayMesh(vec3& point, const geometry::Mesh& mesh, const ray& r) {
    std::int32_t triangle = 0;
    return IntersectRayMeshTriangle(triangle, point, mesh, r);
}

bool IntersectRayMeshTriangle(std::int32_t& triangle, vec3& point, const geometry::Mesh& mesh,
                              const ray& r) {
    const std::uint8_t* vertices = mesh.Vertices.GetData();
    const std::int32_t vertexCount = mesh.Vertices.GetCount();
    const std::int32_t stride = mesh.Vertices.GetStride();
    const std::uint16_t* indices = mesh.Indices.GetData();
    if (vertices == nullptr || indices == nullptr ||
        stride < static_cast<std::int32_t>(sizeof(vec3))) {
        return false;
    }
    const auto position = [&](std::uint16_t k) {
        vec3 p;
        // The position has to be the first member of each vertex, which is why the stride must
        // hold at least a vec3. memcpy asks for no alignment of the vertex bytes.
        std::memcpy(&p, vertices + static_cast<std::ptrdiff_t>(k) * stride, sizeof p);
        return p;
    };
    float best = MaxFloat;
    bool found = false;
    const std::int32_t triangles = mesh.Indices.GetCount() / 3;
    for (std::int32_t t = 0; t < triangles; ++t) {
        const std::uint16_t* corner = indices + 3 * t;
        if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount) {
            continue;
        }
        const vec3 a = position(corner[0]);
        const vec3 b = position(corner[1]);
        const vec3 c = position(corner[2]);
        vec3 hit;
        // The order matters: IntersectRay rejects a degenerate triangle, whose normal is zero,
        // before PointInTriangle would divide by its zero area, and it supplies the in-plane point
        // that test assumes.
        if (!plane(a, Cross(b - a, c - a)).IntersectRay(hit, r) || !PointInTriangle(hit, a, b, c)) {
            continue;
        }
        const float d = DistanceSq(hit, r.Origin);
        if (d < best) {
            best = d;
            point = hit;
            triangle = t;
            found = true;
        }
    }
    return found;
}

}  // namespace math
