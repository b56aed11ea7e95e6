#pragma once
// A model's drawable mesh: the vertices and indices kept in memory, and the render mesh the
// renderer made of them, which asks this mesh for its description and to refill it whenever its
// buffers are made again.

#include <cstdint>

#include "BaseComponents/VIBuffers/Mesh.h"
#include "Engine/RenderMesh.h"

namespace render {

class Mesh : public MeshOwnerProxy, public geometry::Mesh {
public:
    // Position-only triangle list without vertices; no render mesh; Location 4 (managed).
    Mesh();
    // A render mesh answers to the mesh that made it, so a copy never shares its source's: it
    // makes its own when the source has one.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    ~Mesh();

    // Copies the vertices and indices into the render mesh's buffers (no more bytes than both
    // hold).
    void Upload() override;
    MeshDesc GetMeshDesc() override;

    // A location other than 0 replaces Location; then the global renderer makes a new render
    // mesh, which makes its buffers, and Upload fills them. Failures of the renderer pass out.
    void CreateRenderMesh(std::int32_t location);
    const RenderMeshPtr& GetRenderMesh() const { return m_renderMesh; }

    // The render-mesh kind (RenderMeshKind): 1 dynamic, 3 system memory, anything else managed.
    std::int32_t Location = 4;

private:
    RenderMeshPtr m_renderMesh;
};

}  // namespace render
