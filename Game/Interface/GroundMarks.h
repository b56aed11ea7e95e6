#pragma once
// The rings on the ground under the units in view (GameWindow::DrawGroundMarks says which rings
// a frame has): flat rings of two triangles a segment, each in one colour, drawn opaque from
// both sides, tested against the depth and writing it, by "Effects/groundmarks" through the mesh
// render queue right after the ground's decals. The rings of a frame share one dynamic mesh, or
// as many as their 16-bit indices need, and a mesh is written only in the frames whose rings
// differ from the ones it holds. Main thread only; the renderer must exist for the container's
// whole life.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "BaseComponents/VIBuffers/FVF.h"
#include "BaseComponents/VIBuffers/MeshSubset.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/EffectInstance.h"
#include "Engine/RegistryEffect.h"
#include "Engine/RenderMesh.h"
#include "GameComponents/map/GroundEffect.h"

namespace render {
class PassKey;
}

// The rings' effect: one per renderer, filed as "GroundMarkEffect". The vertices are in world
// coordinates and carry their colour, so that Begin sets all the effect needs.
class GroundMarkEffect : public render::RegistryEffect {
public:
    static constexpr const wchar_t* kName = L"GroundMarkEffect";
    static constexpr const wchar_t* kFile = L"Effects/groundmarks";
    // Right after the decals: the rings lie on the ground, under the water and whatever blends.
    static constexpr std::int32_t kOrderKey = map::GroundEffect::kDecalRank + 5;
    static constexpr int kTechnique = 0;

    // The renderer's effect, made from its file on first use.
    static common::counted_ptr<GroundMarkEffect> GetShared();

    explicit GroundMarkEffect(render::EffectImplPtr impl);

    // The technique, then the current camera's view-projection. Returns the passes.
    int Begin() override;
    std::int32_t GetOrderKey() const override { return kOrderKey; }
    std::wstring GetName() const override { return kName; }
    // The implementation and the view-projection Begin would set now.
    bool AddToKey(render::PassKey& key) const override;

private:
    std::int32_t m_viewProj;
};

// The rings' draw: their colours ride in the vertices, so it sets nothing of its own and any two
// are alike.
class GroundMarkEffectInstance : public render::EffectInstance {
public:
    // Made on the shared effect (GroundMarkEffect::GetShared), as the rings' container makes it.
    using render::EffectInstance::EffectInstance;

    void Apply() override {}
    bool Equals(int level, const render::EffectInstance& other) const override;
    int GetQueueKind(int level) const override { return level == 0 ? QueueMergeInstances : QueueEachMesh; }
    int CommitPass(int /*level*/) override { return 0; }
    // Its effect only.
    bool AddToKey(render::PassKey& key) const override;
};

// What one ring vertex holds (XYZ | DIFFUSE).
struct GroundMarkVertex {
    float X, Y, Z;
    std::uint32_t Colour;  // ARGB
};

static_assert(sizeof(GroundMarkVertex) == 16);

class GroundMarkContainer {
public:
    // A ring about `Centre` on the plane y = Centre.y, from radius Inner to Outer.
    struct Ring {
        math::vec3 Centre;
        float Inner = 0.0f;
        float Outer = 0.0f;
        std::uint32_t Colour = 0;  // ARGB; the alpha is not drawn

        bool operator==(const Ring&) const = default;
    };

    static constexpr std::uint32_t kFVF = geometry::FVF_XYZ | geometry::FVF_DIFFUSE;
    static constexpr std::int32_t kSegments = 24;
    // Each segment's direction, the first one again at the end, with an inner and an outer
    // point; two triangles a segment.
    static constexpr std::int32_t kVerticesPerRing = 2 * (kSegments + 1);
    static constexpr std::int32_t kIndicesPerRing = 6 * kSegments;
    // As many rings as one mesh's 16-bit indices reach.
    static constexpr std::size_t kRingsPerMesh = 65535 / kVerticesPerRing;
    // The fewest rings a mesh is made for; more are made for in powers of two.
    static constexpr std::size_t kMinMeshRings = 64;

    // The rings of kRingsPerMesh consecutive places of the frame's list, in one mesh.
    class Chunk final : public render::MeshOwnerProxy {
    public:
        // Its mesh, without buffers until it is written rings.
        Chunk();
        Chunk(const Chunk&) = delete;
        Chunk& operator=(const Chunk&) = delete;

        // 16-byte vertices of kFVF for the rings it is made for, their indices, triangles,
        // dynamic.
        render::MeshDesc GetMeshDesc() override;
        // After the device's reset: the rings it holds written again, with every index.
        void Upload() override;

        // Holds `rings` (at most kRingsPerMesh) from now on: the buffers made again with every
        // index when they are too small for them, the vertices written, the subset over them (no
        // primitives for none). Until the vertices are written it holds none and draws nothing.
        void Write(std::span<const Ring> rings);

        const render::RenderMeshPtr& GetMesh() const { return m_mesh; }
        const geometry::MeshSubset& GetSubset() const { return m_subset; }
        const std::vector<Ring>& GetRings() const { return m_rings; }
        std::size_t GetCapacity() const { return m_capacity; }

    private:
        void WriteIndices();
        void WriteVertices();

        render::RenderMeshPtr m_mesh;
        geometry::MeshSubset m_subset;
        std::vector<Ring> m_rings;  // what the mesh holds
        std::size_t m_capacity = 0;
    };

    // The effect instance (the renderer's effect); no meshes until rings are rendered.
    GroundMarkContainer() = default;
    GroundMarkContainer(const GroundMarkContainer&) = delete;
    GroundMarkContainer& operator=(const GroundMarkContainer&) = delete;

    // The frame's list starts empty; rings join it in their drawing order.
    void ClearRings();
    void AddRing(const Ring& ring);
    // Each chunk of the list written into its mesh where it differs from what the mesh holds,
    // then each mesh with rings queued.
    void Render();

    const std::vector<Ring>& GetRings() const { return m_frame; }
    const std::vector<std::unique_ptr<Chunk>>& GetChunks() const { return m_chunks; }
    const GroundMarkEffectInstance& GetInstance() const { return m_instance; }

private:
    GroundMarkEffectInstance m_instance{GroundMarkEffect::GetShared()};
    std::vector<std::unique_ptr<Chunk>> m_chunks;
    std::vector<Ring> m_frame;
};
