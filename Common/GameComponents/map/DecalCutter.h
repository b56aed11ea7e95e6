#pragma once
// Cuts one decal out of the ground under it: every triangle of the meshes it is given is
// clipped against the four vertical sides of the decal's rectangle, and what is left goes into
// the decal's triangle list, lifted a little above the ground, with the texture coordinates of
// the decal's image and the tangent along its width. Made on the stack for one decal, handed
// to each patch under it (BasePatch::CutDecal, which calls CutMesh for its relief mesh and
// each spline mesh), finished once and dropped.

#include <array>
#include <cstdint>
#include <vector>

#include "BaseComponents/VIBuffers/CutHelper.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/map/DecalVertex.h"

namespace geometry {
class Mesh;
}

namespace map {

class Decal;

class DecalCutter : public geometry::CutHelper<DecalVertex> {
public:
    // How far above the ground the cut triangles lie, against depth fighting.
    static constexpr float Lift = 0.05f;

    // Empties the decal's triangle list. The decal's description gives the image's place in
    // its texture; a decal without one maps the whole texture.
    explicit DecalCutter(Decal& decal);

    // Clips every indexed triangle of the mesh. Its vertices begin with a position and a
    // normal (three floats each); a mesh whose stride has no room for them, and a triangle
    // naming a vertex the mesh does not have, are left out.
    void CutMesh(const geometry::Mesh& mesh);
    // Adds a clipped polygon as a fan of triangles, from its first corner.
    void Emit(geometry::VertexBuffer& polygon) override;
    // Trims the triangle list's storage to its contents and makes its draw range cover it.
    bool Finish() override;

private:
    struct Plane {
        math::vec3 Point;
        math::vec3 Normal;
    };

    geometry::Mesh& m_output;
    math::vec2 m_widthAxis;   // x and z of the unit vector along the width
    math::vec2 m_lengthAxis;  // x and z of the unit vector along the length
    float m_uScale;
    float m_vScale;
    float m_uCentre;
    float m_vCentre;
    math::vec2 m_centre;  // x and z of the decal's position
    std::array<Plane, 4> m_planes;
    std::vector<std::uint8_t> m_codes;  // per vertex of the mesh being cut
};

}  // namespace map
