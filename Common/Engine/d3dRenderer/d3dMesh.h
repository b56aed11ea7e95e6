#pragma once
// The render mesh on the device: one vertex buffer and one 16-bit index buffer, in the pool the
// owner's kind asks for. Dynamic meshes live in the default pool: the renderer releases their
// buffers when the device is lost and makes them again, refilled by the owner, after the reset.

#include <cstdint>

#include "Engine/RenderMesh.h"
#include "Engine/ResourceRegistry.h"
#include "Engine/d3dRenderer/ComPtr.h"
#include "Platform/d3d9/d3d9.h"

namespace render::d3dRender {

class d3dRenderer;

class d3dMesh : public RenderMesh {
public:
    // No buffers until Create; filed in the renderer's mesh table while it lives.
    d3dMesh(d3dRenderer& renderer, MeshOwnerProxy* owner);
    ~d3dMesh() override;
    d3dMesh(const d3dMesh&) = delete;
    d3dMesh& operator=(const d3dMesh&) = delete;

    void Bind(const geometry::MeshSubset& subset) override;
    void Draw(const geometry::MeshSubset& subset) override;
    // Indexed meshes only.
    bool DrawInstances(const geometry::MeshSubset& subset, std::int32_t count) override;

    // Throws "Failed To Create VertexBuffer" or "Failed To Create IndexBuffer", leaving no buffers.
    void Create() override;
    // A dynamic mesh locks the whole buffer with D3DLOCK_DISCARD and any other range with
    // D3DLOCK_NOOVERWRITE.
    VertexLock LockVertices(std::int32_t first, std::int32_t count) override;
    void UnlockVertices() override;
    IndexLock LockIndices(std::int32_t first, std::int32_t count) override;
    void UnlockIndices() override;

    // The device-lost and device-reset steps of dynamic meshes.
    void ReleaseBuffers();
    void Recreate();

    std::int32_t GetKind() const { return m_kind; }
    d3d9::IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_vertices.Get(); }
    d3d9::IDirect3DIndexBuffer9* GetIndexBuffer() const { return m_indices.Get(); }

private:
    d3d9::DWORD LockFlags(std::int32_t first, std::int32_t count) const;

    d3dRenderer& m_renderer;
    d3d9::IDirect3DDevice9* m_device;
    ResourceRegistryPtr m_table;
    std::int32_t m_kind = MeshManaged;
    ComPtr<d3d9::IDirect3DVertexBuffer9> m_vertices;
    ComPtr<d3d9::IDirect3DIndexBuffer9> m_indices;
    bool m_verticesLocked = false;
    bool m_indicesLocked = false;
};

}  // namespace render::d3dRender
