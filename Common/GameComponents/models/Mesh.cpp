/*
 * Keeps a mesh's geometry in memory and mirrors it into buffers owned by a render mesh. Creating
 * the render mesh makes the buffers first and then fills them from memory; the same upload serves
 * when the buffers are made again. Copies take the geometry and build buffers of their own.
 */
#include "GameComponents/models/Mesh.h"

#include <algorithm>
#include <cstring>

#include "BaseComponents/Exception.h"
#include "BaseComponents/VIBuffers/FVF.h"
#include "Engine/Renderer.h"

namespace render {

Mesh::Mesh() : geometry::Mesh(geometry::FVF_XYZ, geometry::PrimitiveTriangleList, 0) {}

Mesh::Mesh(const Mesh& other) : MeshOwnerProxy(), geometry::Mesh(other), Location(other.Location) {
    if (other.m_renderMesh) {
        // Passing 0 keeps the Location just copied from the source.
        CreateRenderMesh(0);
    }
}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        geometry::Mesh::operator=(other);
        Location = other.Location;
        m_renderMesh.reset();
        if (other.m_renderMesh) {
            CreateRenderMesh(0);
        }
    }
    return *this;
}

Mesh::~Mesh() = default;

void Mesh::Upload() {
    if (!m_renderMesh) {
        return;
    }
    if (Vertices.GetCount() > 0) {
        const VertexLock lock = m_renderMesh->LockVertices(0, 0);
        // The copy is bounded by the smaller side: 100 vertices of 32 bytes leave room for 3200
        // bytes.
        const std::int64_t room = std::int64_t(lock.Count) * lock.Stride;
        std::memcpy(lock.Data, Vertices.GetData(),
                    static_cast<std::size_t>(std::min<std::int64_t>(room, Vertices.GetByteSize())));
        m_renderMesh->UnlockVertices();
    }
    if (Indices.GetCount() > 0) {
        const IndexLock lock = m_renderMesh->LockIndices(0, 0);
        // Indices are 16 bits wide, hence two bytes each.
        std::memcpy(lock.Data, Indices.GetData(), std::size_t(std::min(lock.Count, Indices.GetCount())) * 2);
        m_renderMesh->UnlockIndices();
    }
}

MeshDesc Mesh::GetMeshDesc() {
    return MeshDesc{Vertices.GetFVF(), Vertices.GetStride(), Vertices.GetCount(), Indices.GetCount(), Type,
                    Location};
}

void Mesh::CreateRenderMesh(std::int32_t location) {
    if (location != 0) {
        Location = location;
    }
    // The old render mesh goes first, so a failure below leaves the mesh without one.
    m_renderMesh.reset();
    if (!g_renderer) {
        throw common::failure(COMMON_HERE, L"No renderer to make a model's render mesh");
    }
    m_renderMesh = g_renderer->CreateRenderMesh(this);
    m_renderMesh->Create();
    Upload();
}

}  // namespace render
