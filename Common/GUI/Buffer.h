#pragma once
// One run of the quad batcher: geometry of one vertex format and primitive type, bound to one
// effect instance while it holds geometry, in a dynamic render mesh of the renderer. Adders write
// vertices and 16-bit indices behind what the run holds; Flush queues it and frees the run for
// the next frame (the run and its mesh stay allocated).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "BaseComponents/VIBuffers/MeshSubset.h"
#include "Engine/EffectInstance.h"
#include "Engine/RenderMesh.h"

namespace gui {

// Format 66: position and colour.
struct ColorVertex {
    float X, Y, Z;
    std::uint32_t Color;  // 0xAARRGGBB
};

// Format 258: position and one texture coordinate.
struct TexturedVertex {
    float X, Y, Z;
    float U, V;
};

// Format 322: position, colour and one texture coordinate.
struct TexturedColorVertex {
    float X, Y, Z;
    std::uint32_t Color;
    float U, V;
};

class Buffer final : public render::MeshOwnerProxy {
public:
    static constexpr std::int32_t kVertexCapacity = 1024;
    static constexpr std::int32_t kIndexCapacity = 1632;

    // A free run; its render mesh is made by the global renderer.
    Buffer(std::uint32_t format, std::int32_t vertexSize, std::int32_t primitiveType);
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Same format and primitive type, and either free or batching with `instance`.
    bool CanAppend(const render::EffectInstance& instance, std::uint32_t format, std::int32_t primitiveType) const {
        return format == m_format && primitiveType == m_subset.Type &&
               (!m_instance || m_instance == &instance || m_instance->SameEffect(instance));
    }
    // Room for that many more, staying below the capacities.
    bool HasRoom(std::int32_t vertices, std::int32_t indices) const {
        return m_subset.VertexCount + vertices < kVertexCapacity && m_indexCount + indices < kIndexCapacity;
    }
    void Bind(render::EffectInstance* instance, const void* key = nullptr) {
        m_instance = instance;
        m_key = key;
    }
    // What the binder batches the run under (the batcher: the texture's data), null when it said
    // nothing.
    const void* GetKey() const { return m_key; }
    bool IsFree() const { return m_instance == nullptr; }
    render::EffectInstance* GetInstance() const { return m_instance; }

    // The write position of `count` vertices, now counted; the mesh is locked on the first write
    // after a flush. Throws common::failure past the capacity.
    void* AllocVertices(std::int32_t count) {
        if (count < 0 || m_subset.VertexCount + count > kVertexCapacity) {
            OutOfRoom();
        }
        std::uint8_t* at = VertexStorage() + static_cast<std::ptrdiff_t>(m_subset.VertexCount) * m_vertexSize;
        m_subset.VertexCount += count;
        return at;
    }
    template <class V>
    V* Vertices(std::int32_t count) {
        return static_cast<V*>(AllocVertices(count));
    }
    // The write position of `count` indices, now counted; the same rules.
    std::uint16_t* AllocIndices(std::int32_t count) {
        if (count < 0 || m_indexCount + count > kIndexCapacity) {
            OutOfRoom();
        }
        std::uint16_t* at = IndexStorage() + m_indexCount;
        m_indexCount += count;
        return at;
    }
    // Four vertices to fill, with the two triangles over them already written; the same rules.
    // V is the run's vertex format.
    template <class V>
    V* AddQuad() {
        return AddQuads<V>(1);
    }
    // AddQuad for `count` quads side by side in the storage: 4 x count vertices to fill.
    template <class V>
    V* AddQuads(std::int32_t count) {
        if (count < 0 || m_subset.VertexCount + 4 * count > kVertexCapacity ||
            m_indexCount + 6 * count > kIndexCapacity) {
            OutOfRoom();
        }
        const auto base = static_cast<std::uint16_t>(m_subset.VertexCount);
        std::uint16_t* indices = IndexStorage() + m_indexCount;
        WriteQuadIndices(indices, base, count);
        m_indexCount += 6 * count;
        V* at = reinterpret_cast<V*>(VertexStorage()) + base;
        m_subset.VertexCount += 4 * count;
        return at;
    }
    // Queues what the run holds with its instance and frees it.
    void Flush();

    std::int32_t GetVertexCount() const { return m_subset.VertexCount; }
    std::int32_t GetIndexCount() const { return m_indexCount; }
    std::uint32_t GetFormat() const { return m_format; }
    std::int32_t GetPrimitiveType() const { return m_subset.Type; }
    const render::RenderMeshPtr& GetMesh() const { return m_mesh; }

    // The geometry is written anew every frame: nothing to upload after a reset.
    void Upload() override {}
    render::MeshDesc GetMeshDesc() override;

private:
    std::uint8_t* VertexStorage() { return m_vertices ? m_vertices : LockVertexStorage(); }
    std::uint16_t* IndexStorage() { return m_indices ? m_indices : LockIndexStorage(); }
    std::uint8_t* LockVertexStorage();
    std::uint16_t* LockIndexStorage();
    // The two triangles (0 1 2, 2 3 0) of `count` quads from vertex `base` on: each quad's six
    // indices in two stores, the next quad's the same words with 4 added to every index.
    static void WriteQuadIndices(std::uint16_t* at, std::uint16_t base, std::int32_t count) {
        static_assert(std::endian::native == std::endian::little, "the indices are packed low first");
        const std::uint64_t b = base;
        std::uint64_t head = b | (b + 1) << 16 | (b + 2) << 32 | (b + 2) << 48;
        std::uint32_t tail = static_cast<std::uint32_t>((b + 3) | b << 16);
        for (std::int32_t q = 0; q < count; ++q) {
            std::memcpy(at + 6 * q, &head, sizeof head);
            std::memcpy(at + 6 * q + 4, &tail, sizeof tail);
            head += 0x0004000400040004ull;
            tail += 0x00040004u;
        }
    }
    [[noreturn]] static void OutOfRoom();

    render::EffectInstance* m_instance = nullptr;  // not counted
    const void* m_key = nullptr;
    render::RenderMeshPtr m_mesh;
    geometry::MeshSubset m_subset;
    std::int32_t m_indexCount = 0;
    std::uint32_t m_format;
    std::int32_t m_vertexSize;
    // The locked storage, null while unlocked.
    std::uint8_t* m_vertices = nullptr;
    std::uint16_t* m_indices = nullptr;
};

}  // namespace gui
