#pragma once
// Spline meshes for the terrain tests: flat squares of modifier vertices.

#include <cstdint>

#include "GameComponents/map/Modifier.h"

namespace modifiertest {

// A flat square at height y over [x0, x1] x [z0, z1], as two triangles: the first below the
// diagonal from (x0, z0) to (x1, z1) (larger x), the second above it.
inline void AddQuad(map::Modifier& m, float x0, float z0, float x1, float z1, float y) {
    const auto base = static_cast<std::uint16_t>(m.Mesh.Vertices.GetCount());
    for (const math::vec3& p : {math::vec3(x0, y, z0), math::vec3(x1, y, z0), math::vec3(x1, y, z1),
                                math::vec3(x0, y, z1)}) {
        const map::ModifierVertex v{p, math::vec3(0, 1, 0), math::vec2(0, 0)};
        m.Mesh.Vertices.Append(&v);
    }
    m.Mesh.Indices.AddTriangle(base, base + 1, base + 2);
    m.Mesh.Indices.AddTriangle(base, base + 2, base + 3);
    m.Mesh.ResetSubset();
}

// An owning pointer's worth: the container that takes it deletes it.
inline map::Modifier* Quad(float x0, float z0, float x1, float z1, float y, std::int32_t id) {
    auto* m = new map::Modifier();
    AddQuad(*m, x0, z0, x1, z1, y);
    m->TerrainId = {{id, 1}};
    return m;
}

}  // namespace modifiertest
