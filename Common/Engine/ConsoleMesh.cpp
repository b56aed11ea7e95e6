#include "Engine/ConsoleMesh.h"

#include "BaseComponents/Exception.h"

namespace render {
namespace {

constexpr const wchar_t* kSource = L"Common/Engine/ConsoleMesh";

}  // namespace

ConsoleMesh::ConsoleMesh(ResourceRegistryPtr registry, MeshOwnerProxy* owner)
    : RenderMesh(owner), m_registry(std::move(registry)) {
    m_registry->Add(this);
}

ConsoleMesh::~ConsoleMesh() {
    m_registry->Remove(this);
}

void ConsoleMesh::Create() {
    m_vertices.reset();
    m_indices.reset();
    const MeshDesc desc = m_owner->GetMeshDesc();
    m_vertexBytes = 0;
    m_indexCapacity = 0;
    // The storage is made, zeroed, at the first lock: a buffer made ahead and never filled (the
    // particle buffers a mission makes as it loads) costs no memory.
    if (desc.Stride > 0 && desc.VertexCount > 0) {
        m_vertexBytes = std::int64_t(desc.Stride) * desc.VertexCount;
    }
    if (desc.IndexCount > 0) {
        m_indexCapacity = desc.IndexCount;
    }
    ResetSubset(desc);
}

VertexLock ConsoleMesh::LockVertices(std::int32_t first, std::int32_t count) {
    CheckLock(kSource, LockPart::Vertices, m_verticesLocked, m_vertexBytes > 0, first, count);
    VertexLock lock;
    lock.Count = count == 0 ? m_vertexCount : count;
    // The buffer was sized with the stride of Create; a later format may not reach past it.
    if (first < 0 || lock.Count < 0 || m_stride <= 0 ||
        (std::int64_t(first) + lock.Count) * m_stride > m_vertexBytes) {
        throw common::failure(common::SourceLocation(std::wstring(kSource), __LINE__), L"Vertex lock beyond the buffer");
    }
    if (!m_vertices) {
        m_vertices = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(m_vertexBytes));
    }
    m_verticesLocked = true;
    lock.Data = m_vertices.get() + std::ptrdiff_t(first) * m_stride;
    lock.Stride = m_stride;
    return lock;
}

void ConsoleMesh::UnlockVertices() {
    m_verticesLocked = false;
}

IndexLock ConsoleMesh::LockIndices(std::int32_t first, std::int32_t count) {
    CheckLock(kSource, LockPart::Indices, m_indicesLocked, m_indexCapacity > 0, first, count);
    IndexLock lock;
    lock.Count = count == 0 ? m_indexCount : count;
    if (first < 0 || lock.Count < 0 || std::int64_t(first) + lock.Count > m_indexCapacity) {
        throw common::failure(common::SourceLocation(std::wstring(kSource), __LINE__), L"Index lock beyond the buffer");
    }
    if (!m_indices) {
        m_indices = std::make_unique<std::uint16_t[]>(static_cast<std::size_t>(m_indexCapacity));
    }
    m_indicesLocked = true;
    lock.Data = m_indices.get() + first;
    return lock;
}

void ConsoleMesh::UnlockIndices() {
    m_indicesLocked = false;
}

}  // namespace render
