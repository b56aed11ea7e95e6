#pragma once
// Picking a ray against the triangles of a mesh.

#include <cstdint>

#include "BaseComponents/math/Ray.h"
#include "BaseComponents/math/Vector.h"

namespace geometry {
class Mesh;
}

namespace math {

// The hit nearest to the ray's origin over the mesh's 16-bit indices read as a triangle list
// (whatever the mesh's primitive type; a remainder is ignored). A triangle naming a vertex
// beyond the mesh's vertex count is skipped. The outputs are written only on a hit; ties keep
// the first triangle, and degenerate triangles never hit.
bool IntersectRayMesh(vec3& point, const geometry::Mesh& mesh, const ray& r);
// As IntersectRayMesh, also giving the index of the triangle hit (counted from 0).
bool IntersectRayMeshTriangle(std::int32_t& triangle, vec3& point, const geometry::Mesh& mesh,
                              const ray& r);

}  // namespace math
