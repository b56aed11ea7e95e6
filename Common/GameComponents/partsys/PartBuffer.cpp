/*
 * Collects particle quads in a dynamic mesh and hands them to the renderer's queue. Lock maps the
 * mesh and sets the write cursors, writers then add quads through the header's inline methods, and
 * Flush unmaps the mesh and queues what was written. The count ties the steps together: while it
 * is zero Accepts may still change the settings, and after the first quad they stay fixed until
 * Flush.
 */
#include "GameComponents/partsys/PartBuffer.h"

#include "Engine/Renderer.h"

namespace partsys {

PartBuffer::PartBuffer() : PartBuffer(render::TexturePtr(), 0, 0) {}

PartBuffer::PartBuffer(render::TexturePtr texture, std::int32_t technique, std::int32_t planeType) {
    m_instance.SetTechnique(technique);
    m_instance.SetTexture(std::move(texture));
    m_instance.PlaneType = planeType;
    m_mesh = render::g_renderer->CreateRenderMesh(this);
    m_mesh->Create();
}

PartBuffer::~PartBuffer() {
    if (IsLocked()) {
        m_mesh->UnlockVertices();
        m_mesh->UnlockIndices();
    }
}

render::MeshDesc PartBuffer::GetMeshDesc() {
    // 2048 quads make 8192 vertices and 12288 indices; the highest index, 8191, fits the 16-bit
    // index type.
    return render::MeshDesc{kFVF, sizeof(PartVertex), kCapacity * 4, kCapacity * 6, geometry::PrimitiveTriangleList,
                            render::MeshDynamic};
}

bool PartBuffer::Accepts(const render::TexturePtr& texture, std::int32_t technique, std::int32_t planeType) {
    if (m_count == 0) {
        m_instance.SetTexture(texture);
        m_instance.SetTechnique(technique);
        m_instance.PlaneType = planeType;
        return true;
    }
    return render::IsSameEffectType(m_instance.Texture, texture) && m_instance.Technique == technique &&
           m_instance.PlaneType == planeType;
}

void PartBuffer::Lock() {
    if (IsLocked()) {
        return;
    }
    const auto [vertices, indices] = m_mesh->LockAll();
    m_vertexBase = m_vertexCursor = static_cast<PartVertex*>(vertices.Data);
    m_indexCursor = indices.Data;
    m_count = 0;
}

void PartBuffer::Flush() {
    if (IsLocked()) {
        m_mesh->UnlockVertices();
        m_mesh->UnlockIndices();
        // IsLocked tests the vertex base, so clearing it lets the next Lock map the mesh again.
        m_vertexBase = m_vertexCursor = nullptr;
        m_indexCursor = nullptr;
    }
    if (m_count > 0) {
        m_subset.Type = geometry::PrimitiveTriangleList;
        m_subset.StartIndex = 0;
        // Three quads, for example, give 6 triangles over 12 vertices.
        m_subset.PrimitiveCount = 2 * m_count;
        m_subset.StartVertex = 0;
        m_subset.VertexCount = 4 * m_count;
        render::g_renderer->QueueMesh(m_mesh, &m_subset, &m_instance);
        m_count = 0;
    }
}

}  // namespace partsys
