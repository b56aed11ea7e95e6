/*
 * Keeps the draw range in step with the buffers. ResetSubset computes it from the current counts,
 * so it has to run again after they or the type change.
 */
#include "BaseComponents/VIBuffers/Mesh.h"

#include <utility>

namespace geometry {

Mesh::Mesh(std::uint32_t fvf, std::int32_t type, std::int32_t vertexCapacity) : Type(type) {
    Vertices.SetFormat(fvf, vertexCapacity);
    Subset.Type = type;
    Subset.PrimitiveCount = MeshSubset::PrimitiveCountFor(type, 0);
}

void Mesh::Reset(std::uint32_t fvf, std::int32_t type, std::int32_t vertexCapacity,
                 std::int32_t indexCapacity) {
    Vertices.SetFormat(fvf, vertexCapacity);
    Type = type;
    // The replacement starts empty, so the old indices are dropped; a large enough buffer keeps
    // them, and they still set the primitive count.
    if (Indices.GetCapacity() < indexCapacity) {
        IndexBuffer fresh;
        fresh.Reserve(indexCapacity);
        Indices.Swap(fresh);
    }
    ResetSubset();
}

void Mesh::ResetSubset() {
    const std::int32_t indices = Indices.GetCount();
    Subset.Type = Type;
    Subset.StartIndex = 0;
    Subset.StartVertex = 0;
    Subset.VertexCount = Vertices.GetCount();
    // A triangle list with 4 vertices and 6 indices has 2 primitives.
    Subset.PrimitiveCount =
        MeshSubset::PrimitiveCountFor(Type, indices > 0 ? indices : Vertices.GetCount());
}

void Mesh::Swap(Mesh& other) noexcept {
    std::swap(Type, other.Type);
    Subset.Swap(other.Subset);
    Indices.Swap(other.Indices);
    Vertices.Swap(other.Vertices);
}

}  // namespace geometry
