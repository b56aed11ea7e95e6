/*
 * Keeps a mesh's vertices and 16-bit indices in device buffers whose pool and usage follow the
 * owner's description. Create makes empty buffers, the lock and unlock pairs let them be filled,
 * and binding and drawing are passed on to the renderer. Dynamic meshes go through ReleaseBuffers
 * on a device loss and Recreate after the reset. The two locked flags keep each Unlock matched to
 * a Lock that succeeded.
 */
#include "Engine/d3dRenderer/d3dMesh.h"

#include "BaseComponents/Exception.h"
#include "Engine/d3dRenderer/d3dRenderer.h"

namespace render::d3dRender {

using namespace d3d9;

namespace {

constexpr const wchar_t* kSource = L"Common/Engine/d3dMesh";

common::SourceLocation MeshSource(int line) { return {std::wstring(kSource), line}; }

}  // namespace

d3dMesh::d3dMesh(d3dRenderer& renderer, MeshOwnerProxy* owner)
    : RenderMesh(owner), m_renderer(renderer), m_device(renderer.GetDevice()), m_table(renderer.GetMeshRegistry()) {
    m_table->Add(this);
}

d3dMesh::~d3dMesh() {
    ReleaseBuffers();
    m_table->Remove(this);
}

void d3dMesh::Bind(const geometry::MeshSubset&) { m_renderer.BindMesh(*this); }

void d3dMesh::Draw(const geometry::MeshSubset& subset) { m_renderer.DrawMeshSubset(*this, subset); }

bool d3dMesh::DrawInstances(const geometry::MeshSubset& subset, std::int32_t count) {
    return m_renderer.DrawMeshSubsetInstances(*this, subset, count);
}

void d3dMesh::Create() {
    ReleaseBuffers();
    // The description is read afresh on each call, so a recreated mesh follows whatever kind,
    // stride and counts its owner now reports.
    const MeshDesc desc = m_owner->GetMeshDesc();
    m_kind = desc.Kind;
    ResetSubset(desc);
    const D3DPOOL pool = m_kind == MeshDynamic        ? D3DPOOL_DEFAULT
                         : m_kind == MeshSystemMemory ? D3DPOOL_SYSTEMMEM
                                                      : D3DPOOL_MANAGED;
    DWORD usage = D3DUSAGE_WRITEONLY;
    if (desc.PrimitiveType == geometry::PrimitivePointList) {
        usage |= D3DUSAGE_POINTS;
    }
    if (m_kind == MeshDynamic) {
        usage |= D3DUSAGE_DYNAMIC;
    }
    if (m_stride > 0 && m_vertexCount > 0) {
        // The product is taken in 64 bits because the device accepts a 32-bit size: a stride of 32
        // with 134217728 vertices is 4294967296 bytes, which would wrap to 0 in 32 bits. Here it
        // is refused like a failed creation.
        const std::uint64_t bytes = std::uint64_t(m_stride) * std::uint64_t(m_vertexCount);
        if (bytes > 0xFFFFFFFFu || FAILED(m_device->CreateVertexBuffer(static_cast<UINT>(bytes), usage, m_fvf, pool,
                                                                       m_vertices.Put(), nullptr))) {
            ReleaseBuffers();
            throw common::failure(MeshSource(__LINE__), L"Failed To Create VertexBuffer");
        }
    }
    if (m_indexCount > 0) {
        if (FAILED(m_device->CreateIndexBuffer(static_cast<UINT>(m_indexCount) * 2, usage, D3DFMT_INDEX16, pool,
                                               m_indices.Put(), nullptr))) {
            // The vertex buffer may already exist at this point; releasing both keeps a failed
            // Create from leaving half a mesh.
            ReleaseBuffers();
            throw common::failure(MeshSource(__LINE__), L"Failed To Create IndexBuffer");
        }
    }
}

// The range 0, 0 means the whole buffer. Discarding gives up the old contents, so the caller must
// rewrite all it will draw; with any other range the caller promises not to touch data that
// pending draws still read. Other kinds lock without flags.
DWORD d3dMesh::LockFlags(std::int32_t first, std::int32_t count) const {
    if (m_kind != MeshDynamic) {
        return 0;
    }
    return first == 0 && count == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE;
}

VertexLock d3dMesh::LockVertices(std::int32_t first, std::int32_t count) {
    CheckLock(kSource, LockPart::Vertices, m_verticesLocked, bool(m_vertices), first, count);
    void* data = nullptr;
    const HRESULT result =
        first < 0 || count < 0
            ? D3DERR_INVALIDCALL
            : m_vertices->Lock(static_cast<UINT>(first) * static_cast<UINT>(m_stride),
                               static_cast<UINT>(count) * static_cast<UINT>(m_stride), &data, LockFlags(first, count));
    if (FAILED(result)) {
        throw common::failure(MeshSource(__LINE__), L"d3dMesh::LockVertices failed (%X)\n") %
            static_cast<unsigned>(result);
    }
    m_verticesLocked = true;
    // Direct3D takes a size of 0 as the whole buffer, so the returned count is widened to match:
    // with 300 vertices, (0, 0) reports 300 while (100, 50) reports 50.
    return VertexLock{data, first == 0 && count == 0 ? m_vertexCount : count, m_stride};
}

void d3dMesh::UnlockVertices() {
    if (m_verticesLocked && m_vertices) {
        m_vertices->Unlock();
        m_verticesLocked = false;
    }
}

IndexLock d3dMesh::LockIndices(std::int32_t first, std::int32_t count) {
    CheckLock(kSource, LockPart::Indices, m_indicesLocked, bool(m_indices), first, count);
    void* data = nullptr;
    // Negative values are caught before the casts, which would turn them into huge unsigned
    // offsets. Each index takes two bytes, so first = 6 locks from byte 12.
    const HRESULT result = first < 0 || count < 0 ? D3DERR_INVALIDCALL
                                                  : m_indices->Lock(static_cast<UINT>(first) * 2,
                                                                    static_cast<UINT>(count) * 2, &data,
                                                                    LockFlags(first, count));
    if (FAILED(result)) {
        throw common::failure(MeshSource(__LINE__), L"d3dMesh::LockIndices failed (%X)\n") %
            static_cast<unsigned>(result);
    }
    m_indicesLocked = true;
    return IndexLock{static_cast<std::uint16_t*>(data), first == 0 && count == 0 ? m_indexCount : count};
}

void d3dMesh::UnlockIndices() {
    if (m_indicesLocked && m_indices) {
        m_indices->Unlock();
        m_indicesLocked = false;
    }
}

void d3dMesh::ReleaseBuffers() {
    // Unlocking needs the buffers, so it precedes the resets; it also clears the flags, which lets
    // the next Create start unlocked.
    UnlockVertices();
    UnlockIndices();
    m_vertices.Reset();
    m_indices.Reset();
}

// Create leaves the new buffers without contents, so the owner has to upload its data again before
// the mesh is drawn.
void d3dMesh::Recreate() {
    Create();
    m_owner->Upload();
}

}  // namespace render::d3dRender
