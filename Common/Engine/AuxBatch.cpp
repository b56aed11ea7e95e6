/*
 * Gathers debug geometry into meshes and draws them together. An AuxDrawKey copies the shared
 * drawing state when it is built; an adder looks up the entry for its key, takes a mesh with room
 * from it and appends positions. Draw goes through the entries without changing the list, and
 * Clear then empties it and keeps the meshes for reuse, so a frame's Draw comes before its Clear.
 * The drawing state is one static object shared by all batches, so clearing one batch resets it
 * for the others too.
 */
#include "Engine/AuxBatch.h"

#include <algorithm>
#include <cstring>

#include "BaseComponents/VIBuffers/FVF.h"
#include "Engine/ColoringEffect.h"
#include "Engine/Renderer.h"

namespace render {
namespace {

struct StateStack {
    AuxDrawState current;
    std::vector<AuxDrawState> saved;
};

// A local static is built on first use, so the state is ready even for calls made while other
// statics are being initialised.
StateStack& States() {
    static StateStack states;
    return states;
}

// Compares exactly, so colours that differ by a rounding step get separate entries.
bool SameColor(const math::color4& a, const math::color4& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Vertex i of `mesh` when it exists.
const std::uint8_t* SourceVertex(const geometry::Mesh& mesh, std::int32_t i) {
    const geometry::VertexBuffer& v = mesh.Vertices;
    // The stride must have room for a vec3, since callers copy that many bytes from the vertex's
    // start.
    if (i < 0 || i >= v.GetCount() || v.GetStride() < static_cast<std::int32_t>(sizeof(math::vec3))) {
        return nullptr;
    }
    return v.GetData() + static_cast<std::ptrdiff_t>(i) * v.GetStride();
}

}  // namespace

// Gives the live state: a change through it reaches keys built afterwards, not those already
// built.
AuxDrawState& AuxDrawState::Current() {
    return States().current;
}

void AuxDrawState::Push() {
    States().saved.push_back(States().current);
}

// Without a saved state the current one stays as it is.
void AuxDrawState::Pop() {
    StateStack& s = States();
    if (!s.saved.empty()) {
        s.current = s.saved.back();
        s.saved.pop_back();
    }
}

// Clear calls this, so a Push left without its Pop does not carry over to the next frame.
void AuxDrawState::Reset() {
    States() = StateStack();
}

AuxDrawKey::AuxDrawKey(const math::mat4x4& world, const math::color4& color) : World(world), Color(color) {
    const AuxDrawState& state = AuxDrawState::Current();
    Mode = state.Mode;
    B = state.B;
    C = state.C;
    A = state.A;
}

// The reference holds until another entry is added, as m_entries may then move its storage. A key
// seen before joins its old entry, so its geometry is drawn at that entry's place in the order
// rather than last.
AuxBatch::Entry& AuxBatch::FindOrAddEntry(const AuxDrawKey& key) {
    for (Entry& e : m_entries) {
        // On a match the entry keeps its own matrix, so geometry added under a nearly equal one is
        // drawn with the first.
        if (e.Key.World.Equals(key.World) && SameColor(e.Key.Color, key.Color) && e.Key.Mode == key.Mode &&
            e.Key.B == key.B && e.Key.C == key.C && e.Key.A == key.A) {
            return e;
        }
    }
    m_entries.push_back(Entry{key, {}});
    return m_entries.back();
}

geometry::Mesh& AuxBatch::GetMesh(std::int32_t type, Entry& entry, std::int32_t n) {
    return GetMesh(type, entry, n, false);
}

// The reference holds until the entry gets another mesh. Meshes with and without indices are kept
// apart: plain vertices added to an indexed mesh would be named by none of its indices.
geometry::Mesh& AuxBatch::GetMesh(std::int32_t type, Entry& entry, std::int32_t n, bool indexed) {
    for (geometry::Mesh& m : entry.Meshes) {
        // The limit itself is not reached: 64,989 vertices plus 10 fit, 64,990 plus 10 do not.
        // Vertex numbers therefore stay within 16-bit indices.
        if (m.Type == type && (m.Indices.GetCount() > 0) == indexed && m.Vertices.GetCount() + n < kMeshVertices) {
            return m;
        }
    }
    if (!m_spare.empty()) {
        // An earlier frame's mesh, emptied, with the room it grew to.
        entry.Meshes.push_back(std::move(m_spare.back()));
        m_spare.pop_back();
        geometry::Mesh& mesh = entry.Meshes.back();
        // The spare may have held another primitive type. Its vertex format needs no change, as
        // the meshes made here are all position-only.
        mesh.Type = type;
        mesh.Vertices.Reserve(n);
        return mesh;
    }
    entry.Meshes.emplace_back(geometry::FVF_XYZ, type, std::max(n, 256));
    geometry::Mesh& mesh = entry.Meshes.back();
    mesh.Indices.Reserve(256);
    return mesh;
}

void AuxBatch::AddPoints(const math::vec3* positions, std::int32_t n, const AuxDrawKey& key) {
    if (n <= 0) {
        return;
    }
    geometry::Mesh& mesh = GetMesh(geometry::PrimitivePointList, FindOrAddEntry(key), n);
    // A count too large for one mesh gets a new mesh and is cut to the limit: of 70,000 points the
    // first 65,000 are kept.
    const std::int32_t count = std::min(n, kMeshVertices - mesh.Vertices.GetCount());
    for (std::int32_t i = 0; i < count; ++i) {
        mesh.Vertices.Append(&positions[i]);
    }
    mesh.ResetSubset();
}

void AuxBatch::AddLineList(const math::vec3* positions, std::int32_t n, const AuxDrawKey& key) {
    if (n < 2) {
        return;
    }
    geometry::Mesh& mesh = GetMesh(geometry::PrimitiveLineList, FindOrAddEntry(key), n);
    for (std::int32_t i = 0; i + 1 < n; i += 2) {
        mesh.Vertices.Append(&positions[i]);
        mesh.Vertices.Append(&positions[i + 1]);
    }
    mesh.ResetSubset();
}

void AuxBatch::AddLineStrip(const math::vec3* positions, std::int32_t n, const AuxDrawKey& key) {
    if (n < 2) {
        return;
    }
    // Asks for slightly more room than needed: the lines take 2n - 2 vertices, so 5 positions give
    // 4 lines and 8 vertices.
    geometry::Mesh& mesh = GetMesh(geometry::PrimitiveLineList, FindOrAddEntry(key), 2 * n);
    for (std::int32_t i = 0; i + 1 < n; ++i) {
        mesh.Vertices.Append(&positions[i]);
        mesh.Vertices.Append(&positions[i + 1]);
    }
    mesh.ResetSubset();
}

void AuxBatch::AddLine(const math::vec3& a, const math::vec3& b, const AuxDrawKey& key) {
    geometry::Mesh& mesh = GetMesh(geometry::PrimitiveLineList, FindOrAddEntry(key), 2);
    mesh.Vertices.Append(&a);
    mesh.Vertices.Append(&b);
    mesh.ResetSubset();
}

void AuxBatch::AddTriangle(const math::vec3& a, const math::vec3& b, const math::vec3& c, const AuxDrawKey& key) {
    geometry::Mesh& mesh = GetMesh(geometry::PrimitiveTriangleList, FindOrAddEntry(key), 3);
    mesh.Vertices.Append(&a);
    mesh.Vertices.Append(&b);
    mesh.Vertices.Append(&c);
    mesh.ResetSubset();
}

void AuxBatch::AddSubset(const geometry::Mesh& source, const geometry::MeshSubset& subset, const AuxDrawKey& key) {
    if (subset.VertexCount <= 0) {
        return;
    }
    // Strips are split into separate lines because several of them share a mesh, where one strip
    // would join the end of each to the start of the next.
    const std::int32_t type = subset.Type == geometry::PrimitiveLineStrip ? geometry::PrimitiveLineList : subset.Type;
    const std::int32_t end = subset.IndexEnd();
    // At most the vertices appended below: a strip's inner points twice.
    const std::int32_t adds = subset.Type == geometry::PrimitivePointList ? subset.VertexCount
                              : subset.Type == geometry::PrimitiveLineStrip ? 2 * (end - subset.StartIndex)
                                                                             : end - subset.StartIndex;
    // A subset whose index range is reversed gives a negative count, which becomes 0 here; the
    // loops below then add nothing.
    geometry::Mesh& target = GetMesh(type, FindOrAddEntry(key), std::max(adds, 0));
    const geometry::IndexBuffer& indices = source.Indices;
    const bool indexed = indices.GetCount() > 0;
    // Appends the primitive of `corners` vertices whose first index position is k, when it lies
    // wholly inside the source.
    auto add = [&](std::int32_t k, std::int32_t corners) {
        // All corners are looked up before the first is appended. A primitive added in part would
        // shift the grouping of those after it in the list.
        const std::uint8_t* vertices[3] = {};
        for (std::int32_t c = 0; c < corners; ++c) {
            const std::int32_t at = k + c;
            if (indexed && (at < 0 || at >= indices.GetCount())) {
                return;
            }
            // Without an index buffer the position itself is the vertex number.
            vertices[c] = SourceVertex(source, indexed ? indices[at] : at);
            if (!vertices[c]) {
                return;
            }
        }
        for (std::int32_t c = 0; c < corners; ++c) {
            target.Vertices.Append(vertices[c]);
        }
    };
    switch (subset.Type) {
        case geometry::PrimitivePointList:
            for (std::int32_t i = 0; i < subset.VertexCount; ++i) {
                // Points go by the vertex range and ignore the indices; a vertex outside the
                // source is skipped alone.
                if (const std::uint8_t* v = SourceVertex(source, subset.StartVertex + i)) {
                    target.Vertices.Append(v);
                }
            }
            break;
        case geometry::PrimitiveLineStrip:
            for (std::int32_t k = subset.StartIndex; k + 1 < end; ++k) {
                add(k, 2);
            }
            break;
        case geometry::PrimitiveLineList:
            for (std::int32_t k = subset.StartIndex; k + 1 < end; k += 2) {
                add(k, 2);
            }
            break;
        case geometry::PrimitiveTriangleList:
            for (std::int32_t k = subset.StartIndex; k + 2 < end; k += 3) {
                add(k, 3);
            }
            break;
        default:
            break;
    }
    target.ResetSubset();
}

void AuxBatch::AddIndexedTriangles(const geometry::Mesh& source, const geometry::MeshSubset& subset,
                                   const AuxDrawKey& key) {
    const geometry::IndexBuffer& indices = source.Indices;
    const std::int32_t vertices = source.Vertices.GetCount();
    // In 64 bits, so that a huge primitive count cannot wrap round and pass the comparison with
    // the index count.
    const std::int64_t end = std::int64_t{subset.StartIndex} + 3 * std::int64_t{subset.PrimitiveCount};
    bool whole = subset.Type == geometry::PrimitiveTriangleList && subset.StartIndex >= 0 &&
                 subset.PrimitiveCount > 0 && end <= indices.GetCount() &&
                 source.Vertices.GetStride() >= static_cast<std::int32_t>(sizeof(math::vec3));
    // The range of vertices the triangles use.
    std::int32_t low = vertices;
    std::int32_t high = -1;
    // Not entered when a check above failed, so no index is read outside the buffer, and left at
    // the first index past the vertices. The indices are unsigned, so no lower bound is tested.
    for (std::int32_t k = subset.StartIndex; whole && k < end; ++k) {
        const std::int32_t i = indices[k];
        whole = i < vertices;
        low = std::min(low, i);
        high = std::max(high, i);
    }
    // Uses the same strict limit as GetMesh, so an accepted range of up to 64,999 vertices fits an
    // empty mesh.
    if (!whole || high - low + 1 >= kMeshVertices) {
        AddSubset(source, subset, key);
        return;
    }
    // Vertices in the range that no triangle uses are copied too. In return one constant shift
    // renumbers all the indices, with no table.
    const std::int32_t n = high - low + 1;
    // A new mesh has no indices yet and takes them at once.
    geometry::Mesh& target = GetMesh(geometry::PrimitiveTriangleList, FindOrAddEntry(key), n, true);
    // Taken before Extend, which changes the count: it is where the copied range will begin.
    const std::int32_t first = target.Vertices.GetCount();
    const std::int32_t stride = source.Vertices.GetStride();
    constexpr std::size_t kPosition = sizeof(math::vec3);
    std::uint8_t* to = target.Vertices.Extend(n);
    const std::uint8_t* from = SourceVertex(source, low);
    // Tightly packed positions go in one copy; otherwise the first bytes of each vertex are taken
    // and the rest is stepped over.
    if (stride == static_cast<std::int32_t>(kPosition)) {
        std::memcpy(to, from, kPosition * static_cast<std::size_t>(n));
    } else {
        for (std::int32_t i = 0; i < n; ++i, to += kPosition, from += stride) {
            std::memcpy(to, from, kPosition);
        }
    }
    const auto count = static_cast<std::int32_t>(end - subset.StartIndex);
    // May be negative. With 40 vertices already in the mesh and low at 500, base is -460, so index
    // 520 becomes 60, the place of its copied vertex. The sum stays below the mesh limit and so
    // fits 16 bits.
    const std::int32_t base = first - low;
    std::uint16_t* out = target.Indices.Extend(count);
    const std::uint16_t* in = indices.GetData() + subset.StartIndex;
    for (std::int32_t k = 0; k < count; ++k) {
        out[k] = static_cast<std::uint16_t>(base + in[k]);
    }
    target.ResetSubset();
}

void AuxBatch::Draw(ColoringEffect& effect) {
    // The entries in their order, a run of those drawn with one technique in one pass: the
    // opaque technique gives the same pixels as the first for the states it serves.
    const auto technique = [&](const Entry& e) {
        return ColoringEffect::DrawsOpaque(e.Key.Mode, e.Key.A, e.Key.B) ? effect.GetOpaqueTechnique() : 0;
    };
    // The inner loop advances i and takes at least the entry that chose the run. Entries are not
    // sorted, so if the third of four needs a different technique from the others, there are three
    // passes.
    for (std::size_t i = 0; i < m_entries.size();) {
        const int run = technique(m_entries[i]);
        effect.BeginTechnique(run);
        effect.BeginPass(0);
        for (; i < m_entries.size() && technique(m_entries[i]) == run; ++i) {
            Entry& e = m_entries[i];
            // Set inside the pass and before the entry's meshes, which all share the key's values.
            effect.SetDrawParameters(e.Key.Color, e.Key.World, e.Key.Mode, e.Key.A, e.Key.B, e.Key.C);
            for (geometry::Mesh& mesh : e.Meshes) {
                g_renderer->AuxDrawMesh(mesh);
            }
        }
        effect.EndPass();
        effect.End();
    }
}

void AuxBatch::Clear() {
    // The meshes' storage serves the next frame's entries.
    for (Entry& e : m_entries) {
        for (geometry::Mesh& mesh : e.Meshes) {
            // Both counts must be zero before reuse, as GetMesh tells indexed meshes from others
            // by their index count.
            mesh.Vertices.SetCount(0);
            mesh.Indices.Clear();
            m_spare.push_back(std::move(mesh));
        }
    }
    // Entries do not outlive the frame, so matrices that change from frame to frame do not
    // lengthen the search in FindOrAddEntry.
    m_entries.clear();
    AuxDrawState::Reset();
}

}  // namespace render
