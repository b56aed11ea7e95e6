/*
 * Answers ground queries against one spline mesh by ray casting and keeps that mesh within its
 * size limits. The height and terrain id lookups share one vertical probe ray; the id lookup also
 * takes the index of the face hit and maps it through the runs in TerrainId. Construction and the
 * size check both go through ResetMesh, so a rejected modifier ends with the same empty mesh as a
 * new one.
 */
#include "GameComponents/map/Modifier.h"

#include <cstring>
#include <utility>

#include "BaseComponents/Log.h"
#include "BaseComponents/math/Color.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/MeshPicking.h"
#include "Engine/Renderer.h"

namespace map {

namespace {

constexpr std::int32_t TriangleList = 4;
constexpr float ProbeHeight = 1000.0f;

math::ray DownFrom(const math::vec3& position) {
    return math::ray(math::vec3(position.x, ProbeHeight, position.z), math::vec3(0.0f, -1.0f, 0.0f),
                     math::AsGiven);
}

}  // namespace

Modifier::Modifier(render::TexturePtr texture)
    : Mesh(geometry::FVF_XYZ, TriangleList, 0), Texture(std::move(texture)) {
    ResetMesh();
}

Modifier::Modifier(const Modifier& other) : Texture(other.Texture), TerrainId(other.TerrainId) {
    Mesh.Type = other.Mesh.Type;
    Mesh.Vertices = other.Mesh.Vertices;
    Mesh.Indices = other.Mesh.Indices;
    // Comes after both buffers are copied, because the draw range is taken from what the mesh
    // holds at that moment.
    Mesh.ResetSubset();
}

Modifier::~Modifier() = default;

void Modifier::ResetMesh() {
    Mesh.Type = TriangleList;
    Mesh.Vertices.Free();
    Mesh.Vertices.SetFormat(Vertex::FVF, 0);
    Mesh.Indices.Free();
    Mesh.Indices.ReserveDiscard(0);
    Mesh.ResetSubset();
}

// The limits are inclusive: 3000 vertices with 4000 triangles pass, 3001 vertices do not. A true
// result means the modifier has been emptied and IsValid now fails.
bool Modifier::CheckSize() {
    if (Mesh.Vertices.GetCount() <= MaxVertices && GetTriangleCount() <= MaxTriangles) {
        return false;
    }
    ResetMesh();
    // Swapping with a temporary gives the storage back; clear() would keep the capacity.
    std::vector<TerrainIdSubset>().swap(TerrainId);
    Texture.reset();
    debug::WriteLogLine(L"Modifier is too big. please generate mesh");
    return true;
}

bool Modifier::IntersectRay(const math::ray& r, math::vec3& hit) const {
    return math::IntersectRayMesh(hit, Mesh, r);
}

// A surface above the probe's starting height is not found. On a miss `height` keeps the caller's
// value.
bool Modifier::GetHeightAt(const math::vec3& position, float& height) const {
    math::vec3 hit;
    if (!math::IntersectRayMesh(hit, Mesh, DownFrom(position))) {
        return false;
    }
    height = hit.y;
    return true;
}

bool Modifier::GetTerrainIdAt(const math::vec3& position, float& height,
                              std::int32_t& terrainId) const {
    std::int32_t face = 0;
    math::vec3 hit;
    if (!math::IntersectRayMeshTriangle(face, hit, Mesh, DownFrom(position))) {
        return false;
    }
    height = hit.y;
    terrainId = GetFaceTerrainId(face);
    return true;
}

// Needs the runs in ascending LastFace order. With runs ending at faces 9 and 14, face 9 takes the
// first id, face 10 the second and face 15 gets -1.
std::int32_t Modifier::GetFaceTerrainId(std::int32_t face) const {
    for (const TerrainIdSubset& subset : TerrainId) {
        if (subset.LastFace >= face) {
            return subset.TerrainId;
        }
    }
    return -1;
}

void Modifier::RenderNormals() const {
    RenderMeshNormals(Mesh);
}

void RenderMeshNormals(const geometry::Mesh& mesh) {
    using Vertex = Modifier::Vertex;
    render::Renderer* renderer = render::g_renderer;
    const std::uint8_t* data = mesh.Vertices.GetData();
    const std::int32_t stride = mesh.Vertices.GetStride();
    // A stride shorter than Vertex would make the copy below read past the last vertex; a longer
    // one is fine, since only the leading part is read.
    if (renderer == nullptr || data == nullptr || stride < static_cast<std::int32_t>(sizeof(Vertex))) {
        return;
    }
    const math::color4 colour(0.0f, 0.0f, 1.0f, 1.0f);
    const math::mat4x4 identity;
    for (std::int32_t i = 0; i < mesh.Vertices.GetCount(); ++i) {
        Vertex v;
        std::memcpy(&v, data + static_cast<std::ptrdiff_t>(i) * stride, sizeof v);
        renderer->AuxDrawLine(v.Position, v.Position + v.Normal * 2.0f, colour, identity);
    }
}

void DeleteModifiers(std::vector<Modifier*>& modifiers) {
    for (Modifier* modifier : modifiers) {
        delete modifier;
    }
    std::vector<Modifier*>().swap(modifiers);
}

}  // namespace map
