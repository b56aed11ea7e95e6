#pragma once
// The render mesh of the device-less renderer: its vertices and indices in plain memory.

#include <cstdint>
#include <memory>

#include "Engine/RenderMesh.h"
#include "Engine/ResourceRegistry.h"

namespace render {

class ConsoleMesh : public RenderMesh {
public:
    // Files itself in `registry` (the renderer's mesh registry) until it is destroyed.
    ConsoleMesh(ResourceRegistryPtr registry, MeshOwnerProxy* owner);
    ~ConsoleMesh() override;
    ConsoleMesh(const ConsoleMesh&) = delete;
    ConsoleMesh& operator=(const ConsoleMesh&) = delete;

    void Bind(const geometry::MeshSubset&) override {}
    void Draw(const geometry::MeshSubset&) override {}

    void Create() override;
    VertexLock LockVertices(std::int32_t first, std::int32_t count) override;
    void UnlockVertices() override;
    IndexLock LockIndices(std::int32_t first, std::int32_t count) override;
    void UnlockIndices() override;

private:
    ResourceRegistryPtr m_registry;
    std::unique_ptr<std::uint8_t[]> m_vertices;
    std::unique_ptr<std::uint16_t[]> m_indices;
    std::int64_t m_vertexBytes = 0;
    std::int32_t m_indexCapacity = 0;
    bool m_verticesLocked = false;
    bool m_indicesLocked = false;
};

}  // namespace render
