/*
 * Gathers map patches, ocean, modifiers and decals into a few large dynamic meshes, so that many
 * pieces share few draws. A refill runs Reset, then the Add methods and SortDecals, then Finish,
 * which unlocks the meshes and builds the decal buffers from the priority buckets; Draw then
 * queues ocean, modifiers and decals. Patches are not queued there: AddPatch gives its caller the
 * mesh and subset to draw. Between additions a buffer stays locked, its write pointers standing
 * behind the data it holds, and a family gains a buffer when none has room.
 */
#include "GameComponents/map/MapRenderCache.h"

#include <algorithm>
#include <cstring>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/SystemHelpers.h"
#include "BaseComponents/VIBuffers/Mesh.h"
#include "Engine/Renderer.h"
#include "Engine/WaterDesc.h"
#include "Engine/WaterEffect.h"
#include "GameComponents/map/BumpDecalEffectInstance.h"
#include "GameComponents/map/Decal.h"
#include "GameComponents/map/DecalDesc.h"
#include "GameComponents/map/DecalEffectInstance.h"
#include "GameComponents/map/DecalVertex.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/Modifier.h"
#include "GameComponents/map/SplineEffectInstance.h"
#include "GameComponents/map/TModifierContainer.h"

namespace map {

namespace {

constexpr std::int32_t TriangleList = geometry::PrimitiveTriangleList;
constexpr std::int32_t PatchStride = sizeof(ModifierVertex);
constexpr std::int32_t OceanStride = sizeof(WaterVertex);
constexpr std::int32_t ModifierStride = sizeof(ModifierVertex);
constexpr std::int32_t DecalStride = sizeof(DecalVertex);

// Starting sizes only: each family adds a buffer when none of those it has can take the next
// piece.
constexpr std::size_t FirstPatchBuffers = 2;
constexpr std::size_t FirstOceanBuffers = 2;
constexpr std::size_t FirstModifierBuffers = 4;
constexpr std::size_t FirstDecalBuffers = 5;

void LogTooLarge(const wchar_t* text, std::int32_t a, std::int32_t b) {
    debug::LogFormatLine(common::format(text) % a % b);
}

// Geometry in another layout than its buffer's would be copied with the wrong stride.
bool HasStride(const geometry::Mesh& mesh, std::int32_t stride) {
    return mesh.Vertices.GetStride() == stride || mesh.Vertices.GetCount() == 0;
}

// Decals that draw nothing would still claim a buffer, and a buffer drawing nothing ends its
// family's drawing early.
bool IsDrawable(const Decal& decal) {
    // Fewer than three vertices make no triangle. GetDecalBuffer reads Desc without a test, so its
    // callers rely on the null check made here.
    const std::int32_t vertices = decal.GetVertexCount();
    return decal.Desc != nullptr && vertices >= 3 && vertices <= MapRenderCache::MaxDecalVertices &&
           decal.Mesh.Vertices.GetStride() == DecalStride;
}

// One subset covers everything in the buffer, so its start stays at 0 and only the counts grow
// with each addition.
void AppendTriangles(geometry::MeshSubset& subset, std::int32_t vertices, std::int32_t triangles) {
    subset.Type = TriangleList;
    subset.StartIndex = 0;
    subset.StartVertex = 0;
    subset.VertexCount += vertices;
    subset.PrimitiveCount += triangles;
}

// Locks what of an indexed buffer is not locked yet, the write pointers behind what it holds.
template <class Buffer>
void LockBehind(Buffer& buffer, std::int32_t stride) {
    // The two locks are tested separately, and one still held is left alone because its pointer
    // has already moved on. With 100 vertices and 20 triangles held, new locks start writing at
    // vertex 100 and index 60.
    if (buffer.VertexLock == nullptr) {
        buffer.VertexLock = static_cast<std::uint8_t*>(buffer.Mesh->LockVertices(0, 0).Data) +
                            static_cast<std::ptrdiff_t>(buffer.Subset.VertexCount) * stride;
    }
    if (buffer.IndexLock == nullptr) {
        buffer.IndexLock = buffer.Mesh->LockIndices(0, 0).Data + buffer.Subset.PrimitiveCount * 3;
    }
}

// Copies the mesh's vertices and its first `triangles` triangles behind what the locked buffer
// holds, the indices moved past the buffer's vertices.
template <class Buffer>
void AppendIndexed(Buffer& buffer, const geometry::Mesh& mesh, std::int32_t triangles, std::int32_t stride) {
    const std::int32_t vertices = mesh.Vertices.GetCount();
    std::memcpy(buffer.VertexLock, mesh.Vertices.GetData(), static_cast<std::size_t>(vertices) * stride);
    // The offset is the vertex count before this mesh, so AppendTriangles must come last. With 100
    // vertices held, the mesh's index 5 becomes 105. Since triangles is a whole number, a mesh of
    // 7 indices has only its first 6 copied.
    common::AddSaturated16(buffer.IndexLock, mesh.Indices.GetData(), static_cast<std::uint16_t>(buffer.Subset.VertexCount),
                           static_cast<std::size_t>(triangles) * 3);
    buffer.VertexLock += static_cast<std::ptrdiff_t>(vertices) * stride;
    buffer.IndexLock += triangles * 3;
    AppendTriangles(buffer.Subset, vertices, triangles);
}

// The first buffer that holds geometry like this (`matches`; a free one is claimed for it) and
// has room for it (`fits`); else a new one at the end, claimed.
template <class Buffer, class Matches, class Claim, class Fits, class Make>
Buffer& FindBuffer(std::list<Buffer>& buffers, const Matches& matches, const Claim& claim, const Fits& fits,
                   const Make& make) {
    // Free buffers are claimed from the front, so the claimed ones form an unbroken run at the
    // start of the list, and Draw can stop at the first empty one. Callers turn away oversized
    // geometry beforehand, so a buffer claimed here while empty is expected to fit.
    for (Buffer& buffer : buffers) {
        if (buffer.IsFree()) {
            claim(buffer);
        } else if (!matches(buffer)) {
            continue;
        }
        if (fits(buffer)) {
            return buffer;
        }
    }
    // The buffer is claimed only once it sits in the list, because claiming a decal buffer stores
    // a pointer to one of its own members. A std::list never moves its elements, so that pointer
    // stays good as more buffers are added.
    Buffer& added = buffers.emplace_back(make());
    claim(added);
    return added;
}

}  // namespace

// One description for every mesh of a family. A mesh made again after a device reset comes
// back empty: the map refills the cache rather than have it restored.
class MapRenderCache::Proxy final : public render::MeshOwnerProxy {
public:
    Proxy(GameMap& map, std::uint32_t fvf, std::int32_t stride, std::int32_t vertices, std::int32_t indices)
        : m_map(map), m_desc{fvf, stride, vertices, indices, TriangleList, render::MeshDynamic} {}

    // Only sets a flag and writes nothing to the mesh; the geometry returns with the map's next
    // refill.
    void Upload() override { m_map.Flags |= GameMap::RenderCacheDirty; }
    render::MeshDesc GetMeshDesc() override { return m_desc; }

private:
    GameMap& m_map;
    render::MeshDesc m_desc;
};

struct MapRenderCache::PatchBuffer {
    explicit PatchBuffer(render::RenderMeshPtr mesh) : Mesh(std::move(mesh)) {}

    render::RenderMeshPtr Mesh;
    std::uint8_t* VertexLock = nullptr;
    std::uint16_t* IndexLock = nullptr;
    // How much of the mesh is already written. The next patch starts here, and GetPatchBuffer
    // measures the remaining room against these counts.
    std::uint16_t VertexCount = 0;
    std::int32_t IndexCount = 0;
};

// Unlike a patch buffer, it is drawn as a whole through its own subset, whose counts also serve as
// the fill level.
struct MapRenderCache::OceanBuffer {
    explicit OceanBuffer(render::RenderMeshPtr mesh) : Mesh(std::move(mesh)) {}

    render::RenderMeshPtr Mesh;
    geometry::MeshSubset Subset;
    std::uint8_t* VertexLock = nullptr;
    std::uint16_t* IndexLock = nullptr;
};

struct MapRenderCache::ModifierBuffer {
    explicit ModifierBuffer(render::RenderMeshPtr mesh) : Mesh(std::move(mesh)) {}

    bool IsFree() const { return !Claimed; }

    bool Claimed = false;  // by a texture in this refill; its instance carries the texture
    // Draw passes this instance's address to the renderer, so each buffer carries its own and two
    // textures never share one.
    SplineEffectInstance Effect;
    render::RenderMeshPtr Mesh;
    geometry::MeshSubset Subset;
    std::uint8_t* VertexLock = nullptr;
    std::uint16_t* IndexLock = nullptr;
};

struct MapRenderCache::DecalBuffer {
    explicit DecalBuffer(render::RenderMeshPtr mesh) : Mesh(std::move(mesh)) {}

    bool IsFree() const { return Current == nullptr; }

    // The instance of the textures that claimed the buffer; null while it is free.
    BaseDecalEffectInstance* Current = nullptr;
    // Both kinds are held ready, so a claim only points Current at the one that suits the decal's
    // textures. Current refers into this same object, so a claimed buffer must not be copied or
    // moved.
    DecalEffectInstance Plain;
    BumpDecalEffectInstance Bumped;
    render::RenderMeshPtr Mesh;
    geometry::MeshSubset Subset;
    std::uint8_t* VertexLock = nullptr;
};

// Needs g_renderer in place, as the first meshes of each family are created here. The water
// textures go to the shared WaterEffect, not to a copy kept by this cache. Decals are plain
// triangle lists, hence the decal proxy's index count of 0.
MapRenderCache::MapRenderCache(GameMap& map, const render::WaterDesc& water)
    : m_patchProxy(std::make_unique<Proxy>(map, ModifierVertex::FVF, PatchStride, PatchVertices, PatchIndices)),
      m_oceanProxy(std::make_unique<Proxy>(map, WaterVertex::FVF, OceanStride, OceanVertices, OceanTriangles * 3)),
      m_modifierProxy(std::make_unique<Proxy>(map, ModifierVertex::FVF, ModifierStride, ModifierVertices,
                                              ModifierTriangles * 3)),
      m_decalProxy(std::make_unique<Proxy>(map, DecalVertex::FVF, DecalStride, DecalVertices, 0)) {
    render::WaterEffect::GetShared()->SetTextures(water);
    m_blue.Color = math::color4(0.0f, 0.0f, 1.0f, 1.0f);
    m_white.Color = math::color4(1.0f, 1.0f, 1.0f, 1.0f);
    m_yellow.Color = math::color4(1.0f, 1.0f, 0.0f, 1.0f);
    m_green.Color = math::color4(0.0f, 1.0f, 0.0f, 1.0f);
    for (std::size_t i = 0; i < FirstPatchBuffers; ++i) {
        m_patchBuffers.push_back(PatchBuffer(MakeMesh(*m_patchProxy)));
    }
    for (std::size_t i = 0; i < FirstOceanBuffers; ++i) {
        m_oceanBuffers.push_back(OceanBuffer(MakeMesh(*m_oceanProxy)));
    }
    for (std::size_t i = 0; i < FirstModifierBuffers; ++i) {
        m_modifierBuffers.emplace_back(MakeMesh(*m_modifierProxy));
    }
    for (std::size_t i = 0; i < FirstDecalBuffers; ++i) {
        m_decalBuffers.emplace_back(MakeMesh(*m_decalProxy));
    }
}

MapRenderCache::~MapRenderCache() {
    for (PatchBuffer& buffer : m_patchBuffers) {
        buffer.Mesh->UnlockVertices();
        buffer.Mesh->UnlockIndices();
    }
    for (OceanBuffer& buffer : m_oceanBuffers) {
        buffer.Mesh->UnlockVertices();
        buffer.Mesh->UnlockIndices();
    }
    for (ModifierBuffer& buffer : m_modifierBuffers) {
        buffer.Mesh->UnlockVertices();
        buffer.Mesh->UnlockIndices();
    }
    UnlockDecals();
    // The meshes go before the proxies they report to.
    m_decalBuffers.clear();
    m_modifierBuffers.clear();
    m_oceanBuffers.clear();
    m_patchBuffers.clear();
}

render::RenderMeshPtr MapRenderCache::MakeMesh(Proxy& proxy) {
    // The mesh is given the proxy's address, so the proxy has to outlive it; each family passes
    // its one proxy and so gets meshes of equal capacity.
    render::RenderMeshPtr mesh = render::g_renderer->CreateRenderMesh(&proxy);
    mesh->Create();
    return mesh;
}

// Buffers are added but not removed before destruction, so these counts show the most that any
// refill so far has needed, and at least the starting sizes.
MapRenderCache::BufferCounts MapRenderCache::GetBufferCounts() const {
    return BufferCounts{m_patchBuffers.size(), m_oceanBuffers.size(), m_modifierBuffers.size(),
                        m_decalBuffers.size()};
}

// ---- Refill ------------------------------------------------------------------------------

void MapRenderCache::Reset() {
    // Patch and decal buffers are left out because Finish empties those itself. Lock pointers are
    // only forgotten here, not unlocked; the unlocking belongs to Finish.
    for (OceanBuffer& buffer : m_oceanBuffers) {
        buffer.Subset = geometry::MeshSubset();
        buffer.VertexLock = nullptr;
        buffer.IndexLock = nullptr;
    }
    for (ModifierBuffer& buffer : m_modifierBuffers) {
        buffer.Subset = geometry::MeshSubset();
        buffer.VertexLock = nullptr;
        buffer.IndexLock = nullptr;
        // Makes the buffer free again, so that the next refill may give it to another texture;
        // dropping the texture also releases this buffer's reference to it.
        buffer.Claimed = false;
        buffer.Effect.BaseTexture.reset();
    }
    for (common::GrowArray<Decal>& bucket : m_buckets) {
        bucket.Clear();
    }
}

void MapRenderCache::Finish() {
    // The counts can go back to zero although the patches are still to be drawn, because each
    // caller of AddPatch already holds its own mesh and subset. The null locks make the next
    // GetPatchBuffer lock afresh and write from the start.
    for (PatchBuffer& buffer : m_patchBuffers) {
        if (buffer.VertexLock != nullptr) {
            buffer.Mesh->UnlockVertices();
        }
        if (buffer.IndexLock != nullptr) {
            buffer.Mesh->UnlockIndices();
        }
        buffer.VertexLock = nullptr;
        buffer.IndexLock = nullptr;
        buffer.VertexCount = 0;
        buffer.IndexCount = 0;
    }
    // The subsets are kept, unlike the locks, since Draw still needs their counts.
    for (OceanBuffer& buffer : m_oceanBuffers) {
        buffer.Mesh->UnlockVertices();
        buffer.Mesh->UnlockIndices();
        buffer.VertexLock = nullptr;
        buffer.IndexLock = nullptr;
    }
    for (ModifierBuffer& buffer : m_modifierBuffers) {
        buffer.Mesh->UnlockVertices();
        buffer.Mesh->UnlockIndices();
        buffer.VertexLock = nullptr;
        buffer.IndexLock = nullptr;
    }

    // Decal buffers are rebuilt from nothing on every call, so each one is unlocked, freed and
    // emptied before the buckets are read. Decals appended through AddDecal since the last call
    // are dropped unless they are in a bucket too.
    for (DecalBuffer& buffer : m_decalBuffers) {
        buffer.Mesh->UnlockVertices();
        buffer.Current = nullptr;
        buffer.Plain.BaseTexture.reset();
        buffer.Bumped.BaseTexture.reset();
        buffer.Bumped.BumpTexture.reset();
        buffer.Subset = geometry::MeshSubset();
        buffer.VertexLock = nullptr;
    }
    // Going through the buckets from low to high priority sets the order in which buffers are
    // claimed, and thus drawn. With texture A at priority 0 and B at 2, A's buffer comes first; a
    // further decal of A at priority 3 still joins A's buffer if there is room. The buckets stay
    // filled until Reset.
    for (const common::GrowArray<Decal>& bucket : m_buckets) {
        for (const Decal* decal : bucket) {
            if (IsDrawable(*decal)) {
                CopyDecal(GetDecalBuffer(*decal, decal->GetVertexCount(), false), *decal);
            }
        }
    }
    UnlockDecals();
}

MapRenderCache::PatchBuffer& MapRenderCache::GetPatchBuffer(std::int32_t vertices, std::int32_t indices) {
    auto fits = [vertices, indices](const PatchBuffer& b) {
        return b.VertexCount + vertices <= PatchVertices && b.IndexCount + indices <= PatchIndices;
    };
    // The search starts at the first buffer each time, so a small patch can still fill the space
    // that a larger one could not use.
    auto found = std::find_if(m_patchBuffers.begin(), m_patchBuffers.end(), fits);
    if (found == m_patchBuffers.end()) {
        m_patchBuffers.push_back(PatchBuffer(MakeMesh(*m_patchProxy)));
        found = m_patchBuffers.end() - 1;
    }
    PatchBuffer& buffer = *found;
    // A null pointer means that nothing has been written since Finish, so the lock starts at the
    // beginning and the count with it.
    if (buffer.VertexLock == nullptr) {
        buffer.VertexLock = static_cast<std::uint8_t*>(buffer.Mesh->LockVertices(0, 0).Data);
        buffer.VertexCount = 0;
    }
    if (buffer.IndexLock == nullptr) {
        buffer.IndexLock = buffer.Mesh->LockIndices(0, 0).Data;
        buffer.IndexCount = 0;
    }
    return buffer;
}

MapRenderCache::OceanBuffer& MapRenderCache::GetOceanBuffer(std::int32_t vertices, std::int32_t triangles) {
    auto fits = [vertices, triangles](const OceanBuffer& b) {
        return b.Subset.VertexCount + vertices <= OceanVertices &&
               b.Subset.PrimitiveCount + triangles <= OceanTriangles;
    };
    auto found = std::find_if(m_oceanBuffers.begin(), m_oceanBuffers.end(), fits);
    if (found == m_oceanBuffers.end()) {
        m_oceanBuffers.push_back(OceanBuffer(MakeMesh(*m_oceanProxy)));
        found = m_oceanBuffers.end() - 1;
    }
    // The search only compares counts; the buffer found may still be unlocked, and the callers
    // write through its pointers at once.
    LockBehind(*found, OceanStride);
    return *found;
}

MapRenderCache::ModifierBuffer& MapRenderCache::GetModifierBuffer(const render::TexturePtr& texture,
                                                                  std::int32_t vertices, std::int32_t triangles) {
    // One buffer holds modifiers of matching textures only, because it is drawn with a single
    // effect instance. When a texture's buffer is full, a further one is claimed for the same
    // texture.
    ModifierBuffer& buffer = FindBuffer(
        m_modifierBuffers,
        [&texture](const ModifierBuffer& b) { return render::IsSameEffectType(b.Effect.BaseTexture, texture); },
        [&texture](ModifierBuffer& b) {
            b.Claimed = true;
            b.Effect.BaseTexture = texture;
        },
        [vertices, triangles](const ModifierBuffer& b) {
            return b.Subset.VertexCount + vertices <= ModifierVertices &&
                   b.Subset.PrimitiveCount + triangles <= ModifierTriangles;
        },
        [this] { return MakeMesh(*m_modifierProxy); });
    LockBehind(buffer, ModifierStride);
    return buffer;
}

MapRenderCache::DecalBuffer& MapRenderCache::GetDecalBuffer(const Decal& decal, std::int32_t vertices, bool append) {
    const render::TexturePtr& texture = decal.Desc->BaseTexture;
    const render::TexturePtr& bump = decal.Desc->BumpTexture;
    DecalBuffer& buffer = FindBuffer(
        m_decalBuffers,
        [&texture, &bump](const DecalBuffer& b) {
            // Current is not null here, because FindBuffer calls this only for buffers that are
            // not free. Both textures have to match, which keeps bumped and plain decals apart.
            return render::IsSameEffectType(b.Current->BaseTexture, texture) &&
                   render::IsSameEffectType(b.Current->BumpTexture, bump);
        },
        [&texture, &bump](DecalBuffer& b) {
            if (bump) {
                b.Bumped.BumpTexture = bump;
                b.Current = &b.Bumped;
            } else {
                b.Current = &b.Plain;
            }
            b.Current->BaseTexture = texture;
        },
        [vertices](const DecalBuffer& b) { return b.Subset.VertexCount + vertices <= DecalVertices; },
        [this] { return MakeMesh(*m_decalProxy); });
    if (buffer.VertexLock == nullptr) {
        // Appending must not discard what the buffer already draws.
        const std::int32_t held = buffer.Subset.VertexCount;
        // Locking from `held` onwards returns a pointer already at the free part, whereas the full
        // lock below must be moved there by hand. The room test has passed, so at least the new
        // decal's vertices remain and the length is never zero.
        if (append && held > 0) {
            buffer.VertexLock = static_cast<std::uint8_t*>(buffer.Mesh->LockVertices(held, DecalVertices - held).Data);
        } else {
            buffer.VertexLock = static_cast<std::uint8_t*>(buffer.Mesh->LockVertices(0, 0).Data) +
                                static_cast<std::ptrdiff_t>(held) * DecalStride;
        }
    }
    return buffer;
}

void MapRenderCache::CopyDecal(DecalBuffer& buffer, const Decal& decal) {
    const std::int32_t vertices = decal.GetVertexCount();
    std::memcpy(buffer.VertexLock, decal.Mesh.Vertices.GetData(), static_cast<std::size_t>(vertices) * DecalStride);
    buffer.VertexLock += static_cast<std::ptrdiff_t>(vertices) * DecalStride;
    buffer.Subset.Type = TriangleList;
    buffer.Subset.StartIndex = 0;
    buffer.Subset.StartVertex = 0;
    buffer.Subset.VertexCount += vertices;
    // Worked out anew from the total rather than added up: as a triangle list, 90 vertices make 30
    // triangles. The decal's data must go in before the count grows, at the pointer left by the
    // previous decal.
    buffer.Subset.PrimitiveCount = geometry::MeshSubset::PrimitiveCountFor(TriangleList, buffer.Subset.VertexCount);
}

// Copies one patch and fills `subset` with its place in the shared mesh. Indices are copied
// unchanged, StartVertex carrying the offset: after a first patch of 1089 vertices and 6144
// indices, a second in the same buffer gets StartVertex 1089 and StartIndex 6144. A patch that is
// too large or of another layout is logged and yields an empty pointer, with `subset` untouched.
render::RenderMeshPtr MapRenderCache::AddPatch(const geometry::Mesh& geometry, geometry::MeshSubset& subset) {
    const std::int32_t vertices = geometry.Vertices.GetCount();
    const std::int32_t indices = geometry.Indices.GetCount();
    if (vertices > PatchVertices || indices > PatchIndices || !HasStride(geometry, PatchStride)) {
        LogTooLarge(L"patch is large than buffer (%d, %d)", vertices, indices);
        return render::RenderMeshPtr();
    }
    PatchBuffer& buffer = GetPatchBuffer(vertices, indices);
    // An empty mesh may have no data to point to, so nothing is copied for a zero count.
    if (vertices > 0) {
        std::memcpy(buffer.VertexLock, geometry.Vertices.GetData(), static_cast<std::size_t>(vertices) * PatchStride);
    }
    if (indices > 0) {
        std::memcpy(buffer.IndexLock, geometry.Indices.GetData(), static_cast<std::size_t>(indices) * 2);
    }
    subset.Type = TriangleList;
    subset.StartIndex = buffer.IndexCount;
    subset.PrimitiveCount = indices / 3;
    subset.StartVertex = buffer.VertexCount;
    subset.VertexCount = vertices;
    buffer.VertexLock += static_cast<std::ptrdiff_t>(vertices) * PatchStride;
    buffer.IndexLock += indices;
    buffer.VertexCount = static_cast<std::uint16_t>(buffer.VertexCount + vertices);
    buffer.IndexCount += indices;
    return buffer.Mesh;
}

void MapRenderCache::AddModifiers(const TModifierContainer<Modifier>& modifiers) {
    for (const Modifier* modifier : modifiers.Modifiers) {
        if (modifier == nullptr) {
            continue;
        }
        const geometry::Mesh& mesh = modifier->Mesh;
        const std::int32_t vertices = mesh.Vertices.GetCount();
        const std::int32_t triangles = mesh.Indices.GetCount() / 3;
        if (vertices > ModifierVertices || triangles > ModifierTriangles || !HasStride(mesh, ModifierStride)) {
            LogTooLarge(L"modifier is large than buffer (%d, %d)", vertices, triangles);
            return;
        }
        // A buffer drawing nothing would end its family's drawing early.
        if (triangles == 0) {
            // Skipped before GetModifierBuffer is called, since that call would already claim a
            // buffer for the texture.
            continue;
        }
        AppendIndexed(GetModifierBuffer(modifier->Texture, vertices, triangles), mesh, triangles, ModifierStride);
    }
}

void MapRenderCache::AddOcean(const geometry::Mesh& geometry) {
    const std::int32_t vertices = geometry.Vertices.GetCount();
    const std::int32_t triangles = geometry.Indices.GetCount() / 3;
    if (vertices > OceanVertices || triangles > OceanTriangles || !HasStride(geometry, OceanStride)) {
        LogTooLarge(L"ocean is large than buffer (%d, %d)", vertices, triangles);
        return;
    }
    if (triangles == 0) {
        return;
    }
    AppendIndexed(GetOceanBuffer(vertices, triangles), geometry, triangles, OceanStride);
}

void MapRenderCache::AddOceanQuad(const std::array<WaterVertex, 4>& vertices) {
    OceanBuffer& buffer = GetOceanBuffer(4, 2);
    std::memcpy(buffer.VertexLock, vertices.data(), sizeof(vertices));
    const auto b = static_cast<std::uint16_t>(buffer.Subset.VertexCount);
    // The two triangles share the edge between corners 0 and 1 and run along it in opposite
    // directions, which gives them the same winding if corners 2 and 3 lie on either side. With 8
    // vertices held, the indices are 8, 9, 10 and 9, 8, 11.
    const std::uint16_t quad[6] = {b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2),
                                   static_cast<std::uint16_t>(b + 1), b, static_cast<std::uint16_t>(b + 3)};
    std::memcpy(buffer.IndexLock, quad, sizeof(quad));
    buffer.VertexLock += sizeof(vertices);
    buffer.IndexLock += 6;
    AppendTriangles(buffer.Subset, 4, 2);
}

void MapRenderCache::Draw() {
    render::Renderer* renderer = render::g_renderer;
    // Ocean is queued first, then modifiers, then decals. Buffers fill from the front, so the
    // first empty one ends its family.
    for (OceanBuffer& buffer : m_oceanBuffers) {
        if (buffer.Subset.PrimitiveCount == 0) {
            break;
        }
        renderer->QueueMesh(buffer.Mesh, &buffer.Subset, &m_water);
    }
    for (ModifierBuffer& buffer : m_modifierBuffers) {
        if (buffer.Subset.PrimitiveCount == 0) {
            break;
        }
        renderer->QueueMesh(buffer.Mesh, &buffer.Subset, &buffer.Effect);
    }
    for (DecalBuffer& buffer : m_decalBuffers) {
        if (buffer.Subset.PrimitiveCount == 0) {
            break;
        }
        renderer->QueueMesh(buffer.Mesh, &buffer.Subset, buffer.Current);
    }
}

// ---- Decals ------------------------------------------------------------------------------

void MapRenderCache::SortDecals(const common::GrowArray<Decal>& decals) {
    for (Decal* decal : decals) {
        if (decal->Desc != nullptr) {
            // Priorities outside the range are kept, not dropped: -1 lands in bucket 0 and too
            // high a value in the last. Nothing is copied to a mesh until Finish reads the
            // buckets, so sorting has to come before it.
            m_buckets[static_cast<std::size_t>(std::clamp(decal->Desc->Priority, 0, DecalLayers - 1))].PushBack(decal);
        }
    }
}

// Adds a decal behind those already built, without a refill. It goes to the buffer of its textures
// whatever its priority, and the buffer stays locked until UnlockDecals, so several decals can be
// added under one lock.
void MapRenderCache::AddDecal(const Decal& decal) {
    if (IsDrawable(decal)) {
        CopyDecal(GetDecalBuffer(decal, decal.GetVertexCount(), true), decal);
    }
}

void MapRenderCache::UnlockDecals() {
    for (DecalBuffer& buffer : m_decalBuffers) {
        // Buffers without a lock are passed over, so calling this again, as the destructor may
        // after Finish, does nothing.
        if (buffer.VertexLock != nullptr) {
            buffer.Mesh->UnlockVertices();
            buffer.VertexLock = nullptr;
        }
    }
}

}  // namespace map
