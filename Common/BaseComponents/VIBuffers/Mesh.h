#pragma once
// Vertices and 16-bit indices joined with a primitive type and one draw range over them.

#include <boost/serialization/version.hpp>

#include <cstdint>

#include "BaseComponents/VIBuffers/IndexBuffer.h"
#include "BaseComponents/VIBuffers/MeshSubset.h"
#include "BaseComponents/VIBuffers/VertexBuffer.h"

namespace geometry {

class Mesh {
public:
    Mesh() = default;
    // An empty mesh with room for `vertexCapacity` vertices; FVF 0 throws.
    Mesh(std::uint32_t fvf, std::int32_t type, std::int32_t vertexCapacity);

    // New format and type with room for the given counts; the vertex count drops to 0, the
    // indices are kept unless more room was asked for; then the subset covers the mesh.
    void Reset(std::uint32_t fvf, std::int32_t type, std::int32_t vertexCapacity,
               std::int32_t indexCapacity);
    // The subset covers every index (or every vertex when there are none).
    void ResetSubset();
    void Swap(Mesh& other) noexcept;

    std::int32_t Type = 0;
    IndexBuffer Indices;
    VertexBuffer Vertices;
    MeshSubset Subset;

private:
    GEOMETRY_SPLIT_ARCHIVE_MEMBERS;
};

}  // namespace geometry

BOOST_CLASS_VERSION(geometry::Mesh, 1)
