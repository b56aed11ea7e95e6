/*
 * Keeps the API-independent state of a mesh: format, counts, covering subset, and the serial and
 * revision that identify its content in a pass key. ResetSubset, SetVertexFormat and CheckLock
 * each raise the revision, so a key written before such a change differs from one written after
 * it. Access to the buffers themselves goes through the virtual lock methods, which LockAll calls
 * in pairs.
 */
#include "Engine/RenderMesh.h"

#include <algorithm>
#include <atomic>

#include "BaseComponents/Exception.h"
#include "Engine/PassKey.h"

namespace render {

std::pair<VertexLock, IndexLock> RenderMesh::LockAll() {
    const VertexLock vertices = LockVertices(0, 0);
    try {
        return {vertices, LockIndices(0, 0)};
    } catch (...) {
        UnlockVertices();
        throw;
    }
}

namespace {

// Atomic, so meshes made on different threads still get distinct serials; the first one is 1.
std::atomic<std::uint64_t> g_meshSerials{0};

}  // namespace

RenderMesh::RenderMesh(MeshOwnerProxy* owner) : m_owner(owner), m_serial(++g_meshSerials) {}

bool RenderMesh::AddToKey(PassKey& key) const {
    key.Add(m_serial);
    key.Add(m_revision);
    return true;
}

void RenderMesh::ResetSubset(const MeshDesc& desc) {
    ++m_revision;
    m_fvf = desc.FVF;
    m_stride = desc.Stride;
    // Counts reach the device: an owner's negative count stands for none.
    m_vertexCount = std::max(desc.VertexCount, 0);
    m_indexCount = std::max(desc.IndexCount, 0);
    m_primitiveType = desc.PrimitiveType;
    m_subset.Type = desc.PrimitiveType;
    m_subset.StartIndex = 0;
    // Indices decide the primitive count when there are some: 24 vertices with 36 indices pass 36,
    // without indices 24. The outer max turns a negative result into 0.
    m_subset.PrimitiveCount = std::max(geometry::MeshSubset::PrimitiveCountFor(
                                           desc.PrimitiveType, m_indexCount > 0 ? m_indexCount : m_vertexCount),
                                       0);
    m_subset.StartVertex = 0;
    m_subset.VertexCount = m_vertexCount;
}

void RenderMesh::SetVertexFormat(std::uint32_t fvf, std::int32_t stride, std::int32_t primitiveType) {
    ++m_revision;
    m_fvf = fvf;
    m_stride = stride;
    if (primitiveType != 0) {
        m_primitiveType = primitiveType;
    }
}

void RenderMesh::CheckLock(const wchar_t* source, LockPart part, bool locked, bool hasBuffer, std::int32_t first,
                           std::int32_t count) {
    // Raised before the checks, so a refused lock also changes the key; that costs at most a
    // redundant redraw.
    ++m_revision;
    const bool vertices = part == LockPart::Vertices;
    // The location is made only for a failure: a lock that succeeds allocates nothing.
    const auto where = [source] { return common::SourceLocation(std::wstring(source), __LINE__); };
    if (locked) {
        throw common::failure(where(), vertices ? L"Vertices already locked" : L"Indices already locked");
    }
    if (!hasBuffer) {
        throw common::failure(where(), vertices ? L"No Vertex Buffer" : L"No Index Buffer");
    }
    if (first != 0 && count == 0) {
        throw common::failure(where(), vertices ? L"trying to lock 0 vertices from offset specified"
                                                : L"trying to lock 0 indices from offset specified");
    }
}

}  // namespace render
