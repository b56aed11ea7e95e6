#pragma once
// A spline mesh ("modifier"): a ready-made textured triangle mesh in world coordinates that lies
// on or above a relief patch and serves as a second ground surface, tagged with terrain ids per
// run of faces. Modifiers arrive in patch files; the map never edits their meshes.

#include <cstdint>
#include <vector>

#include "BaseComponents/VIBuffers/FVF.h"
#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/math/Ray.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/Texture.h"

namespace map {

// The vertex of spline meshes and relief meshes: position, normal, one texture coordinate.
struct ModifierVertex {
    static constexpr std::uint32_t FVF = geometry::FVF_XYZ | geometry::FVF_NORMAL | geometry::FVF_TEX1;

    math::vec3 Position;
    math::vec3 Normal;
    math::vec2 TexCoord;
};
static_assert(sizeof(ModifierVertex) == 32);
static_assert(ModifierVertex::FVF == 0x112);

class Modifier {
public:
    using Vertex = ModifierVertex;

    // Faces up to LastFace (inclusive) that follow the previous run carry TerrainId.
    struct TerrainIdSubset {
        std::int32_t TerrainId = 0;
        std::int32_t LastFace = 0;
    };

    // Larger meshes are emptied on load (CheckSize); the render cache packs no larger one.
    static constexpr std::int32_t MaxVertices = 3000;
    static constexpr std::int32_t MaxTriangles = 4000;

    // An empty triangle-list mesh in the vertex layout, the texture referenced (null when the
    // modifier is about to be read from an archive), no subsets.
    explicit Modifier(render::TexturePtr texture = {});
    // The geometry, a new reference on the texture and the subsets; the mesh's draw range
    // covers the whole copy.
    Modifier(const Modifier& other);
    Modifier& operator=(const Modifier&) = delete;
    virtual ~Modifier();

    // Valid modifiers have at least one vertex; empty ones are dropped by their container.
    bool IsValid() const { return Mesh.Vertices.GetCount() > 0; }
    std::int32_t GetTriangleCount() const { return Mesh.Indices.GetCount() / 3; }

    // Over the size limit: empties the mesh, drops the subsets and the texture, logs "Modifier
    // is too big. please generate mesh" and answers true.
    bool CheckSize();

    // The hit nearest to the ray's origin.
    bool IntersectRay(const math::ray& r, math::vec3& hit) const;
    // The surface under (x, z) of the position, found by a ray straight down from y = 1000.
    bool GetHeightAt(const math::vec3& position, float& height) const;
    // As GetHeightAt, with the terrain id of the face hit: -1 when the face lies past the last
    // subset (or there is none), since the data gives it no id.
    bool GetTerrainIdAt(const math::vec3& position, float& height, std::int32_t& terrainId) const;
    // The terrain id of face `face`: the first subset whose LastFace is not below it.
    std::int32_t GetFaceTerrainId(std::int32_t face) const;

    // Debug lines from every vertex along twice its normal.
    virtual void RenderNormals() const;

    geometry::Mesh Mesh;
    render::TexturePtr Texture;
    std::vector<TerrainIdSubset> TerrainId;

private:
    // The state of a new modifier's mesh: empty, in the vertex layout, drawing nothing.
    void ResetMesh();
};

// Debug lines from every vertex of a mesh of Modifier::Vertex along twice its normal.
void RenderMeshNormals(const geometry::Mesh& mesh);

// Deletes every non-null modifier of the list and leaves the list empty, without storage.
void DeleteModifiers(std::vector<Modifier*>& modifiers);

}  // namespace map
