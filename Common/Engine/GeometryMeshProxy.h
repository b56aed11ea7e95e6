#pragma once
// A drawable over a CPU-side geometry mesh that it does not own, made for one queued draw; the
// mesh must stay alive until the frame is drawn.

#include "BaseComponents/VIBuffers/Mesh.h"
#include "Engine/MeshInterface.h"

namespace render {

class GeometryMeshProxy : public MeshInterface {
public:
    explicit GeometryMeshProxy(geometry::Mesh* mesh) : m_mesh(mesh) {}

    void Bind(const geometry::MeshSubset&) override {}
    // The renderer's DrawBufferedMesh with the wrapped mesh.
    void Draw(const geometry::MeshSubset& subset) override;
    std::int32_t GetVertexCount() const override { return m_mesh->Vertices.GetCount(); }
    std::int32_t GetIndexCount() const override { return m_mesh->Indices.GetCount(); }
    std::int32_t GetPrimitiveType() const override { return m_mesh->Type; }
    const geometry::MeshSubset& GetSubset() const override { return m_mesh->Subset; }

    geometry::Mesh* GetMesh() const { return m_mesh; }

private:
    geometry::Mesh* m_mesh;
};

}  // namespace render
