/*
 * Draws flat coloured rings as triangle meshes. Rings gather in a frame list between ClearRings
 * and Render, which deals them out to chunks of at most kRingsPerMesh and queues the chunks that
 * have triangles. A chunk remembers the rings it last wrote, so an unchanged frame costs no buffer
 * writes. The effect supplies the technique and the current camera's matrix, and the pass keys
 * carry the state the drawing depends on. The renderer must exist before a chunk is made or the
 * shared effect is fetched.
 */
#include "Game/Interface/GroundMarks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "Engine/Camera.h"
#include "Engine/PassKey.h"
#include "Engine/RegisteredEffect.h"
#include "Engine/Renderer.h"
#include "Engine/SceneInputs.h"

namespace {

using Ring = GroundMarkContainer::Ring;

constexpr std::int32_t kSegments = GroundMarkContainer::kSegments;
constexpr std::int32_t kVerticesPerRing = GroundMarkContainer::kVerticesPerRing;
constexpr std::int32_t kIndicesPerRing = GroundMarkContainer::kIndicesPerRing;
constexpr std::size_t kRingsPerMesh = GroundMarkContainer::kRingsPerMesh;

// The segments' directions from the centre, made once.
const std::array<math::vec3, kSegments + 1>& SegmentDirections() {
    static const std::array<math::vec3, kSegments + 1> directions = [] {
        std::array<math::vec3, kSegments + 1> made;
        // One direction more than there are segments: the last, at a full turn, repeats the first.
        // With 4 segments they would stand at 0, 90, 180, 270 and 360 degrees, so the last segment
        // closes the ring without wrapping its indices.
        for (int i = 0; i <= kSegments; ++i) {
            const float a = math::TwoPi * static_cast<float>(i) / kSegments;
            made[static_cast<std::size_t>(i)] = math::vec3(std::cos(a), 0.0f, std::sin(a));
        }
        return made;
    }();
    return directions;
}

}  // namespace

// ---- GroundMarkEffect ------------------------------------------------------------------------

common::counted_ptr<GroundMarkEffect> GroundMarkEffect::GetShared() {
    return render::GetRegisteredEffect<GroundMarkEffect>(*render::g_renderer);
}

GroundMarkEffect::GroundMarkEffect(render::EffectImplPtr impl)
    : RegistryEffect(std::move(impl)), m_viewProj(m_impl->GetParameterIndex(L"matViewProj")) {}

int GroundMarkEffect::Begin() {
    m_impl->SetTechnique(kTechnique);
    const int passes = m_impl->Begin();
    m_impl->SetMatrix(m_viewProj, render::CurrentCamera().ViewProjection);
    return passes;
}

// The key has to cover what Begin sets. Without the matrix, a moved camera would leave the key the
// same.
bool GroundMarkEffect::AddToKey(render::PassKey& key) const {
    key.AddHeld(m_impl.get());
    key.Add(render::CurrentCamera().ViewProjection);
    return true;
}

// ---- GroundMarkEffectInstance ----------------------------------------------------------------

bool GroundMarkEffectInstance::Equals(int /*level*/, const render::EffectInstance& other) const {
    // The type alone decides equality; the level plays no part.
    return dynamic_cast<const GroundMarkEffectInstance*>(&other) != nullptr;
}

bool GroundMarkEffectInstance::AddToKey(render::PassKey& key) const {
    key.AddHeld(m_effect.get());
    return true;
}

// ---- GroundMarkContainer::Chunk --------------------------------------------------------------

GroundMarkContainer::Chunk::Chunk() : m_mesh(render::g_renderer->CreateRenderMesh(this)) {
    m_subset.Type = geometry::PrimitiveTriangleList;
}

// Sized by m_capacity and not by the rings in use, so Write sets the capacity before it calls
// Create.
render::MeshDesc GroundMarkContainer::Chunk::GetMeshDesc() {
    const auto rings = static_cast<std::int32_t>(m_capacity);
    return render::MeshDesc{kFVF,
                            sizeof(GroundMarkVertex),
                            rings * kVerticesPerRing,
                            rings * kIndicesPerRing,
                            geometry::PrimitiveTriangleList,
                            render::MeshDynamic};
}

// Refills both buffers from the remembered rings. With no capacity there is nothing to fill.
void GroundMarkContainer::Chunk::Upload() {
    if (m_capacity > 0) {
        WriteIndices();
        WriteVertices();
    }
}

void GroundMarkContainer::Chunk::Write(std::span<const Ring> rings) {
    // Clearing first means a failure further down leaves a chunk that draws nothing and remembers
    // no rings. The next Render then sees a difference and writes again.
    m_rings.clear();
    m_subset.VertexCount = 0;
    m_subset.PrimitiveCount = 0;
    if (rings.empty()) {
        return;
    }
    if (rings.size() > m_capacity) {
        // Capacity grows in powers of two within the two limits and does not shrink with fewer
        // rings: 100 rings ask for 128. The caller must pass at most kRingsPerMesh rings, as
        // Render does, or the buffers would be too small.
        m_capacity = std::min(kRingsPerMesh, std::max(kMinMeshRings, std::bit_ceil(rings.size())));
        // Buffers that could not be made are made again by the next write.
        try {
            m_mesh->Create();
            WriteIndices();
        } catch (...) {
            m_capacity = 0;
            throw;
        }
    }
    // WriteVertices reads m_rings, so they are stored before it runs and taken back if it throws.
    m_rings.assign(rings.begin(), rings.end());
    try {
        WriteVertices();
    } catch (...) {
        m_rings.clear();
        throw;
    }
}

// Every ring's indices, so that a write of the vertices alone makes a mesh of any count of rings:
// two triangles a segment between its inner and outer point at each of its two directions.
void GroundMarkContainer::Chunk::WriteIndices() {
    const render::IndexLock lock = m_mesh->LockIndices(0, 0);
    std::uint16_t* i = lock.Data;
    for (std::size_t r = 0; r < m_capacity; ++r) {
        // Indices are 16 bits wide, so the vertices of a full mesh must number no more than 65536.
        // Raising kRingsPerMesh or kSegments has to respect that.
        const auto first = static_cast<std::uint16_t>(r * kVerticesPerRing);
        for (std::int32_t s = 0; s < kSegments; ++s) {
            // Even offsets are inner points and odd ones outer. The first segment of the first
            // ring yields 0, 1, 3 and 0, 3, 2.
            const auto inner = static_cast<std::uint16_t>(first + 2 * s);
            *i++ = inner;
            *i++ = static_cast<std::uint16_t>(inner + 1);
            *i++ = static_cast<std::uint16_t>(inner + 3);
            *i++ = inner;
            *i++ = static_cast<std::uint16_t>(inner + 3);
            *i++ = static_cast<std::uint16_t>(inner + 2);
        }
    }
    m_mesh->UnlockIndices();
}

// Each ring's inner and outer point at each direction, in the ring's colour.
void GroundMarkContainer::Chunk::WriteVertices() {
    const render::VertexLock lock = m_mesh->LockVertices(0, 0);
    auto* v = static_cast<GroundMarkVertex*>(lock.Data);
    for (const Ring& ring : m_rings) {
        // The order, inner then outer for each direction, is what WriteIndices counts on.
        for (const math::vec3& direction : SegmentDirections()) {
            const math::vec3 inside = ring.Centre + direction * ring.Inner;
            const math::vec3 outside = ring.Centre + direction * ring.Outer;
            *v++ = {inside.x, inside.y, inside.z, ring.Colour};
            *v++ = {outside.x, outside.y, outside.z, ring.Colour};
        }
    }
    m_mesh->UnlockVertices();
    const auto rings = static_cast<std::int32_t>(m_rings.size());
    m_subset.StartVertex = 0;
    m_subset.StartIndex = 0;
    // The counts cover the rings in use, so spare capacity behind them is not drawn.
    m_subset.VertexCount = rings * kVerticesPerRing;
    m_subset.PrimitiveCount = rings * kIndicesPerRing / 3;
}

// ---- GroundMarkContainer ---------------------------------------------------------------------

void GroundMarkContainer::ClearRings() { m_frame.clear(); }

void GroundMarkContainer::AddRing(const Ring& ring) { m_frame.push_back(ring); }

void GroundMarkContainer::Render() {
    // Rounds up: were kRingsPerMesh 100, 250 rings would need 3 chunks and no rings would need 0.
    const std::size_t needed = (m_frame.size() + kRingsPerMesh - 1) / kRingsPerMesh;
    while (m_chunks.size() < needed) {
        // The mesh was given the chunk's address, so the chunk must not move. Holding it by
        // pointer lets the vector grow without moving it.
        m_chunks.push_back(std::make_unique<Chunk>());
    }
    const std::span<const Ring> frame(m_frame);
    // Chunks beyond the needed ones are visited too, so that they receive an empty span and drop
    // their old rings.
    for (std::size_t c = 0; c < m_chunks.size(); ++c) {
        // The start is clamped to keep subspan within range. With 250 rings and 100 to a mesh, a
        // fourth chunk starts at 250 and gets none.
        const std::size_t first = std::min(frame.size(), c * kRingsPerMesh);
        const std::span<const Ring> rings = frame.subspan(first, std::min(kRingsPerMesh, frame.size() - first));
        Chunk& chunk = *m_chunks[c];
        // The same rings leave the mesh unlocked, its revision where it was.
        if (!std::ranges::equal(rings, chunk.GetRings())) {
            chunk.Write(rings);
        }
        // An emptied chunk keeps its buffers for a later frame but is not queued.
        if (chunk.GetSubset().PrimitiveCount > 0) {
            render::g_renderer->QueueMesh(chunk.GetMesh(), &chunk.GetSubset(), &m_instance);
        }
    }
}
