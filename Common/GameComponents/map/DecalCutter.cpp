/*
 * Clips ground triangles to a decal's rotated rectangle and builds textured triangles from the
 * pieces. The constructor derives the rectangle's axes, side planes and texture mapping and
 * empties the output mesh. CutMesh can then run once per ground mesh, passing what is left of a
 * triangle to Emit, and Finish closes the list after the last one. These calls add to the same
 * m_output, while m_codes is refilled for each mesh.
 */
#include "GameComponents/map/DecalCutter.h"

#include <cmath>
#include <cstring>

#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/math/Constants.h"
#include "GameComponents/map/Decal.h"
#include "GameComponents/map/DecalDesc.h"

namespace map {

namespace {

constexpr std::int32_t FirstCapacity = 100;
// Position and normal, the part of a ground vertex a cut reads.
constexpr std::int32_t CutBytes = 2 * sizeof(math::vec3);

}  // namespace

DecalCutter::DecalCutter(Decal& decal) : m_output(decal.Mesh) {
    const float c = std::cos(decal.Rotation);
    const float s = std::sin(decal.Rotation);
    const math::vec2 origin = decal.Desc != nullptr ? decal.Desc->TexOrigin : math::vec2(0.0f, 0.0f);
    const math::vec2 image = decal.Desc != nullptr ? decal.Desc->TexSize : math::vec2(1.0f, 1.0f);
    const float w = decal.Size.x;
    const float l = decal.Size.y;
    m_widthAxis = math::vec2(c, -s);
    m_lengthAxis = math::vec2(s, c);
    // The mapping puts the decal's centre on the image's centre. For width 4, image width 0.5 and
    // origin 0.25, the scale is 0.125 and the centre 0.5, so dx = -2 gives u = 0.25 and dx = 2
    // gives 0.75. The v scale is negative, so v falls along the length axis.
    m_uScale = image.x / w;
    m_vScale = -image.y / l;
    m_uCentre = origin.x + image.x * 0.5f;
    m_vCentre = origin.y + image.y * 0.5f;
    m_centre = math::vec2(decal.Position.x, decal.Position.z);

    const math::vec3 width(c, 0.0f, -s);
    const math::vec3 length(s, 0.0f, c);
    const math::vec3& p = decal.Position;
    // Each normal points into the rectangle, so a positive distance means inside. The normals have
    // no y part, so the height of the ground does not affect the cut.
    m_planes = {Plane{p - width * (w * 0.5f), width}, Plane{p + width * (w * 0.5f), -width},
                Plane{p - length * (l * 0.5f), length}, Plane{p + length * (l * 0.5f), -length}};

    m_output.Indices.Free();
    m_output.Reset(DecalVertex::FVF, geometry::PrimitiveTriangleList, FirstCapacity, 0);
}

void DecalCutter::CutMesh(const geometry::Mesh& mesh) {
    const std::uint8_t* data = mesh.Vertices.GetData();
    const std::int32_t stride = mesh.Vertices.GetStride();
    const std::int32_t vertices = mesh.Vertices.GetCount();
    if (data == nullptr || stride < CutBytes) {
        return;
    }
    // Where each vertex lies against the four sides, with the clipper's own tolerance: bit k
    // when it is outside side k, bit k + 4 when it is not clearly inside it. Most triangles of a
    // patch lie wholly outside one side, or wholly inside all four: both are settled from these
    // codes, which each vertex of the mesh gets once.
    m_codes.resize(static_cast<std::size_t>(vertices));
    for (std::int32_t i = 0; i < vertices; ++i) {
        math::vec3 position;
        std::memcpy(&position, data + static_cast<std::ptrdiff_t>(i) * stride, sizeof position);
        std::uint8_t code = 0;
        for (std::size_t k = 0; k < m_planes.size(); ++k) {
            const float d = math::Dot(m_planes[k].Normal, position - m_planes[k].Point);
            // A point at d = -1 from side 1 gets 0x22, one exactly on that side gets 0x20, and one
            // well inside it gets no bit.
            code |= static_cast<std::uint8_t>((d < -math::Epsilon ? 1u << k : 0u) | (d <= math::Epsilon ? 16u << k : 0u));
        }
        m_codes[static_cast<std::size_t>(i)] = code;
    }
    const std::uint16_t* indices = mesh.Indices.GetData();
    const std::int32_t count = mesh.Indices.GetCount() / 3 * 3;
    for (std::int32_t i = 0; i < count; i += 3) {
        const std::int32_t a = indices[i];
        const std::int32_t b = indices[i + 1];
        const std::int32_t c = indices[i + 2];
        if (a >= vertices || b >= vertices || c >= vertices) {
            continue;
        }
        const std::uint8_t ca = m_codes[static_cast<std::size_t>(a)];
        const std::uint8_t cb = m_codes[static_cast<std::size_t>(b)];
        const std::uint8_t cc = m_codes[static_cast<std::size_t>(c)];
        // A shared low bit puts all three corners outside the same side. Corners coded 0x11, 0x22
        // and 0 share none, so that triangle may still cross the rectangle and goes on to
        // clipping.
        if ((ca & cb & cc & 0x0F) != 0) {
            continue;
        }
        BeginPolygon();
        for (const std::int32_t index : {a, b, c}) {
            DecalVertex corner{};
            // The raw copy fills position and normal, so DecalVertex must begin with them in that
            // order; Emit sets the texture coordinates and the tangent.
            std::memcpy(static_cast<void*>(&corner), data + static_cast<std::ptrdiff_t>(index) * stride, CutBytes);
            AddPoint(corner);
        }
        bool left = true;
        if (((ca | cb | cc) & 0xF0) != 0) {
            for (const Plane& plane : m_planes) {
                if (!ClipPolygon(plane.Point, plane.Normal)) {
                    left = false;
                    break;
                }
            }
        }
        if (left) {
            Emit(First());
        }
    }
}

void DecalCutter::Emit(geometry::VertexBuffer& polygon) {
    const std::int32_t count = polygon.GetCount();
    if (count < 3) {
        return;
    }
    auto* points = reinterpret_cast<DecalVertex*>(polygon.GetData());
    const math::vec3 width(m_widthAxis.x, 0.0f, m_widthAxis.y);
    for (std::int32_t i = 0; i < count; ++i) {
        DecalVertex& v = points[i];
        v.Position.y += Lift;
        const float dx = v.Position.x - m_centre.x;
        const float dz = v.Position.z - m_centre.y;
        v.TexCoord.x = (dx * m_widthAxis.x + dz * m_widthAxis.y) * m_uScale + m_uCentre;
        v.TexCoord.y = (dx * m_lengthAxis.x + dz * m_lengthAxis.y) * m_vScale + m_vCentre;
        const float h = math::Dot(width, v.Normal);
        // The width direction is made perpendicular to the normal. On flat ground h is 0 and the
        // tangent is the width itself. With the two nearly parallel, almost nothing would be left
        // to normalize, so the width is taken as it is.
        v.Tangent = std::fabs(h) > 0.99f ? width : math::Normalize(width - v.Normal * h);
    }
    geometry::VertexBuffer& out = m_output.Vertices;
    // Five corners give three triangles: 0-1-2, 0-2-3 and 0-3-4.
    for (std::int32_t i = 1; i + 1 < count; ++i) {
        out.Append(&points[0]);
        out.Append(&points[i]);
        out.Append(&points[i + 1]);
    }
}

// An empty list returns true as well, so the result does not tell whether anything was cut.
bool DecalCutter::Finish() {
    m_output.Vertices.Shrink();
    m_output.Indices.Shrink();
    m_output.ResetSubset();
    return true;
}

}  // namespace map
