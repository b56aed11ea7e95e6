/*
 * Sorts queued draws into a tree so that rendering repeats as little state setting as the effects'
 * plans allow. Under each effect, ordered by its key, hang levels of instance and mesh nodes,
 * whose kinds come from EffectInstance::GetQueueKind for each level. Nodes and the chunks of their
 * child lists lie in flat arrays and refer to each other by index. Queue builds the tree, the
 * Render functions walk it, the key functions write it into a PassKey in the same order, and Reset
 * empties it. Effects and meshes are held by reference count; instances are not, so they must live
 * until Reset.
 */
#include "Engine/DrawQueue.h"

#include <algorithm>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "Engine/EffectInstance.h"
#include "Engine/PassKey.h"

namespace render {
namespace {

// Deeper trees come only from plans that never reach a mesh or a leaf: such draws stop here.
constexpr std::int32_t kMaxLevels = 32;

// Relies on the queue kinds being consecutive enumerators from QueueMergeInstances to QueueDraw.
bool IsKind(std::int32_t kind) {
    return kind >= EffectInstance::QueueMergeInstances && kind <= EffectInstance::QueueDraw;
}

// The merging kind shares one node among equal instances and the other makes a node for each draw;
// both lead to a list of instance nodes, all other kinds to meshes or to nothing.
bool HasInstanceChildren(std::int32_t kind) {
    return kind == EffectInstance::QueueMergeInstances || kind == EffectInstance::QueueEachInstance;
}

// Capacity doubles from the current one (at least 8) until one more record fits.
template <class T>
void MakeRoom(std::vector<T>& records) {
    if (records.size() == records.capacity()) {
        records.reserve(std::max<std::size_t>(8, records.capacity() * 2));
    }
}

// Returns the new record's index, which stays good when the array moves. The record must not lie
// in the array itself, since MakeRoom may move the elements before the copy.
template <class T>
std::int32_t Push(std::vector<T>& records, const T& record) {
    MakeRoom(records);
    records.push_back(record);
    return static_cast<std::int32_t>(records.size() - 1);
}

}  // namespace

DrawQueue::~DrawQueue() {
    // Reset comes first because it folds the last sizes into the maxima logged below, besides
    // releasing the held effects and meshes.
    Reset();
    debug::LogFormatLine(common::format(L"Max Heap Size = E(%d), M(%d), I(%d), IA(%d)") %
                         static_cast<int>(m_maxEffects) % static_cast<int>(m_maxMeshes) %
                         static_cast<int>(m_maxInstances) % static_cast<int>(m_maxChunks));
}

void DrawQueue::Init() {
    Reset();
    // Reset clears the arrays but keeps their capacity, so this room is still there for later
    // fillings.
    m_effects.reserve(20);
    m_meshes.reserve(1000);
    m_instances.reserve(1000);
    m_chunks.reserve(1000);
}

// Visits the children in the order they were appended and stops at the first call that returns
// false, which the searches and the key functions use to leave early.
template <class F>
void DrawQueue::ForEach(const List& list, F f) const {
    for (std::int32_t c = list.First; c != kNone; c = m_chunks[c].Next) {
        for (std::int32_t i = 0; i < m_chunks[c].Count; ++i) {
            if (!f(m_chunks[c].Child[i])) {
                return;
            }
        }
    }
}

void DrawQueue::Append(List& list, std::int32_t child) {
    // A new chunk is opened for an empty list or a full last chunk, so child kChunkSize + 1 starts
    // the second one. Only the last chunk of a list can be partly filled.
    if (list.Last == kNone || m_chunks[list.Last].Count == kChunkSize) {
        const std::int32_t chunk = Push(m_chunks, Chunk{0, {}, kNone});
        if (list.Last == kNone) {
            list.First = chunk;
        } else {
            m_chunks[list.Last].Next = chunk;
        }
        list.Last = chunk;
    }
    // This reference is taken only after the Push above, which may move the chunks.
    Chunk& chunk = m_chunks[list.Last];
    chunk.Child[chunk.Count++] = child;
}

// Files one draw under its effect, then down the levels of the instance's plan. A draw without
// mesh, instance, effect or a valid kind for level 0 is dropped silently. The subset is copied
// into the mesh node, so it need only live during the call.
void DrawQueue::Queue(MeshPtr mesh, const geometry::MeshSubset& subset, EffectInstance* instance) {
    if (!mesh || !instance) {
        return;
    }
    const EffectPtr& effect = instance->GetEffect();
    const std::int32_t kind = instance->GetQueueKind(0);
    if (!effect || !IsKind(kind)) {
        return;
    }
    const std::int32_t orderKey = effect->GetOrderKey();
    auto entry = m_effects.begin();
    // Finds the effect's entry or the first one with a greater key: with keys 10, 20, 20, a new
    // effect of key 15 goes to index 1 and one of key 20 to the end. An effect's key must not
    // change while it is queued, or the scan could meet a greater key first and add a second
    // entry.
    for (; entry != m_effects.end() && entry->Effect != effect.get(); ++entry) {
        if (entry->Effect->GetOrderKey() > orderKey) {
            // Inserting may move the records: the growth rule first, then the insertion.
            const std::size_t at = static_cast<std::size_t>(entry - m_effects.begin());
            MakeRoom(m_effects);
            entry = m_effects.insert(m_effects.begin() + static_cast<std::ptrdiff_t>(at),
                                     EffectEntry{effect.get(), kind, {}});
            intrusive_ptr_add_ref(effect.get());
            break;
        }
    }
    if (entry == m_effects.end()) {
        Push(m_effects, EffectEntry{effect.get(), kind, {}});
        intrusive_ptr_add_ref(effect.get());
        entry = m_effects.end() - 1;
    }
    const std::size_t at = static_cast<std::size_t>(entry - m_effects.begin());
    const Draw draw{mesh.get(), &subset, instance};
    List children = m_effects[at].Children;
    // The entry's kind was set by the first instance queued for this effect, and later draws
    // follow it whatever their own level 0 says.
    if (HasInstanceChildren(m_effects[at].Kind)) {
        InsertInstance(children, 0, m_effects[at].Kind == EffectInstance::QueueMergeInstances, draw, false);
    } else {
        InsertMesh(children, 0, m_effects[at].Kind == EffectInstance::QueueMergeMeshes, draw);
    }
    m_effects[at].Children = children;
}

// Lists are copied in and out around the insertions below, which may grow the node arrays.
void DrawQueue::InsertInstance(List& list, std::int32_t level, bool merge, const Draw& draw, bool meshPlaced) {
    std::int32_t node = kNone;
    // A merged node keeps the first instance that made it, and that one is committed for all later
    // instances equal to it at this level.
    if (merge) {
        ForEach(list, [&](std::int32_t child) {
            if (m_instances[child].Instance->Equals(level, *draw.Instance)) {
                node = child;
                return false;
            }
            return true;
        });
    }
    if (node == kNone) {
        // A node's kind describes its children, hence level + 1. With the plan
        // QueueMergeInstances, QueueMergeMeshes, QueueEachInstance, QueueDraw, two equal instances
        // on the same mesh and subset give one instance node at level 0, one mesh node at level 1
        // and two leaves at level 2.
        node = Push(m_instances, InstanceNode{draw.Instance, draw.Instance->GetQueueKind(level + 1), level, {}});
        Append(list, node);
    }
    DescendInstance(node, draw, meshPlaced);
}

void DrawQueue::InsertMesh(List& list, std::int32_t level, bool merge, const Draw& draw) {
    std::int32_t node = kNone;
    if (merge) {
        ForEach(list, [&](std::int32_t child) {
            // Mesh and subset must both match, as a node is bound and drawn with its one subset.
            if (m_meshes[child].Mesh == draw.Mesh && m_meshes[child].Subset == *draw.Subset) {
                node = child;
                return false;
            }
            return true;
        });
    }
    if (node == kNone) {
        node = Push(m_meshes, MeshNode{draw.Instance, draw.Mesh, *draw.Subset, level,
                                       draw.Instance->GetQueueKind(level + 1), {}});
        // One reference for each node, not for each draw; Reset releases it by walking the nodes.
        intrusive_ptr_add_ref(draw.Mesh);
        Append(list, node);
    }
    DescendMesh(node, draw);
}

void DrawQueue::DescendInstance(std::int32_t node, const Draw& draw, bool meshPlaced) {
    const std::int32_t kind = m_instances[node].Kind;
    const std::int32_t level = m_instances[node].Level + 1;
    // The node itself stays in the tree without children, so the deepest level is 31.
    if (level >= kMaxLevels) {
        return;
    }
    List children = m_instances[node].Children;
    if (HasInstanceChildren(kind)) {
        // Below a mesh, an instance node that asks for still more instance levels becomes a leaf,
        // so the mesh is drawn with this instance.
        if (meshPlaced) {
            m_instances[node].Kind = EffectInstance::QueueDraw;
            return;
        }
        InsertInstance(children, level, kind == EffectInstance::QueueMergeInstances, draw, false);
    } else if (kind == EffectInstance::QueueMergeMeshes || kind == EffectInstance::QueueEachMesh) {
        InsertMesh(children, level, kind == EffectInstance::QueueMergeMeshes, draw);
    }
    m_instances[node].Children = children;
}

void DrawQueue::DescendMesh(std::int32_t node, const Draw& draw) {
    const std::int32_t kind = m_meshes[node].Kind;
    const std::int32_t level = m_meshes[node].Level + 1;
    if (HasInstanceChildren(kind)) {
        if (level >= kMaxLevels) {
            return;
        }
        List children = m_meshes[node].Children;
        InsertInstance(children, level, kind == EffectInstance::QueueMergeInstances, draw, true);
        m_meshes[node].Children = children;
    } else if (kind == EffectInstance::QueueEachMesh || kind == EffectInstance::QueueDraw) {
        // No further mesh level can follow a mesh, so the node becomes a leaf that draws itself.
        m_meshes[node].Kind = EffectInstance::QueueDraw;
    }
}

void DrawQueue::Render() {
    RenderEffects([](std::int32_t) { return true; }, true);
}

// Does not send the observer its closing null, so that calls for several ranks can be followed by
// RenderOutside, which does.
void DrawQueue::RenderRanks(Ranks ranks) {
    RenderEffects([ranks](std::int32_t rank) { return ranks.Holds(rank); }, false);
}

void DrawQueue::RenderOutside(Ranks ranks) {
    RenderEffects([ranks](std::int32_t rank) { return !ranks.Holds(rank); }, true);
}

template <class Filter>
void DrawQueue::RenderEffects(Filter draw, bool last) {
    for (std::size_t e = 0; e < m_effects.size(); ++e) {
        // Entries are in ascending key order, so the chosen effects are drawn in that order too.
        const EffectEntry entry = m_effects[e];
        if (!draw(entry.Effect->GetOrderKey())) {
            continue;
        }
        if (m_observer) {
            m_observer(entry.Effect);
        }
        // The whole tree of the effect is walked again for each pass, so every instance is
        // committed once more in each.
        const int passes = entry.Effect->Begin();
        for (int pass = 0; pass < passes; ++pass) {
            entry.Effect->BeginPass(pass);
            if (HasInstanceChildren(entry.Kind)) {
                RenderInstances(entry.Children, nullptr, nullptr);
            } else {
                RenderMeshes(entry.Children);
            }
            entry.Effect->EndPass();
        }
        entry.Effect->End();
    }
    if (last && m_observer) {
        m_observer(nullptr);
    }
}

// Below a mesh, mesh and subset are the ones already bound; at the top of an effect they are null,
// and no leaf is gathered then. The array m_run serves nested calls as a stack: each uses only the
// part from its runStart on and cuts it back there.
void DrawQueue::RenderInstances(const List& list, MeshInterface* mesh, const geometry::MeshSubset* subset) {
    // Consecutive leaves below a mesh are gathered, then drawn from the first of them on, each
    // first one drawing as many of those behind it as it takes together.
    const std::size_t runStart = m_run.size();
    std::int32_t runLevel = 0;
    const auto drawRun = [&] {
        // With five leaves, a DrawTogether result of 3 moves on to the fourth; a result of 0 there
        // commits and draws that one alone, and the fifth follows. An empty run skips the loop, so
        // a null mesh is not touched.
        for (std::size_t i = runStart; i < m_run.size();) {
            EffectInstance* const first = m_run[i];
            const std::int32_t drawn = first->DrawTogether(runLevel, *mesh, *subset, m_run.data() + i,
                                                           static_cast<std::int32_t>(m_run.size() - i));
            if (drawn > 0) {
                // The count is capped at the leaves left, so that i cannot pass the end of the
                // run.
                i += static_cast<std::size_t>(std::min<std::size_t>(static_cast<std::size_t>(drawn), m_run.size() - i));
                continue;
            }
            first->CommitPass(runLevel);
            mesh->Draw(*subset);
            ++i;
        }
        m_run.resize(runStart);
    };
    ForEach(list, [&](std::int32_t child) {
        const InstanceNode node = m_instances[child];
        if (node.Kind == EffectInstance::QueueDraw && mesh) {
            // A run is committed with one level, so a leaf of another level closes it.
            if (m_run.size() > runStart && node.Level != runLevel) {
                drawRun();
            }
            runLevel = node.Level;
            m_run.push_back(node.Instance);
            return true;
        }
        // The gathered leaves must go out before this node is committed, to keep the queued order
        // and to be drawn without this node's state.
        drawRun();
        node.Instance->CommitPass(node.Level);
        if (node.Kind == EffectInstance::QueueMergeMeshes || node.Kind == EffectInstance::QueueEachMesh) {
            RenderMeshes(node.Children);
        } else if (HasInstanceChildren(node.Kind)) {
            RenderInstances(node.Children, mesh, subset);
        }
        // A leaf above every mesh is a plan error: it draws nothing.
        return true;
    });
    // Leaves at the end of the list have no later node to flush them.
    drawRun();
}

void DrawQueue::RenderMeshes(const List& list) {
    ForEach(list, [&](std::int32_t child) {
        // The reference is held across the nested walk, so nothing may be queued while the tree is
        // being rendered.
        const MeshNode& node = m_meshes[child];
        // The mesh's instance is committed and the mesh bound once; the instances below then
        // commit their own levels over that.
        node.Instance->CommitPass(node.Level);
        node.Mesh->Bind(node.Subset);
        if (HasInstanceChildren(node.Kind)) {
            RenderInstances(node.Children, node.Mesh, &node.Subset);
        } else if (node.Kind == EffectInstance::QueueEachMesh || node.Kind == EffectInstance::QueueDraw) {
            node.Mesh->Draw(node.Subset);
        }
        return true;
    });
}

// False means that some effect, mesh or instance could not be written. The key is then incomplete,
// without its closing count, and must not be compared.
bool DrawQueue::AddToKey(PassKey& key) const {
    return KeyEffects(key, [](std::int32_t) { return true; });
}

bool DrawQueue::AddRanksToKey(PassKey& key, Ranks ranks) const {
    return KeyEffects(key, [ranks](std::int32_t rank) { return ranks.Holds(rank); });
}

// The number of effects written ends the key.
template <class Filter>
bool DrawQueue::KeyEffects(PassKey& key, Filter take) const {
    std::int32_t taken = 0;
    for (const EffectEntry& entry : m_effects) {
        if (!take(entry.Effect->GetOrderKey())) {
            continue;
        }
        ++taken;
        key.AddHeld(entry.Effect);
        key.Add(entry.Kind);
        if (!entry.Effect->AddToKey(key)) {
            return false;
        }
        if (!(HasInstanceChildren(entry.Kind) ? KeyInstances(entry.Children, key) : KeyMeshes(entry.Children, key))) {
            return false;
        }
    }
    key.Add(taken);
    return true;
}

// Each list ends with a mark, so that two trees of other shapes write other bytes.
constexpr std::int32_t kEndOfList = -2;

// Writes the nodes in list order, so the same draws queued in another order can give another key.
bool DrawQueue::KeyInstances(const List& list, PassKey& key) const {
    bool known = true;
    ForEach(list, [&](std::int32_t child) {
        const InstanceNode& node = m_instances[child];
        key.Add(node.Kind);
        key.Add(node.Level);
        key.Add(node.Instance);
        // The first failure stops the walk of this list, and the false result travels up to
        // KeyEffects.
        known = node.Instance->AddToKey(key) &&
                (node.Kind == EffectInstance::QueueMergeMeshes || node.Kind == EffectInstance::QueueEachMesh
                     ? KeyMeshes(node.Children, key)
                 : HasInstanceChildren(node.Kind) ? KeyInstances(node.Children, key)
                                                  : true);
        return known;
    });
    key.Add(kEndOfList);
    return known;
}

bool DrawQueue::KeyMeshes(const List& list, PassKey& key) const {
    bool known = true;
    ForEach(list, [&](std::int32_t child) {
        const MeshNode& node = m_meshes[child];
        key.Add(node.Kind);
        key.Add(node.Level);
        key.Add(node.Subset);
        key.Add(node.Instance);
        // Only instance children are followed, since a mesh node of any other kind has no list
        // below it.
        known = node.Mesh->AddToKey(key) && node.Instance->AddToKey(key) &&
                (!HasInstanceChildren(node.Kind) || KeyInstances(node.Children, key));
        return known;
    });
    key.Add(kEndOfList);
    return known;
}

// Takes the maxima before the arrays are emptied, then gives back the references taken in Queue
// and InsertMesh. The release loops must run before the clear, as the records hold plain pointers
// that release nothing by themselves.
void DrawQueue::Reset() {
    m_maxEffects = std::max(m_maxEffects, static_cast<float>(m_effects.size()));
    m_maxMeshes = std::max(m_maxMeshes, static_cast<float>(m_meshes.size()));
    m_maxInstances = std::max(m_maxInstances, static_cast<float>(m_instances.size()));
    m_maxChunks = std::max(m_maxChunks, static_cast<float>(m_chunks.size()));
    for (const EffectEntry& e : m_effects) {
        intrusive_ptr_release(e.Effect);
    }
    for (const MeshNode& m : m_meshes) {
        intrusive_ptr_release(m.Mesh);
    }
    m_effects.clear();
    m_meshes.clear();
    m_instances.clear();
    m_chunks.clear();
}

DrawQueue::Sizes DrawQueue::GetSizes() const {
    return {static_cast<std::int32_t>(m_effects.size()), static_cast<std::int32_t>(m_meshes.size()),
            static_cast<std::int32_t>(m_instances.size()), static_cast<std::int32_t>(m_chunks.size())};
}

// The maxima are brought up to date only by Reset, so a tree still being filled does not show here
// yet.
DrawQueue::Sizes DrawQueue::GetMaxima() const {
    return {static_cast<std::int32_t>(m_maxEffects), static_cast<std::int32_t>(m_maxMeshes),
            static_cast<std::int32_t>(m_maxInstances), static_cast<std::int32_t>(m_maxChunks)};
}

}  // namespace render
