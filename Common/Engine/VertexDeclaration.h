#pragma once
// Vertex declarations in the renderer's own terms: which vertex data a shader reads from which
// stream. An effect fills the elements and asks the renderer to make the API declaration once.

#include <cstdint>
#include <vector>

namespace render {

namespace d3dRender {
class d3dVertexDeclaration;
}

enum DeclType : std::int32_t {
    DeclFloat1 = 0,
    DeclFloat2 = 1,
    DeclFloat3 = 2,
    DeclFloat4 = 3,
    DeclColor = 4,
    DeclUByte4 = 5,
};

enum DeclUsage : std::int32_t {
    UsagePosition = 0,
    UsagePositionT = 1,
    UsageNormal = 2,
    UsageBlendWeight = 3,
    UsageBlendIndices = 4,
    UsagePSize = 5,
    UsageColor = 6,
    UsageTexCoord = 7,
    UsageBinormal = 8,
    UsageTangent = 9,
    UsageTexCoord2 = 10,  // a second texture-coordinate value
};

struct VertexElement {
    // Types above DeclUByte4 and usages above UsageTexCoord2 have no API form: refused here.
    VertexElement(std::int32_t stream, std::int32_t offset, std::int32_t type, std::int32_t usage,
                  std::int32_t usageIndex);

    std::int32_t Stream;  // 0 the mesh's vertices, 1 the instance stream
    std::int32_t Offset;  // bytes into one vertex or instance record
    std::int32_t Type;    // DeclType
    std::int32_t Usage;   // DeclUsage
    std::int32_t UsageIndex;
};

class VertexDeclaration {
public:
    // Null until the renderer made the declaration, and again after it was released.
    d3dRender::d3dVertexDeclaration* Handle = nullptr;
    std::vector<VertexElement> Elements;
};

}  // namespace render
