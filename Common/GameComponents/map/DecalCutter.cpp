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
    m_uScale = image.x / w;
    m_vScale = -image.y / l;
    m_uCentre = origin.x + image.x * 0.5f;
    m_vCentre = origin.y + image.y * 0.5f;
    m_centre = math::vec2(decal.Position.x, decal.Position.z);

    const math::vec3 width(c, 0.0f, -s);
    const math::vec3 length(s, 0.0f, c);
    const math::vec3& p = decal.Position;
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
    const std::uint16_t* indices = mesh.Indices.GetData();
    const std::int32_t count = mesh.Indices.GetCount() / 3 * 3;
    for (std::int32_t i = 0; i < count; i += 3) {
        DecalVertex corner[3] = {};
        bool named = true;
        for (std::int32_t k = 0; k < 3; ++k) {
            const std::int32_t index = indices[i + k];
            named = named && index < vertices;
            if (named) {
                std::memcpy(static_cast<void*>(&corner[k]), data + static_cast<std::ptrdiff_t>(index) * stride, CutBytes);
            }
        }
        if (!named) {
            continue;
        }
        // Most triangles of a patch lie wholly outside one side, or wholly inside all four:
        // both are settled without clipping, with the clipper's own tolerance.
        bool inside = true;
        bool outside = false;
        for (const Plane& plane : m_planes) {
            std::int32_t below = 0;
            for (const DecalVertex& v : corner) {
                const float d = math::Dot(plane.Normal, v.Position - plane.Point);
                below += d < -math::Epsilon ? 1 : 0;
                inside = inside && d > math::Epsilon;
            }
            if (below == 3) {
                outside = true;
                break;
            }
        }
        if (outside) {
            continue;
        }
        BeginPolygon();
        for (const DecalVertex& v : corner) {
            AddPoint(v);
        }
        bool left = true;
        if (!inside) {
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
        v.Tangent = std::fabs(h) > 0.99f ? width : math::Normalize(width - v.Normal * h);
    }
    geometry::VertexBuffer& out = m_output.Vertices;
    for (std::int32_t i = 1; i + 1 < count; ++i) {
        out.Append(&points[0]);
        out.Append(&points[i]);
        out.Append(&points[i + 1]);
    }
}

bool DecalCutter::Finish() {
    m_output.Vertices.Shrink();
    m_output.Indices.Shrink();
    m_output.ResetSubset();
    return true;
}

}  // namespace map
