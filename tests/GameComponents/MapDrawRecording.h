#pragma once
// The device-less renderer keeping the draws queued to it, and reading a queued render mesh back,
// for the tests of what the map hands the renderer.

#include <cstdint>
#include <utility>
#include <vector>

#include "BaseComponents/VIBuffers/MeshSubset.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/EffectInstance.h"
#include "Engine/RenderMesh.h"

namespace maptest {

struct QueuedDraw {
    render::MeshPtr mesh;
    geometry::MeshSubset subset;
    render::EffectInstance* instance;
};

class RecordingRenderer : public render::ConsoleRenderer {
public:
    void QueueMesh(render::MeshPtr mesh, const geometry::MeshSubset* subset, render::EffectInstance* instance) override {
        draws.push_back({std::move(mesh), *subset, instance});
    }

    std::vector<QueuedDraw> draws;
};

inline render::RenderMesh& AsRenderMesh(const render::MeshPtr& mesh) {
    return dynamic_cast<render::RenderMesh&>(*mesh);
}

// `count` vertices of the mesh's buffer from vertex `first`.
template <class Vertex>
std::vector<Vertex> VerticesOf(render::RenderMesh& mesh, std::int32_t count, std::int32_t first = 0) {
    const render::VertexLock lock = mesh.LockVertices(0, 0);
    const auto* data = static_cast<const Vertex*>(lock.Data) + first;
    std::vector<Vertex> out(data, data + count);
    mesh.UnlockVertices();
    return out;
}

inline std::vector<std::uint16_t> IndicesOf(render::RenderMesh& mesh, std::int32_t count, std::int32_t first = 0) {
    const render::IndexLock lock = mesh.LockIndices(0, 0);
    std::vector<std::uint16_t> out(lock.Data + first, lock.Data + first + count);
    mesh.UnlockIndices();
    return out;
}

}  // namespace maptest
