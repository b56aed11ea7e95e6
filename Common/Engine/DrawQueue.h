#pragma once
// The sorted draw queue: every 3-D draw of a frame (or of a shadow-map pass) is queued here and
// drawn at its end, one tree per effect. Effects are begun once each, in ascending sort key
// (equal keys in the order they were first queued); below an effect each instance's queue kinds
// shape the tree, so that draws sharing parameters share one upload and draws sharing a mesh
// share one binding. Records live in four arrays that only grow; every link is an index.

#include <cstdint>
#include <functional>
#include <vector>

#include "BaseComponents/VIBuffers/MeshSubset.h"
#include "Engine/BasicEffect.h"
#include "Engine/MeshInterface.h"
#include "Engine/Renderer.h"

namespace render {

class EffectInstance;
class PassKey;

// The order keys of what lies on the ground and stands still with it (the spline meshes, the
// terrain's layers, the decals, the marks under the units): the renderer may keep what they drew.
inline constexpr std::int32_t kGroundFirstRank = 220;
inline constexpr std::int32_t kGroundLastRank = 299;

class DrawQueue final : public MeshRenderQueue {
public:
    DrawQueue() { Init(); }
    // Writes the largest sizes seen to the log.
    ~DrawQueue();
    DrawQueue(const DrawQueue&) = delete;
    DrawQueue& operator=(const DrawQueue&) = delete;

    // Empties the queue and reserves room for a typical frame.
    void Init();
    // The instance is not referenced: it must live until the queue is drawn and reset. A draw
    // whose instance answers no queue kind of 1 to 5 at level 0 is dropped.
    void Queue(MeshPtr mesh, const geometry::MeshSubset& subset, EffectInstance* instance);
    void Add(MeshPtr mesh, const geometry::MeshSubset& subset, EffectInstance* instance) override {
        Queue(std::move(mesh), subset, instance);
    }
    // Every effect's passes over its tree.
    void Render();
    // The same for the effects whose order key lies in [ranks.First, ranks.Last] only, or for
    // all the others only, each part in its own order. The observer hears of the end after the
    // others.
    struct Ranks {
        std::int32_t First;
        std::int32_t Last;
        bool Holds(std::int32_t rank) const { return rank >= First && rank <= Last; }
    };
    void RenderRanks(Ranks ranks);
    void RenderOutside(Ranks ranks);
    // Writes what Render would submit, in its order: each effect and what its Begin sets, the
    // tree's shape, each mesh and each instance's parameters. False when one of them cannot
    // tell (the key is then incomplete and must not be compared).
    bool AddToKey(PassKey& key) const;
    // The same for the effects RenderRanks draws.
    bool AddRanksToKey(PassKey& key, Ranks ranks) const;
    // Told of each effect before its passes draw, and with null after the last one's (for the
    // benchmarks that time a frame's effects on the device); empty to stop.
    using EffectObserver = std::function<void(BasicEffect*)>;
    void SetEffectObserver(EffectObserver observer) { m_observer = std::move(observer); }
    // Drops the references and the records (not their memory) and raises the maxima.
    void Reset();

    struct Sizes {
        std::int32_t Effects, Meshes, Instances, Chunks;
    };
    Sizes GetSizes() const;
    Sizes GetMaxima() const;

private:
    EffectObserver m_observer;
    static constexpr std::int32_t kNone = -1;
    static constexpr std::int32_t kChunkSize = 6;

    struct List {
        std::int32_t First = kNone;
        std::int32_t Last = kNone;  // where the next child goes
    };
    struct EffectEntry {
        BasicEffect* Effect;  // one reference held
        std::int32_t Kind;
        List Children;
    };
    struct Chunk {
        std::int32_t Count;
        std::int32_t Child[kChunkSize];
        std::int32_t Next;
    };
    struct MeshNode {
        EffectInstance* Instance;
        MeshInterface* Mesh;  // one reference held
        geometry::MeshSubset Subset;
        std::int32_t Level;
        std::int32_t Kind;
        List Children;
    };
    struct InstanceNode {
        EffectInstance* Instance;
        std::int32_t Kind;
        std::int32_t Level;
        List Children;
    };
    struct Draw {
        MeshInterface* Mesh;
        const geometry::MeshSubset* Subset;
        EffectInstance* Instance;
    };

    void Append(List& list, std::int32_t child);
    void InsertInstance(List& list, std::int32_t level, bool merge, const Draw& draw, bool meshPlaced);
    void InsertMesh(List& list, std::int32_t level, bool merge, const Draw& draw);
    void DescendInstance(std::int32_t node, const Draw& draw, bool meshPlaced);
    void DescendMesh(std::int32_t node, const Draw& draw);
    // The effects whose order key `draw` takes, then the observer's end when `last`.
    template <class Filter>
    void RenderEffects(Filter draw, bool last);
    template <class Filter>
    bool KeyEffects(PassKey& key, Filter take) const;
    void RenderInstances(const List& list, MeshInterface* mesh, const geometry::MeshSubset* subset);
    void RenderMeshes(const List& list);
    bool KeyInstances(const List& list, PassKey& key) const;
    bool KeyMeshes(const List& list, PassKey& key) const;

    template <class F>
    void ForEach(const List& list, F f) const;

    std::vector<EffectEntry> m_effects;
    std::vector<Chunk> m_chunks;
    std::vector<MeshNode> m_meshes;
    std::vector<InstanceNode> m_instances;
    std::vector<EffectInstance*> m_run;  // the leaves being gathered, nested lists' behind outer ones'
    float m_maxEffects = 0;
    float m_maxMeshes = 0;
    float m_maxInstances = 0;
    float m_maxChunks = 0;
};

}  // namespace render
