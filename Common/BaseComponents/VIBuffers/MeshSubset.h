#pragma once
// One draw range of a mesh.

#include <cstdint>

#include "BaseComponents/VIBuffers/ArchiveMembers.h"

namespace geometry {

// Primitive types of meshes and subsets.
enum PrimitiveType : std::int32_t {
    PrimitivePointList = 1,
    PrimitiveLineStrip = 2,
    PrimitiveLineList = 3,
    PrimitiveTriangleList = 4,
};

struct MeshSubset {
    // Primitives drawn from `n` indices (or vertices): n points, n - 1 strip segments (none
    // for an empty strip), n / 2 lines, n / 3 triangles; n for other types.
    static std::int32_t PrimitiveCountFor(std::int32_t type, std::int32_t n);

    // Indices (or vertices) that `primitives` primitives take: n + 1 for a line strip, 2n for
    // lines, 3n for triangles, n otherwise; 0 when there are none.
    static std::int32_t IndexCountFor(std::int32_t type, std::int32_t primitives);
    // One past the subset's last index.
    std::int32_t IndexEnd() const { return StartIndex + IndexCountFor(Type, PrimitiveCount); }

    void Swap(MeshSubset& other) noexcept;
    // The same type and range.
    bool operator==(const MeshSubset&) const = default;

    std::int32_t Type = 0;
    std::int32_t StartIndex = 0;
    std::int32_t PrimitiveCount = 0;
    std::int32_t StartVertex = 0;
    std::int32_t VertexCount = 0;

private:
    GEOMETRY_ARCHIVE_MEMBERS;
};

}  // namespace geometry
