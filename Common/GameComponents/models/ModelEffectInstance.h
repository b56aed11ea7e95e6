#pragma once
// The parameters one model subset of one object is drawn with: pointers to the current
// transforms of the subset's palette bones and to the state's World, one vector per frame
// (palette place, damage, visibility) and the subset itself for its material. Owned by the
// model state, into which it points. The sorted draw queue applies the material once for every
// batch-compatible subset and draws the objects showing one subset of one mesh together, as
// many as the effect's blocks hold in one draw; the instancing batcher reads the same as one
// 84-byte record.

#include <cstdint>
#include <memory>
#include <vector>

#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"
#include "BaseComponents/VIBuffers/MeshSubset.h"
#include "Engine/EffectInstance.h"
#include "GameComponents/models/SkinEffect.h"
#include "GameComponents/models/Subset.h"

namespace models {

class Model;
class ModelState;

class ModelEffectInstance : public render::EffectInstance {
public:
    static constexpr std::int32_t kMaxBones = 36;
    static constexpr std::int32_t kMaxFrames = 80;
    static constexpr std::int32_t kRecordBytes = 84;

    // SetSubsetParameters, then SetInstanceParameters.
    void Apply() override;
    // Level 0: batch-compatible subsets; deeper levels: this very instance.
    bool Equals(int level, const render::EffectInstance& other) const override;
    // Merged materials, then merged meshes, then one node per object.
    int GetQueueKind(int level) const override;
    // Level 0 the material, level 2 the object's parameters.
    int CommitPass(int level) override;
    // At level 2, the instances from this one on that show its subset with its effect, as many as
    // the effect's blocks hold, in one draw; 0 for fewer than two.
    std::int32_t DrawTogether(int level, render::MeshInterface& mesh, const geometry::MeshSubset& subset,
                              render::EffectInstance* const* instances, std::int32_t count) override;
    // The same texture, packed ambient, diffuse and specular colours and damage texture.
    bool IsBatchCompatible(const render::EffectInstance& other) const override;
    void ApplyShared() override { SetSubsetParameters(); }
    std::int32_t GetInstanceDataSize() const override { return kRecordBytes; }
    // Writes the record at the stream's write position; returns its offset.
    std::int32_t WriteInstanceData(render::InstanceStreamImpl* stream) override;
    // The subset's material and textures and every parameter SetInstanceParameters sets, by
    // value (the bones' and the world's matrices as they are now).
    bool AddToKey(render::PassKey& key) const override;

    // Points at the state's transforms of the subset's palette bones and takes the frames'
    // states, no more than 36 bones and 80 frames.
    void Bind(const Model& model, const ModelState& state, const Subset& subset);
    void SetWorldMatrix(const math::mat4x4* world) { m_world = world; }
    // Takes the damage and visibility of the subset's frames from the state again.
    void UpdateFrameParams(const ModelState& state);

    virtual void SetSubsetParameters() = 0;
    // "vParams", and this object's blocks alone in "arrBones" and "arrFrames".
    void SetInstanceParameters();

    // The record: rows of the first palette bone's Transform x World (for meshes the last
    // column carries the damage of frames 0 to 3), the visibility of frames 0 to 3, the first
    // frame.
    void WriteRecord(std::uint8_t (&record)[kRecordBytes]) const;

    const Subset* GetSubset() const { return m_subset; }
    // What of the subset is drawn: for a mesh, the triangles from the first to the last that
    // reach a shown frame. The vertex shader puts a hidden frame's corners outside the clip
    // volume, so the triangles left out before and after would draw nothing; none at all when no
    // frame is shown. Anything else draws the whole subset. Follows UpdateFrameParams.
    const geometry::MeshSubset& GetDrawnSubset() const {
        return m_frameTriangles || !m_subset ? m_drawn : m_subset->GeometryMeshSubset;
    }
    const math::mat4x4* const* GetBones() const { return m_bones; }
    std::int32_t GetBoneCount() const { return m_boneCount; }
    const math::vec4* GetFrameParams() const { return m_frames; }
    std::int32_t GetFrameCount() const { return m_frameCount; }
    // x the subset's first frame, y the tri-state value, z and w the bones and the frames of the
    // object's blocks (at least one each).
    const math::vec4& GetParams() const { return m_params; }
    const math::mat4x4* GetWorld() const { return m_world; }

    // Whether the object stands where WarFogHelper::IsInSight finds the fog clear, set each time
    // the model is queued: its draws then take the effect's twins without the fog read. Draws
    // together only with instances that agree.
    bool InSight = false;

protected:
    // Unbound: no bones, no world, frames zero, blocks of one bone and one frame; vParams.y the
    // renderer's tri-state value of 3.
    explicit ModelEffectInstance(render::EffectPtr effect);

    SkinEffect& Effect() const;
    // "tBaseTexture"; outside the shadow pass also "cMatDiffuse", the damage texture when the
    // effect has a parameter for it (not -1), and "cMatAmbient".
    void SetMaterialParameters(std::int32_t damageTexture);
    // Whether the record's matrix gives its last column to the frames' damage.
    virtual bool RecordCarriesDamage() const = 0;
    // Whether the effect's vertex shader drops a hidden frame's triangles (GetDrawnSubset).
    virtual bool DropsHiddenFrames() const { return false; }

private:
    // Appends the object's blocks: its world and palette bones (identity for a missing one),
    // its frames (a missing one hidden).
    void AppendBlocks(SkinEffect::DrawBlocks& blocks) const;
    // "vParams" and the blocks filled.
    void SetBlocks(const SkinEffect::DrawBlocks& blocks);

    // What queueing reads (GetDrawnSubset) first, in the line of the queue flags and the effect.
    const std::vector<Subset::TriangleRun>* m_frameTriangles = nullptr;
    const Subset* m_subset = nullptr;
    geometry::MeshSubset m_drawn;
    std::int32_t m_boneCount = 0;
    std::int32_t m_frameCount = 0;
    const math::mat4x4* m_bones[kMaxBones] = {};
    const math::mat4x4* m_world = nullptr;
    math::vec4 m_frames[kMaxFrames];
    math::vec4 m_params;
};

// A billboard instance for a subset of an EffectClass other than 0, else a mesh instance, on the
// renderer's shared effect (its opaque one for a subset with an opaque texture).
std::unique_ptr<ModelEffectInstance> CreateModelEffectInstance(const Subset& subset);

}  // namespace models
