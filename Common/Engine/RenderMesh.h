#pragma once
// The API-side copy of a piece of geometry: one vertex buffer and one buffer of 16-bit indices,
// described and filled by its owner.

#include <cstdint>
#include <string>
#include <utility>

#include "Engine/BasicManagedResource.h"
#include "Engine/MeshInterface.h"

namespace render {

enum RenderMeshKind : std::int32_t {
    MeshDynamic = 1,  // rewritten often, lost with the device
    MeshManaged = 2,
    MeshSystemMemory = 3,
};

struct MeshDesc {
    std::uint32_t FVF = 0;
    std::int32_t Stride = 0;  // bytes per vertex
    std::int32_t VertexCount = 0;
    std::int32_t IndexCount = 0;
    std::int32_t PrimitiveType = 0;  // geometry::PrimitiveType
    std::int32_t Kind = MeshManaged;
};

// The owner's side of a render mesh; the owner outlives it.
class MeshOwnerProxy {
public:
    // Fills the mesh's buffers through its locks (after they were made or made again).
    virtual void Upload() = 0;
    virtual MeshDesc GetMeshDesc() = 0;

protected:
    ~MeshOwnerProxy() = default;
};

struct VertexLock {
    void* Data = nullptr;  // the first locked vertex
    std::int32_t Count = 0;
    std::int32_t Stride = 0;
};

struct IndexLock {
    std::uint16_t* Data = nullptr;  // the first locked index
    std::int32_t Count = 0;
};

class RenderMesh : public MeshInterface, public virtual BasicManagedResource {
public:
    explicit RenderMesh(MeshOwnerProxy* owner);

    std::int32_t GetVertexCount() const override { return m_vertexCount; }
    std::int32_t GetIndexCount() const override { return m_indexCount; }
    std::int32_t GetPrimitiveType() const override { return m_primitiveType; }
    const geometry::MeshSubset& GetSubset() const override { return m_subset; }
    // The mesh's serial number (no two meshes of the process share one) and its revision, which
    // every lock, every making and every change of format moves. The key holds no reference:
    // a mesh must not outlive its owner.
    bool AddToKey(PassKey& key) const override;

    // (Re)makes the buffers from the owner's description.
    virtual void Create() = 0;
    // A count of 0 from vertex 0 locks the whole buffer.
    virtual VertexLock LockVertices(std::int32_t first, std::int32_t count) = 0;
    virtual void UnlockVertices() = 0;
    virtual IndexLock LockIndices(std::int32_t first, std::int32_t count) = 0;
    virtual void UnlockIndices() = 0;
    // Both whole buffers, for a mesh written anew: when the indices cannot be locked the
    // vertices are unlocked again before the failure passes on.
    std::pair<VertexLock, IndexLock> LockAll();
    // The buffers are not touched; a primitive type of 0 keeps the stored one.
    void SetVertexFormat(std::uint32_t fvf, std::int32_t stride, std::int32_t primitiveType);

    // Render meshes are never named: they are filed in a registry's array.
    std::wstring GetName() const override { return std::wstring(); }
    bool IsNamed() const override { return false; }

    MeshOwnerProxy* GetOwner() const { return m_owner; }
    std::uint32_t GetFVF() const { return m_fvf; }
    std::int32_t GetStride() const { return m_stride; }

protected:
    // Takes the format and the counts from `desc` (negative counts as 0) and makes the subset
    // cover the whole mesh.
    void ResetSubset(const MeshDesc& desc);

    enum class LockPart { Vertices, Indices };
    // The lock rules both implementations share: throws the failure, located in `source`, of the
    // first rule the lock breaks (locked already, no buffer, a count of 0 from another start).
    // A lock may write the buffers: it moves the revision first.
    void CheckLock(const wchar_t* source, LockPart part, bool locked, bool hasBuffer, std::int32_t first,
                          std::int32_t count);

    MeshOwnerProxy* m_owner;
    std::uint32_t m_fvf = 0;
    std::int32_t m_stride = 0;
    geometry::MeshSubset m_subset;
    std::int32_t m_vertexCount = 0;
    std::int32_t m_indexCount = 0;
    std::int32_t m_primitiveType = 0;
    std::uint64_t m_serial;
    std::uint64_t m_revision = 0;
};

using RenderMeshPtr = common::counted_ptr<RenderMesh>;

}  // namespace render
