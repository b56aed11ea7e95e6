#pragma once
// The renderer's debug drawing of one frame (points, lines, line strips, triangles and mesh
// subsets from the AuxDraw operations), collected into position-only meshes grouped by world
// matrix, colour and drawing state, and drawn at the end of the frame with the colouring effect.

#include <cstdint>
#include <vector>

#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/math/Color.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"

namespace render {

class ColoringEffect;

// The process-wide debug-drawing state that every AuxDraw operation copies into what it adds;
// its meaning belongs to the colouring effect's files (cull mode, alpha blending and two flags
// for depth, as vParams tells them).
struct AuxDrawState {
    std::int32_t Mode = 3;
    bool A = false;
    bool B = true;
    bool C = true;

    static AuxDrawState& Current();
    // Saves the current state; Pop brings the last saved one back.
    static void Push();
    static void Pop();
    // The defaults, and no saved states.
    static void Reset();
};

struct AuxDrawKey {
    AuxDrawKey() = default;
    // The colour and matrix with a copy of the current drawing state.
    AuxDrawKey(const math::mat4x4& world, const math::color4& color);

    math::mat4x4 World;
    math::color4 Color;
    std::int32_t Mode = 3;
    bool B = true;
    bool C = true;
    bool A = false;
};

class AuxBatch {
public:
    // A mesh takes no more vertices than this.
    static constexpr std::int32_t kMeshVertices = 65000;

    struct Entry {
        AuxDrawKey Key;
        std::vector<geometry::Mesh> Meshes;
    };

    // Every adder ends by making the used mesh's subset cover it whole.
    void AddPoints(const math::vec3* positions, std::int32_t n, const AuxDrawKey& key);
    // n / 2 lines; an odd last position is ignored.
    void AddLineList(const math::vec3* positions, std::int32_t n, const AuxDrawKey& key);
    // n - 1 lines, added as pairs to a line-list mesh.
    void AddLineStrip(const math::vec3* positions, std::int32_t n, const AuxDrawKey& key);
    void AddLine(const math::vec3& a, const math::vec3& b, const AuxDrawKey& key);
    void AddTriangle(const math::vec3& a, const math::vec3& b, const math::vec3& c, const AuxDrawKey& key);
    // The positions of the subset's primitives (line strips as pairs); primitives that reach past
    // the mesh's vertices or indices are left out.
    void AddSubset(const geometry::Mesh& mesh, const geometry::MeshSubset& subset, const AuxDrawKey& key);
    // An indexed triangle list's subset kept indexed: the vertices from its least to its greatest
    // index once each and its indices after them, in a mesh of indexed triangles. A subset with
    // a triangle reaching past the mesh's vertices or indices, or spanning more vertices than a
    // mesh takes, is added as AddSubset adds it.
    void AddIndexedTriangles(const geometry::Mesh& mesh, const geometry::MeshSubset& subset, const AuxDrawKey& key);

    // The effect's pass over every mesh in the entries' order, with one parameter change per
    // entry; consecutive entries of the opaque technique's state (ColoringEffect::DrawsOpaque)
    // are drawn with that technique, the others with the first, one pass a run.
    void Draw(ColoringEffect& effect);
    // Destroys the entries and resets the drawing state; their meshes, emptied, keep their
    // storage for the entries that follow.
    void Clear();

    // The first entry whose matrix is nearly and whose colour and state are exactly the key's.
    Entry& FindOrAddEntry(const AuxDrawKey& key);
    // The entry's first mesh of that type without indices with room for n more vertices, else a
    // new one.
    geometry::Mesh& GetMesh(std::int32_t type, Entry& entry, std::int32_t n);

    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    // The first mesh with or without indices as asked (a new one has none until it takes some).
    geometry::Mesh& GetMesh(std::int32_t type, Entry& entry, std::int32_t n, bool indexed);

    std::vector<Entry> m_entries;
    // Emptied meshes of cleared entries, taken again before new ones are made.
    std::vector<geometry::Mesh> m_spare;
};

}  // namespace render
