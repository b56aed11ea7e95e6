#pragma once
// Instanced drawing of a map view's static objects. The visible objects' eligible subsets are
// collected when the view's static set is rebuilt: grouped by effect, then by batch-compatible
// effect-instance parameters, then by mesh and subset, with one per-instance record per object
// in pooled instance streams. Every frame one drawable per group is queued; the renderer begins
// the group's effect once through a proxy that selects the instanced technique and draws the
// group's instances with their records as stream 1.

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "BaseComponents/VIBuffers/MeshSubset.h"
#include "Engine/BasicEffect.h"
#include "Engine/EffectInstance.h"
#include "Engine/InstanceStreamHandle.h"
#include "Engine/MeshInterface.h"
#include "Engine/RenderMesh.h"

namespace managers {

// The drawable of one group: a mesh subset and the records of the instances that show it.
class InstanceMesh : public render::MeshInterface {
public:
    struct Element {
        render::EffectInstance* Instance;  // not counted: the model state owns it
        render::InstanceStreamHandle* Handle;
        std::int32_t Offset;  // of the record in the handle's stream
    };

    InstanceMesh(render::RenderMeshPtr mesh, const geometry::MeshSubset& subset);

    // Binds the mesh's vertices as stream 0 and its indices; the instanced technique's
    // declaration reads stream 1.
    void Bind(const geometry::MeshSubset& subset) override;
    // Draws the elements whose instances are still Instanced and Cached: consecutive records of
    // one stream in one instanced draw. The others count as skipped.
    void Draw(const geometry::MeshSubset& subset) override;
    std::int32_t GetVertexCount() const override { return m_subset.VertexCount; }
    std::int32_t GetIndexCount() const override;
    std::int32_t GetPrimitiveType() const override { return m_subset.Type; }
    const geometry::MeshSubset& GetSubset() const override { return m_subset; }
    // The mesh's serial number and revision (which every element added moves: its record was
    // written into the stream then), the render mesh, and what Draw reads of each element.
    bool AddToKey(render::PassKey& key) const override;

    bool Matches(const render::RenderMesh* mesh, const geometry::MeshSubset& subset) const;
    void AddElement(const Element& element) {
        m_elements.push_back(element);
        ++m_revision;
    }
    const std::vector<Element>& GetElements() const { return m_elements; }
    // The share of elements the last Draw skipped.
    float GetSkippedFraction() const { return m_skipped; }

private:
    render::RenderMeshPtr m_mesh;
    geometry::MeshSubset m_subset;
    std::vector<Element> m_elements;
    float m_skipped = 0.0f;
    std::uint64_t m_serial;
    std::uint64_t m_revision = 0;
};

using InstanceMeshPtr = common::counted_ptr<InstanceMesh>;

// The effect a group is queued under: the wrapped effect, begun with its instanced technique
// and sorted by its instanced key. Never filed in the renderer's registry.
class InstancingEffectProxy : public render::BasicEffect {
public:
    explicit InstancingEffectProxy(render::EffectPtr effect) : m_effect(std::move(effect)) {}

    int Begin() override { return m_effect->BeginInstanced(); }
    void BeginPass(int pass) override { m_effect->BeginPass(pass); }
    void EndPass() override { m_effect->EndPass(); }
    void End() override { m_effect->End(); }
    std::int32_t GetOrderKey() const override { return m_effect->GetInstancedSortKey(); }
    bool IsSame(render::EffectPtr effect) const override { return m_effect->IsSame(std::move(effect)); }

    const render::EffectPtr& GetWrapped() const { return m_effect; }
    // The wrapped effect's key, told apart from its plain Begin's.
    bool AddToKey(render::PassKey& key) const override;

private:
    render::EffectPtr m_effect;
};

// One group of batch-compatible instances under an effect proxy: it applies what the group
// shares once, and each instance mesh draws the group's instances of one subset.
class EffectInstanceProxy : public render::EffectInstance {
public:
    EffectInstanceProxy(common::counted_ptr<InstancingEffectProxy> effect, render::EffectInstance* wrapped);

    void Apply() override { m_wrapped->Apply(); }
    bool Equals(int level, const render::EffectInstance& other) const override;
    int GetQueueKind(int level) const override { return level == 0 ? QueueMergeInstances : QueueEachMesh; }
    // Level 0: the parameters the group shares.
    int CommitPass(int level) override;
    bool IsBatchCompatible(const render::EffectInstance& other) const override;
    // The wrapped instance's key, whose shared parameters level 0 applies.
    bool AddToKey(render::PassKey& key) const override { return m_wrapped->AddToKey(key); }

    render::EffectInstance* GetWrapped() const { return m_wrapped; }
    std::vector<InstanceMeshPtr> Meshes;

private:
    render::EffectInstance* m_wrapped;
};

class InstancingManager {
public:
    // Records of every group go into streams of this size.
    static constexpr std::int32_t kStreamBytes = 10000;

    InstancingManager() = default;
    ~InstancingManager() { Clear(); }
    InstancingManager(const InstancingManager&) = delete;
    InstancingManager& operator=(const InstancingManager&) = delete;

    // Files the subset of a visible static object and writes its instance's record; a stream
    // that cannot be made throws. False, with nothing filed, where the renderer makes no instance
    // streams at all: the object then draws itself.
    bool Add(render::RenderMeshPtr mesh, const geometry::MeshSubset* subset, render::EffectInstance* instance);
    // Queues every group's drawable (nothing while the renderer suppresses instancing) and
    // averages the skipped fractions of their last draws.
    void Render();
    // Gives the streams back and drops every group.
    void Clear();

    float GetAverageSkippedFraction() const { return m_averageSkipped; }

    struct Entry {
        common::counted_ptr<InstancingEffectProxy> Effect;
        std::list<std::unique_ptr<EffectInstanceProxy>> Instances;
    };
    const std::list<Entry>& GetEntries() const { return m_entries; }
    const std::list<std::unique_ptr<render::InstanceStreamHandle>>& GetHandles() const { return m_handles; }

private:
    Entry& FindOrAddEffectProxy(const render::EffectPtr& effect);
    EffectInstanceProxy& FindOrAddInstanceProxy(Entry& entry, render::EffectInstance* instance);
    InstanceMesh& FindOrAddInstanceMesh(EffectInstanceProxy& proxy, const render::RenderMeshPtr& mesh,
                                        const geometry::MeshSubset& subset);
    // The first handle from the current one on with room for n bytes, or a new one; null where
    // the renderer gives no stream.
    render::InstanceStreamHandle* EnsureStream(std::int32_t n);
    void ReleaseStreams();

    std::list<Entry> m_entries;
    std::list<std::unique_ptr<render::InstanceStreamHandle>> m_handles;
    std::list<std::unique_ptr<render::InstanceStreamHandle>>::iterator m_current = m_handles.end();
    float m_averageSkipped = 0.0f;
};

}  // namespace managers
