/*
 * Groups objects that can share a draw and issues them as instanced draws. Add reserves stream
 * space, finds or creates the effect, instance and mesh levels of the group, then writes the
 * object's record and files its location. Render queues each group's mesh under its instance
 * proxy, and Draw later joins neighbouring records into runs. Elements hold plain pointers to
 * instances and stream handles, so both must outlive the groups; Clear drops streams and groups
 * together.
 */
#include "GameComponents/managers/InstancingManager.h"

#include <atomic>

#include "Engine/InstanceStreamImpl.h"
#include "Engine/PassKey.h"
#include "Engine/Renderer.h"

namespace managers {
namespace {

// Incremented before use, so the first mesh gets 1. A new mesh allocated at a destroyed one's
// address still has a different serial, and so a different key.
std::atomic<std::uint64_t> g_instanceMeshSerials{0};

// Told apart from the plain Begin of the effect it wraps.
constexpr std::int32_t kInstancedBegin = 0x1257;

}  // namespace

// ---- InstanceMesh ------------------------------------------------------------------------

InstanceMesh::InstanceMesh(render::RenderMeshPtr mesh, const geometry::MeshSubset& subset)
    : m_mesh(std::move(mesh)), m_subset(subset), m_serial(++g_instanceMeshSerials) {}

// Builds the key from everything Draw depends on. False means no usable key: there is no render
// mesh, or the mesh cannot describe itself; what was added to the key before that is then
// incomplete.
bool InstanceMesh::AddToKey(render::PassKey& key) const {
    key.Add(m_serial);
    key.Add(m_revision);
    key.Add(m_subset);
    if (!m_mesh || !m_mesh->AddToKey(key)) {
        return false;
    }
    for (const Element& e : m_elements) {
        // These flags belong to the instance and can change without AddElement moving the
        // revision, so they are read afresh here. Draw skips an element on the same test.
        key.Add(e.Instance->Instanced && e.Instance->Cached);
        key.Add(e.Handle);
        key.Add(e.Offset);
        key.Add(e.Instance->GetInstanceDataSize());
    }
    return true;
}

bool InstancingEffectProxy::AddToKey(render::PassKey& key) const {
    key.Add(kInstancedBegin);
    return m_effect && m_effect->AddToKey(key);
}

std::int32_t InstanceMesh::GetIndexCount() const {
    return geometry::MeshSubset::IndexCountFor(m_subset.Type, m_subset.PrimitiveCount);
}

// The mesh is compared by address, so two meshes with equal contents form separate groups.
bool InstanceMesh::Matches(const render::RenderMesh* mesh, const geometry::MeshSubset& subset) const {
    return m_mesh.get() == mesh && m_subset == subset;
}

void InstanceMesh::Bind(const geometry::MeshSubset&) {
    render::g_renderer->BindMeshStream(*m_mesh, 0);
}

// Walks the elements in the order they were added and draws one run at a time. With 64-byte
// records at offsets 0, 64, 128 and 256 in one stream, the first three go out in one draw of count
// 3, and the last in a second draw starting at 256.
void InstanceMesh::Draw(const geometry::MeshSubset&) {
    std::uint32_t skipped = 0;
    // A run: consecutive records of one stream, each right behind the one before.
    const Element* first = nullptr;
    std::int32_t stride = 0, count = 0;
    auto flush = [&] {
        if (first) {
            render::g_renderer->DrawMeshInstances(*m_mesh, m_subset, first->Handle->Stream, first->Offset, stride,
                                                  count);
        }
        first = nullptr;
        count = 0;
    };
    for (const Element& e : m_elements) {
        if (!e.Instance->Instanced || !e.Instance->Cached) {
            ++skipped;
            // The run ends before the skipped record, since one draw reads its records without
            // gaps.
            flush();
            continue;
        }
        const std::int32_t size = e.Instance->GetInstanceDataSize();
        // A run continues only in the same stream, with the same record size, at the next expected
        // offset: a run starting at 128 with stride 64 and count 2 expects 256.
        if (first && (e.Handle != first->Handle || size != stride || e.Offset != first->Offset + count * stride)) {
            flush();
        }
        if (!first) {
            first = &e;
            stride = size;
        }
        ++count;
    }
    // The last run has no later element to end it, so it is drawn here; with no run open this
    // draws nothing.
    flush();
    // An empty mesh gives 0 rather than dividing by zero; 3 skipped out of 12 gives 0.25.
    m_skipped = m_elements.empty() ? 0.0f
                                   : static_cast<float>(skipped) / static_cast<float>(static_cast<std::uint32_t>(
                                                                       m_elements.size()));
}

// ---- EffectInstanceProxy -----------------------------------------------------------------

EffectInstanceProxy::EffectInstanceProxy(common::counted_ptr<InstancingEffectProxy> effect,
                                         render::EffectInstance* wrapped)
    : EffectInstance(std::move(effect)), m_wrapped(wrapped) {}

// Proxies are equal only at level 0, when their wrapped instances are batch-compatible. An
// instance of another kind fails the cast and is unequal.
bool EffectInstanceProxy::Equals(int level, const render::EffectInstance& other) const {
    if (level != 0) {
        return false;
    }
    const auto* proxy = dynamic_cast<const EffectInstanceProxy*>(&other);
    return proxy && m_wrapped->IsBatchCompatible(*proxy->m_wrapped);
}

// Level 0 applies the shared parameters through the representative instance; other levels apply
// nothing and are returned unchanged.
int EffectInstanceProxy::CommitPass(int level) {
    if (level == 0) {
        m_wrapped->ApplyShared();
        return 0;
    }
    return level;
}

bool EffectInstanceProxy::IsBatchCompatible(const render::EffectInstance& other) const {
    return m_wrapped->IsBatchCompatible(other);
}

// ---- InstancingManager -------------------------------------------------------------------

InstancingManager::Entry& InstancingManager::FindOrAddEffectProxy(const render::EffectPtr& effect) {
    // Entries live in a list, so the returned reference stays valid when later effects are
    // appended.
    for (Entry& entry : m_entries) {
        if (entry.Effect->IsSame(effect)) {
            return entry;
        }
    }
    m_entries.push_back(Entry{common::counted_ptr<InstancingEffectProxy>(new InstancingEffectProxy(effect)), {}});
    return m_entries.back();
}

EffectInstanceProxy& InstancingManager::FindOrAddInstanceProxy(Entry& entry, render::EffectInstance* instance) {
    for (const std::unique_ptr<EffectInstanceProxy>& proxy : entry.Instances) {
        // The first instance of a group becomes its representative, and later ones are compared
        // with it alone. The proxy does not own it, so it must live as long as the group.
        if (proxy->GetWrapped()->IsBatchCompatible(*instance)) {
            return *proxy;
        }
    }
    entry.Instances.push_back(std::make_unique<EffectInstanceProxy>(entry.Effect, instance));
    return *entry.Instances.back();
}

InstanceMesh& InstancingManager::FindOrAddInstanceMesh(EffectInstanceProxy& proxy, const render::RenderMeshPtr& mesh,
                                                       const geometry::MeshSubset& subset) {
    for (const InstanceMeshPtr& m : proxy.Meshes) {
        if (m->Matches(mesh.get(), subset)) {
            return *m;
        }
    }
    // The vector may reallocate, but it holds counted pointers, so the mesh returned by reference
    // does not move.
    proxy.Meshes.push_back(InstanceMeshPtr(new InstanceMesh(mesh, subset)));
    return *proxy.Meshes.back();
}

// The current position only moves forward: a stream too full for this record is passed over for
// smaller later ones too, until the streams are released. In a 10000-byte stream at most 156
// records of 64 bytes fit, taking 9984 bytes. A new stream is returned without a CanFit test, so n
// is expected to be within kStreamBytes.
render::InstanceStreamHandle* InstancingManager::EnsureStream(std::int32_t n) {
    // Earlier streams are never revisited: records keep the order they were added in.
    for (; m_current != m_handles.end(); ++m_current) {
        if ((*m_current)->Stream->CanFit(n)) {
            return m_current->get();
        }
    }
    auto handle = std::make_unique<render::InstanceStreamHandle>(kStreamBytes);
    if (handle->Stream == nullptr) {
        return nullptr;
    }
    m_handles.push_back(std::move(handle));
    // The loop left the iterator at the end, and appending does not move it, so it is set to the
    // new handle explicitly.
    m_current = std::prev(m_handles.end());
    return m_current->get();
}

bool InstancingManager::Add(render::RenderMeshPtr mesh, const geometry::MeshSubset* subset,
                            render::EffectInstance* instance) {
    // A renderer without instance streams (the device-less one) leaves every object to its own draw.
    render::InstanceStreamHandle* handle = EnsureStream(instance->GetInstanceDataSize());
    // Checked before any group is looked up or created, so a refusal leaves no empty group behind.
    if (handle == nullptr) {
        return false;
    }
    const render::EffectPtr effect = instance->GetEffect();
    Entry& entry = FindOrAddEffectProxy(effect);
    EffectInstanceProxy& proxy = FindOrAddInstanceProxy(entry, instance);
    InstanceMesh& instanceMesh = FindOrAddInstanceMesh(proxy, mesh, *subset);
    // The offset is meaningful only together with the handle whose stream was just written, so the
    // element stores both.
    const std::int32_t offset = instance->WriteInstanceData(handle->Stream);
    instanceMesh.AddElement({instance, handle, offset});
    return true;
}

void InstancingManager::Render() {
    // Returning here leaves the average from the last unsuppressed call in place.
    if (render::g_renderer->IsInstancingSuppressed()) {
        return;
    }
    m_averageSkipped = 0.0f;
    float sum = 0.0f;
    int count = 0;
    for (Entry& entry : m_entries) {
        for (const std::unique_ptr<EffectInstanceProxy>& proxy : entry.Instances) {
            for (const InstanceMeshPtr& mesh : proxy->Meshes) {
                // Read before the mesh is queued, so it reflects an earlier draw, or 0 for a mesh
                // not drawn yet. Groups weigh the same whatever their size: fractions 0.5 and 0
                // average 0.25.
                sum += mesh->GetSkippedFraction();
                ++count;
                render::g_renderer->QueueMesh(mesh, &mesh->GetSubset(), proxy.get());
            }
        }
    }
    if (count > 0) {
        m_averageSkipped = sum / static_cast<float>(count);
    }
}

void InstancingManager::ReleaseStreams() {
    m_handles.clear();
    // Clearing the list invalidates the iterator; at the end position, the next EnsureStream
    // starts with a new stream.
    m_current = m_handles.end();
}

void InstancingManager::Clear() {
    m_averageSkipped = 0.0f;
    // Elements still point at the freed handles after this, so the groups have to go in the same
    // call.
    ReleaseStreams();
    for (Entry& entry : m_entries) {
        for (const std::unique_ptr<EffectInstanceProxy>& proxy : entry.Instances) {
            proxy->Meshes.clear();
        }
        entry.Instances.clear();
    }
    m_entries.clear();
}

}  // namespace managers
