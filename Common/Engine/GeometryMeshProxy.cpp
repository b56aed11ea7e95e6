/*
 * Forwards a draw to the global renderer, skipping it when none exists.
 */
#include "Engine/GeometryMeshProxy.h"

#include "Engine/Renderer.h"

namespace render {

void GeometryMeshProxy::Draw(const geometry::MeshSubset& subset) {
    if (g_renderer) {
        g_renderer->DrawBufferedMesh(*m_mesh, subset);
    }
}

}  // namespace render
