/*
 * Converts between element and primitive counts by type. The two switches mirror each other, so a
 * new type belongs in both.
 */
#include "BaseComponents/VIBuffers/MeshSubset.h"

#include <utility>

namespace geometry {

std::int32_t MeshSubset::PrimitiveCountFor(std::int32_t type, std::int32_t n) {
    switch (type) {
        case PrimitivePointList:
            return n;
        case PrimitiveLineStrip:
            return n > 0 ? n - 1 : 0;
        case PrimitiveLineList:
            // Leftover elements are dropped: 8 indices make 2 triangles, which convert back to 6
            // indices.
            return n / 2;
        case PrimitiveTriangleList:
            return n / 3;
        default:
            return n;
    }
}

std::int32_t MeshSubset::IndexCountFor(std::int32_t type, std::int32_t primitives) {
    // Without this, an empty line strip would claim one index.
    if (primitives <= 0) {
        return 0;
    }
    switch (type) {
        case PrimitiveLineStrip:
            return primitives + 1;
        case PrimitiveLineList:
            return primitives * 2;
        case PrimitiveTriangleList:
            return primitives * 3;
        default:
            return primitives;
    }
}

// A field added to the struct must be swapped here too.
void MeshSubset::Swap(MeshSubset& other) noexcept {
    std::swap(Type, other.Type);
    std::swap(StartIndex, other.StartIndex);
    std::swap(PrimitiveCount, other.PrimitiveCount);
    std::swap(StartVertex, other.StartVertex);
    std::swap(VertexCount, other.VertexCount);
}

}  // namespace geometry
