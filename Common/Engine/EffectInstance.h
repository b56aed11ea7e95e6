#pragma once
// The parameters of one draw with one program effect: colour, matrices and textures. The mesh
// render queue groups draws by the instance's queue kinds per level and applies each level's
// parameters once per group.

#include <cstdint>
#include <string>

#include "Engine/BasicEffect.h"

namespace geometry {
struct MeshSubset;
}

namespace render {

class InstanceStreamImpl;
class MeshInterface;
class PassKey;

class EffectInstance {
public:
    // Queue kinds a level may answer; any other value drops the draw.
    enum QueueKind : std::int32_t {
        QueueMergeInstances = 1,  // instance nodes, equal instances share one
        QueueMergeMeshes = 2,     // mesh nodes, equal mesh and subset share one
        QueueEachInstance = 3,
        QueueEachMesh = 4,
        QueueDraw = 5,  // a leaf: the node draws
    };

    explicit EffectInstance(EffectPtr effect = EffectPtr()) : m_effect(std::move(effect)) {}
    virtual ~EffectInstance() = default;

    // Sets every parameter of the draw on the effect.
    virtual void Apply() = 0;
    // Whether the two share the parameters of `level`.
    virtual bool Equals(int level, const EffectInstance& other) const = 0;
    // The kind of node at `level` (1 to 5).
    virtual int GetQueueKind(int level) const = 0;
    // Sets the parameters of `level`.
    virtual int CommitPass(int level) = 0;
    virtual bool IsBatchCompatible(const EffectInstance& /*other*/) const { return false; }
    virtual void ApplyShared() {}
    // True when both hold the same effect object.
    virtual bool SameEffect(const EffectInstance& other) const {
        return m_effect == other.m_effect;
    }
    // In place of CommitPass(level) and a draw of the subset for each of `instances` (this one
    // first, then the leaves that follow it at `level` below the same mesh, in queue order):
    // draws as many of them from the first as it can take together, in their order, and returns
    // how many; 0, with nothing done, leaves each to its own commit and draw.
    virtual std::int32_t DrawTogether(int /*level*/, MeshInterface& /*mesh*/, const geometry::MeshSubset& /*subset*/,
                                      EffectInstance* const* /*instances*/, std::int32_t /*count*/) {
        return 0;
    }
    virtual std::int32_t GetInstanceDataSize() const { return 0; }
    // Writes the per-instance record into the stream; returns the offset written at.
    virtual std::int32_t WriteInstanceData(InstanceStreamImpl* /*stream*/) { return 0; }
    virtual std::wstring GetName() const { return std::wstring(); }
    // Writes every value its CommitPass would set at any level, as the draw would set it now.
    // False when it cannot tell: the pass that queues it then draws.
    virtual bool AddToKey(PassKey& /*key*/) const { return false; }

    const EffectPtr& GetEffect() const { return m_effect; }

    // Both set: the draw goes to the instancing batcher.
    bool Instanced = false;
    bool Cached = false;

protected:
    EffectPtr m_effect;
};

}  // namespace render
