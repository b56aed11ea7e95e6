#pragma once
// A dynamic render mesh of 2048 particle quads, filled once per frame by the emitters whose
// texture, technique and plane type it carries, then queued with its effect instance. A quad is
// four equal vertices (only the corner number differs) and two triangles; the particle effect
// spreads the corners. Buffers are the particle-system manager's; it finds one with room before
// an emitter writes, and a full buffer refuses more.

#include <cstdint>
#include <cstring>

#include "BaseComponents/Counted.h"
#include "BaseComponents/VIBuffers/MeshSubset.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/RenderMesh.h"
#include "Engine/Texture.h"
#include "GameComponents/partsys/PartEffectInstance.h"

namespace partsys {

// D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE4(0).
struct PartVertex {
    math::vec3 Position;  // the particle's centre, world space
    std::uint32_t Color;  // 0xAARRGGBB
    float Corner;         // 0 to 3
    float Image;          // atlas image number
    float Size;
    float Angle;  // radians
};

static_assert(sizeof(PartVertex) == 32);

class PartBuffer : public common::basic_counted, public render::MeshOwnerProxy {
public:
    static constexpr std::uint32_t kFVF = 0x20142;
    static constexpr std::int32_t kCapacity = 2048;

    // No texture, technique 0, plane type 0.
    PartBuffer();
    // Makes the render mesh and its device buffers at once.
    PartBuffer(render::TexturePtr texture, std::int32_t technique, std::int32_t planeType);
    ~PartBuffer() override;
    PartBuffer(const PartBuffer&) = delete;
    PartBuffer& operator=(const PartBuffer&) = delete;

    // The contents are written anew every frame: nothing to restore.
    void Upload() override {}
    render::MeshDesc GetMeshDesc() override;

    // An empty buffer takes the settings; a used one accepts only its own.
    bool Accepts(const render::TexturePtr& texture, std::int32_t technique, std::int32_t planeType);
    // Locks (and so discards) the whole mesh unless it is locked; the count starts at 0.
    void Lock();
    // False, and nothing written, when the buffer is not locked or is full. Inline: every live
    // particle passes here each frame.
    bool AddParticle(const math::vec3& position, float size, float angle, float image, std::uint32_t color);
    // Unlocks, then queues what was written with the instance; the count returns to 0.
    void Flush();

    std::int32_t GetCount() const { return m_count; }
    bool IsLocked() const { return m_vertexBase != nullptr; }
    const PartEffectInstance& GetInstance() const { return m_instance; }
    const render::RenderMeshPtr& GetMesh() const { return m_mesh; }
    const geometry::MeshSubset& GetSubset() const { return m_subset; }

private:
    PartEffectInstance m_instance;
    render::RenderMeshPtr m_mesh;
    geometry::MeshSubset m_subset;
    std::int32_t m_count = 0;
    PartVertex* m_vertexCursor = nullptr;
    PartVertex* m_vertexBase = nullptr;
    std::uint16_t* m_indexCursor = nullptr;
};

inline bool PartBuffer::AddParticle(const math::vec3& position, float size, float angle, float image, std::uint32_t color) {
    if (!IsLocked() || m_count >= kCapacity) {
        return false;
    }
    PartVertex vertex{position, color, 0.0f, image, size, angle};
    PartVertex* out = m_vertexCursor;
    for (int corner = 0; corner < 4; ++corner) {
        vertex.Corner = static_cast<float>(corner);
        out[corner] = vertex;
    }
    const auto first = static_cast<std::uint16_t>(4 * m_count);
    const std::uint16_t quad[6] = {first,
                                   static_cast<std::uint16_t>(first + 1),
                                   static_cast<std::uint16_t>(first + 2),
                                   static_cast<std::uint16_t>(first + 2),
                                   static_cast<std::uint16_t>(first + 3),
                                   first};
    std::memcpy(m_indexCursor, quad, sizeof quad);
    m_vertexCursor = out + 4;
    m_indexCursor += 6;
    ++m_count;
    return true;
}

using PartBufferPtr = common::counted_ptr<PartBuffer>;

}  // namespace partsys
