#pragma once
// The vertex side of cutting relief and spline meshes: their vertices (Modifier::Vertex, format
// 0x112) begin with the position, and every component (position, normal, texture coordinate)
// interpolates linearly.

#include "BaseComponents/VIBuffers/VertexCutHelper.h"

namespace map {

class ReliefCutHelper : public geometry::VertexCutHelper {
public:
    math::vec3 GetVertexPosition(const void* vertex) const override;
    void InterpolateVertex(void* target, const void* a, const void* b, const void* c, float wa,
                           float wb, float wc) const override;
};

}  // namespace map
