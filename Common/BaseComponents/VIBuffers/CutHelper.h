#pragma once
// The base of the mesh cutters (the decal cutter, the spline-mesh container): two polygon
// buffers in the layout of `Vertex` that a cut swaps between, clipping the previous output into
// the other one, so that cutting many triangles reuses the same storage. `Vertex` names its
// FVF code as `Vertex::FVF`; the clipping also needs its `Position` and `Normal` (math::vec3),
// the only members a cut point interpolates (the others are taken from the edge's first end).

#include <algorithm>
#include <cstdint>

#include "BaseComponents/VIBuffers/FVF.h"
#include "BaseComponents/VIBuffers/VertexBuffer.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Vector.h"

namespace geometry {

template <class Vertex>
class CutHelper {
public:
    // Room for this many vertices in each buffer before the first cut grows it.
    static constexpr std::int32_t InitialCapacity = 20;

    CutHelper() {
        m_first.SetFormat(FVF_XYZ, 0);
        m_second.SetFormat(FVF_XYZ, 0);
        m_first.SetFormat(Vertex::FVF, InitialCapacity);
        m_second.SetFormat(Vertex::FVF, InitialCapacity);
    }
    CutHelper(const CutHelper&) = delete;
    CutHelper& operator=(const CutHelper&) = delete;
    virtual ~CutHelper() {
        m_second.Free();
        m_first.Free();
    }

    // Receives the polygon left after a cut; users that keep the pieces override it.
    virtual void Emit(VertexBuffer& /*polygon*/) {}
    // Called once after the last cut; the users complete their output here.
    virtual bool Finish() { return true; }

    VertexBuffer& First() { return m_first; }
    VertexBuffer& Second() { return m_second; }
    const VertexBuffer& First() const { return m_first; }
    const VertexBuffer& Second() const { return m_second; }

    // The polygon being cut lies in First(): BeginPolygon empties it, AddPoint appends a corner
    // and ClipPolygon replaces it by its part on one side of a plane.
    void BeginPolygon() { m_first.SetCount(0); }
    void AddPoint(const Vertex& vertex) { m_first.Append(&vertex); }

    // Keeps the part of the polygon on the side of the plane (point, unit normal) that the
    // normal points to; a corner within math::Epsilon of the plane counts as inside. An edge
    // gets a cut point only where its ends lie strictly apart (one above +Epsilon, the other
    // below -Epsilon), so an edge along the plane never divides by zero. False when nothing is
    // left.
    bool ClipPolygon(const math::vec3& point, const math::vec3& normal) {
        m_first.Swap(m_second);
        m_first.SetCount(0);
        const std::int32_t count = m_second.GetCount();
        if (count == 0) {
            return false;
        }
        const Vertex* in = reinterpret_cast<const Vertex*>(m_second.GetData());
        const auto distance = [&point, &normal](const Vertex& v) {
            return math::Dot(normal, v.Position - point);
        };
        float sa = distance(in[0]);
        for (std::int32_t i = 1; i <= count; ++i) {
            const Vertex& a = in[i - 1];
            const Vertex& b = in[i % count];
            const float sb = distance(b);
            if (sa >= -math::Epsilon) {
                m_first.Append(&a);
            }
            if ((sa > math::Epsilon && sb < -math::Epsilon) || (sa < -math::Epsilon && sb > math::Epsilon)) {
                const float t = std::clamp(sa / (sa - sb), 0.0f, 1.0f);
                Vertex cut = a;
                cut.Position = a.Position + (b.Position - a.Position) * t;
                cut.Normal = a.Normal + (b.Normal - a.Normal) * t;
                m_first.Append(&cut);
            }
            sa = sb;
        }
        return m_first.GetCount() > 0;
    }

private:
    VertexBuffer m_first;
    VertexBuffer m_second;
};

}  // namespace geometry
