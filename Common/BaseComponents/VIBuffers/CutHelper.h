#pragma once
// The base of the mesh cutters (the decal cutter, the spline-mesh container): two polygon
// buffers in the layout of `Vertex` that a cut swaps between, clipping the previous output into
// the other one, so that cutting many triangles reuses the same storage. `Vertex` names its
// FVF code as `Vertex::FVF`.

#include <cstdint>

#include "BaseComponents/VIBuffers/FVF.h"
#include "BaseComponents/VIBuffers/VertexBuffer.h"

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

private:
    VertexBuffer m_first;
    VertexBuffer m_second;
};

}  // namespace geometry
