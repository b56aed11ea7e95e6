/*
 * Owns the dynamic mesh behind one batching run and carries it through its cycle. The first write
 * after a flush locks the storage, later writes append behind the counts, and Flush unlocks,
 * queues the geometry with the bound instance and returns the run to its free state.
 */
#include "GUI/Buffer.h"

#include "BaseComponents/Exception.h"
#include "Engine/Renderer.h"

namespace gui {

Buffer::Buffer(std::uint32_t format, std::int32_t vertexSize, std::int32_t primitiveType)
    : m_format(format), m_vertexSize(vertexSize) {
    // Set before the mesh is made, because GetMeshDesc reports it.
    m_subset.Type = primitiveType;
    m_mesh = render::g_renderer->CreateRenderMesh(this);
    m_mesh->Create();
}

Buffer::~Buffer() {
    if (m_vertices) {
        m_mesh->UnlockVertices();
    }
    if (m_indices) {
        m_mesh->UnlockIndices();
    }
}

render::MeshDesc Buffer::GetMeshDesc() {
    return render::MeshDesc{m_format, m_vertexSize, kVertexCapacity, kIndexCapacity, m_subset.Type,
                            render::MeshDynamic};
}

std::uint8_t* Buffer::LockVertexStorage() {
    m_vertices = static_cast<std::uint8_t*>(m_mesh->LockVertices(0, 0).Data);
    return m_vertices;
}

std::uint16_t* Buffer::LockIndexStorage() {
    m_indices = m_mesh->LockIndices(0, 0).Data;
    return m_indices;
}

void Buffer::OutOfRoom() {
    throw common::failure(COMMON_HERE, L"gui::Buffer: geometry past the run's capacity");
}

void Buffer::Flush() {
    // Without an instance nothing is reset either: geometry written before Bind stays locked and
    // counted.
    if (!m_instance) {
        return;
    }
    // Both storages are unlocked before the mesh is queued; the null pointers make the next write
    // lock again.
    if (m_vertices) {
        m_mesh->UnlockVertices();
        m_vertices = nullptr;
    }
    if (m_indices) {
        m_mesh->UnlockIndices();
        m_indices = nullptr;
    }
    if (m_subset.VertexCount > 0) {
        m_subset.StartIndex = 0;
        m_subset.StartVertex = 0;
        m_subset.PrimitiveCount = geometry::MeshSubset::PrimitiveCountFor(m_subset.Type, m_indexCount);
        render::g_renderer->QueueMesh(m_mesh, &m_subset, m_instance);
    }
    // The next writes start at the beginning of the storage again.
    m_subset.VertexCount = 0;
    m_subset.PrimitiveCount = 0;
    m_indexCount = 0;
    m_instance = nullptr;
    m_key = nullptr;
}

}  // namespace gui
