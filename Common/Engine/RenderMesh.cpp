#include "Engine/RenderMesh.h"

namespace render {

void RenderMesh::ResetSubset(const MeshDesc& desc) {
    m_vertexCount = desc.VertexCount;
    m_indexCount = desc.IndexCount;
    m_primitiveType = desc.PrimitiveType;
    m_subset.Type = desc.PrimitiveType;
    m_subset.StartIndex = 0;
    m_subset.PrimitiveCount = geometry::MeshSubset::PrimitiveCountFor(
        desc.PrimitiveType, desc.IndexCount > 0 ? desc.IndexCount : desc.VertexCount);
    m_subset.StartVertex = 0;
    m_subset.VertexCount = desc.VertexCount;
}

}  // namespace render
