#pragma once
// A dynamic render mesh of 2048 particle quads, filled once per frame by the emitters whose
// texture, technique and plane type it carries, then queued with its effect instance. A quad is
// four equal vertices (only the corner number differs) and two triangles; the particle effect
// spreads the corners. Buffers are the particle-system manager's; it finds one with room before
// an emitter writes, and a full buffer refuses more.

#include <emmintrin.h>

#include <bit>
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

// The four vertices of one particle at `out`: `centre` holds the position and, in its last lane,
// the colour's bits; `rest` holds (0, image, size, angle), and each vertex gets its corner.
inline void WriteQuadVertices(PartVertex* out, __m128 centre, __m128 rest) {
    // The corner lane holds +0, so the corners are ORed in: adding them would turn a -0 angle.
    const __m128 one = _mm_castsi128_ps(_mm_set_epi32(0, 0, 0, 0x3f800000));
    const __m128 two = _mm_castsi128_ps(_mm_set_epi32(0, 0, 0, 0x40000000));
    const __m128 three = _mm_castsi128_ps(_mm_set_epi32(0, 0, 0, 0x40400000));
    float* v = reinterpret_cast<float*>(out);
    _mm_storeu_ps(v, centre);
    _mm_storeu_ps(v + 4, rest);
    _mm_storeu_ps(v + 8, centre);
    _mm_storeu_ps(v + 12, _mm_or_ps(rest, one));
    _mm_storeu_ps(v + 16, centre);
    _mm_storeu_ps(v + 20, _mm_or_ps(rest, two));
    _mm_storeu_ps(v + 24, centre);
    _mm_storeu_ps(v + 28, _mm_or_ps(rest, three));
}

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
    // False, and nothing written, when the buffer is not locked or is full.
    bool AddParticle(const math::vec3& position, float size, float angle, float image, std::uint32_t color);
    // Writers of many particles put their vertices at the cursor themselves (WriteQuadVertices),
    // at most GetRoom() quads of them, then Commit them: that writes their indices and counts them.
    std::int32_t GetRoom() const { return IsLocked() ? kCapacity - m_count : 0; }
    PartVertex* GetVertexCursor() const { return m_vertexCursor; }
    void Commit(std::int32_t quads);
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

inline bool PartBuffer::AddParticle(const math::vec3& position, float size, float angle, float image,
                                    std::uint32_t color) {
    if (GetRoom() == 0) {
        return false;
    }
    WriteQuadVertices(m_vertexCursor, _mm_setr_ps(position.x, position.y, position.z, std::bit_cast<float>(color)),
                      _mm_setr_ps(0.0f, image, size, angle));
    Commit(1);
    return true;
}

inline void PartBuffer::Commit(std::int32_t quads) {
    // A quad's six indices are (f, f + 1, f + 2, f + 2, f + 3, f) for its first vertex f: one
    // 64-bit and one 32-bit word, each the pattern plus f in every 16-bit part.
    std::uint64_t head = 0x0002000200010000ull + 0x0001000100010001ull * static_cast<std::uint64_t>(4 * m_count);
    std::uint32_t tail = 0x00000003u + 0x00010001u * static_cast<std::uint32_t>(4 * m_count);
    std::uint16_t* out = m_indexCursor;
    for (std::int32_t i = 0; i < quads; ++i) {
        std::memcpy(out, &head, sizeof head);
        std::memcpy(out + 4, &tail, sizeof tail);
        head += 0x0004000400040004ull;
        tail += 0x00040004u;
        out += 6;
    }
    m_indexCursor = out;
    m_vertexCursor += 4 * quads;
    m_count += quads;
}

using PartBufferPtr = common::counted_ptr<PartBuffer>;

}  // namespace partsys
