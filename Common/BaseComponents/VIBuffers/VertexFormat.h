#pragma once
// The vertex layout an FVF code describes: where each element lies in a vertex and how many
// 32-bit values it holds.

#include <cstdint>

namespace geometry {

struct VertexElement {
    std::int32_t offset;  // bytes from the start of the vertex; -1 when unused
    std::uint8_t count;   // 32-bit values
    std::int32_t kind;    // VertexFormat::Kind
};

struct VertexFormat {
    // Element slots, in vertex order.
    enum Slot {
        SlotPosition = 0,
        SlotBlendWeights = 1,
        SlotBlendIndices = 2,
        SlotNormal = 3,
        SlotPointSize = 4,
        SlotDiffuse = 5,
        SlotSpecular = 6,
        SlotTexCoord0 = 7,  // sets 0 to 7 in slots 7 to 14
        SlotCount = 15,
    };
    enum Kind {
        KindPosition = 0,
        KindTransformedPosition = 1,
        KindNormal = 2,
        KindBlendWeights = 3,
        KindBlendIndices = 4,
        KindPointSize = 5,
        KindColor = 6,
        KindTexCoord = 7,
        KindUnused = 11,
    };

    static VertexFormat Build(std::uint32_t fvf);

    std::int32_t stride;
    std::int32_t textureSets;
    VertexElement elements[SlotCount];
    std::uint32_t fvf;
};

}  // namespace geometry
